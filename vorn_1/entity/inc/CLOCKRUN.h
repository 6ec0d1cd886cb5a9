// CCLOCKRUN: a row of CLOCKRUN, the last switch Clockwork began of a kind
// (KIND "DAY" or "NET"): the minute of its clock it began in (MINUTE,
// YYYYMMDDHHMM) and the work date and session it switched from (WORKDATE,
// NETNO).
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

    ENTITY_ROW_CLASS(CCLOCKRUN)

    virtual CCLOCKRUN& setPrimaryKey(const std::string& KIND_);
};
