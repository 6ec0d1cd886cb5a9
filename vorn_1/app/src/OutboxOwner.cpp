// The outbox's ownership: the receiver's owner number and its guard, the
// takeover of what gone receivers left, the putting again of the messages
// they had committed and the resume of their handlings. The design is
// Outbox.h's.
#include "Outbox.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "DbConn.h"
#include "EnvPath.h"
#include "Exception.h"
#include "MQAgent.h"
#include "MQCommu.h"
#include "MSG_OUTBOX.h"
#include "MsgRecord.h"
#include "OutboxState.h"
#include "SystemParameters.h"
#include "Trace.h"
#include "WorkGuard.h"
#include "apppub.h"
#include "zub.h"

namespace outbox {
namespace detail {

int g_nOwner = 0;
entity::WorkGuard* g_pGuard = nullptr;

namespace {

std::string OwnerKey(int nOwner)
{
    return "OUTBOX|" + std::to_string(nOwner);
}

// Whether the open handling is still this receiver's. Its guard held, no
// other receiver can have taken it over; a guard lost with a session is
// taken again, and the handling's row must still name this receiver.
bool StillOwned()
{
    if (g_pGuard && g_pGuard->held())
        return true;
    if (!g_pGuard || g_pGuard->take() != entity::WorkGuard::Take::Held)
        return false;
    return Count(std::string("SELECT HANDLENO FROM ") + kTable +
                     " WHERE RECVQNAME=:1 AND OWNERNO=:2 AND HANDLENO=:3 AND ITEMNO=0",
                 {Text(Queue()), Int(g_nOwner), Int(g_handling.nHandleNo)}) == 1;
}

// What a receiver put again and knows to be out whatever the database holds:
// a mark that a loss took stays here, so the take-over made again on a new
// session records that send instead of putting it a second time.
std::vector<std::pair<int, int>> g_outHere;

bool OutHere(int nHandleNo, int nItemNo)
{
    return std::find(g_outHere.begin(), g_outHere.end(), std::make_pair(nHandleNo, nItemNo)) != g_outHere.end();
}

} // namespace

bool HoldOwner()
{
    for (int nTry = 0; nTry < 3; ++nTry) {
        if (g_nOwner == 0) {
            int nOwner = 0;
            if (DrawBlock(nOwner) != 0)
                return false;
            g_nOwner = nOwner;
            // A guard of an earlier number (one whose lock another session
            // held) was never taken: nothing to give up.
            delete g_pGuard;
            g_pGuard = new entity::WorkGuard(OwnerKey(nOwner));
        }
        if (g_pGuard->held())
            return true;
        switch (g_pGuard->take()) {
        case entity::WorkGuard::Take::Held: return true;
        case entity::WorkGuard::Take::Failed: return false;
        case entity::WorkGuard::Take::Busy:
            // A lock of the same hash held by another session: a number of
            // its own, unless the rows of this one are being taken over.
            break;
        }
        if (g_handling.nHandleNo != 0)
            return false;
        g_nOwner = 0;
    }
    return false;
}

void EndIfTakenOver()
{
    bool bOwned = false;
    try {
        bOwned = StillOwned();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
        return; // the stage meets the same failure and says so
    }
    if (bOwned)
        return;
    Trace2(0, __FILE__, __LINE__, "处理中的报文[%d]已由同一队列的其他接收进程接管,本进程退出\n", g_handling.nHandleNo);
    std::exit(1);
}

bool ReplayFailed(int nItem)
{
    const std::vector<int>& failed = g_handling.putFailed;
    if (nItem > g_handling.nSentBefore || std::find(failed.begin(), failed.end(), nItem) == failed.end())
        return false;
    g_handling.nReplay = nItem;
    return true;
}

} // namespace detail

using namespace detail;

int SentBefore()
{
    return g_handling.nSentBefore;
}

bool Owed(int nItem)
{
    return nItem > g_handling.nSentBefore || ReplayFailed(nItem);
}

bool AnyPutFailed()
{
    return !g_handling.putFailed.empty();
}

Replayed NextReplayed()
{
    if (g_handling.nReplay == 0)
        return Replayed::kNew;
    const int nItem = g_handling.nReplay;
    if (nItem > g_handling.nSentBefore) {
        g_handling.nReplay = 0;
        return Replayed::kNew;
    }
    ++g_handling.nReplay;
    const std::vector<int>& failed = g_handling.putFailed;
    return std::find(failed.begin(), failed.end(), nItem) != failed.end() ? Replayed::kFailed : Replayed::kOut;
}

bool OwnLeft()
{
    return g_bLeftOwn;
}

int TakeOverLeft(std::vector<Item>& sends, std::vector<Item>& handlings, bool& bHeld)
{
    sends.clear();
    handlings.clear();
    bHeld = false;
    if (g_strRecvQueue.IsEmpty() || !HoldOwner())
        return -1;
    // This receiver's own ended handlings are not left work; those it left
    // for a resume are read back below with every other's.
    FlushGone();
    entity::dbConn().commit();
    g_left.clear();
    g_bLeftOwn = false;
    // The rows of every other receiver of the queue whose session is gone
    // become this one's, under that receiver's guard: two receivers
    // starting at once never both take one handling, and a live sibling's
    // handling (its guard held) is never taken.
    std::vector<int> owners;
    Count(std::string("SELECT DISTINCT OWNERNO FROM ") + kTable +
              " WHERE RECVQNAME=:1 AND (OWNERNO IS NULL OR OWNERNO<>:2)",
          {Text(Queue()), Int(g_nOwner)}, &owners);
    for (const int nOwner : owners) {
        if (nOwner == 0) {
            // Rows of a receiver that knew no owners: it is gone.
            Run(std::string("UPDATE ") + kTable + " SET OWNERNO=:1 WHERE RECVQNAME=:2 AND OWNERNO IS NULL",
                {Int(g_nOwner), Text(Queue())});
            entity::dbConn().commit();
            continue;
        }
        entity::WorkGuard theirs(OwnerKey(nOwner));
        if (theirs.take() != entity::WorkGuard::Take::Held) {
            bHeld = true;
            continue;
        }
        const int nTaken = Run(std::string("UPDATE ") + kTable + " SET OWNERNO=:1 WHERE RECVQNAME=:2 AND OWNERNO=:3",
                               {Int(g_nOwner), Text(Queue()), Int(nOwner)});
        entity::dbConn().commit();
        if (nTaken > 0)
            Trace2(0, __FILE__, __LINE__, "接管已退出的接收进程[%d]的待处理报文\n", nOwner);
    }

    CMSG_OUTBOX row;
    const int nFound =
        row.startQuery("RECVQNAME=" + row.getBindFlag(0) + " AND OWNERNO=" + row.getBindFlag(1) +
                           " AND HANDLENO<>" + row.getBindFlag(2) + " ORDER BY HANDLENO, ITEMNO",
                       {Queue(), std::to_string(g_nOwner), std::to_string(g_handling.nHandleNo)});
    if (nFound == zub::eSQLRtnNotFound)
        return 0;
    if (nFound != zub::eSQLRtnOK)
        return -1;
    do {
        Item item;
        item.nHandleNo = row.m_HANDLENO.val();
        item.nItemNo = row.m_ITEMNO.val();
        item.strType = row.m_QORCODE.val().c_str();
        item.nSentNum = row.m_SENTNUM.isNull() ? 0 : row.m_SENTNUM.val();
        item.strQueue = row.m_QUENAME.val().c_str();
        item.strDst = row.m_DSTADDR.val().c_str();
        item.strMsgId = row.m_MQMSGID.val().c_str();
        item.strFilePath = row.m_FILEPATH.val().c_str();
        const std::string& text = row.m_MSGTEXT.val();
        item.strText = CString(text.data(), static_cast<int>(text.size()));
        // The handling's own row sorts first. A send that is out is not
        // put again, nor one whose put failed: its handling's resume learns
        // of it. One put again whose record is not written yet (marked so,
        // or known out here) is recorded only; every other is put again as
        // it is.
        const std::string mark = row.m_PUTFAILED.isNull() ? "" : row.m_PUTFAILED.val();
        const bool bOut = mark == std::string(1, kOut);
        const bool bFailed = mark == std::string(1, kPutFailed);
        item.bOut = mark == std::string(1, kOutUnrecorded) || (mark.empty() && OutHere(item.nHandleNo, item.nItemNo));
        Item* pHandling =
            !handlings.empty() && handlings.back().nHandleNo == item.nHandleNo ? &handlings.back() : nullptr;
        if (item.nItemNo == 0) {
            handlings.push_back(item);
        } else if (bFailed) {
            if (pHandling != nullptr)
                pHandling->putFailed.push_back(item.nItemNo);
        } else if (!bOut) {
            // Its handling's other rows gone, it is the last of it.
            item.bEnded = pHandling == nullptr;
            sends.push_back(item);
        }
        // A handling's committed sends are its rows, each kept until the
        // handling's rows go. (Its own count, SENTNUM, is what a receiver
        // that deleted a send's row once it was out kept instead; a refused
        // put lowers it with the rows it drops.)
        if (item.nItemNo != 0 && pHandling != nullptr)
            pHandling->nSentNum = std::max(pHandling->nSentNum, item.nItemNo);
    } while (row.fetchNext());
    row.endQuery();
    return 0;
}

namespace {

// A step after a put again: its failure never takes back what is out. A
// loss is traced only (no failure of the business: the take-over is made
// again on a new session, and finds the send out); any other failure is
// traced with its code and written to the system log, as a sent message's
// lost record is.
enum class Step { kDone, kFailed, kLost };
CString SentType(const Item& send)
{
    return send.strText.Mid(11, 3);
}
template <class Work> Step AfterPut(const Item& send, const char* szStep, Work work)
{
    zub::db::Connection& conn = entity::dbConn();
    const unsigned long nLosses = conn.lossCount();
    CString strCode, strWhy;
    try {
        work();
        return Step::kDone;
    } catch (const CQORSException& e) {
        strCode = e.GetErrCode();
        strWhy = e.GetErrInfo();
    } catch (const zub::Exception& e) {
        strCode = "1601";
        strWhy.Format("SqlCode:%d, Error:%s", e.code(), e.what());
    } catch (const std::exception& e) {
        strCode = "9999";
        strWhy = e.what();
    }
    CString strNote;
    strNote.Format("重发报文[%s][%s]后%s失败[%s]%s", static_cast<const char*>(send.strQueue),
                   static_cast<const char*>(send.strMsgId), szStep, static_cast<const char*>(strCode),
                   static_cast<const char*>(strWhy));
    Trace2(0, __FILE__, __LINE__, "%s\n", static_cast<const char*>(strNote));
    if (conn.lossCount() != nLosses) {
        try {
            conn.rollback();
        } catch (...) {
        }
        return Step::kLost;
    }
    // With what the step kept of the unit (a failed statement is undone
    // alone): a record refused before it wrote anything leaves its row's
    // last mark to go with the log row.
    std::string strWorkDate;
    try {
        strWorkDate = getWorkDate();
    } catch (...) {
        // No work date to name: the row is written without one.
    }
    const CString strDst = send.strDst;
    for (int nTry = 0; nTry < 2; ++nTry) {
        InsertSyslog(strWorkDate.c_str(), strCode, strNote, SentType(send), &strDst, nullptr, LOGTYP_ERR);
        if (CommitOrTrace())
            break;
        try {
            conn.rollback();
        } catch (...) {
        }
    }
    return Step::kFailed;
}

} // namespace

int PutLeft(const Item& send, MQAgent* pMQAgent)
{
    if (send.bOut || OutHere(send.nHandleNo, send.nItemNo)) {
        Trace2(0, __FILE__, __LINE__, "补记已重发的报文[%s][%s]\n", static_cast<const char*>(send.strQueue),
               static_cast<const char*>(send.strMsgId));
    } else {
        Trace2(0, __FILE__, __LINE__, "重发中断处理中已提交的报文[%s][%s]\n", static_cast<const char*>(send.strQueue),
               static_cast<const char*>(send.strMsgId));
        const char* szFile = send.strFilePath.IsEmpty() ? nullptr : static_cast<const char*>(send.strFilePath);
        // The row is read from outside: a file it names that no message may
        // carry (one outside the message and body folders) is not read, and
        // the put is refused. Judged on the file opened, and sent from there.
        OutsideFile file;
        const OutsideFile::Fault fault =
            szFile != nullptr ? file.Open(szFile, IsMessageFolderFile) : OutsideFile::kNone;
        const bool bFileRefused = fault != OutsideFile::kNone;
        if (bFileRefused ||
            (szFile != nullptr
                 ? pMQAgent->PutMsg(send.strQueue, send.strText, send.strMsgId, send.strText.GetLength(), file)
                 : pMQAgent->PutMsg(send.strQueue, send.strText, send.strMsgId, send.strText.GetLength(), nullptr)) !=
                0) {
            if (bFileRefused)
                Trace2(0, __FILE__, __LINE__, "发送报文到[%s]出错[%s]\n", static_cast<const char*>(send.strQueue),
                       static_cast<const char*>(BodyFileRefusal(szFile, fault)));
            else
                Trace2(0, __FILE__, __LINE__, "发送报文到[%s]出错[%s]\n", static_cast<const char*>(send.strQueue),
                       static_cast<const char*>(pMQAgent->GetErrorText()));
            // Refused again: the send is marked as one whose put failed, and
            // what its handling committed after it is dropped (it never
            // left), so the handling's resume follows the failure road its
            // first run takes for a refused put, and its later sends take
            // their numbers.
            MarkPut(send.nHandleNo, send.nItemNo, kPutFailed);
            DeleteItems(send.nHandleNo, send.nItemNo + 1, 1 << 30);
            Run(std::string("UPDATE ") + kTable +
                    " SET SENTNUM=:1 WHERE RECVQNAME=:2 AND OWNERNO=:3 AND HANDLENO=:4 AND ITEMNO=0",
                {Int(send.nItemNo), Text(Queue()), Int(g_nOwner), Int(send.nHandleNo)});
            entity::dbConn().commit();
            return -1;
        }
        // It left: that is committed at once, on its own, before anything
        // that can fail (its record reads a parameter). Whatever fails after
        // it is that step's failure, never a rollback over the mark, so no
        // later take-over puts it again; a mark a loss took is kept here.
        g_outHere.emplace_back(send.nHandleNo, send.nItemNo);
        if (AfterPut(send, "标记已发送", [&] {
                MarkPut(send.nHandleNo, send.nItemNo, kOutUnrecorded);
                entity::dbConn().commit();
            }) == Step::kLost)
            return 0;
    }
    // The record commits the row's last mark with it: out and recorded (the
    // row kept until its handling's rows go; that of a handling that has
    // ended goes now). A repeat of a recorded message is traced by the
    // record, not logged as a lost one.
    if (AfterPut(send, "标记已记录", [&] {
            if (send.bEnded)
                DeleteItems(send.nHandleNo, send.nItemNo, send.nItemNo);
            else
                MarkPut(send.nHandleNo, send.nItemNo, kOut);
        }) == Step::kLost)
        return 0;
    AfterPut(send, "写消息通讯表", [&] {
        InsertMsgRecord(send.strText, SentType(send), "0");
        entity::dbConn().commit();
    });
    return 0;
}

void Resume(const Item& handling)
{
    g_handling = Handling{};
    g_bCut = false;
    g_handling.strText = handling.strText;
    g_handling.nHandleNo = handling.nHandleNo;
    g_handling.bDurable = true;
    g_handling.nSent = handling.nSentNum;
    g_handling.nSentDurable = handling.nSentNum;
    g_handling.nSentBefore = handling.nSentNum;
    g_handling.putFailed = handling.putFailed;
    HandlingBegun();
}

} // namespace outbox
