// CDSF_ALLFEEITEMS: a row of DSF_ALLFEEITEMS, every fee item of the
// collection-and-payment business: its code, name, one-character type, an
// amount, a split type, the centre's rate and amount (MONEY, CENTERRATE and
// CENTERMONEY floating-point) and a remark. The rows are maintained outside
// the system; the fee-item list and the agreement-change notices read them.
//
// The row-class pattern of RowEntity.h with the key FEECODE and no defaults,
// plus the count getCnt.
#pragma once

#include "RowEntity.h"

class CDSF_ALLFEEITEMS : public entity::RowEntity {
public:
    zub::db::DString m_FEECODE;
    zub::db::DString m_FEENAME;
    zub::db::DString m_FEETYPE;
    zub::db::DDouble m_MONEY;
    zub::db::DString m_SPLITTYPE;
    zub::db::DDouble m_CENTERRATE;
    zub::db::DDouble m_CENTERMONEY;
    zub::db::DString m_REMARK;

    // The count of the last successful getCnt; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_ALLFEEITEMS)

    virtual CDSF_ALLFEEITEMS& setPrimaryKey(const std::string& FEECODE_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_ALLFEEITEMS " +
    // whereCase into tranCnt: the caller's text brings its own WHERE (an
    // empty one counts the whole table); values from outside stand in it as
    // sqlQuote literals. As holdCountQuery does: 0 counted, 1 an error the
    // driver calls "not found", -1 any other failure (tranCnt unchanged,
    // nothing recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
};
