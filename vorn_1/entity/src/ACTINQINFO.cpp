#include "ACTINQINFO.h"

const entity::Table& CACTINQINFO::table() {
    static const entity::Table t("ACTINQINFO", {
        ENTITY_COLUMN(CACTINQINFO, WRKDATE).asKey(),
        ENTITY_COLUMN(CACTINQINFO, SNODENO).asKey(),
        ENTITY_COLUMN(CACTINQINFO, SNDEQ).asKey(),
        ENTITY_COLUMN(CACTINQINFO, BANKCODE),
        ENTITY_COLUMN(CACTINQINFO, ACCOUNT),
        ENTITY_COLUMN(CACTINQINFO, PROCSTATE).withDefault("'1'"),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CACTINQINFO)

CACTINQINFO& CACTINQINFO::setPrimaryKey(const std::string& SNODENO_, const std::string& SNDEQ_,
                                        const std::string& WRKDATE_) {
    m_SNODENO = SNODENO_;
    m_SNDEQ = SNDEQ_;
    m_WRKDATE = WRKDATE_;
    return *this;
}
