#include "ReceiptSettle.h"

#include <cstring>
#include <string>
#include <vector>

#include "BoundQuery.h"
#include "DbConn.h"
#include "SqlUpdate.h"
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

void Refuse(const char* szText)
{
    throw CTranExcpPlus("1099", szText, ERR_B_I__VFY);
}

// The locked row's state and receiving bank. 0 read, 1 no row, -1 failed.
int ReadForUpdate(const SettleTarget& t, const SettleReceipt& r, std::string& strState, std::string& strReceiver)
{
    std::vector<std::string> binds = {static_cast<const char*>(r.strWorkDateB), static_cast<const char*>(r.strRecvBank),
                                      static_cast<const char*>(r.strSrcSeqNo)};
    std::string sql = std::string("SELECT ") + t.szStateCol + ", " + t.szReceiverCol + " FROM " + t.szTable +
                      " WHERE " + t.szDateCol + "=:1 AND " + t.szSenderCol + "=:2 AND " + t.szSeqCol + "=:3";
    if (t.szTransCode != nullptr) {
        sql += " AND TRANSCODE=:4";
        binds.push_back(t.szTransCode);
    }
    sql += " FOR UPDATE";
    Trace2(9, __FILE__, __LINE__, "whereClause=%s\n", ShowBoundQuery(sql, binds).c_str());
    std::vector<std::string> cols;
    const int nResult = QueryBoundRow(sql, binds, cols);
    if (nResult == 0) {
        strState = cols.at(0);
        strReceiver = cols.at(1);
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
    zub::db::EntityBase row(nullptr); // the process-wide connection
    SqlUpdate upd(row, t.szTable);
    upd.Set(t.szRecvSeqCol, r.strSeqNo);
    if (t.szSessionCol != nullptr)
        upd.Set(t.szSessionCol, nNetNo);
    upd.Set("ERRCODE", r.strRstCode).Set("ERRDESC", r.strRemark).Set(t.szStateCol, bAccepted ? "00" : "11");
    if (t.bStampTimes)
        upd.SetSql("PDTIME", "SYSDATE").SetSql("ANSTIME", "SYSDATE");
    upd.Where(t.szDateCol, r.strWorkDateB).Where(t.szSenderCol, r.strRecvBank).Where(t.szSeqCol, r.strSrcSeqNo);
    if (t.szTransCode != nullptr)
        upd.Where("TRANSCODE", t.szTransCode);
    Trace2(9, __FILE__, __LINE__, "update Sql = [%s]\n", upd.Show().c_str());
    const int nResult = upd.Exec();
    if (nResult != 0) {
        entity::dbConn().rollback();
        throw CDBExcpPlus(nResult, t.szUpdFailText, ERR_B);
    }
}
