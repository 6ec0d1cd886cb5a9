// CDSF_GAINCORPCHG: a row of DSF_GAINCORPCHG, a change of a corporation's fee
// item on the collecting side (rows come from outside the system; a row
// concerns every bank): a row number (SEQNO, an integer), the work date, the
// corporation and fee item with their names, the change type, the tip for the
// client's identifier, the agreement's receiving bank and a time stamp
// (PDTIME, a date-time). The agreement-change notice reads the rows of a work
// date.
//
// The row-class pattern of RowEntity.h with the key SEQNO and one default,
// PDTIME "SYSDATE", plus the count getCntByWorkDate.
#pragma once

#include "RowEntity.h"

class CDSF_GAINCORPCHG : public entity::RowEntity {
public:
    zub::db::DInt m_SEQNO;
    zub::db::DString m_WORKDATE;
    zub::db::DString m_CORPCODE;
    zub::db::DString m_CORPNAME;
    zub::db::DString m_FEECODE;
    zub::db::DString m_FEENAME;
    zub::db::DString m_CHGTYPE;
    zub::db::DString m_CUIDTIPS;
    zub::db::DString m_PACTRECVBANK;
    zub::db::DDatetime m_PDTIME;

    // The count of the last successful getCntByWorkDate; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_GAINCORPCHG)

    virtual CDSF_GAINCORPCHG& setPrimaryKey(const int& SEQNO_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_GAINCORPCHG " + whereCase
    // into tranCnt: the caller's text brings its own WHERE (an empty one counts
    // the whole table); values from outside stand in it as sqlQuote literals.
    // The count runs on the process-wide connection on a statement of its own
    // and leaves an open walk of the object alone (countQuery): 0 counted, 1 an
    // error the driver calls "not found", -1 any other failure (tranCnt
    // unchanged, nothing recorded).
    int getCntByWorkDate(const std::string& whereCase);
};
