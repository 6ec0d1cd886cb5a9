#include "InboundDispatch.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>
#include <unistd.h>

#include "BaseQOR.h"
#include "DbConn.h"
#include "DealFrame.h"
#include "DealRegistry.h"
#include "GbkText.h"
#include "InboundGlobals.h"
#include "MQAgent.h"
#include "MsgName.h"
#include "MsgRecord.h"
#include "Outbox.h"
#include "QORBlocks.h"
#include "SecretTags.h"
#include "SysRefDataSvr.h"
#include "SystemParameters.h"
#include "Trace.h"
#include "TranException.h"
#include "TransLibPlus.h"
#include "apppub.h"
#include "zub.h"

namespace {

// The types the receiver hands to an in-process handler.
const int kInProcessTypes[] = {1,   2,   3,   4,   6,   7,   9,   11,  12,  13,  16,  17,  31,  33,  37,
                               99,  101, 201, 202, 205, 207, 209, 215, 413, 501, 503, 541, 613, 999};
const int kChildProcessType = 614;  // handed to a program of its own
const int kIgnoredType = 752;       // the communication-check answer
// How many bytes from the first one that is not GBK a refusal shows.
const int kShownBadBytes = 8;

} // namespace

void RefuseBadlyFormed(const char* szMsg, const CString& strWhy)
{
    char szQORCode[4] = {0, 0, 0, 0};
    if (std::strlen(szMsg) > 11)
        std::strncpy(szQORCode, szMsg + 11, 3);
    Trace2(0, __FILE__, __LINE__, "%s%s\n", static_cast<const char*>(strWhy),
           static_cast<const char*>(NameOfText(szMsg)));
    if (!entity::hasDbConn())
        return;
    try {
        CString strWorkDate;
        try {
            strWorkDate = getWorkDate().c_str();
        } catch (...) {
            // No work date to name: the row is written without one.
        }
        QORMsgHeader header;
        const bool bNamed = CBaseQOR::ReadHeader(szMsg, header);
        if (bNamed)
            Send209(header.m_strSender, strWhy, static_cast<int>(std::strtol(szQORCode, nullptr, 10)), "",
                    &g_MQAgent, '0');
        InsertSyslog(strWorkDate, "1501", strWhy, szQORCode, bNamed ? &header.m_strSender : nullptr, nullptr,
                     LOGTYP_ERR);
        entity::dbConn().commit();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
    }
}

bool IsInProcessType(int nType)
{
    for (int t : kInProcessTypes)
        if (t == nType)
            return true;
    return false;
}

void MsgPro(const char* szMsg)
{
    char szQORCode[4] = {0, 0, 0, 0};
    if (std::strlen(szMsg) > 11)
        std::strncpy(szQORCode, szMsg + 11, 3);
    if (szQORCode[0] == '\0') {
        RefuseBadlyFormed(szMsg, "报文格式错：无法得到QOR编码");
        return;
    }

    try {
        InsertMsgRecord(szMsg, szQORCode, "1");
    } catch (const CTranException& e) {
        Trace2(9, __FILE__, __LINE__, "插入表失败:[%s:%s]", static_cast<const char*>(e.GetErrCode()),
               static_cast<const char*>(e.GetErrInfo()));
    } catch (...) {
        // (Back only when a loss cut the handling off: EndHandling ends it.)
        DealUnexpected(szQORCode, szMsg, &g_MQAgent);
        return;
    }
    // The record is the reception: what commits from here on is the
    // handling's.
    outbox::Recorded();

    const int nType = static_cast<int>(std::strtol(szQORCode, nullptr, 10));
    if (nType == kChildProcessType) {
        DealInChildProc(szQORCode, szMsg);
        return;
    }
    if (nType == kIgnoredType)
        return;
    DealSSFunc pHandler = IsInProcessType(nType) ? CDealRegistry::Get().Find(nType) : nullptr;
    if (pHandler == nullptr) {
        // Without a handler to read it, a text that is not GBK is refused
        // here; any other is only not handled.
        const int nLen = static_cast<int>(std::strlen(szMsg));
        const int nBad = GbkInvalidAt(szMsg, nLen);
        if (nBad >= 0) {
            CString strWhy;
            strWhy.Format("报文格式错：报文第%d字节起不是GBK字符[%s]", nBad + 1,
                          ShownMasked(szMsg, nLen, nBad, kShownBadBytes).c_str());
            RefuseBadlyFormed(szMsg, strWhy);
            return;
        }
        Trace2(9, __FILE__, __LINE__, "接收到系统不处理的报文编号[%s]\n", szQORCode);
        return;
    }
    try {
        pHandler(szMsg, &g_MQAgent);
    } catch (...) {
        DealUnexpected(szQORCode, szMsg, &g_MQAgent);
    }
}

void EndHandling(const char* szMsg)
{
    if (!entity::hasDbConn())
        return;
    zub::db::Connection& conn = entity::dbConn();
    if (!outbox::Cut()) {
        // A commit that meets a loss cuts the handling off as well.
        try {
            conn.commit();
        } catch (const std::exception& e) {
            Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
        }
        if (!outbox::Cut())
            return;
    }
    // A loss cut the handling off: nothing it did after the loss is kept.
    // What it committed before is owed, and a resume finishes it once (this
    // receiver's before its next message, or another receiver's that takes
    // it over first).
    try {
        conn.rollback();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
    }
    if (outbox::LeftForResume()) {
        Trace2(0, __FILE__, __LINE__, "报文处理中数据库连接中断,已提交的处理待继续完成%s\n",
               static_cast<const char*>(NameOfText(szMsg)));
        return;
    }
    // A message of it left, or a commit of it stands, and nothing is left
    // to resume: it is over. A message leaves only once what it reports is
    // committed (a refusal after its refused row), so what it told the bank
    // stands. Parked, an operator putting it back would handle it a second
    // time (a second reply).
    if (outbox::SomethingStands()) {
        Trace2(0, __FILE__, __LINE__, "报文处理中数据库连接中断,已发出或已提交的处理不再重做%s\n",
               static_cast<const char*>(NameOfText(szMsg)));
        return;
    }
    // Nothing of it is committed or out, and the get is: the text goes
    // whole to the exception queue, which ends the receiver before any
    // further message meets the lost connection. It is no failure of the
    // business: nothing is logged.
    Trace2(0, __FILE__, __LINE__, "报文处理中数据库连接中断,报文未处理完成%s\n",
           static_cast<const char*>(NameOfText(szMsg)));
    PutMsgIntoExptQue(szMsg, nullptr, nullptr, &g_MQAgent);
}

namespace {

// The take-over and the puts again of FinishLeftHandlings: 0 done (also
// when nothing was left), -1 as it. Every exception of the system is a
// std::exception (Exception.h): what it meets before a put is traced and
// rolled back, and what was not put stays owed. A put again is marked out
// on its own commit, and what fails after it is its own failure
// (PutLeft): nothing of it comes back here.
int TakeOverAndPutAgain(std::vector<outbox::Item>& sends, std::vector<outbox::Item>& handlings, bool& bHeld)
{
    const unsigned long nLosses = entity::dbConn().lossCount();
    try {
        if (outbox::TakeOverLeft(sends, handlings, bHeld) != 0)
            return -1;
        if (sends.empty() && handlings.empty())
            return 0;
        Trace2(0, __FILE__, __LINE__, "上次处理中断,待发报文[%d]笔,待完成报文[%d]笔\n",
               static_cast<int>(sends.size()), static_cast<int>(handlings.size()));
        // The messages first: a handling resumed below counts them as out.
        // One refused again ends its handling's committed sends there; the
        // handling's later rows are gone with it.
        for (const outbox::Item& send : sends) {
            auto h = std::find_if(handlings.begin(), handlings.end(),
                                  [&](const outbox::Item& x) { return x.nHandleNo == send.nHandleNo; });
            if (h != handlings.end() && send.nItemNo > h->nSentNum)
                continue;
            if (outbox::PutLeft(send, &g_MQAgent) != 0 && h != handlings.end()) {
                h->putFailed.push_back(send.nItemNo);
                h->nSentNum = send.nItemNo;
            }
            // A loss after a put: the take-over is made again on a new
            // session, under this receiver's guard again; it finds that
            // send out and only records it.
            if (entity::dbConn().lossCount() != nLosses)
                return -1;
        }
        return 0;
    } catch (const std::exception& e) {
        // Traced with its code: the system's own, or a database error's.
        CString strCode = "9999";
        if (const auto* pOwn = dynamic_cast<const CQORSException*>(&e))
            strCode = pOwn->GetErrCode();
        else if (const auto* pDb = dynamic_cast<const zub::Exception*>(&e))
            strCode.Format("%d", pDb->code());
        Trace2(0, __FILE__, __LINE__, "接管或重发中断处理的报文失败[%s]%s\n", static_cast<const char*>(strCode),
               e.what());
        try {
            entity::dbConn().rollback();
        } catch (...) {
        }
        return -1;
    }
}

} // namespace

int FinishLeftHandlings()
{
    std::vector<outbox::Item> sends, handlings;
    bool bHeld = false;
    // A try that a loss cut off is made again at once, on a new session;
    // one that fails again, or without a loss, at a later turn.
    for (int nTry = 0;; ++nTry) {
        const unsigned long nLosses = entity::dbConn().lossCount();
        if (TakeOverAndPutAgain(sends, handlings, bHeld) == 0)
            break;
        if (nTry > 0 || entity::dbConn().lossCount() == nLosses)
            return -1;
    }
    for (const outbox::Item& handling : handlings) {
        const char* szMsg = handling.strText;
        const int nType = static_cast<int>(std::strtol(handling.strType, nullptr, 10));
        const DealResumeFunc pResume = CDealRegistry::Get().FindResumer(nType);
        outbox::Resume(handling);
        if (pResume == nullptr) {
            Trace2(0, __FILE__, __LINE__, "报文类型[%s]无法继续处理%s\n", static_cast<const char*>(handling.strType),
                   static_cast<const char*>(NameOfText(szMsg)));
        } else {
            Trace2(9, __FILE__, __LINE__, "继续处理中断的报文%s\n", static_cast<const char*>(NameOfText(szMsg)));
            try {
                pResume(szMsg, &g_MQAgent);
            } catch (...) {
                DealUnexpected(handling.strType, szMsg, &g_MQAgent);
            }
            EndHandling(szMsg);
        }
        outbox::EndHandling();
    }
    return bHeld ? 1 : 0;
}

void DealInChildProc(const char* szQORCode, const char* szMsg)
{
    CString strProgName;
    if (srd.GetQORProgName(szQORCode, strProgName) != 0) {
        Trace2(0, __FILE__, __LINE__, "找不到QOR[%s]对应的处理程序\n", szQORCode);
        return;
    }
    for (int nTry = 0; nTry < 5; ++nTry) {
        const pid_t pid = fork();
        if (pid < 0) {
            Trace2(0, __FILE__, __LINE__, "-----------fork error when dealing[%s]\n", szQORCode);
            sleep(2);
            continue;
        }
        if (pid == 0) {
            // The program by name, searched through PATH, with the whole text
            // as its only argument.
            char* const argv[] = {const_cast<char*>(static_cast<const char*>(strProgName)),
                                  const_cast<char*>(szMsg), nullptr};
            execvp(argv[0], argv);
            Trace2(0, __FILE__, __LINE__, "执行程序%s出错[%s]", static_cast<const char*>(strProgName),
                   std::strerror(errno));
            // _exit: the child shares the parent's database and queue
            // connections and must not close or flush them on its way out.
            _exit(0);
        }
        signal(SIGCHLD, SIG_IGN);
        sleep(1);
        return;
    }
}
