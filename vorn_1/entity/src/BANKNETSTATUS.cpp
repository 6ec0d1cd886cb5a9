#include "BANKNETSTATUS.h"

const entity::Table& CBANKNETSTATUS::table() {
    static const entity::Table t("BANKNETSTATUS", {
        ENTITY_COLUMN(CBANKNETSTATUS, BANKNO).asKey(),
        ENTITY_COLUMN(CBANKNETSTATUS, WAITNUM),
        ENTITY_COLUMN(CBANKNETSTATUS, UPDATETIME),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CBANKNETSTATUS)

CBANKNETSTATUS& CBANKNETSTATUS::setPrimaryKey(const std::string& BANKNO_) {
    m_BANKNO = BANKNO_;
    return *this;
}
