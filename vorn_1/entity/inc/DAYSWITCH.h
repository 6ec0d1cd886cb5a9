// CDAYSWITCH: a row of DAYSWITCH, one per day switch: the new work date
// NDATE (key), the closed date LDATE, by which the day-end steps find the
// row, and one-character step flags ("5" to come, "0" done, "1" failed):
// NETSTATUS the last session's netting, DAYFEE the fee counting, CHKINFO the
// totals, DSTSTATUS the statistics; DSWITCH and BDATESTATUS "0",
// DBKSTATUS and MBKSTATUS "5" from the switch; MSTSTATUS never written;
// LNETNO the last session of the closed date, written by the switch, so
// that a completion of a half-done switch nets that session whatever the
// session switches of the new date have made of the previous session.
//
// The row-class pattern of RowEntity.h with the key NDATE and no defaults;
// the day-end steps also use an object as the carrier of execSQL.
#pragma once

#include "RowEntity.h"

class CDAYSWITCH : public entity::RowEntity {
public:
    zub::db::DString m_NDATE;
    zub::db::DString m_LDATE;
    zub::db::DString m_DSWITCH;
    zub::db::DString m_BDATESTATUS;
    zub::db::DString m_NETSTATUS;
    zub::db::DString m_DAYFEE;
    zub::db::DString m_CHKINFO;
    zub::db::DString m_DSTSTATUS;
    zub::db::DString m_MSTSTATUS;
    zub::db::DString m_DBKSTATUS;
    zub::db::DString m_MBKSTATUS;
    zub::db::DInt m_LNETNO;

    ENTITY_ROW_CLASS(CDAYSWITCH)

    virtual CDAYSWITCH& setPrimaryKey(const std::string& ndate);
};
