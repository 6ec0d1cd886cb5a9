// CMESSAGE_RECORD: a row of MESSAGE_RECORD, the whole text of a message
// exchanged with the bank under test (written by InsertMsgRecord, MsgRecord.h).
// The row-class pattern of RowEntity.h with the key (SENDSAPBANK, SEQNO,
// RSFLAG, WRKDATE), tested in that order, and the default "SYSDATE" for
// PDTIME. setPrimaryKey takes the work date before the flag.
#pragma once

#include "RowEntity.h"

class CMESSAGE_RECORD : public entity::RowEntity {
public:
    zub::db::DString m_SENDSAPBANK;
    zub::db::DString m_SEQNO;
    zub::db::DString m_RSFLAG;
    zub::db::DString m_WRKDATE;
    zub::db::DString m_QORCODE;
    zub::db::DString m_RECVSAPBANK;
    zub::db::DString m_MSGCONTENT;
    zub::db::DDatetime m_PDTIME;

    ENTITY_ROW_CLASS(CMESSAGE_RECORD)

    virtual CMESSAGE_RECORD& setPrimaryKey(const std::string& SENDSAPBANK_, const std::string& SEQNO_,
                                           const std::string& WRKDATE_, const std::string& RSFLAG_);
};
