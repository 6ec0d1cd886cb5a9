#include "NettingOps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CREDITINFO.h"
#include "DbConn.h"
#include "Exception.h"
#include "SqlQuote.h"
#include "zub.h"

namespace {

zub::db::Connection* processConnection() { return &entity::dbConn(); }

// The shared call of the two netting procedures. On success the outputs :3
// and :4 are handed back.
int callNettingProcedure(const char* procedure, const CString& strNetDate, int nNetNo, std::string& out3,
                         std::string& out4) {
    char szDate[9];
    std::memset(szDate, 0, sizeof szDate);
    std::strncpy(szDate, static_cast<const char*>(strNetDate), 8);
    std::printf("into CountBank,strNetdate =[%s],netno =[%d]\n ", static_cast<const char*>(strNetDate), nNetNo);

    zub::db::Connection* conn = processConnection();
    zub::db::Statement* stmt = nullptr;
    int result = 0;
    try {
        stmt = conn->createStatement(std::string("BEGIN ") + procedure + "(:1,:2,:3,:4); END;");
        stmt->setString(0, szDate);
        stmt->setInt(1, nNetNo);
        stmt->registerOutParam(2, zub::db::eParamString, 20);
        stmt->registerOutParam(3, zub::db::eParamString, 255);
        stmt->executeUpdate();
        out3 = stmt->getString(2);
        out4 = stmt->getString(3);
        std::printf("OUT Var1 = [%s]\n", out3.c_str());
        std::printf("OUT Var1 = [%s]\n", out4.c_str());
    } catch (const zub::db::SQLException& e) {
        result = conn->getDriver()->isNotFound(e.code()) ? 1 : -1;
    } catch (...) {
        result = -1;
    }
    if (stmt != nullptr) conn->terminateStatement(stmt);
    std::fflush(stdout);
    return result;
}

// The per-bank netting's verdict from its code :3. "0" alone is success;
// another decimal code is handed on as its number, and any other text (a
// code that is no number, blanks, an empty or NULL code) as -1: read as a
// number it could pass for 0.
int nettingVerdict(const std::string& code) {
    if (code == "0") return 0;
    const bool digits = !code.empty() && code.size() <= 9 &&
                        code.find_first_not_of("0123456789", code[0] == '-' ? 1 : 0) == std::string::npos &&
                        code != "-";
    const int value = digits ? std::atoi(code.c_str()) : 0;
    return value != 0 ? value : -1;
}

// Runs `sql` on the carrier; a result other than 0 and 1 rolls the process
// connection back and raises the table's failure text.
int runOrFail(CCREDITINFO& carrier, const std::string& sql, const CString& failText) {
    const int result = carrier.execSQL(sql);
    if (result != zub::eSQLRtnOK && result != zub::eSQLRtnNotFound) {
        processConnection()->rollback();
        throw CQORSException("9301", failText);
    }
    return result;
}

// The day-end default, one row per statement: table, work-date column,
// state column, the states selected, the new state, the session column
// (none for DSF_PACTAPPRECS_PR), whether the return code and text are
// written (and which text) and the type condition.
struct MiddleRow {
    const char* table;
    const char* dateCol;
    const char* stateCol;
    const char* fromStates;  // SQL list
    const char* toState;
    const char* sessionCol;  // null: none
    int note;                // 0 leave ERRCODE/ERRDESC, 1 success text, 2 failure text
    const char* typeCond;    // null: none
};

const MiddleRow kMiddleRows[] = {
    {"CREDITINFO", "SUBDATE", "PROCSTATE", "'01'", "00", "DNETNO", 1, nullptr},
    {"DEBITINFO", "SUBDATE", "PROCSTATE", "'01'", "11", "DNETNO", 2, nullptr},
    {"CREDITBACKINFO", "SUBDATE", "PROCSTATE", "'01'", "00", "DNETNO", 1, nullptr},
    {"CREDITREMITINFO", "SUBDATE", "PROCSTATE", "'01'", "00", "DNETNO", 1, nullptr},
    {"DSF_RTRANS", "WORKDATE", "STATUS", "'01'", "00", "BNETNO", 1, "QORCODE = '801'"},
    {"DSF_RTRANS", "WORKDATE", "STATUS", "'01'", "11", "BNETNO", 2, "QORCODE = '802'"},
    {"DSF_REJRET", "WORKDATE", "STATUS", "'01'", "00", "BNETNO", 1, "QORCODE = '803'"},
    {"DSF_REJRET", "WORKDATE", "STATUS", "'01'", "11", "BNETNO", 2, "QORCODE = '804'"},
    {"DSF_ENTRUSTPAY", "WORKDATE", "STATUS", "'01'", "00", "BNETNO", 1, nullptr},
    {"FTCREDITREMITINFO", "SUBDATE", "PROCSTATE", "'01','09'", "00", "DNETNO", 1, nullptr},
    {"FTCREDITREMITINFO", "SUBDATE", "PROCSTATE", "'02','19'", "11", "DNETNO", 0, nullptr},
    {"FTCREDITBACKINFO", "SUBDATE", "PROCSTATE", "'01'", "00", "DNETNO", 1, nullptr},
    {"FTCREDITBACKINFO", "SUBDATE", "PROCSTATE", "'02','19'", "11", "DNETNO", 0, nullptr},
    {"FTDEBITINFO", "SUBDATE", "PROCSTATE", "'01','02','09','19'", "11", "DNETNO", 2, nullptr},
    {"DSF_RTRANS", "WORKDATE", "STATUS", "'01','09'", "00", "BNETNO", 1, "QORCODE IN ('841','843')"},
    {"DSF_RTRANS", "WORKDATE", "STATUS", "'01','09'", "11", "BNETNO", 2, "QORCODE = '842'"},
    {"DSF_REJRET", "WORKDATE", "STATUS", "'01'", "00", "BNETNO", 1, "QORCODE = '844'"},
    {"DSF_PACTAPPRECS_PR", "WRKDATE", "PROSTATE", "'01'", "11", nullptr, 2, nullptr},
    {"DSF_RTRANS_PR", "WRKDATE", "PROSTATE", "'01'", "11", "REVNETNO", 2, "QORCODE = '854'"},
    {"DSF_PARTRTRANS", "WRKDATE", "PROSTATE", "'01','06','09'", "00", "REVNETNO", 1, "QORCODE IN ('861','862')"},
    {"DSF_PARTRTRANS", "WRKDATE", "PROSTATE", "'05'", "11", "REVNETNO", 2, "QORCODE IN ('861','862')"},
    {"DSF_PARTBTRANS_LST", "WRKDATE", "PROSTATE", "'01','06'", "00", "REVNETNO", 1, "QORCODE IN ('871','875')"},
    {"DSF_PARTBTRANS_LST", "WRKDATE", "PROSTATE", "'05'", "11", "REVNETNO", 2, "QORCODE IN ('871','875')"},
    {"DSF_PARTREJECT", "WRKDATE", "PROSTATE", "'01','06'", "00", "REVNETNO", 1, "QORCODE = '874'"},
    {"DSF_PARTREJECT", "WRKDATE", "PROSTATE", "'05'", "11", "REVNETNO", 2, "QORCODE = '874'"},
    {"DSF_RTRANS_PR", "WRKDATE", "PROSTATE", "'01','05','09'", "11", "REVNETNO", 2, "QORCODE = '865'"},
    {"DSF_RTRANS_PR", "WRKDATE", "PROSTATE", "'06'", "00", "REVNETNO", 1, "QORCODE = '865'"},
    {"DSF_PARTSTRANS", "WRKDATE", "PROSTATE", "'05'", "11", "REVNETNO", 2,
     "ORGNLQORCODE NOT IN ('876','866','871','875')"},
    {"DSF_PARTSTRANS", "WRKDATE", "PROSTATE", "'06','07'", "00", "REVNETNO", 1,
     "ORGNLQORCODE NOT IN ('876','866','871','875')"},
};

// The marking, one row per statement: table, work-date, session, settled-
// state and netting-state columns, further condition, print format (null:
// not printed) and failure text.
struct MarkRow {
    const char* table;
    const char* dateCol;
    const char* sessionCol;
    const char* stateCol;
    const char* netCol;
    const char* furtherCond;
    const char* printFormat;
    const char* failText;
};

const MarkRow kMarkRows[] = {
    {"CREDITINFO", "SUBDATE", "NETNO", "PROCSTATE", "NETSTATE", nullptr, "temp1 sqlwhere1 = [%s]\n",
     "更新CREDITINFO轧差信息失败"},
    {"CREDITBACKINFO", "SUBDATE", "NETNO", "PROCSTATE", "NETSTATE", nullptr, "temp1 sqlwhere2 = [%s]\n",
     "更新CREDITBACKINFO轧差信息失败"},
    {"DEBITINFO", "SUBDATE", "NETNO", "PROCSTATE", "NETSTATE", nullptr, "temp3 sqlwhere3 = [%s]\n",
     "更新DEBITINFO轧差信息失败"},
    {"CREDITREMITINFO", "SUBDATE", "NETNO", "PROCSTATE", "NETSTATE", nullptr, "temp3 sqlwhere3 = [%s]\n",
     "更新CREDITREMITINFO轧差信息失败"},
    {"DSF_RTRANS", "WORKDATE", "NETNO", "STATUS", "NETSTAT", nullptr, "temp1 sqlwhere4 = [%s]\n",
     "更新DSF_RTRANS轧差信息失败"},
    {"DSF_ENTRUSTPAY", "WORKDATE", "NETNO", "STATUS", "NETSTAT", nullptr, "temp1 sqlwhere5 = [%s]\n",
     "更新DSF_ENTRUSTPAY轧差信息失败"},
    {"DSF_BTRANS", "WORKDATE", "NETNO", "STATUS", "NETSTAT", nullptr, "temp1 sqlwhere6 = [%s]\n",
     "更新DSF_BTRANS轧差信息失败"},
    {"DSF_BPAYDETAIL", "WORKDATE", "NETNO", "STATUS", "NETSTAT", nullptr, "bpaydetail sqlwhere6.1 = [%s]\n",
     "更新DSF_BPAYDETAIL轧差信息失败"},
    {"DSF_REJRET", "WORKDATE", "NETNO", "STATUS", "NETSTAT", nullptr, "temp1 sqlwhere7 = [%s]\n",
     "更新CDSF_REJRET轧差信息失败"},
    {"FTCREDITREMITINFO", "SUBDATE", "DNETNO", "PROCSTATE", "NETSTATE", nullptr, nullptr,
     "更新FTCREDITREMITINFO轧差信息失败"},
    {"FTCREDITBACKINFO", "SUBDATE", "DNETNO", "PROCSTATE", "NETSTATE", nullptr, nullptr,
     "更新FTCREDITBACKINFO轧差信息失败"},
    {"FTDEBITINFO", "SUBDATE", "DNETNO", "PROCSTATE", "NETSTATE", nullptr, nullptr, "更新ftdebinfo轧差信息失败"},
    {"DSF_RTRANS_PR", "WRKDATE", "REVNETNO", "PROSTATE", "NETSTATE", "NETSTATE <> '00'", nullptr,
     "更新DSF_RTRANS_PR轧差信息失败"},
    {"DSF_PARTRTRANS", "WRKDATE", "REVNETNO", "PROSTATE", "NETSTATE", "NETSTATE <> '00'", nullptr,
     "更新DSF_PARTRTRANS轧差信息失败"},
    {"DSF_PARTREJECT", "WRKDATE", "REVNETNO", "PROSTATE", "NETSTATE", "NETSTATE <> '00'", nullptr,
     "更新DSF_PARTREJECT轧差信息失败"},
    {"DSF_PARTSTRANS", "WRKDATE", "REVNETNO", "PROSTATE", "NETSTATE",
     "ORGNLQORCODE NOT IN ('866','876','871','875') and NETSTATE <> '00'", nullptr,
     "更新DSF_PARTSTRANS轧差信息失败"},
};

} // namespace

int CountBank(CString strNetDate, int nNetNo, int* errorcode, CString& strErrDesc) {
    std::string code, text;
    const int result = callNettingProcedure("net_bank_transcode", strNetDate, nNetNo, code, text);
    if (result == 0) {
        // The procedure's own verdict reaches the netting run.
        if (errorcode != nullptr) *errorcode = nettingVerdict(code);
        strErrDesc = text.c_str();
    }
    return result;
}

int DsfBatNetCount(CString strNetDate, int nNetNo, CString& strRetInfo) {
    std::string code, text;
    const int result = callNettingProcedure("dsf_bat_net", strNetDate, nNetNo, code, text);
    if (result == 0) strRetInfo = text.c_str();
    return result;
}

int updateMiddleState(CString strWorkDate, int nNetNo) {
    CCREDITINFO carrier;
    // The work date comes from the parameter table: it enters quoted.
    const std::string date = entity::sqlQuote(static_cast<const char*>(strWorkDate));
    int result = zub::eSQLRtnOK;
    for (const MiddleRow& r : kMiddleRows) {
        std::string sql = std::string("update ") + r.table + " set " + r.stateCol + "='" + r.toState +
                          "', PDTIME=sysdate";
        if (r.sessionCol != nullptr) sql += std::string(", ") + r.sessionCol + "=" + std::to_string(nNetNo);
        if (r.note == 1) sql += ", ERRCODE='1810', ERRDESC='日终默认成功'";
        if (r.note == 2) sql += ", ERRCODE='1810', ERRDESC='日终默认失败'";
        sql += std::string(" where ") + r.dateCol + "=" + date + " and " + r.stateCol + " in (" + r.fromStates + ")";
        if (r.typeCond != nullptr) sql += std::string(" and ") + r.typeCond;
        result = runOrFail(carrier, sql, CString("更新") + r.table + "轧差信息失败");
    }
    return result;
}

int updateNetState(CString strWorkDate, int nNetNo) {
    CCREDITINFO carrier;
    const std::string date = entity::sqlQuote(static_cast<const char*>(strWorkDate));
    int result = zub::eSQLRtnOK;
    for (const MarkRow& r : kMarkRows) {
        std::string sql = std::string("update ") + r.table + " set " + r.netCol + "='00' where " + r.dateCol + "=" +
                          date + " and " + r.sessionCol + "=" + std::to_string(nNetNo) + " and " + r.stateCol +
                          "='00'";
        if (r.furtherCond != nullptr) sql += std::string(" and ") + r.furtherCond;
        if (r.printFormat != nullptr) {
            std::printf(r.printFormat, sql.c_str());
            std::fflush(stdout);
        }
        result = runOrFail(carrier, sql, r.failText);
    }
    return result;
}
