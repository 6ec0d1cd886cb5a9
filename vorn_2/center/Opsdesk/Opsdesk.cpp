// Opsdesk: the manual-operations program. It polls the operator command
// table DSF_HANDWORK and executes each pending row in SEQNO order: an
// executed command's row is deleted, a refused one or one that failed on
// its own is set "20" with a system-log row and the loop goes on. A command
// during which the connection's count of losses moved (whatever it
// returned), and an executed one whose row could not be deleted, leave the
// row "00" and end the loop with 0, so the command runs again when Opsdesk
// is started again; the recipients it served before the loss then get its
// messages a second time, each put having been committed by its send (a
// 102's receipts and settlements under their first serial numbers and
// message ids, which the batch netting reserves; the totals of 101/106,
// 110/116 and 120/126 likewise, reserved for the command until its row is
// deleted or set "20", or, for a row deleted or changed by hand, until the
// sweep before a poll finds it over). A pending row that no read can give
// (an operator's text with a character that has no GBK form) is refused
// "20" with a system-log row, and the commands behind it run: a poll that
// meets it is no failed poll. It ends after the eleventh
// consecutive failed poll (status -1), and with 0 when an exception escapes
// the loop (a walk whose database is gone). A lost database never aborts
// it: each step of a failure road that fails in turn is traced and the road
// goes on.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "CorpChg.h"
#include "DSF_HANDWORK.h"
#include "FeeItems.h"
#include "OpsText.h"
#include "ProcUtil.h"
#include "ReservedIds.h"
#include "SyslogWriter.h"
#include "SystemParameters.h"
#include "Totals.h"
#include "vorn2/BatFTNet.h"
#include "vorn2/MQAgent.h"
#include "vorn2/QOR833.h"
#include "vorn2/QOR836.h"
#include "vorn2/StrUtil.h"
#include "vorn2/SysRefDataSvr.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"
#include "zub.h"

using vorn2::Trace2;

namespace {

const char* const kSrc = "Opsdesk";

// What a command's run reads of its row: its number, its code, its
// parameter and its status. Who queued it and when are the operator's
// notes, and no part of it (nor written back: a refusal writes the status
// alone).
const entity::Columns kCommandColumns = {"SEQNO", "CMDCODE", "CMDPARAM", "STATUS"};
vorn2::CBatFTNet* g_BatNet = nullptr;
CString g_strLogDate;

zub::db::Connection* Db()
{
    return zub::GlobalData::dbConn("", "", "");
}

void WriteSyslog(const CString& strCode, const CString& strNote)
{
    Syslog::write(g_strLogDate, "Opsdesk", strCode, strNote, "9", "0");
}

// The fields of one command's parameter, cut at fixed places and trimmed.
CString FieldOf(const CString& strParam, int nFrom, int nLen)
{
    CString s = strParam.GetLength() > nFrom ? strParam.Mid(nFrom, nLen) : CString();
    s.Trim();
    return s;
}

bool IsDate(const CString& strDate)
{
    return strDate.GetLength() == 8 && vorn2::IsDateString(strDate, 0);
}

} // namespace

// The operations of commands 105, 108 and 109: such a command is checked,
// counted as executed and deleted, and sends nothing.
void EntrustDayEnd(vorn2::MQAgent* pMqAgent, char* pWorkDate) {}
void SendQor832(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank) {}
void SendQor838(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank) {}

// Writers of a batch-totals and a non-batch-totals message; nothing calls
// them, the senders write their messages themselves.
void WriteBatTotalMsg(vorn2::CQOR836* pMsg836) {}
void WriteNoBatTotalMsg(vorn2::CQOR833* pMsg833) {}

// 0: the command's checks passed and its operation ran; -1: refused.
// strCmdKey names the command's reserved message identifiers
// (opsdesk::CommandKey).
int DoHandWork(vorn2::MQAgent* myMqAgent, CString strCmdCode, CString strParam, const std::string& strCmdKey)
{
    Trace2(3, kSrc, __LINE__, "-----手工处理指令: cmd=[%s], param=[%s]", (const char*)strCmdCode,
           (const char*)strParam);
    const CString strWorkDate = ::getWorkDate().c_str();
    auto refuse = [](const char* text) {
        Trace2(1, kSrc, __LINE__, "%s", text);
        return -1;
    };
    const int nLen = strParam.GetLength();
    const CString strDate = FieldOf(strParam, 0, 8);
    const CString strBank22 = FieldOf(strParam, 8, 14);
    const CString strBank14 = FieldOf(strParam, 0, 14);
    char* pWork = const_cast<char*>(static_cast<const char*>(strWorkDate));

    if (strCmdCode == "101" || strCmdCode == "106") {
        Trace2(1, kSrc, __LINE__, "-------汇总对账日终(手工)触发");
        if (nLen != 23 || !IsDate(strDate) || strBank22.GetLength() < 12)
            return refuse("汇总对账日终(手工)触发参数有误");
        const CString strKind = FieldOf(strParam, 22, 1);
        char* d = const_cast<char*>(static_cast<const char*>(strDate));
        char* b = const_cast<char*>(static_cast<const char*>(strBank22));
        if (strKind != "C")
            SendBatTotalInfo(myMqAgent, d, b, strCmdKey);
        if (strKind != "B")
            SendNoBatTotal(myMqAgent, d, b, strCmdKey);
    } else if (strCmdCode == "102") {
        Trace2(1, kSrc, __LINE__, "-------批量业务轧差手工发起(日终再触发)");
        CString strNetDate = strParam;
        strNetDate.Trim();
        if (!IsDate(strNetDate))
            return refuse("批量业务轧差手工发起(日终再触发)参数有误");
        const int nNetNo = static_cast<int>(strtol(vorn2::GetLastNetNo(), nullptr, 10));
        g_BatNet->SetWorkDateNetNo(strNetDate, nNetNo);
        g_BatNet->DoSelfWork();
        // A run that ended "20" failed as a whole, with the failure that
        // ended it when the run knows it.
        CString strFailCode, strFailText;
        if (g_BatNet->LastFailure(strFailCode, strFailText))
            throw CQORSException(strFailCode, strFailText);
        CString strStat;
        vorn2::GetBatNetStat(strNetDate, strStat);
        if (strStat != "10")
            vorn2::ThrowQORSException("2999", "日期[%s]的批量业务轧差未成功,状态[%s]", (const char*)strNetDate,
                                      (const char*)strStat);
    } else if (strCmdCode == "103") {
        Trace2(1, kSrc, __LINE__, "-------企业费项变更通知下发");
        if (nLen != 22 || !IsDate(strDate) || strBank22.GetLength() < 12)
            return refuse("企业费项变更通知下发参数有误");
        SendCorpChgInfo(myMqAgent, const_cast<char*>(static_cast<const char*>(strDate)),
                        const_cast<char*>(static_cast<const char*>(strBank22)));
    } else if (strCmdCode == "104") {
        Trace2(1, kSrc, __LINE__, "-------所有费项信息手工下发");
        if (nLen != 14 || strBank14.GetLength() < 12)
            return refuse("所有费项信息手工下发参数有误");
        SendAllFeeItems(myMqAgent, pWork, const_cast<char*>(static_cast<const char*>(strBank14)));
    } else if (strCmdCode == "105") {
        Trace2(1, kSrc, __LINE__, "-------委托付款申请回执日终触发");
        if (nLen != 8)
            return refuse("委托付款申请回执日终触发参数有误");
        if (!IsDate(strDate))
            return refuse("829回执日终触发参数有误");
        EntrustDayEnd(myMqAgent, const_cast<char*>(static_cast<const char*>(strDate)));
    } else if (strCmdCode == "107") {
        Trace2(1, kSrc, __LINE__, "-------代收企业费项全量下发");
        if (nLen != 14)
            return refuse("代收企业费项全量下发参数有误");
        if (strBank14.GetLength() < 12)
            return refuse("所有代收企业费项手工下发参数有误");
        SendAllCorpFeeItems(myMqAgent, pWork, const_cast<char*>(static_cast<const char*>(strBank14)));
    } else if (strCmdCode == "108") {
        Trace2(1, kSrc, __LINE__, "-------中心公钥证书手工下发");
        if (nLen != 14 || strBank14.GetLength() < 12)
            return refuse("中心公钥证书手工下发参数有误");
        SendQor832(myMqAgent, pWork, const_cast<char*>(static_cast<const char*>(strBank14)));
    } else if (strCmdCode == "109") {
        Trace2(1, kSrc, __LINE__, "-------转汇接收权限行号手工下发");
        if (nLen != 14 || strBank14.GetLength() < 12)
            return refuse("转汇接收权限行号手工下发参数有误");
        SendQor838(myMqAgent, pWork, const_cast<char*>(static_cast<const char*>(strBank14)));
    } else if (strCmdCode == "110" || strCmdCode == "116") {
        Trace2(1, kSrc, __LINE__, "-------特参汇总对账日终(手工)触发");
        if (nLen != 23 || !IsDate(strDate) || strBank22.GetLength() < 12)
            return refuse("特参汇总对账日终(手工)触发参数有误");
        const CString strKind = FieldOf(strParam, 22, 1);
        char* d = const_cast<char*>(static_cast<const char*>(strDate));
        char* b = const_cast<char*>(static_cast<const char*>(strBank22));
        if (strKind != "C")
            SendTCBatTotalInfo(myMqAgent, d, b, strCmdKey);
        if (strKind != "B")
            SendTCNoBatTotal(myMqAgent, d, b, strCmdKey);
    } else if (strCmdCode == "120" || strCmdCode == "126") {
        Trace2(1, kSrc, __LINE__, "-------资金托管行业务汇总对账日终(手工)触发");
        if (nLen < 22 || !IsDate(strDate) || strBank22.GetLength() < 12)
            return refuse("资金托管行业务汇总对账日终(手工)触发参数有误");
        SendBankNoBatTotal(myMqAgent, const_cast<char*>(static_cast<const char*>(strDate)),
                           const_cast<char*>(static_cast<const char*>(strBank22)), strCmdKey);
    } else {
        return refuse("-----手工处理未知命令类型");
    }
    Trace2(1, kSrc, __LINE__, "-----手工处理命令完成");
    return 0;
}

namespace {

// A step of a failure road, traced when it fails in turn.
void Guarded(const char* szWhat, const std::function<void()>& step) { vorn2::Guarded(kSrc, szWhat, step); }

void Rollback() { Guarded("数据库回滚", [] { Db()->rollback(); }); }
void Commit() { Guarded("数据库提交", [] { Db()->commit(); }); }
void Log(const CString& strCode, const CString& strNote)
{
    Guarded("写系统日志", [&] { WriteSyslog(strCode, strNote); });
}

// Deletes the identifiers reserved for the command's messages in the unit
// of work that ends the command; "1601" when they cannot be.
void DropCommandIds(const std::string& strCmdKey)
{
    if (entity::dropReservedIds(strCmdKey) != 0)
        vorn2::ThrowQORSException("1601", "删除预留报文标识[%s]失败", strCmdKey.c_str());
}

// A command that failed as a whole: its work rolled back, its row "20",
// the system-log row with the code and text, committed. The command's work
// ends there: the identifiers reserved for its messages end in the same
// unit of work (one that cannot be dropped is traced and left to the sweep
// of a later poll, DropEndedCommandIds).
void FailRow(vorn2::MQAgent& mq, CDSF_HANDWORK& row, const std::string& strCmdKey, const CString& strCode,
             const CString& strText)
{
    Rollback();
    mq.RollBack();
    const CString strNote = vorn2::FormatStr("Opsdesk,Exception[%s][%s]", (const char*)strCode, (const char*)strText);
    Trace2(1, kSrc, __LINE__, "%s", (const char*)strNote);
    Guarded("更新手工处理指令状态", [&] {
        row.m_STATUS = "20";
        const int nRet = row.updateByPK({"STATUS"});
        if (nRet != 0)
            Trace2(1, kSrc, __LINE__, "pHandWork->update状态[20-已失败]出错，返回码[%d]", nRet);
    });
    Guarded("删除预留报文标识", [&] { DropCommandIds(strCmdKey); });
    Log(strCode, strNote);
    Commit();
}

// What a command's handling threw: a refusal of the system's own, or any
// other exception (code "9000").
struct Failure {
    bool bFailed = false;
    bool bUnknown = false;
    CString strCode;
    CString strText;
};

// Runs one step of a command's handling; what escapes it is the command's
// failure.
void Step(Failure& f, const std::function<void()>& step)
{
    try {
        step();
    } catch (const CQORSException& e) {
        f = {.bFailed = true, .bUnknown = false, .strCode = e.GetErrCode(), .strText = e.GetErrInfo()};
    } catch (const std::exception& e) {
        f = {.bFailed = true, .bUnknown = true, .strCode = "9000",
             .strText = vorn2::FormatStr("捕捉到未知异常[%s]", e.what())};
    } catch (...) {
        f = {.bFailed = true, .bUnknown = true, .strCode = "9000", .strText = "捕捉到未知异常"};
    }
}

// A command whose handling met a lost connection: what it did may be
// incomplete (a per-bank sender takes a failed read for that bank's refusal
// and goes on), so it is neither done nor failed. Its database and queue
// work are rolled back, its row stays "00", and the loop ends through its
// handler, so the command runs again when Opsdesk is started again, once
// the database is back. The messages it already sent stay sent (each put
// is committed by the send): those recipients get them again then.
[[noreturn]] void LeavePending(vorn2::MQAgent& mq, const CDSF_HANDWORK& row, const Failure& f)
{
    if (f.bFailed)
        Trace2(1, kSrc, __LINE__, "Opsdesk,Exception[%s][%s]", (const char*)f.strCode, (const char*)f.strText);
    Rollback();
    mq.RollBack();
    vorn2::ThrowQORSException("1601", "进行手工处理时数据库连接中断seqno=[%lld],待重新启动后再执行",
                              static_cast<long long>(row.m_SEQNO.val()));
}

// One row: executed (deleted), refused ("20") or failed on its own ("20"
// with its system-log row); each of these ends the identifiers reserved
// for the command's messages in the unit of work that records it. Whether
// its handling met a lost connection is told by the connection's count of
// losses alone, whatever the command returned or threw: a command may turn
// a failed read into a refusal of its own and go on, and an error's code
// cannot tell a loss (a live server can answer a state of class 08, and a
// unit of work ended on a live connection is no loss). Such a command is
// left pending (LeavePending), its identifiers kept for its run again; so
// is an executed one whose row cannot be deleted, whose work is already
// committed: both end the loop with the row "00".
void HandleRow(vorn2::MQAgent& mq, CDSF_HANDWORK& row)
{
    const unsigned long nLosses = Db()->lossCount();
    const auto metLoss = [&] { return Db()->lossCount() != nLosses; };
    Failure f;
    int nRet = -1;
    const std::string strCmdKey = opsdesk::CommandKey(row);
    Step(f, [&] { nRet = DoHandWork(&mq, row.m_CMDCODE.val().c_str(), row.m_CMDPARAM.val().c_str(), strCmdKey); });
    bool bExecuted = false;
    if (!f.bFailed && !metLoss()) {
        if (nRet == 0) {
            Step(f, [&] {
                Db()->commit();
                mq.Commit();
                bExecuted = true;
            });
        } else {
            Step(f, [&] {
                Trace2(1, kSrc, __LINE__, "进行手工处理出错seqno=[%lld]", static_cast<long long>(row.m_SEQNO.val()));
                Db()->rollback();
                mq.RollBack();
                row.m_STATUS = "20";
                const int nUpd = row.updateByPK({"STATUS"});
                if (nUpd != 0)
                    vorn2::ThrowQORSException("1601", "pHandWork->update状态[20-已失败]出错，返回码[%d]", nUpd);
                DropCommandIds(strCmdKey);
                Db()->commit();
            });
        }
    }
    if (metLoss())
        LeavePending(mq, row, f);
    if (f.bFailed) {
        if (f.bUnknown)
            Trace2(1, kSrc, __LINE__, "Opsdesk:捕捉到未知异常");
        FailRow(mq, row, strCmdKey, f.strCode, f.strText);
    } else if (bExecuted) {
        // The command's work is committed by now; its row is deleted apart,
        // and a delete that fails on its own ends the loop with the row
        // still "00". The delete opens a unit of work, so a session ended
        // at its commit is a loss. The identifiers reserved for the
        // command's messages end in that unit of work: until it commits, a
        // run again of the command repeats its messages under them. A
        // reservation that cannot be dropped keeps the row as a delete
        // that fails does.
        const int nDel = row.deleteByPK();
        if (nDel != 0 && !metLoss())
            vorn2::ThrowQORSException("1601", "pHandWork->deleteByPK出错，返回码[%d]", nDel);
        const int nDrop = nDel == 0 ? entity::dropReservedIds(strCmdKey) : 0;
        if (nDrop != 0 && !metLoss())
            vorn2::ThrowQORSException("1601", "删除预留报文标识[%s]失败", strCmdKey.c_str());
        try {
            if (nDel == 0 && nDrop == 0)
                Db()->commit();
        } catch (...) {
            if (!metLoss())
                throw;
        }
    }
    // A loss in the failure road or the delete: the row's new state may not
    // have been committed.
    if (metLoss())
        LeavePending(mq, row, Failure{});
    vorn2::TraceCommit();
    Commit();
    mq.Commit();
}

// Whether the command of a reserved key ("DSF_HANDWORK|<SEQNO>|<print>",
// read from the right) is over: 1 its row is gone, no longer pending or
// another command's (another code or parameter under the number, or a
// text no read can give, which the poll refuses), or the key is of no
// command's form; 0 it is pending; -1 its row cannot be read.
int CommandEnded(const std::string& strKey)
{
    int nSeq = 0;
    if (!entity::keyNumber(entity::keyRow(strKey, opsdesk::kCommandKeyPrefix), nSeq))
        return 1;
    CDSF_HANDWORK row;
    row.setPrimaryKey(nSeq);
    const int nRet = row.findByPK(kCommandColumns);
    if (nRet == entity::kRowNotFound || (nRet != 0 && row.unreadableText()))
        return 1;
    if (nRet != 0)
        return -1;
    return row.m_STATUS.val() != "00" || opsdesk::CommandKey(row) != strKey ? 1 : 0;
}

// The reservations of commands that are over end before each poll (when no
// command is in flight): a row deleted or set aside by hand, or one whose
// end could not drop its key, leaves none behind for long. A pending
// command's keys stay, so one left pending by a lost connection repeats
// its messages under them. Cheap when nothing is reserved (one read); a
// sweep that fails is rolled back and traced, and the next poll sweeps
// again.
void DropEndedCommandIds()
{
    int nDropped = 0;
    bool bDone = false;
    Guarded("清理预留报文标识", [&] {
        nDropped = entity::dropEndedReservations(opsdesk::kCommandKeyPrefix, CommandEnded);
        if (nDropped < 0)
            vorn2::ThrowQORSException("1601", "读取或删除预留报文标识失败");
        if (nDropped > 0)
            Db()->commit();
        bDone = true;
    });
    if (!bDone)
        Rollback();
    else if (nDropped > 0)
        Trace2(3, kSrc, __LINE__, "删除已结束指令的预留报文标识[%d]个", nDropped);
}

const char* const kPending = " STATUS='00' order by seqno asc";

// The query of the pending commands; a failure of the connection check
// (the database gone and no reconnecting) is a failed query as well.
int Poll(CDSF_HANDWORK& handWork)
{
    int nRet = -1;
    handWork.setDbError(0, "");
    Guarded("读取手工处理指令表", [&] { nRet = handWork.startQuery(kCommandColumns, kPending); });
    return nRet;
}

// A pending row that an operator wrote with a character that has no GBK
// form (from a UTF-8 psql) fails every poll whole, so no command would run
// again. After a poll that failed so, the pending rows are read by their
// keys, one by one; each whose read fails on such a text is refused as its
// command's failure: "20" (its status alone: the columns that cannot be
// read stay as written) with its system-log row, committed. It never ran,
// so no identifiers are reserved under it. The number of rows refused; 0
// when none was (the keys or a refusal could not be written: the poll
// counts as failed).
int RefuseUnreadable()
{
    int nRefused = 0;
    Guarded("读取手工处理指令表", [&] {
        CDSF_HANDWORK keys;
        const int nRet = keys.startKeyQuery(kPending);
        for (bool more = nRet == 0; more; more = keys.fetchNextKey()) {
            CDSF_HANDWORK row;
            const long long nSeq = keys.m_SEQNO.val();
            row.setPrimaryKey(keys.m_SEQNO.val());
            if (row.findByPK(kCommandColumns) == 0 || !row.unreadableText())
                continue;
            const CString strText = vorn2::FormatStr("读取手工处理指令出错seqno=[%lld],含无法转换为GBK的字符", nSeq);
            const CString strNote = vorn2::FormatStr("Opsdesk,Exception[1601][%s]", (const char*)strText);
            Trace2(1, kSrc, __LINE__, "%s", (const char*)strNote);
            const std::string strSql =
                "UPDATE DSF_HANDWORK SET STATUS='20' WHERE SEQNO=" + std::to_string(nSeq) + " AND STATUS='00'";
            // A row changed by hand meanwhile is left to the next poll.
            const zub::SQLRtn_t nUpd = row.execSQL(strSql);
            if (nUpd == zub::eSQLRtnFail)
                Trace2(1, kSrc, __LINE__, "pHandWork->update状态[20-已失败]出错，返回码[%d]", -1);
            if (nUpd != zub::eSQLRtnOK)
                continue;
            WriteSyslog("1601", strNote);
            Db()->commit();
            ++nRefused;
        }
    });
    // What a failed step left is given up; each refusal is committed.
    Rollback();
    return nRefused;
}

// An exception that escaped the loop ends it: rolled back, recorded, the
// queue work committed.
int EndLoop(vorn2::MQAgent& mq, const CString& strCode, const CString& strNote, const CString& strTrace)
{
    Rollback();
    Log(strCode, strNote);
    Trace2(1, kSrc, __LINE__, "%s", (const char*)strTrace);
    vorn2::TraceCommit();
    Commit();
    mq.Commit();
    return 0;
}

// The polling loop; its result is the program's exit status.
int PollLoop(vorn2::MQAgent& myMqAgent, CDSF_HANDWORK& handWork)
{
    // Failed polls in a row; a good poll starts the count again.
    int nErrCnt = 0;
    for (;;) {
        DropEndedCommandIds();
        const int nRet = Poll(handWork);
        // A row that cannot be read is refused, and the poll runs again at
        // once over the others: it is no failed poll.
        if (nRet != 0 && nRet != 1 && handWork.unreadableText() && RefuseUnreadable() > 0) {
            handWork.endQuery();
            continue;
        }
        if (nRet != 0 && nRet != 1) {
            Trace2(1, kSrc, __LINE__, "Opsdesk:读取手工处理指令表出错，错误代码[%d]", -1);
            // A unit of work lost with the connection is given up here, so
            // the next poll can reconnect.
            Rollback();
            ++nErrCnt;
            if (nErrCnt == 1) {
                Log("1601", "读取手工处理指令表出错");
                Commit();
                sleep(2);
            }
            if (nErrCnt > 10) {
                Trace2(1, kSrc, __LINE__, "Opsdesk:读取手工处理指令表出错10次以上，需要手工处理!");
                Log("1601", "Opsdesk:读取手工处理指令表出错10次以上，需要手工处理!");
                Commit();
                return -1;
            }
        } else if (nRet == 1) {
            nErrCnt = 0;
            printf("Opsdesk:查询记录为空..");
            fflush(stdout);
            handWork.endQuery();
            sleep(5);
        } else {
            nErrCnt = 0;
            do {
                HandleRow(myMqAgent, handWork);
            } while (handWork.fetchNext());
        }
        handWork.endQuery();
        vorn2::TraceCommit();
        Commit();
        myMqAgent.Commit();
        sleep(5);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (CheckProcNum(argv[0]) != 1) {
        printf("已经启动了进程[%s]", argv[0]);
        return 0;
    }
    vorn2::SysRefDataSvr srd(false, 0);
    vorn2::g_CTrace = new vorn2::CTrace("Opsdesk", srd.GetLogLevel());
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);

    CString strMgr;
    srd.GetMQManager(strMgr);
    vorn2::MQAgent myMqAgent;
    if (myMqAgent.Init(strMgr) != 0) {
        Trace2(1, kSrc, __LINE__, "连接MQ管理器[%s]出错[%s]", (const char*)strMgr,
               (const char*)myMqAgent.GetErrorText());
        return -1;
    }
    g_BatNet = new vorn2::CBatFTNet(&myMqAgent);

    CString strUrl, strUser, strPass, strName;
    srd.GetDBUrl(strUrl);
    srd.GetUserId(strUser);
    srd.GetPassWD(strPass);
    srd.GetDBname(strName);
    zub::db::Connection* conn = nullptr;
    try {
        conn = zub::GlobalData::dbConn(static_cast<const char*>(strUrl), static_cast<const char*>(strUser),
                                       static_cast<const char*>(strPass));
    } catch (...) {
        conn = nullptr;
    }
    if (conn == nullptr) {
        Trace2(1, kSrc, __LINE__, "数据库连接失败");
        return 0;
    }
    Trace2(1, kSrc, __LINE__, "数据库连接成功");
    Trace2(3, kSrc, __LINE__, "开始处理手工处理指令记录...");

    CDSF_HANDWORK handWork;
    try {
        g_strLogDate = ::getWorkDate().c_str();
    } catch (const CQORSException& e) {
        Trace2(1, kSrc, __LINE__, "Opsdesk,Exception[%s][%s]", (const char*)e.GetErrCode(),
               (const char*)e.GetErrInfo());
        return 0;
    } catch (const std::exception& e) {
        Trace2(1, kSrc, __LINE__, "Opsdesk:读取工作日期出错[%s]", e.what());
        return 0;
    }

    // The loop and every row run inside one handler: what escapes them
    // (a walk whose connection is gone, say) ends the program with 0.
    try {
        return PollLoop(myMqAgent, handWork);
    } catch (const CQORSException& e) {
        const CString strNote =
            vorn2::FormatStr("Opsdesk,Exception[%s][%s]", (const char*)e.GetErrCode(), (const char*)e.GetErrInfo());
        return EndLoop(myMqAgent, e.GetErrCode(), strNote, strNote);
    } catch (const std::exception& e) {
        Trace2(1, kSrc, __LINE__, "Opsdesk:%s", e.what());
        return EndLoop(myMqAgent, "9000", "捕捉到未知异常", "Opsdesk:捕捉到未知异常");
    } catch (...) {
        return EndLoop(myMqAgent, "9000", "捕捉到未知异常", "Opsdesk:捕捉到未知异常");
    }
}
