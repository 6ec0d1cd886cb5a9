#include "CALENDAR.h"

const entity::Table& CCALENDAR::table() {
    static const entity::Table t("CALENDAR", {
        ENTITY_COLUMN(CCALENDAR, WORKDATE).asKey(),
        ENTITY_COLUMN(CCALENDAR, PROP),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CCALENDAR)

CCALENDAR& CCALENDAR::setPrimaryKey(const std::string& WORKDATE_) {
    m_WORKDATE = WORKDATE_;
    return *this;
}
