/*
 * Describes the parameter table, one row for each CODE, to the shared row code.
 */
#include "SYSPARM.h"

const entity::Table& CSYSPARM::table() {
    // Built on the first call and shared by all rows; the order here is the select order.
    static const entity::Table t("SYSPARM", {
        ENTITY_COLUMN(CSYSPARM, CODE).asKey(),
        ENTITY_COLUMN(CSYSPARM, NAME),
        ENTITY_COLUMN(CSYSPARM, PARMVALUE),
        ENTITY_COLUMN(CSYSPARM, UPDATEDBY),
        ENTITY_COLUMN(CSYSPARM, UPDATEDATE),
        ENTITY_COLUMN(CSYSPARM, REMARK),
        ENTITY_COLUMN(CSYSPARM, MODIFYFLAG),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CSYSPARM)

CSYSPARM& CSYSPARM::setPrimaryKey(const std::string& code) {
    m_CODE = code;
    return *this;
}
