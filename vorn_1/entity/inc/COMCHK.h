// CCOMCHK: a row of COMCHK, one per communication check sent: its type
// ("751"), date and time, check number (the message's CID without leading
// zeros) and receiving bank. SNDDTIME and RCVDTIME are carried, never set;
// no program reads the table.
//
// The row-class pattern of RowEntity.h with the key (SNDDATE, CSEQNO) and no
// defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CCOMCHK : public entity::RowEntity {
public:
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_SNDDATE;
    zub::db::DString m_SNDTIME;
    zub::db::DString m_CSEQNO;
    zub::db::DString m_RCVBNKNO;
    zub::db::DDatetime m_SNDDTIME;
    zub::db::DDatetime m_RCVDTIME;

    ENTITY_ROW_CLASS(CCOMCHK)

    virtual CCOMCHK& setPrimaryKey(const std::string& SNDDATE_, const std::string& CSEQNO_);
};
