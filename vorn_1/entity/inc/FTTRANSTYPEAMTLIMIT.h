// CFTTRANSTYPEAMTLIMIT: a row of FTTRANSTYPEAMTLIMIT, the amount limit of one
// six-character free-trade-zone transaction nature. STATUS exactly "00" puts
// the limit control in force; AMTLIMIT (floating-point, currency units) is the
// highest amount of one item, zero meaning no limit. The row-class pattern of
// RowEntity.h with the key TRANSTYPE and no defaults. The rows are maintained
// outside the system.
#pragma once

#include "RowEntity.h"

class CFTTRANSTYPEAMTLIMIT : public entity::RowEntity {
public:
    zub::db::DString m_TRANSTYPE;
    zub::db::DDouble m_AMTLIMIT;
    zub::db::DString m_TRANSTYPENM;
    zub::db::DString m_STATUS;
    zub::db::DString m_USRCODE;
    zub::db::DString m_GRANTUSER;

    ENTITY_ROW_CLASS(CFTTRANSTYPEAMTLIMIT)

    virtual CFTTRANSTYPEAMTLIMIT& setPrimaryKey(const std::string& TRANSTYPE_);
};
