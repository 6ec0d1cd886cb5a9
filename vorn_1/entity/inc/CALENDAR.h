// CCALENDAR: a row of CALENDAR, the dates on which the centre takes no batch
// business: one row per date (WORKDATE, text), whose PROP "0" marks a
// holiday; a date without a row is a working day. The rows are maintained
// outside the system.
//
// The row-class pattern of RowEntity.h with the key WORKDATE and no defaults;
// nothing of its own.
#pragma once

#include "RowEntity.h"

class CCALENDAR : public entity::RowEntity {
public:
    zub::db::DString m_WORKDATE;
    zub::db::DString m_PROP;

    ENTITY_ROW_CLASS(CCALENDAR)

    virtual CCALENDAR& setPrimaryKey(const std::string& WORKDATE_);
};
