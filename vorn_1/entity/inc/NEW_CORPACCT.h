// CNEW_CORPACCT: a row of NEW_CORPACCT, the corporate accounts that the banks
// report with their account uploads (205, 215), one row per account number
// and clearing bank. ACCTSTATUS "00" is an account in use; ACCTKIND is the
// two-digit account kind ("00" ordinary, "11" ... "41" the free-trade-zone and
// offshore kinds). Every column is text.
//
// The row-class pattern of RowEntity.h with the key (BANKNO, ACCT), tested in
// that order, and one default: ACCTKIND "'00'", which only insert writes.
// setPrimaryKey takes the key the other way round: account, then bank.
// CNEW_PERSONACCT (NEW_PERSONACCT.h) is the same class over the personal
// accounts.
#pragma once

#include "RowEntity.h"

class CNEW_CORPACCT : public entity::RowEntity {
public:
    zub::db::DString m_BANKNO;
    zub::db::DString m_ACCT;
    zub::db::DString m_ACCTNAME;
    zub::db::DString m_BANKNAME;
    zub::db::DString m_AGENNAME;
    zub::db::DString m_AGENCYNO;
    zub::db::DString m_ACCTSTATUS;
    zub::db::DString m_ACCTKIND;
    zub::db::DString m_PROFETYPE;

    ENTITY_ROW_CLASS(CNEW_CORPACCT)

    virtual CNEW_CORPACCT& setPrimaryKey(const std::string& ACCT_, const std::string& BANKNO_);
};
