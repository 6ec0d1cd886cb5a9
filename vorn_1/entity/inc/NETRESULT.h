// CNETRESULT: a row of NETRESULT, one per netted session (NETWRKDATE,
// NETNO): the user of the last run, the last-session flag LASTSEQTAG ("0"
// the day's last, "1" intermediate), NETSTATUS ("2" running, "0" netted,
// "1" failed or refused), SETSTATUS ("0"); the three times are carried as
// read and never set.
//
// The row-class pattern of RowEntity.h with the key (NETWRKDATE, NETNO) and
// no defaults, and one operation of its own: lockByPK, the row lock by which
// a netting run tells that the run that left a row at "2" still runs.
#pragma once

#include "RowEntity.h"

class CNETRESULT : public entity::RowEntity {
public:
    zub::db::DString m_NETWRKDATE;
    zub::db::DInt m_NETNO;
    zub::db::DString m_USRCODE;
    zub::db::DDatetime m_BDTIME;
    zub::db::DDatetime m_SDTIME;
    zub::db::DDatetime m_EDTIME;
    zub::db::DString m_LASTSEQTAG;
    zub::db::DString m_NETSTATUS;
    zub::db::DString m_SETSTATUS;

    ENTITY_ROW_CLASS(CNETRESULT)

    virtual CNETRESULT& setPrimaryKey(const std::string& NETWRKDATE_, const int& NETNO_);

    enum class Lock { Held, NoRow, Busy, Failed };
    // "SELECT NETSTATUS FROM NETRESULT WHERE NETWRKDATE=:1 AND NETNO=:2 FOR
    // UPDATE", with " NOWAIT" unless `wait`: the row of the key columns
    // locked until the connection's unit of work (which the statement opens
    // when none is open) ends. Held: locked; NoRow: no such row; Busy:
    // another session holds the lock (SQLSTATE 55P03, only without `wait`);
    // Failed: any other failure (recorded as dbError). The columns are not
    // read.
    Lock lockByPK(bool wait);
};
