#include "BNETRESDET.h"

const entity::Table& CBNETRESDET::table() {
    static const entity::Table t("BNETRESDET", {
        ENTITY_COLUMN(CBNETRESDET, NETWRKDATE).asKey(),
        ENTITY_COLUMN(CBNETRESDET, NETNO).asKey(),
        ENTITY_COLUMN(CBNETRESDET, BNKCODE).asKey(),
        ENTITY_COLUMN(CBNETRESDET, TRANSCODE).asKey(),
        ENTITY_COLUMN(CBNETRESDET, CNUM),
        ENTITY_COLUMN(CBNETRESDET, CMONEY),
        ENTITY_COLUMN(CBNETRESDET, DNUM),
        ENTITY_COLUMN(CBNETRESDET, DMONEY),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CBNETRESDET)

CBNETRESDET& CBNETRESDET::setPrimaryKey(const std::string& NETWRKDATE_, const int& NETNO_,
                                        const std::string& BNKCODE_, const std::string& TRANSCODE_) {
    m_NETWRKDATE = NETWRKDATE_;
    m_NETNO = NETNO_;
    m_BNKCODE = BNKCODE_;
    m_TRANSCODE = TRANSCODE_;
    return *this;
}

zub::SQLRtn_t CBNETRESDET::fetchDsfDCValue(const std::string& whereCase) {
    return openWalk(sumsQuery("BNETRESDET", whereCase), [this](zub::db::ResultSet& rs) { readSums(rs); });
}

bool CBNETRESDET::fetchDsfNext() {
    // As fetchNext: no step over a connection known to be gone.
    chkDbConn();
    return fetchWalk([this](zub::db::ResultSet& rs) { readSums(rs); });
}

zub::SQLRtn_t CBNETRESDET::findByTransCode(const std::string& strSettleDate, const char* strBankNo) {
    endQuery();
    zub::db::Connection* conn = dbConnetion();
    try {
        pCustomQuery = conn->createStatement(sumsQuery("BNETRESDET", "NETWRKDATE=" + getBindFlag(1) +
                                                                          " AND BNKCODE=" + getBindFlag(2) +
                                                                          " GROUP BY NETWRKDATE, BNKCODE, TRANSCODE"));
        pCustomQuery->setString(0, strSettleDate);
        pCustomQuery->setString(1, strBankNo != nullptr ? strBankNo : "");
        pCustomQuery->executeQuery();
        return zub::eSQLRtnOK;
    } catch (const zub::db::SQLException& e) {
        endQuery();
        return conn->getDriver()->isNotFound(e.code()) ? zub::eSQLRtnNotFound : zub::eSQLRtnFail;
    } catch (...) {
        endQuery();
        return zub::eSQLRtnFail;
    }
}

zub::SQLRtn_t CBNETRESDET::fetchByTransCode(std::string& strTransCode, int& nCCount, double& dCAmount_,
                                            int& nDCount, double& dDAmount_) {
    if (pCustomQuery == nullptr) return zub::eSQLRtnNotFound;
    zub::db::Connection* conn = dbConnetion();
    try {
        zub::db::ResultSet* rs = pCustomQuery->getResultSet();
        if (!rs->next()) return zub::eSQLRtnNotFound;
        NetSums row;
        row.readSums(*rs);
        strTransCode = row.strTasCode;
        nCCount = row.iCCount;
        dCAmount_ = row.dCAmount;
        nDCount = row.iDCount;
        dDAmount_ = row.dDAmount;
        return zub::eSQLRtnOK;
    } catch (const zub::db::SQLException& e) {
        return conn->getDriver()->isNotFound(e.code()) ? zub::eSQLRtnNotFound : zub::eSQLRtnFail;
    } catch (...) {
        return zub::eSQLRtnFail;
    }
}
