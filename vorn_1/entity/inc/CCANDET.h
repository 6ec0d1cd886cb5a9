// CCCANDET: a row of CCANDET, the details of the debit reversals (message
// type 006) the centre handled: the reversal message (key: work date,
// transaction code "006", sending bank, sequence number), the reversed debit
// (the O* columns, its amount OTRNMONEY in currency units) and the outcome
// PSTATUS ("00" carried out, "10" refused or failed). Written only by the
// reversal handler, one insert per reversal. NETNO is an integer, OTRNMONEY
// floating-point, CDTIME and PDTIME date-times; every other column is text.
// The free-trade-zone reversals go to FTCCANDET (FTCCANDET.h).
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, TRANSCODE,
// SBNKNO, SNODESEQ) and no defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CCCANDET : public entity::RowEntity {
public:
    zub::db::DString m_SUBDATE;
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_SBNKNO;
    zub::db::DString m_AGENCYNO;
    zub::db::DString m_SNODESEQ;
    zub::db::DString m_WRKDATE;
    zub::db::DInt m_NETNO;
    zub::db::DString m_SUBTIME;
    zub::db::DString m_OTRANSCODE;
    zub::db::DString m_OSUBDATE;
    zub::db::DString m_OBNKNO;
    zub::db::DString m_OASEQ;
    zub::db::DDouble m_OTRNMONEY;
    zub::db::DDatetime m_CDTIME;
    zub::db::DString m_PSTATUS;
    zub::db::DDatetime m_PDTIME;

    ENTITY_ROW_CLASS(CCCANDET)

    virtual CCCANDET& setPrimaryKey(const std::string& SUBDATE_, const std::string& TRANSCODE_,
                                    const std::string& SBNKNO_, const std::string& SNODESEQ_);
};
