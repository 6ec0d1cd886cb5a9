#include "MSGID_RESERVE.h"

const entity::Table& CMSGID_RESERVE::table() {
    static const entity::Table t("MSGID_RESERVE", {
        ENTITY_COLUMN(CMSGID_RESERVE, RESKEY).asKey(),
        ENTITY_COLUMN(CMSGID_RESERVE, KIND).asKey(),
        ENTITY_COLUMN(CMSGID_RESERVE, SEQNO),
        ENTITY_COLUMN(CMSGID_RESERVE, MSGID),
        ENTITY_COLUMN(CMSGID_RESERVE, INPUTTIME).withDefault("SYSDATE"),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CMSGID_RESERVE)

CMSGID_RESERVE& CMSGID_RESERVE::setPrimaryKey(const std::string& RESKEY_, const std::string& KIND_) {
    m_RESKEY = RESKEY_;
    m_KIND = KIND_;
    return *this;
}
