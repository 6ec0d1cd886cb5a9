#include "Database.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "SqlQuote.h"
#include "SysRefDataSvr.h"
#include "TranException.h"
#include "zub.h"

namespace {

zub::db::Connection* defaultConnection() { return zub::GlobalData::dbConn("", "", ""); }

// Runs `sql` as a query through `stmt` (kept in the caller's member so the
// statement can be seen and released) and hands its first row to `take`.
// 0 done, -1 no row or failure, 1 a failure the driver classes as not found.
// The statement this call created is released on every way out.
template <class Take>
int firstRow(zub::db::Statement*& stmt, const std::string& sql, Take take) {
    zub::db::Connection* conn = defaultConnection();
    if (conn == nullptr) return -1;
    int result = -1;
    try {
        stmt = conn->createStatement(sql);
        zub::db::ResultSet* rs = stmt->executeQuery();
        if (rs->next()) {
            take(*rs);
            result = 0;
        }
    } catch (const zub::db::SQLException& e) {
        result = conn->getDriver()->isNotFound(e.code()) ? 1 : -1;
    } catch (...) {
        result = -1;
    }
    if (stmt != nullptr) {
        zub::db::Statement* done = stmt;
        stmt = nullptr;
        try {
            conn->terminateStatement(done);
        } catch (...) {
        }
    }
    return result;
}

} // namespace

Database::Database(std::string sDbsys) : m_sDbsystem(std::move(sDbsys)), pCustomQuery(nullptr) {}

int Database::getNextWorkDate(CString& strNextDate) {
    std::string next;
    const int result = firstRow(
        pCustomQuery, "SELECT to_char(to_date(PARMVALUE,'YYYYMMDD')+1,'YYYYMMDD') FROM SYSPARM where code = '010'",
        [&](zub::db::ResultSet& rs) { next = rs.getString(0); });
    if (result == 0) strNextDate = next.c_str();
    return result;
}

int Database::getNextSeqno(int& seqno) {
    int value = 0;
    const int result = firstRow(pCustomQuery, "SELECT message_seq.NEXTVAL VAL FROM DUAL",
                                [&](zub::db::ResultSet& rs) { value = rs.getInt(0); });
    if (result == 0) seqno = value;
    return result;
}

int Database::getNextOutboxNo(int& handleNo) {
    int value = 0;
    const int result = firstRow(pCustomQuery, "SELECT msg_outbox_seq.NEXTVAL VAL FROM DUAL",
                                [&](zub::db::ResultSet& rs) { value = rs.getInt(0); });
    if (result == 0) handleNo = value;
    return result;
}

int Database::DateDiff(char* pDate1, char* pDate2) {
    if (pDate1 == nullptr || pDate2 == nullptr) return -1;
    CString first, second;
    first.Format("%.4s-%.2s-%.2s", pDate1, pDate1 + ::strnlen(pDate1, 4),
                 pDate1 + ::strnlen(pDate1, 6));
    second.Format("%.4s-%.2s-%.2s", pDate2, pDate2 + ::strnlen(pDate2, 4),
                  pDate2 + ::strnlen(pDate2, 6));
    // The dates are the callers' texts: they enter the statement as quoted
    // literals, which for a date is the text the statement always had.
    const std::string sql = "select to_date(" + entity::sqlQuote(static_cast<const char*>(first)) +
                            ",'yyyy-mm-dd') - to_date(" + entity::sqlQuote(static_cast<const char*>(second)) +
                            ",'yyyy-mm-dd') from dual";
    zub::db::Statement* stmt = nullptr;
    int days = -1;
    if (firstRow(stmt, sql, [&](zub::db::ResultSet& rs) { days = rs.getInt(0); }) != 0) return -1;
    return days;
}

int Database::getNextDsfSeqno(UINT32&) { return 0; }

std::string getSeqNo() {
    CString dbName;
    {
        SysRefDataSvr srd(false, 0);
        srd.GetDBname(dbName);
    }
    Database db{std::string(static_cast<const char*>(dbName))};
    int seq = 0;
    const int result = db.getNextSeqno(seq);
    if (result != 0) {
        if (zub::db::Connection* conn = defaultConnection()) conn->rollback();
        throw CTranException(itoa(result), "数据库取下一个中心流水号失败");
    }
    CString serial;
    serial.Format("%032d", seq);
    return std::string(static_cast<const char*>(serial));
}

std::string getNettingTime(int netno) {
    CString sql;
    sql.Format("SELECT strttime FROM nettime WHERE NETNO=%d ", netno);
    zub::db::SimpleQuery query(defaultConnection());
    query.query(static_cast<const char*>(sql));
    return query.getResultSet()->getString(0);
}

std::string getSysTime() {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[16];
    snprintf(text, sizeof text, "%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

char* myTrimRight(char* src) {
    if (src == nullptr) return nullptr;
    size_t len = std::strlen(src);
    while (len > 0 && (src[len - 1] == ' ' || src[len - 1] == '\t')) --len;
    src[len] = '\0';
    return src;
}

int BankCheck(CString, int*) { return 0; }
int Backup(CString, char*) { return 0; }
int CountFee(CString, CString, char*) { return 0; }
int Statistic(CString, CString, char*) { return 0; }
