#include "DETDLAPLY.h"

const entity::Table& CDETDLAPLY::table() {
    static const entity::Table t("DETDLAPLY", {
        ENTITY_COLUMN(CDETDLAPLY, TRANSCODE).asKey(),
        ENTITY_COLUMN(CDETDLAPLY, SUBDATE).asKey(),
        ENTITY_COLUMN(CDETDLAPLY, SUBTIME),
        ENTITY_COLUMN(CDETDLAPLY, SBNKNO).asKey(),
        ENTITY_COLUMN(CDETDLAPLY, ASEQ).asKey(),
        ENTITY_COLUMN(CDETDLAPLY, IWRKDATE),
        ENTITY_COLUMN(CDETDLAPLY, ITRANSCODE),
        ENTITY_COLUMN(CDETDLAPLY, CDTIME),
        ENTITY_COLUMN(CDETDLAPLY, PSTATUS),
        ENTITY_COLUMN(CDETDLAPLY, PDTIME),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CDETDLAPLY)

CDETDLAPLY& CDETDLAPLY::setPrimaryKey(const std::string& SUBDATE_, const std::string& TRANSCODE_,
                                      const std::string& SBNKNO_, const std::string& ASEQ_) {
    m_SUBDATE = SUBDATE_;
    m_TRANSCODE = TRANSCODE_;
    m_SBNKNO = SBNKNO_;
    m_ASEQ = ASEQ_;
    return *this;
}
