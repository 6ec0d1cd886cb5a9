// Pinger: one communication-check pass over the active direct banks, then
// the end. For each bank it counts the checks still unanswered
// (BANKNETSTATUS.WAITNUM), marks the bank out of contact (BNKINFO.COMMSTATUS
// "03") when an earlier check is still unanswered, records the check in
// COMCHK and sends the bank a 751 on its queue.
//
//   Pinger
//
// Heartbeat starts it; it sets no PROC_NAME and so traces into the log of
// whoever started it. Every end has exit status 0.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "BANKNETSTATUS.h"
#include "BNKINFO.h"
#include "COMCHK.h"
#include "CommuNode.h"
#include "DbConn.h"
#include "ENTITYPUB.h"
#include "ExcpPlus.h"
#include "MsgIdent.h"
#include "ProgramStart.h"
#include "QOR751.h"
#include "SqlUpdate.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "zub.h"

namespace {

// The banks checked: active, direct, on the ordinary channel. The rows are
// locked, so a second pass that overlaps this one waits here until this one
// commits.
const char* const kBankCondition = "  bnkstatus = '00' and bnktype = '0' and zipcode = '0' for update ";
// What a check of a bank uses: its number, and the queue its node sends to
// (read again by the node). A name or a note of the bank is no part of it.
const entity::Columns kBankColumns = {"BNKNO", "QUENAME"};

void fail(const char* format, int result)
{
    CString text;
    text.Format(format, result);
    throw CQORSException("9301", text);
}

// The bank's count of unanswered checks: a first check creates the row with
// 0; a later one marks the bank "03" when the count is above 0 (committed at
// once) and adds one.
void countCheck(CBNKINFO& bank, const CString& bankNo)
{
    CBANKNETSTATUS status;
    status.setPrimaryKey(static_cast<const char*>(bankNo));
    const int found = status.findByPK();
    if (found == 1) {
        status.m_BANKNO = static_cast<const char*>(bankNo);
        status.m_WAITNUM = 0;
        const int rc = status.insert();
        if (rc != 0)
            fail("banknetstatus.insert失败[%d]", rc);
        return;
    }
    if (found != 0)
        fail("banknetstatus.findByPK失败[%d]", found);
    if (status.m_WAITNUM.val() > 0) {
        // Only the communication state is written: a login or any other
        // change of the bank's row since the query read it stays.
        SqlUpdate upd(bank, "BNKINFO");
        upd.Set("COMMSTATUS", "03").Where("BNKNO", bankNo);
        if (upd.Exec() != 0)
            fail("更新银行通信状态失败[%d]", -1);
        entity::dbConn().commit();
    }
    status.m_WAITNUM = status.m_WAITNUM.val() + 1;
    const int rc = status.updateByPK();
    if (rc != 0)
        fail("更新银行通信状态失败[%d]", rc);
}

// The check's record: its type, date, time, number without leading zeros
// and receiving bank.
void recordCheck(const CQOR751& msg)
{
    CCOMCHK check;
    check.m_TRANSCODE = "751";
    check.m_SNDDATE = static_cast<const char*>(msg.m_strFescHandleDate);
    check.m_SNDTIME = static_cast<const char*>(msg.m_strFescHandleTime);
    CString seq;
    seq.Format("%lld", std::strtoll(static_cast<const char*>(msg.m_strFescSeqNO), nullptr, 10));
    check.m_CSEQNO = static_cast<const char*>(seq);
    check.m_RCVBNKNO = static_cast<const char*>(msg.m_strRecvCode);
    const int rc = check.insert();
    if (rc != 0)
        fail("insert 通讯检查指令信息 表失败[%d]", rc);
}

void checkBank(CBNKINFO& bank, CQOR751& msg, CCommuNode& node)
{
    const CString bankNo = bank.m_BNKNO.CStr();
    countCheck(bank, bankNo);

    msg.m_strDstAddr = bankNo;
    msg.m_strRecvCode = bankNo;
    msg.m_strFescSeqNO = getSeqNo().c_str();
    node.Init(bankNo);
    CString text;
    if (msg.ToString(text, 0) != 0)
        throw CQORSException("9301", "QOR751保存到字符串失败");
    recordCheck(msg);
    entity::dbConn().commit();

    try {
        node.SendMsg(&msg);
    } catch (const CCommuException& e) {
        // The bank stays counted and recorded; the pass goes on.
        Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
    }
}

void logFailure(const CString& code, const CString& text);

// A bank's row written by hand with a character that has no GBK form (from
// a UTF-8 psql) fails the pass's query whole, and so every pass: no bank
// would be checked again. After a query that failed so, the banks are read
// by their numbers, one by one (the key walk takes the same row locks): a
// bank whose row cannot be read is that bank's refusal, its failure in the
// system log as a failed pass's ("9301"), and the others are checked.
void checkBanksByKey(CQOR751& msg)
{
    CBNKINFO keys;
    const int rc = keys.startKeyQuery(kBankCondition);
    if (rc != 0)
        throw CQORSException("9301", "读取直联银行信息失败");
    CCommuNode node;
    do {
        CBNKINFO bank;
        bank.setPrimaryKey(keys.m_BNKNO.val());
        if (bank.findByPK(kBankColumns) == 0) {
            checkBank(bank, msg, node);
            continue;
        }
        if (!bank.unreadableText())
            throw CQORSException("9301", "读取直联银行信息失败");
        CString text;
        text.Format("读取直联银行[%s]信息失败,含无法转换为GBK的字符", keys.m_BNKNO.CStr());
        logFailure("9301", text);
    } while (keys.fetchNextKey());
}

// The pass over the banks; its failures are thrown.
void runPass()
{
    const std::string centreNo = getCenterNo();
    const std::string workDate = getWorkDate();
    CQOR751 msg;
    msg.m_strQORCode = "751";
    msg.m_cSubSysID = 'S';
    msg.m_strScrAddr = centreNo.c_str();
    msg.m_strMsgID = NewMsgID();
    msg.m_strWorkDateH = workDate.c_str();
    msg.m_cPriLevel = '9';
    msg.m_strFescHandleDate = workDate.c_str();
    msg.m_strFescHandleTime = getSysTime().c_str();

    CBNKINFO bank;
    const int rc = bank.startQuery(kBankColumns, kBankCondition);
    if (rc == -1 && bank.unreadableText()) {
        checkBanksByKey(msg);
        return;
    }
    if (rc == -1)
        throw CQORSException("9301", "读取直联银行信息失败");
    if (rc == 1) {
        bank.endQuery();
        fail("bnkinfo.fetch()失败[%d]", 1);
    }
    CCommuNode node;
    try {
        do {
            checkBank(bank, msg, node);
        } while (bank.fetchNext());
    } catch (...) {
        bank.endQuery();
        throw;
    }
    bank.endQuery();
}

// A failed pass: what the current bank wrote since the last commit is
// undone, the failure goes to the system log under "HEARTBEAT".
void logFailure(const CString& code, const CString& text)
{
    Trace2(5, __FILE__, __LINE__, "catch Exception e.code=[%s] e.errinfo=[%s]\n", static_cast<const char*>(code),
           static_cast<const char*>(text));
    try {
        entity::dbConn().rollback();
        Syslog::write(getWorkDate().c_str(), "HEARTBEAT", code, text, "9", "0");
        entity::dbConn().commit();
    } catch (const std::exception& e) {
        // The family's text included (what() is its GetErrInfo).
        Trace2(5, __FILE__, __LINE__, "写系统日志失败[%s]\n", e.what());
    }
}

} // namespace

int main()
{
    signal(SIGINT, SIG_IGN);
    signal(SIGCHLD, SIG_IGN);

    SysRefDataSvr srd(false, 0);
    if (!centerpub::ConnectDbTraced(srd))
        return 0;
    std::printf("开始处理...\n");
    std::fflush(stdout);

    try {
        runPass();
    } catch (const CQORSException& e) {
        logFailure(e.GetErrCode(), e.GetErrInfo());
    } catch (const std::exception& e) {
        // A database failure the framework raises (connection lost).
        logFailure("9301", e.what());
    }
    try {
        entity::dbConn().commit();
        zub::GlobalData::closeDbConn();
    } catch (const std::exception& e) {
        Trace2(5, __FILE__, __LINE__, "关闭数据库连接失败[%s]\n", e.what());
    }
    return 0;
}
