#include "DSF_FEETRANS.h"

const entity::Table& CDSF_FEETRANS::table() {
    static const entity::Table t("DSF_FEETRANS", {
        ENTITY_COLUMN(CDSF_FEETRANS, FEECODE).asKey(),
        ENTITY_COLUMN(CDSF_FEETRANS, TRANSCODE).asKey(),
        ENTITY_COLUMN(CDSF_FEETRANS, USER_ID),
        ENTITY_COLUMN(CDSF_FEETRANS, CHECKNO),
        ENTITY_COLUMN(CDSF_FEETRANS, PDTIME).withDefault("SYSDATE"),
        ENTITY_COLUMN(CDSF_FEETRANS, REMARK),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CDSF_FEETRANS)

CDSF_FEETRANS& CDSF_FEETRANS::setPrimaryKey(const std::string& FEECODE_, const std::string& TRANSCODE_) {
    m_FEECODE = FEECODE_;
    m_TRANSCODE = TRANSCODE_;
    return *this;
}
