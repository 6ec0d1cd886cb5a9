#include "NETSETRESCUE.h"

const entity::Table& CNETSETRESCUE::table() {
    static const entity::Table t("NETSETRESCUE", {
        ENTITY_COLUMN(CNETSETRESCUE, DSETWRKDATE).asKey(),
        ENTITY_COLUMN(CNETSETRESCUE, DSETNO).asKey(),
        ENTITY_COLUMN(CNETSETRESCUE, ASETWRKDATE),
        ENTITY_COLUMN(CNETSETRESCUE, ASETNO),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CNETSETRESCUE)

CNETSETRESCUE& CNETSETRESCUE::setPrimaryKey(const std::string& DSETWRKDATE_, const int& DSETNO_) {
    m_DSETWRKDATE = DSETWRKDATE_;
    m_DSETNO = DSETNO_;
    return *this;
}
