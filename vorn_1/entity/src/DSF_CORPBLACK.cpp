#include "DSF_CORPBLACK.h"

const entity::Table& CDSF_CORPBLACK::table() {
    static const entity::Table t("DSF_CORPBLACK", {
        ENTITY_COLUMN(CDSF_CORPBLACK, CORPCODE).asKey(),
        ENTITY_COLUMN(CDSF_CORPBLACK, CORPNAME),
        ENTITY_COLUMN(CDSF_CORPBLACK, REMARK),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CDSF_CORPBLACK)

CDSF_CORPBLACK& CDSF_CORPBLACK::setPrimaryKey(const std::string& CORPCODE_) {
    m_CORPCODE = CORPCODE_;
    return *this;
}
