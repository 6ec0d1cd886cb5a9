// CMSGID_RESERVE: a row of MSGID_RESERVE, the identifiers reserved for one
// message before the work that sends it starts: RESKEY names the work (a
// batch, a task's row and what it asks), KIND the message (its type),
// SEQNO the serial number and MSGID the message id drawn for it, INPUTTIME
// when they were drawn.
// ReservedIds.h is how programs use the table.
//
// The row-class pattern of RowEntity.h with the key (RESKEY, KIND) and
// INPUTTIME defaulting to the database time; nothing of its own.
#pragma once

#include "RowEntity.h"

class CMSGID_RESERVE : public entity::RowEntity {
public:
    zub::db::DString m_RESKEY;
    zub::db::DString m_KIND;
    zub::db::DString m_SEQNO;
    zub::db::DString m_MSGID;
    zub::db::DDatetime m_INPUTTIME;

    ENTITY_ROW_CLASS(CMSGID_RESERVE)

    virtual CMSGID_RESERVE& setPrimaryKey(const std::string& RESKEY_, const std::string& KIND_);
};
