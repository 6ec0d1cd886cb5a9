#include "ANSBOOK.h"

const entity::Table& CANSBOOK::table() {
    static const entity::Table t("ANSBOOK", {
        ENTITY_COLUMN(CANSBOOK, TRANSCODE),
        ENTITY_COLUMN(CANSBOOK, ANSDATE).asKey(),
        ENTITY_COLUMN(CANSBOOK, ANSTIME),
        ENTITY_COLUMN(CANSBOOK, RBNKNO).asKey(),
        ENTITY_COLUMN(CANSBOOK, RAGENCYNO),
        ENTITY_COLUMN(CANSBOOK, RBOOKNO).asKey(),
        ENTITY_COLUMN(CANSBOOK, BINQDATE),
        ENTITY_COLUMN(CANSBOOK, BIBNKNO),
        ENTITY_COLUMN(CANSBOOK, BIBOOKNO),
        ENTITY_COLUMN(CANSBOOK, ANSCONT),
        ENTITY_COLUMN(CANSBOOK, CDTIME),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CANSBOOK)

CANSBOOK& CANSBOOK::setPrimaryKey(const std::string& ANSDATE_, const std::string& RBNKNO_,
                                  const std::string& RBOOKNO_) {
    m_ANSDATE = ANSDATE_;
    m_RBNKNO = RBNKNO_;
    m_RBOOKNO = RBOOKNO_;
    return *this;
}
