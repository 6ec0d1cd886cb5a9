#include "AUTOREPLY_SET.h"

const entity::Table& CAUTOREPLY_SET::table() {
    static const entity::Table t("AUTOREPLY_SET", {
        ENTITY_COLUMN(CAUTOREPLY_SET, TRANSCODE).asKey(),
        ENTITY_COLUMN(CAUTOREPLY_SET, REPLYFLAG),
        ENTITY_COLUMN(CAUTOREPLY_SET, RETURNCODE),
        ENTITY_COLUMN(CAUTOREPLY_SET, RETURNINFO),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CAUTOREPLY_SET)

CAUTOREPLY_SET& CAUTOREPLY_SET::setPrimaryKey(const std::string& TRANSCODE_) {
    m_TRANSCODE = TRANSCODE_;
    return *this;
}
