// CCLOCKRUN: a row of CLOCKRUN, the timer's record: the last switch
// Clockwork began of a kind (KIND "DAY" or "NET"): the minute it fell due
// (MINUTE, YYYYMMDDHHMM of the clock), the work date and session it
// switched from (WORKDATE, NETNO), whether it ran late (LATE "1"),
// whether it is over (DONE "1") and the date and session it made current
// (TODATE, TONETNO); the minute up to which its passes have seen the clock,
// with the work date and session the last of them left (KIND "PASS"); and
// the minute from which the date, or the date and session, that the last
// switch made current stand (KIND "DATE", "SESSION").
//
// The row-class pattern of RowEntity.h with the key (KIND) and no defaults;
// nothing of its own.
#pragma once

#include "RowEntity.h"

class CCLOCKRUN : public entity::RowEntity {
public:
    zub::db::DString m_KIND;
    zub::db::DString m_MINUTE;
    zub::db::DString m_WORKDATE;
    zub::db::DInt m_NETNO;
    zub::db::DString m_LATE;
    zub::db::DString m_DONE;
    zub::db::DString m_TODATE;
    zub::db::DInt m_TONETNO;

    ENTITY_ROW_CLASS(CCLOCKRUN)

    virtual CCLOCKRUN& setPrimaryKey(const std::string& KIND_);
};
