/*
 * Settles the business that a receipt answers. A table row, found by the original message type,
 * describes the business table's columns, states and texts, so one engine serves them all.
 * SettleAnsweredBusiness locks the business row, checks the receipt against it and writes the
 * answer into the same row. It leaves the commit to the caller, which must therefore end the
 * transaction after it.
 */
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

namespace {

// A row of the free-trade-zone receipt: every business table holds several
// types, told apart by TRANSCODE.
constexpr SettleTarget FtTarget(const char* szOldType, const char* szTable)
{
    // The type is left out of the query and compared after the read. A receipt that names the
    // wrong type is thus told of a type mismatch and not of a missing business.
    return SettleTarget{.szOldType = szOldType,
                        .szTable = szTable,
                        .szDateCol = "SUBDATE",
                        .szSenderCol = "SNODENO",
                        .szSeqCol = "SNDEQ",
                        .szTransCode = nullptr,
                        .szReceiverCol = "RNODENO",
                        .szStateCol = "PROCSTATE",
                        .szRecvSeqCol = "REVEQ",
                        .szSessionCol = "DNETNO",
                        .bStampTimes = false,
                        .bAcceptOnly = false,
                        .szReversedState = nullptr,
                        .szReversedText = nullptr,
                        .szNotForwardedText = nullptr,
                        .szQueryFailText = "打开游标失败",
                        .szUpdFailText = nullptr,
                        .bMatchTransCode = true,
                        .szReviewState = "09",
                        .szReviewText = "原业务状态为已转发时才能回执已收妥、待审核",
                        .bClearErrOnSuccess = true};
}

// A credit or remittance of FTCREDITREMITINFO.
constexpr SettleTarget FtRemit(const char* szOldType)
{
    // The review state comes from FtTarget, so these types can be answered "under review" first
    // and finally later. Tracing the selection also adds two time columns to the query.
    SettleTarget t = FtTarget(szOldType, "FTCREDITREMITINFO");
    t.szNotForwardedText = "原交易状态不是已转发或已收妥、待审核";
    t.szUpdFailText = "更新自贸区贷记转汇表失败";
    t.bTraceSelection = true;
    return t;
}

// A debit of FTDEBITINFO, which a reversal may have closed ("12").
constexpr SettleTarget FtDebit(const char* szOldType)
{
    SettleTarget t = FtTarget(szOldType, "FTDEBITINFO");
    // The engine tests this state before the general one, so a reversed debit is refused with its
    // own text.
    t.szReversedState = "12";
    t.szReversedText = "该笔借记已冲正";
    t.szNotForwardedText = "该笔自贸区借记业务状态不是已转发或已收妥、待审核";
    t.szUpdFailText = "更新自贸区借记表失败";
    return t;
}

// A credit return of FTCREDITBACKINFO: received only, accepted only.
constexpr SettleTarget FtReturn(const char* szOldType)
{
    SettleTarget t = FtTarget(szOldType, "FTCREDITBACKINFO");
    t.bAcceptOnly = true;
    t.szAcceptOnlyText = "自贸区贷记退汇业务只能回执'成功'";
    // Without a review state, code 0009 is no review here: it counts as not accepted, and the
    // accept-only rule refuses it.
    t.szReviewState = nullptr;
    t.szReviewText = nullptr;
    t.szNotForwardedText = "该笔退汇状态不是已转发";
    t.szUpdFailText = "更新自贸区贷记退汇表失败";
    return t;
}

} // namespace

const SettleTarget kReceipt099Targets[] = {
    FtRemit("011"),  FtRemit("031"),  FtRemit("017"),  FtRemit("037"),
    FtDebit("012"),  FtDebit("022"),  FtReturn("013"), FtReturn("033"),
};
// The count follows the table, so a new row needs no change here.
const size_t kReceipt099TargetCount = sizeof kReceipt099Targets / sizeof kReceipt099Targets[0];

// The first row with the type wins, so a second row for the same type would never be reached. An
// unknown type gives null, which the caller must test.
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
    // The kind marks a failed check of the message, as opposed to the database failures thrown
    // with ERR_B.
    throw CTranExcpPlus("1099", szText, ERR_B_I__VFY);
}

// What the engine reads of the locked row.
struct LockedRow {
    std::string strState;
    std::string strReceiver;
    std::string strTransCode; // where the row matches it
    std::string strTimes;     // PDTIME and ASKTIME, where the row traces them
};

// The locked row. 0 read, 1 no row, -1 failed.
int ReadForUpdate(const SettleTarget& t, const SettleReceipt& r, LockedRow& row)
{
    // A receipt travels the opposite way to its business, so its receiving bank is the business's
    // sender. If A sent the business to B, the receipt comes from B to A: the key looks for sender
    // A, and the receiver column is compared with B afterwards.
    std::vector<std::string> binds = {static_cast<const char*>(r.strWorkDateB), static_cast<const char*>(r.strRecvBank),
                                      static_cast<const char*>(r.strSrcSeqNo)};
    // Column and table names cannot be bound and come from the constant tables; the receipt's
    // values go in as binds.
    std::string sql = std::string("SELECT ") + t.szStateCol + ", " + t.szReceiverCol;
    if (t.bMatchTransCode)
        sql += ", TRANSCODE";
    if (t.bTraceSelection)
        sql += ", PDTIME, ASKTIME";
    sql += std::string(" FROM ") + t.szTable + " WHERE " + t.szDateCol + "=:1 AND " + t.szSenderCol + "=:2 AND " +
           t.szSeqCol + "=:3";
    // The fourth placeholder exists only together with its value, so text and binds keep the same
    // count.
    if (t.szTransCode != nullptr) {
        sql += " AND TRANSCODE=:4";
        binds.push_back(t.szTransCode);
    }
    sql += " FOR UPDATE";
    Trace2(9, __FILE__, __LINE__, "whereClause=%s\n", ShowBoundQuery(sql, binds).c_str());
    if (t.bTraceSelection)
        Trace2(1, __FILE__, __LINE__, "sql \t%s\n", ShowBoundQuery(sql, binds).c_str());
    std::vector<std::string> cols;
    const int nResult = QueryBoundRow(sql, binds, cols);
    if (nResult == 0) {
        // The values come in the order of the SELECT list, so these conditions must mirror the
        // ones that built it. With the type selected the times stand at 3 and 4, without it at 2
        // and 3.
        size_t i = 0;
        row.strState = cols.at(i++);
        row.strReceiver = cols.at(i++);
        if (t.bMatchTransCode)
            row.strTransCode = cols.at(i++);
        if (t.bTraceSelection)
            row.strTimes = cols.at(i) + "," + cols.at(i + 1);
    }
    return nResult;
}

int ReadPreviousDayFlag(CString& strValue)
{
    CSYSPARM parm;
    parm.m_CODE = "019";
    const int nResult = parm.findByPK(CSYSPARM::kValue);
    // On a failed read the caller's value stays as it was, so the result has to be tested first.
    if (nResult == zub::eSQLRtnOK)
        strValue = parm.m_PARMVALUE.asString().c_str();
    return nResult;
}

} // namespace

// Works in the caller's transaction. A refusal throws with the row still locked, so the caller
// must roll back or commit; only a failed update rolls back here.
void SettleAnsweredBusiness(const SettleTarget& t, const SettleReceipt& r, bool bCurrentDate, int nNetNo)
{
    // 1. The row, locked until the caller's commit or rollback.
    LockedRow locked;
    const int nRead = ReadForUpdate(t, r, locked);
    if (nRead < 0)
        throw CDBExcpPlus(nRead, t.szQueryFailText, ERR_B);
    // A missing row and a row addressed to another bank get the same refusal. The row's fields are
    // looked at only when one was read.
    if (nRead == 1 || locked.strReceiver != static_cast<const char*>(r.strSender))
        Refuse("找不到对应的原交易记录");

    // 2. A receipt of the previous work date, while those are still taken.
    if (!bCurrentDate) {
        CString strFlag;
        const int nResult = ReadPreviousDayFlag(strFlag);
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(nResult, "获取上一工作日业务允许接收标志失败", ERR_B);
        // The value "1" closes the previous day; any other value lets the receipt through.
        if (strFlag == "1")
            Refuse("不允许接收上一工作日业务");
    }

    // 3. The receipt must name the business's own type.
    if (t.bMatchTransCode && locked.strTransCode != static_cast<const char*>(r.strSrcQORCode))
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);

    // 4. Only a business still waiting for its answer is settled; "under
    //    review" only once, from "received".
    const std::string& strState = locked.strState;
    // Code 0009 means review only where the target has a review state.
    const bool bReview = t.szReviewState != nullptr && r.strRstCode == "0009";
    if (t.szReversedState != nullptr && strState == t.szReversedState)
        Refuse(t.szReversedText);
    // The states open to an answer are "01" and, where there is one, the review state.
    if (strState != "01" && (t.szReviewState == nullptr || strState != t.szReviewState))
        Refuse(t.szNotForwardedText);
    // From "09" a final answer is still taken: 0000 leads to "00" and 8399 to "11", but a second
    // 0009 is refused.
    if (bReview && strState != "01")
        Refuse(t.szReviewText);

    // 5. A credit return can only be accepted.
    const bool bAccepted = r.strRstCode == "0000";
    if (t.bAcceptOnly && !bAccepted)
        Refuse(t.szAcceptOnlyText);
    if (t.bTraceSelection)
        Trace2(1, __FILE__, __LINE__, "%s\n", locked.strTimes.c_str());

    // 6. The answer, in the row still locked.
    zub::db::EntityBase row(nullptr); // the process-wide connection
    SqlUpdate upd(row, t.szTable);
    upd.Set(t.szRecvSeqCol, r.strSeqNo);
    // A review is not final, so it stores session 0; the later final answer puts the real session
    // in its place.
    if (t.szSessionCol != nullptr)
        upd.Set(t.szSessionCol, bReview ? 0 : nNetNo);
    // Where the target does not clear on success, even an accepted business stores its code 0000
    // and the remark.
    if (t.bClearErrOnSuccess && (bAccepted || bReview))
        upd.Set("ERRCODE", "").Set("ERRDESC", "");
    else
        upd.Set("ERRCODE", r.strRstCode).Set("ERRDESC", r.strRemark);
    // Acceptance gives "00", a review the target's own state, and every other code "11".
    upd.Set(t.szStateCol, bAccepted ? "00" : bReview ? t.szReviewState : "11");
    if (t.bStampTimes)
        upd.SetSql("PDTIME", "SYSDATE").SetSql("ANSTIME", "SYSDATE");
    // The key must be the one the locking read used, so that the update meets the row just
    // checked. Bank and sequence are again those of the original business.
    upd.Where(t.szDateCol, r.strWorkDateB).Where(t.szSenderCol, r.strRecvBank).Where(t.szSeqCol, r.strSrcSeqNo);
    if (t.szTransCode != nullptr)
        upd.Where("TRANSCODE", t.szTransCode);
    Trace2(9, __FILE__, __LINE__, "update Sql = [%s]\n", upd.Show().c_str());
    const int nResult = upd.Exec();
    if (nResult != 0) {
        // The rollback also undoes whatever the caller did earlier in this transaction, and it
        // releases the row lock before the failure is thrown.
        entity::dbConn().rollback();
        throw CDBExcpPlus(nResult, t.szUpdFailText, ERR_B);
    }
}
