#include "ReceiptSettle.h"

#include <cstring>
#include <string>
#include <vector>

#include "BoundSql.h"
#include "ExcpPlus.h"
#include "SYSPARM.h"
#include "Trace.h"
#include "zub.h"

// Columns: type, table, key date / sender / sequence, TRANSCODE, receiver,
// state, receiving sequence, session, stamp times, accept only, reversed
// state and text, not-forwarded text, failed read, failed update.
const SettleTarget kReceipt009Targets[] = {
    {"001", "CREDITINFO", "SUBDATE", "SNODENO", "SNDEQ", nullptr, "RNODENO", "PROCSTATE", "REVEQ", "DNETNO", false,
     false, nullptr, nullptr, "原交易状态不是已转发", "打开游标失败", "更新贷记表失败"},
    {"007", "CREDITREMITINFO", "SUBDATE", "SNODENO", "SNDEQ", nullptr, "RNODENO", "PROCSTATE", "REVEQ", "DNETNO",
     false, false, nullptr, nullptr, "原交易状态不是已转发", "打开游标失败", "更新贷记转汇表失败"},
    {"002", "DEBITINFO", "SUBDATE", "SNODENO", "SNDEQ", nullptr, "RNODENO", "PROCSTATE", "REVEQ", "DNETNO", false,
     false, "12", "该笔借记已冲正", "该笔借记状态不是已转发", "打开游标失败", "更新借记表失败"},
    {"003", "CREDITBACKINFO", "SUBDATE", "SNODENO", "SNDEQ", nullptr, "RNODENO", "PROCSTATE", "REVEQ", "DNETNO",
     false, true, nullptr, nullptr, "该笔退汇状态不是已转发", "打开游标失败", "更新贷记退汇表失败"},
    {"004", "DSF_CHECK", "WORKDATE", "SENDSAPBANK", "SEQNO", nullptr, "RECVSAPBANK", "STATUS", "RECVSEQ", nullptr,
     true, false, nullptr, nullptr, "该笔支票圈存业务状态不是已转发", "执行SQL失败", "更新支票圈存表失败"},
};
const size_t kReceipt009TargetCount = sizeof kReceipt009Targets / sizeof kReceipt009Targets[0];

const SettleTarget* FindSettleTarget(const SettleTarget* pTable, size_t nRows, const CString& strOldType)
{
    for (size_t i = 0; i < nRows; ++i)
        if (strOldType == pTable[i].szOldType)
            return &pTable[i];
    return nullptr;
}

namespace {

zub::db::Connection* Conn() { return zub::GlobalData::dbConn("", "", ""); }

void Refuse(const char* szText)
{
    throw CTranExcpPlus("1099", szText, ERR_B_I__VFY);
}

// The key condition " WHERE D=:n AND S=:n+1 AND Q=:n+2 [AND TRANSCODE=:n+3]"
// and its values appended to binds.
std::string KeyCondition(const SettleTarget& t, const SettleReceipt& r, std::vector<SqlBind>& binds)
{
    const int n = static_cast<int>(binds.size()) + 1;
    std::string sql = std::string(" WHERE ") + t.szDateCol + "=:" + std::to_string(n) + " AND " + t.szSenderCol +
                      "=:" + std::to_string(n + 1) + " AND " + t.szSeqCol + "=:" + std::to_string(n + 2);
    binds.push_back(SqlBind::Text(static_cast<const char*>(r.strWorkDateB)));
    binds.push_back(SqlBind::Text(static_cast<const char*>(r.strRecvBank)));
    binds.push_back(SqlBind::Text(static_cast<const char*>(r.strSrcSeqNo)));
    if (t.szTransCode != nullptr) {
        sql += " AND TRANSCODE=:" + std::to_string(n + 3);
        binds.push_back(SqlBind::Text(t.szTransCode));
    }
    return sql;
}

// The locked row's state and receiving bank. 0 read, 1 no row, -1 failed.
int ReadForUpdate(const SettleTarget& t, const SettleReceipt& r, std::string& strState, std::string& strReceiver)
{
    std::vector<SqlBind> binds;
    const std::string sql = std::string("SELECT ") + t.szStateCol + ", " + t.szReceiverCol + " FROM " + t.szTable +
                            KeyCondition(t, r, binds) + " FOR UPDATE";
    Trace2(9, __FILE__, __LINE__, "whereClause=%s\n", ShowBoundSql(sql, binds).c_str());
    zub::db::Connection* pConn = Conn();
    if (pConn == nullptr)
        return -1;
    zub::db::Statement* pStmt = nullptr;
    int nResult = -1;
    try {
        pStmt = pConn->createStatement(sql);
        for (size_t i = 0; i < binds.size(); ++i)
            pStmt->setString(static_cast<int>(i), binds[i].strText);
        zub::db::ResultSet* pRs = pStmt->executeQuery();
        if (pRs != nullptr && pRs->next()) {
            strState = pRs->getString(0);
            strReceiver = pRs->getString(1);
            nResult = 0;
        } else {
            nResult = 1;
        }
    } catch (...) {
        nResult = -1;
    }
    if (pStmt != nullptr) {
        try {
            pConn->terminateStatement(pStmt);
        } catch (...) {
        }
    }
    return nResult;
}

int ReadPreviousDayFlag(CString& strValue)
{
    CSYSPARM parm;
    parm.m_CODE = "019";
    const int nResult = parm.findByPK();
    if (nResult == zub::eSQLRtnOK)
        strValue = parm.m_PARMVALUE.asString().c_str();
    return nResult;
}

} // namespace

void SettleAnsweredBusiness(const SettleTarget& t, const SettleReceipt& r, bool bCurrentDate, int nNetNo)
{
    // 1. The row, locked until the caller's commit or rollback.
    std::string strState, strReceiver;
    const int nRead = ReadForUpdate(t, r, strState, strReceiver);
    if (nRead < 0)
        throw CDBExcpPlus(nRead, t.szQueryFailText, ERR_B);
    if (nRead == 1 || strReceiver != static_cast<const char*>(r.strSender))
        Refuse("找不到对应的原交易记录");

    // 2. A receipt of the previous work date, while those are still taken.
    if (!bCurrentDate) {
        CString strFlag;
        const int nResult = ReadPreviousDayFlag(strFlag);
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(nResult, "获取上一工作日业务允许接收标志失败", ERR_B);
        if (strFlag == "1")
            Refuse("不允许接收上一工作日业务");
    }

    // 3. Only a business still waiting for its answer is settled.
    if (t.szReversedState != nullptr && strState == t.szReversedState)
        Refuse(t.szReversedText);
    if (strState != "01")
        Refuse(t.szNotForwardedText);

    // 4. A credit return can only be accepted.
    const bool bAccepted = r.strRstCode == "0000";
    if (t.bAcceptOnly && !bAccepted)
        Refuse("贷记退汇不能拒绝");

    // 5. The answer, in the row still locked.
    std::vector<SqlBind> binds = {SqlBind::Text(static_cast<const char*>(r.strSeqNo))};
    std::string sql = std::string("UPDATE ") + t.szTable + " SET " + t.szRecvSeqCol + "=:1";
    if (t.szSessionCol != nullptr) {
        binds.push_back(SqlBind::Int(nNetNo));
        sql += std::string(", ") + t.szSessionCol + "=:" + std::to_string(binds.size());
    }
    binds.push_back(SqlBind::Text(static_cast<const char*>(r.strRstCode)));
    sql += ", ERRCODE=:" + std::to_string(binds.size());
    binds.push_back(SqlBind::Text(static_cast<const char*>(r.strRemark)));
    sql += ", ERRDESC=:" + std::to_string(binds.size());
    binds.push_back(SqlBind::Text(bAccepted ? "00" : "11"));
    sql += std::string(", ") + t.szStateCol + "=:" + std::to_string(binds.size());
    if (t.bStampTimes)
        sql += ", PDTIME=SYSDATE, ANSTIME=SYSDATE";
    sql += KeyCondition(t, r, binds);
    Trace2(9, __FILE__, __LINE__, "update Sql = [%s]\n", ShowBoundSql(sql, binds).c_str());

    zub::db::EntityBase row(nullptr);  // the process-wide connection
    if (ExecBoundSql(row, sql, binds) != 0) {
        Conn()->rollback();
        throw CDBExcpPlus(-1, t.szUpdFailText, ERR_B);
    }
}
