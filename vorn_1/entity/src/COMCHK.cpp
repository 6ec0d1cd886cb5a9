#include "COMCHK.h"

const entity::Table& CCOMCHK::table() {
    static const entity::Table t("COMCHK", {
        ENTITY_COLUMN(CCOMCHK, TRANSCODE),
        ENTITY_COLUMN(CCOMCHK, SNDDATE).asKey(),
        ENTITY_COLUMN(CCOMCHK, SNDTIME),
        ENTITY_COLUMN(CCOMCHK, CSEQNO).asKey(),
        ENTITY_COLUMN(CCOMCHK, RCVBNKNO),
        ENTITY_COLUMN(CCOMCHK, SNDDTIME),
        ENTITY_COLUMN(CCOMCHK, RCVDTIME),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CCOMCHK)

CCOMCHK& CCOMCHK::setPrimaryKey(const std::string& SNDDATE_, const std::string& CSEQNO_) {
    m_SNDDATE = SNDDATE_;
    m_CSEQNO = CSEQNO_;
    return *this;
}
