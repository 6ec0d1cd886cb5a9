#include "BNETRESDET.h"

namespace {

const char* const kSumsSelect =
    " SELECT NVL(NETWRKDATE,' ') ,NVL(BNKCODE,' ') ,NVL(TRANSCODE,' ') ,"
    " NVL(SUM(CNUM),0.00) , NVL(SUM(CMONEY),0.00) , NVL(SUM(DNUM),0.00) , NVL(SUM(DMONEY),0.00) ";

// The five values of a sums row: positions 2 to 6.
struct SumsRow {
    std::string code;
    int cCount;
    double cAmount;
    int dCount;
    double dAmount;
};

SumsRow readSums(zub::db::ResultSet& rs) {
    return SumsRow{rs.getString(2), rs.getInt(3), rs.getDouble(4), rs.getInt(5), rs.getDouble(6)};
}

} // namespace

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
    mUpdatedRows = 0;
    chkDbConn();
    endQuery();
    zub::db::Connection* conn = dbConnetion();
    zub::db::ResultSet* rs = nullptr;
    try {
        pCustomQuery = conn->createStatement(std::string(kSumsSelect) + " FROM BNETRESDET WHERE " + whereCase);
        rs = pCustomQuery->executeQuery();
        if (!rs->next()) {
            endQuery();
            setDbError(-1, "No result found.");
            return zub::eSQLRtnNotFound;
        }
    } catch (const zub::Exception& e) {
        setDbError(e.code(), e.what());
        endQuery();
        return conn->getDriver()->isNotFound(e.code()) ? zub::eSQLRtnNotFound : zub::eSQLRtnFail;
    } catch (...) {
        setDbError(-1, "Unknown Error(startQuery)");
        endQuery();
        return zub::eSQLRtnFail;
    }
    // A failure while reading the first row leaves the statement open.
    try {
        const SumsRow row = readSums(*rs);
        strTasCode = row.code;
        iCCount = row.cCount;
        dCAmount = row.cAmount;
        iDCount = row.dCount;
        dDAmount = row.dAmount;
        return zub::eSQLRtnOK;
    } catch (const zub::Exception& e) {
        setDbError(e.code(), e.what());
    } catch (...) {
        setDbError(-1, "Unknown Error(startQuery)");
    }
    return zub::eSQLRtnFail;
}

bool CBNETRESDET::fetchDsfNext() {
    chkDbConn();
    if (pCustomQuery == nullptr) return false;
    try {
        zub::db::ResultSet* rs = pCustomQuery->getResultSet();
        if (!rs->next()) return false;
        const SumsRow row = readSums(*rs);
        strTasCode = row.code;
        iCCount = row.cCount;
        dCAmount = row.cAmount;
        iDCount = row.dCount;
        dDAmount = row.dAmount;
        return true;
    } catch (const zub::Exception& e) {
        setDbError(e.code(), e.what());
    } catch (...) {
        setDbError(-1, "Unknown Error(startQuery)");
    }
    return false;
}

zub::SQLRtn_t CBNETRESDET::findByTransCode(const std::string& strSettleDate, const char* strBankNo) {
    endQuery();
    zub::db::Connection* conn = dbConnetion();
    try {
        pCustomQuery = conn->createStatement(std::string(kSumsSelect) + " FROM BNETRESDET WHERE NETWRKDATE=" +
                                             getBindFlag(1) + " AND BNKCODE=" + getBindFlag(2) +
                                             " GROUP BY NETWRKDATE, BNKCODE, TRANSCODE");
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
        const SumsRow row = readSums(*rs);
        strTransCode = row.code;
        nCCount = row.cCount;
        dCAmount_ = row.cAmount;
        nDCount = row.dCount;
        dDAmount_ = row.dAmount;
        return zub::eSQLRtnOK;
    } catch (const zub::db::SQLException& e) {
        return conn->getDriver()->isNotFound(e.code()) ? zub::eSQLRtnNotFound : zub::eSQLRtnFail;
    } catch (...) {
        return zub::eSQLRtnFail;
    }
}
