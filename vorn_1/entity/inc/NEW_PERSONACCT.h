// CNEW_PERSONACCT: a row of NEW_PERSONACCT, the personal accounts that the
// banks report with their account uploads. The same columns, key, default and
// operations as CNEW_CORPACCT (NEW_CORPACCT.h) over another table.
#pragma once

#include "RowEntity.h"

class CNEW_PERSONACCT : public entity::RowEntity {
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

    ENTITY_ROW_CLASS(CNEW_PERSONACCT)

    virtual CNEW_PERSONACCT& setPrimaryKey(const std::string& ACCT_, const std::string& BANKNO_);
};
