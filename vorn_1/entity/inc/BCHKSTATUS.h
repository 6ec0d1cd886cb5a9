// CBCHKSTATUS: a row of BCHKSTATUS, a bank's reconciliation result for one
// check date: the count and amount of its credit side and of its debit side
// and its reconciliation flag CONFLAG, whose first character the
// detail-download replies (514, 614) carry. The rows come from outside the
// system; the detail-download handlers only read them by key. CNUM and DNUM
// are integers, CMONEY and DMONEY decimals; the other columns text.
//
// The row-class pattern of RowEntity.h with the key (CHKDATE, BNKCODE) and no
// defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CBCHKSTATUS : public entity::RowEntity {
public:
    zub::db::DString m_CHKDATE;
    zub::db::DString m_BNKCODE;
    zub::db::DInt m_CNUM;
    zub::db::DNumber m_CMONEY;
    zub::db::DInt m_DNUM;
    zub::db::DNumber m_DMONEY;
    zub::db::DString m_CONFLAG;

    ENTITY_ROW_CLASS(CBCHKSTATUS)

    virtual CBCHKSTATUS& setPrimaryKey(const std::string& CHKDATE_, const std::string& BNKCODE_);
};
