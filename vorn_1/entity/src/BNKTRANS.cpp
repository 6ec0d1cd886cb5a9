#include "BNKTRANS.h"

const entity::Table& CBNKTRANS::table() {
    static const entity::Table t("BNKTRANS", {
        ENTITY_COLUMN(CBNKTRANS, BNKNO).asKey(),
        ENTITY_COLUMN(CBNKTRANS, TRANSCODE).asKey(),
        ENTITY_COLUMN(CBNKTRANS, AVAILTAG),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CBNKTRANS)

CBNKTRANS& CBNKTRANS::setPrimaryKey(const std::string& BNKNO_, const std::string& TRANSCODE_) {
    m_BNKNO = BNKNO_;
    m_TRANSCODE = TRANSCODE_;
    return *this;
}
