// CDSF_CORPFEE: a row of DSF_CORPFEE, the fee items of the corporations, one
// row per agreement (PACTNO, an integer): the corporation and fee item, the
// corporation's clearing bank, fee type, payment limit, the tip shown for the
// client's identifier, the agreement's receiving bank, the amount per
// transaction, the split and the centre's share, the state ("00" in effect),
// who entered and reviewed it and a time stamp. PAYMAX, MONEYPERTRAN,
// CENTERRATE and CENTERMONEY are floating-point, PDTIME a date-time; every
// other column but the key is text. The rows are maintained outside the
// system.
//
// The row-class pattern of RowEntity.h with the key PACTNO and one default,
// PAYMAX "0", plus the count getCnt.
#pragma once

#include "RowEntity.h"

class CDSF_CORPFEE : public entity::RowEntity {
public:
    zub::db::DInt m_PACTNO;
    zub::db::DString m_CORPCODE;
    zub::db::DString m_FEECODE;
    zub::db::DString m_CORPSAPBANK;
    zub::db::DString m_FEETYPE;
    zub::db::DDouble m_PAYMAX;
    zub::db::DString m_CUIDTIPS;
    zub::db::DString m_PACTRECVBANK;
    zub::db::DDouble m_MONEYPERTRAN;
    zub::db::DString m_SPLITTYPE;
    zub::db::DDouble m_CENTERRATE;
    zub::db::DDouble m_CENTERMONEY;
    zub::db::DString m_STATUS;
    zub::db::DString m_USERCODE;
    zub::db::DString m_CHECKCODE;
    zub::db::DDatetime m_PDTIME;

    // The count of the last successful getCnt; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_CORPFEE)

    virtual CDSF_CORPFEE& setPrimaryKey(const int& PACTNO_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_CORPFEE " +
    // whereCase into tranCnt: the caller's text brings its own WHERE (an
    // empty one counts the whole table); values from outside stand in it as
    // sqlQuote literals. As holdCountQuery does: 0 counted, 1 an error the
    // driver calls "not found", -1 any other failure (tranCnt unchanged,
    // nothing recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
};
