#include "CLOCKRUN.h"

const entity::Table& CCLOCKRUN::table() {
    static const entity::Table t("CLOCKRUN", {
        ENTITY_COLUMN(CCLOCKRUN, KIND).asKey(),
        ENTITY_COLUMN(CCLOCKRUN, MINUTE),
        ENTITY_COLUMN(CCLOCKRUN, WORKDATE),
        ENTITY_COLUMN(CCLOCKRUN, NETNO),
        ENTITY_COLUMN(CCLOCKRUN, LATE),
        ENTITY_COLUMN(CCLOCKRUN, DONE),
        ENTITY_COLUMN(CCLOCKRUN, TODATE),
        ENTITY_COLUMN(CCLOCKRUN, TONETNO),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CCLOCKRUN)

CCLOCKRUN& CCLOCKRUN::setPrimaryKey(const std::string& KIND_) {
    m_KIND = KIND_;
    return *this;
}
