// CNETRESULT: a row of NETRESULT, one per netted session (NETWRKDATE,
// NETNO): the user of the last run, the last-session flag LASTSEQTAG ("0"
// the day's last, "1" intermediate), NETSTATUS ("2" running, "0" netted,
// "1" failed or refused), SETSTATUS ("0"); the three times are carried as
// read and never set.
//
// The row-class pattern of RowEntity.h with the key (NETWRKDATE, NETNO) and
// no defaults.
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
};
