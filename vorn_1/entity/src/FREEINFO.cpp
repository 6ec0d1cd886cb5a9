#include "FREEINFO.h"

const entity::Table& CFREEINFO::table() {
    static const entity::Table t("FREEINFO", {
        ENTITY_COLUMN(CFREEINFO, TRANSCODE),
        ENTITY_COLUMN(CFREEINFO, SNDDATE).asKey(),
        ENTITY_COLUMN(CFREEINFO, SNDBNKNO).asKey(),
        ENTITY_COLUMN(CFREEINFO, SEQNO).asKey(),
        ENTITY_COLUMN(CFREEINFO, SAGENCYNO),
        ENTITY_COLUMN(CFREEINFO, ACLERK),
        ENTITY_COLUMN(CFREEINFO, RBNKNO),
        ENTITY_COLUMN(CFREEINFO, RAGENCYNO),
        ENTITY_COLUMN(CFREEINFO, INFOTYPE),
        ENTITY_COLUMN(CFREEINFO, INFOCONT),
        ENTITY_COLUMN(CFREEINFO, RECVFLAG),
        ENTITY_COLUMN(CFREEINFO, CDTIME),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CFREEINFO)

CFREEINFO& CFREEINFO::setPrimaryKey(const std::string& SNDDATE_, const std::string& SNDBNKNO_,
                                    const std::string& SEQNO_) {
    m_SNDDATE = SNDDATE_;
    m_SNDBNKNO = SNDBNKNO_;
    m_SEQNO = SEQNO_;
    return *this;
}
