// CFTTRANSTYPELST: a row of FTTRANSTYPELST, one item of the additional field of
// a free-trade-zone credit message (011, 017): its transaction nature and
// amount (MONEY, floating-point, currency units), numbered by FLOWNO (an
// integer, from 1 in the field's order). The row-class pattern of RowEntity.h
// with the five-column key (SUBDATE, TRANSCODE, SNODENO, SNDEQ, FLOWNO), tested
// in that order, and no defaults. setPrimaryKey takes the key in another order:
// date, bank, serial number, item number, message type.
#pragma once

#include "RowEntity.h"

class CFTTRANSTYPELST : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_SNODENO;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_TRANSTYPE;
    zub::db::DDouble m_MONEY;
    zub::db::DInt m_FLOWNO;

    ENTITY_ROW_CLASS(CFTTRANSTYPELST)

    virtual CFTTRANSTYPELST& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNODENO_,
                                           const std::string& SNDEQ_, const int& FLOWNO_,
                                           const std::string& TRANSCODE_);
};
