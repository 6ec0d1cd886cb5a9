#include "MFLOW_TRANSCODE_REL.h"

#include <cstdio>

const entity::Table& CMFLOW_TRANSCODE_REL::table() {
    static const entity::Table t("MFLOW_TRANSCODE_REL", {
        ENTITY_COLUMN(CMFLOW_TRANSCODE_REL, MFLOW).asKey(),
        ENTITY_COLUMN(CMFLOW_TRANSCODE_REL, TRANSCODE).asKey(),
        ENTITY_COLUMN(CMFLOW_TRANSCODE_REL, BEIYONG),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CMFLOW_TRANSCODE_REL)

CMFLOW_TRANSCODE_REL& CMFLOW_TRANSCODE_REL::setPrimaryKey(const std::string& MFLOW_,
                                                          const std::string& TRANSCODE_) {
    m_MFLOW = MFLOW_;
    m_TRANSCODE = TRANSCODE_;
    return *this;
}

void CMFLOW_TRANSCODE_REL::getDetailNum() {
    int counted = iDetailNum;
    if (holdCountQuery("SELECT NVL(COUNT(*),0) FROM MFLOW_TRANSCODE_REL ", {}, counted) != zub::eSQLRtnOK) return;
    std::printf("befor iDetailNum:[%d] \n", iDetailNum);
    iDetailNum = counted;
    std::printf(" after iDetailNum:[%d] \n", iDetailNum);
}
