// CMSG_OUTBOX: a row of MSG_OUTBOX, what a receiver still has to do for one
// received message: the handling itself (ITEMNO 0: QORCODE the received
// type, SENTNUM a count of its committed sends kept by receivers that
// deleted the rows of sends once out, MSGTEXT the received text) or one
// message it has staged (ITEMNO 1, 2, ...: QORCODE its type, QUENAME and
// DSTADDR where it goes, MQMSGID and FILEPATH as it is put, MSGTEXT its
// text; PUTFAILED "0" once it is out, "1" once its put failed, "2" once a
// resume put it again and before its record, the row kept until its
// handling's rows go). RECVQNAME names the receive queue,
// OWNERNO the receiver of it that owns the row (a number of
// msg_outbox_seq drawn once per run, whose guard "OUTBOX|<number>" it holds
// while it lives), HANDLENO the handling (from a block of msg_outbox_seq),
// INPUTTIME when it was written. Outbox.h (vorn_1/app) is how the receiver uses it.
//
// The row-class pattern of RowEntity.h with the key (RECVQNAME, HANDLENO,
// ITEMNO) and INPUTTIME defaulting to the database time; nothing of its own.
#pragma once

#include "RowEntity.h"

class CMSG_OUTBOX : public entity::RowEntity {
public:
    zub::db::DString m_RECVQNAME;
    zub::db::DInt m_HANDLENO;
    zub::db::DInt m_ITEMNO;
    zub::db::DString m_QORCODE;
    zub::db::DInt m_SENTNUM;
    zub::db::DString m_QUENAME;
    zub::db::DString m_DSTADDR;
    zub::db::DString m_MQMSGID;
    zub::db::DString m_FILEPATH;
    zub::db::DString m_MSGTEXT;
    zub::db::DDatetime m_INPUTTIME;
    zub::db::DString m_PUTFAILED;
    zub::db::DInt m_OWNERNO;

    ENTITY_ROW_CLASS(CMSG_OUTBOX)

    virtual CMSG_OUTBOX& setPrimaryKey(const std::string& RECVQNAME_, int HANDLENO_, int ITEMNO_);
};
