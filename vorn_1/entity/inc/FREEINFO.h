// CFREEINFO: a row of FREEINFO, the free-format messages (type 209) the
// centre accepted or refused, with RECVFLAG "0" while the message waits for
// its general receipt (999) and "1" once answered. CDTIME is a date-time;
// every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SNDDATE, SNDBNKNO,
// SEQNO) and no defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CFREEINFO : public entity::RowEntity {
public:
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_SNDDATE;
    zub::db::DString m_SNDBNKNO;
    zub::db::DString m_SEQNO;
    zub::db::DString m_SAGENCYNO;
    zub::db::DString m_ACLERK;
    zub::db::DString m_RBNKNO;
    zub::db::DString m_RAGENCYNO;
    zub::db::DString m_INFOTYPE;
    zub::db::DString m_INFOCONT;
    zub::db::DString m_RECVFLAG;
    zub::db::DDatetime m_CDTIME;

    ENTITY_ROW_CLASS(CFREEINFO)

    virtual CFREEINFO& setPrimaryKey(const std::string& SNDDATE_, const std::string& SNDBNKNO_,
                                     const std::string& SEQNO_);
};
