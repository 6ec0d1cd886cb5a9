#include "MESSAGE_RECORD.h"

const entity::Table& CMESSAGE_RECORD::table() {
    static const entity::Table t("MESSAGE_RECORD", {
        ENTITY_COLUMN(CMESSAGE_RECORD, SENDSAPBANK).asKey(),
        ENTITY_COLUMN(CMESSAGE_RECORD, SEQNO).asKey(),
        ENTITY_COLUMN(CMESSAGE_RECORD, RSFLAG).asKey(),
        ENTITY_COLUMN(CMESSAGE_RECORD, WRKDATE).asKey(),
        ENTITY_COLUMN(CMESSAGE_RECORD, QORCODE),
        ENTITY_COLUMN(CMESSAGE_RECORD, RECVSAPBANK),
        ENTITY_COLUMN(CMESSAGE_RECORD, MSGCONTENT),
        ENTITY_COLUMN(CMESSAGE_RECORD, PDTIME).withDefault("SYSDATE"),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CMESSAGE_RECORD)

CMESSAGE_RECORD& CMESSAGE_RECORD::setPrimaryKey(const std::string& SENDSAPBANK_, const std::string& SEQNO_,
                                                const std::string& WRKDATE_, const std::string& RSFLAG_) {
    m_SENDSAPBANK = SENDSAPBANK_;
    m_SEQNO = SEQNO_;
    m_WRKDATE = WRKDATE_;
    m_RSFLAG = RSFLAG_;
    return *this;
}
