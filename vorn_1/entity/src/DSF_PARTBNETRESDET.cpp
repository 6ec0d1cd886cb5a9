#include "DSF_PARTBNETRESDET.h"

const entity::Table& CDSF_PARTBNETRESDET::table() {
    static const entity::Table t("DSF_PARTBNETRESDET", {
        ENTITY_COLUMN(CDSF_PARTBNETRESDET, NETWRKDATE).asKey(),
        ENTITY_COLUMN(CDSF_PARTBNETRESDET, NETNO).asKey(),
        ENTITY_COLUMN(CDSF_PARTBNETRESDET, BNKCODE).asKey(),
        ENTITY_COLUMN(CDSF_PARTBNETRESDET, TRANSCODE).asKey(),
        ENTITY_COLUMN(CDSF_PARTBNETRESDET, CNUM),
        ENTITY_COLUMN(CDSF_PARTBNETRESDET, CMONEY),
        ENTITY_COLUMN(CDSF_PARTBNETRESDET, DNUM),
        ENTITY_COLUMN(CDSF_PARTBNETRESDET, DMONEY),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CDSF_PARTBNETRESDET)

CDSF_PARTBNETRESDET& CDSF_PARTBNETRESDET::setPrimaryKey(const std::string& NETWRKDATE_, const int& NETNO_,
                                                        const std::string& BNKCODE_, const std::string& TRANSCODE_) {
    m_NETWRKDATE = NETWRKDATE_;
    m_NETNO = NETNO_;
    m_BNKCODE = BNKCODE_;
    m_TRANSCODE = TRANSCODE_;
    return *this;
}

zub::SQLRtn_t CDSF_PARTBNETRESDET::fetchDsfDCValue(const std::string& whereCase) {
    return openWalk(sumsQuery("DSF_PARTBNETRESDET", whereCase), [this](zub::db::ResultSet& rs) { readSums(rs); });
}

bool CDSF_PARTBNETRESDET::fetchDsfNext() {
    return fetchWalk([this](zub::db::ResultSet& rs) { readSums(rs); });
}
