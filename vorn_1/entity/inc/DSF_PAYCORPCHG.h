// CDSF_PAYCORPCHG: a row of DSF_PAYCORPCHG, a change of a corporation's fee
// item on the paying side, for one clearing bank (CORPSAPBANK; rows come from
// outside the system): a row number (SEQNO, an integer), the work date, the
// corporation and fee item with their names, the change type, a time stamp
// (PDTIME, a date-time) and the row's fee type. The agreement-change notice
// reads the rows of a work date and a bank and sends them to that bank.
//
// The row-class pattern of RowEntity.h with the key SEQNO and one default,
// PDTIME "SYSDATE", plus the count countBySapBank.
#pragma once

#include "RowEntity.h"

class CDSF_PAYCORPCHG : public entity::RowEntity {
public:
    zub::db::DInt m_SEQNO;
    zub::db::DString m_WORKDATE;
    zub::db::DString m_CORPCODE;
    zub::db::DString m_CORPNAME;
    zub::db::DString m_FEECODE;
    zub::db::DString m_FEENAME;
    zub::db::DString m_CORPSAPBANK;
    zub::db::DString m_CHGTYPE;
    zub::db::DDatetime m_PDTIME;
    zub::db::DString m_FEETYPE;

    // The count of the last successful countBySapBank; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_PAYCORPCHG)

    virtual CDSF_PAYCORPCHG& setPrimaryKey(const int& SEQNO_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_PAYCORPCHG " + whereCase
    // into tranCnt: the caller's text brings its own WHERE (an empty one counts
    // the whole table); values from outside stand in it as sqlQuote literals.
    // The count runs on the process-wide connection on a statement of its own
    // and leaves an open walk of the object alone (countQuery): 0 counted, 1 an
    // error the driver calls "not found", -1 any other failure (tranCnt
    // unchanged, nothing recorded).
    int countBySapBank(const std::string& whereCase);
};
