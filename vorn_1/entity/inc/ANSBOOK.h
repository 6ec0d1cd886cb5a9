// CANSBOOK: a row of ANSBOOK, the book of replies to inquiries: one row per
// reply (message type 202), whether a bank sent it (recorded by the 202
// handler before it forwards the reply) or the centre gave it in a bank's
// place (recorded by the 201 handler). CDTIME is a date-time; every other
// column is text (ANSTIME a time of day, HHMMSS).
//
// The row-class pattern of RowEntity.h with the key (ANSDATE, RBNKNO,
// RBOOKNO) and no defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CANSBOOK : public entity::RowEntity {
public:
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_ANSDATE;
    zub::db::DString m_ANSTIME;
    zub::db::DString m_RBNKNO;
    zub::db::DString m_RAGENCYNO;
    zub::db::DString m_RBOOKNO;
    zub::db::DString m_BINQDATE;
    zub::db::DString m_BIBNKNO;
    zub::db::DString m_BIBOOKNO;
    zub::db::DString m_ANSCONT;
    zub::db::DDatetime m_CDTIME;

    ENTITY_ROW_CLASS(CANSBOOK)

    virtual CANSBOOK& setPrimaryKey(const std::string& ANSDATE_, const std::string& RBNKNO_,
                                    const std::string& RBOOKNO_);
};
