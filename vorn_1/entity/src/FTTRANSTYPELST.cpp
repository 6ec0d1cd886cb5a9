#include "FTTRANSTYPELST.h"

const entity::Table& CFTTRANSTYPELST::table() {
    static const entity::Table t("FTTRANSTYPELST", {
        ENTITY_COLUMN(CFTTRANSTYPELST, WRKDATE),
        ENTITY_COLUMN(CFTTRANSTYPELST, SUBDATE).asKey(),
        ENTITY_COLUMN(CFTTRANSTYPELST, TRANSCODE).asKey(),
        ENTITY_COLUMN(CFTTRANSTYPELST, SNODENO).asKey(),
        ENTITY_COLUMN(CFTTRANSTYPELST, SNDEQ).asKey(),
        ENTITY_COLUMN(CFTTRANSTYPELST, TRANSTYPE),
        ENTITY_COLUMN(CFTTRANSTYPELST, MONEY),
        ENTITY_COLUMN(CFTTRANSTYPELST, FLOWNO).asKey(),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CFTTRANSTYPELST)

CFTTRANSTYPELST& CFTTRANSTYPELST::setPrimaryKey(const std::string& SUBDATE_, const std::string& SNODENO_,
                                                const std::string& SNDEQ_, const int& FLOWNO_,
                                                const std::string& TRANSCODE_) {
    m_SUBDATE = SUBDATE_;
    m_SNODENO = SNODENO_;
    m_SNDEQ = SNDEQ_;
    m_FLOWNO = FLOWNO_;
    m_TRANSCODE = TRANSCODE_;
    return *this;
}
