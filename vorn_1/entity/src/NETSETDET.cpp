#include "NETSETDET.h"

const entity::Table& CNETSETDET::table() {
    static const entity::Table t("NETSETDET", {
        ENTITY_COLUMN(CNETSETDET, SETWRKDATE).asKey(),
        ENTITY_COLUMN(CNETSETDET, SETNO).asKey(),
        ENTITY_COLUMN(CNETSETDET, WRKDATE).asKey(),
        ENTITY_COLUMN(CNETSETDET, BNKNO).asKey(),
        ENTITY_COLUMN(CNETSETDET, TRANSCODE).asKey(),
        ENTITY_COLUMN(CNETSETDET, NETNO).asKey(),
        ENTITY_COLUMN(CNETSETDET, CNUM),
        ENTITY_COLUMN(CNETSETDET, CMONEY),
        ENTITY_COLUMN(CNETSETDET, DNUM),
        ENTITY_COLUMN(CNETSETDET, DMONEY),
        ENTITY_COLUMN(CNETSETDET, PRINTNUM).withDefault("0"),
        ENTITY_COLUMN(CNETSETDET, PBPRINTNUM).withDefault("0"),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CNETSETDET)

CNETSETDET& CNETSETDET::setPrimaryKey(const std::string& SETWRKDATE_, const int& SETNO_,
                                      const std::string& WRKDATE_, const std::string& BNKNO_,
                                      const std::string& TRANSCODE_, const int& NETNO_) {
    m_SETWRKDATE = SETWRKDATE_;
    m_SETNO = SETNO_;
    m_WRKDATE = WRKDATE_;
    m_BNKNO = BNKNO_;
    m_TRANSCODE = TRANSCODE_;
    m_NETNO = NETNO_;
    return *this;
}
