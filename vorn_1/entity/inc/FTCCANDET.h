// CFTCCANDET: a row of FTCCANDET, the free-trade-zone debit reversals
// (message type 016) the centre handled: who sent the reversal, which debit
// (type 012) it undoes and for what amount, the work date and netting session,
// and PSTATUS "00" carried out or "10" refused. NETNO is an integer, OTRNMONEY
// floating-point, CDTIME and PDTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, TRANSCODE,
// SBNKNO, SNODESEQ) and no defaults. AGENCYNO stands between key columns, so
// it is the first column an update writes.
#pragma once

#include "RowEntity.h"

class CFTCCANDET : public entity::RowEntity {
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
    zub::db::DString m_USRCODE;
    zub::db::DString m_GRANTUSER;

    ENTITY_ROW_CLASS(CFTCCANDET)

    virtual CFTCCANDET& setPrimaryKey(const std::string& SUBDATE_, const std::string& TRANSCODE_,
                                      const std::string& SBNKNO_, const std::string& SNODESEQ_);
};
