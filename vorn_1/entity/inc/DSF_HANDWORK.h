// CDSF_HANDWORK: a row of DSF_HANDWORK, the queue of manual commands for
// Opsdesk: a serial number (SEQNO, an integer; commands run in its ascending
// order), a three-digit command code, its parameters in fixed-width fields,
// who queued it, when (SENDTIME, a date-time) and STATUS "00" waiting or
// "20" failed (a command carried out is deleted).
//
// The row-class pattern of RowEntity.h with the integer key SEQNO and no
// defaults; nothing of its own. A walk may delete or rewrite its current row
// between two fetchNext calls and go on.
#pragma once

#include "RowEntity.h"

class CDSF_HANDWORK : public entity::RowEntity {
public:
    zub::db::DInt m_SEQNO;
    zub::db::DString m_CMDCODE;
    zub::db::DString m_CMDPARAM;
    zub::db::DString m_USRCODE;
    zub::db::DDatetime m_SENDTIME;
    zub::db::DString m_STATUS;

    ENTITY_ROW_CLASS(CDSF_HANDWORK)

    virtual CDSF_HANDWORK& setPrimaryKey(const int& SEQNO_);
};
