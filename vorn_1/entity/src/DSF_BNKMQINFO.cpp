#include "DSF_BNKMQINFO.h"

const entity::Table& CDSF_BNKMQINFO::table() {
    static const entity::Table t("DSF_BNKMQINFO", {
        ENTITY_COLUMN(CDSF_BNKMQINFO, BANKNO).asKey(),
        ENTITY_COLUMN(CDSF_BNKMQINFO, QUENAME),
        ENTITY_COLUMN(CDSF_BNKMQINFO, FILEQUENAME),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CDSF_BNKMQINFO)

CDSF_BNKMQINFO& CDSF_BNKMQINFO::setPrimaryKey(const std::string& BANKNO_) {
    m_BANKNO = BANKNO_;
    return *this;
}
