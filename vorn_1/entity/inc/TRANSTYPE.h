// CTRANSTYPE: a row of TRANSTYPE, the message types the centre knows. TSTATUS
// exactly "0" means the type is in use; the other columns are kept with the row
// and read by no program. The row-class pattern of RowEntity.h with the key
// TRANSCODE and no defaults; TIMEOUT is an integer, UPTDTIME a date-time. The
// rows are maintained outside the system.
#pragma once

#include "RowEntity.h"

class CTRANSTYPE : public entity::RowEntity {
public:
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_TRANSNAME;
    zub::db::DString m_NETTAG;
    zub::db::DString m_PAYTAG;
    zub::db::DString m_CHARGEFLAG;
    zub::db::DInt m_TIMEOUT;
    zub::db::DString m_TIMEUNIT;
    zub::db::DString m_TSTATUS;
    zub::db::DString m_USRCODE;
    zub::db::DDatetime m_UPTDTIME;

    ENTITY_ROW_CLASS(CTRANSTYPE)

    virtual CTRANSTYPE& setPrimaryKey(const std::string& TRANSCODE_);
};
