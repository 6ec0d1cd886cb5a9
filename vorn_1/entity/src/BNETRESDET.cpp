#include "BNETRESDET.h"

namespace {

const char* const kSumsSelect =
    " SELECT NVL(NETWRKDATE,' ') ,NVL(BNKCODE,' ') ,NVL(TRANSCODE,' ') ,"
    " NVL(SUM(CNUM),0.00) , NVL(SUM(CMONEY),0.00) , NVL(SUM(DNUM),0.00) , NVL(SUM(DMONEY),0.00) ";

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
        strTasCode = rs->getString(2);
        iCCount = rs->getInt(3);
        dCAmount = rs->getDouble(4);
        iDCount = rs->getInt(5);
        dDAmount = rs->getDouble(6);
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
        strTasCode = rs->getString(2);
        iCCount = rs->getInt(3);
        dCAmount = rs->getDouble(4);
        iDCount = rs->getInt(5);
        dDAmount = rs->getDouble(6);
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
        strTransCode = rs->getString(2);
        nCCount = rs->getInt(3);
        dCAmount_ = rs->getDouble(4);
        nDCount = rs->getInt(5);
        dDAmount_ = rs->getDouble(6);
        return zub::eSQLRtnOK;
    } catch (const zub::db::SQLException& e) {
        return conn->getDriver()->isNotFound(e.code()) ? zub::eSQLRtnNotFound : zub::eSQLRtnFail;
    } catch (...) {
        return zub::eSQLRtnFail;
    }
}
