#include "BCHKSTATUS.h"

const entity::Table& CBCHKSTATUS::table() {
    static const entity::Table t("BCHKSTATUS", {
        ENTITY_COLUMN(CBCHKSTATUS, CHKDATE).asKey(),
        ENTITY_COLUMN(CBCHKSTATUS, BNKCODE).asKey(),
        ENTITY_COLUMN(CBCHKSTATUS, CNUM),
        ENTITY_COLUMN(CBCHKSTATUS, CMONEY),
        ENTITY_COLUMN(CBCHKSTATUS, DNUM),
        ENTITY_COLUMN(CBCHKSTATUS, DMONEY),
        ENTITY_COLUMN(CBCHKSTATUS, CONFLAG),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CBCHKSTATUS)

CBCHKSTATUS& CBCHKSTATUS::setPrimaryKey(const std::string& CHKDATE_, const std::string& BNKCODE_) {
    m_CHKDATE = CHKDATE_;
    m_BNKCODE = BNKCODE_;
    return *this;
}
