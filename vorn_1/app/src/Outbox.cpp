#include "Outbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Database.h"
#include "DbConn.h"
#include "MQAgent.h"
#include "MSG_OUTBOX.h"
#include "MsgRecord.h"
#include "Trace.h"
#include "WorkGuard.h"
#include "zub.h"

namespace outbox {
namespace {

struct Handling {
    CString strText;
    int nHandleNo = 0;     // 0: not open
    bool bDurable = false; // its row committed
    int nSent = 0;         // sends staged
    int nSentDurable = 0;  // ... of them committed
    int nSentBefore = 0;
    std::vector<int> putFailed; // committed sends whose put failed
    int nReplay = 0;            // the next send followed again (0: none)
};

CString g_strRecvQueue;
Handling g_handling;

// A unit of work of the current handling was lost with the connection (or
// one of its statements met a loss): the handling is cut off. Nothing more
// of it is staged, put or logged as failed; what it committed before the
// loss is owed and finished by a resume (LeftForResume), or, when nothing
// of it was committed, its message goes to the exception queue.
bool g_bCut = false;
// Handlings of this receiver whose rows stay for a resume: cut off after a
// commit, or one of whose messages never left (its MQ commit and its put
// again both failed). They are read back by TakeOverLeft.
std::vector<int> g_left;
bool g_bLeftOwn = false;

bool IsLeft(int nHandleNo)
{
    return std::find(g_left.begin(), g_left.end(), nHandleNo) != g_left.end();
}
void LeaveForResume(int nHandleNo)
{
    if (!IsLeft(nHandleNo))
        g_left.push_back(nHandleNo);
}

// The handling is cut off by a loss (traced once).
void CutOff(const char* szWhere)
{
    if (g_bCut)
        return;
    g_bCut = true;
    Trace2(0, __FILE__, __LINE__, "报文处理中数据库连接中断[%s],处理中止,不再发送\n", szWhere);
}

// The messages put into the receiver's MQ unit of work, whose rows the next
// commit of the connection makes durable: they leave with the MQ commit
// that follows it.
struct UnitPut {
    int nHandleNo;
    Item send;
};
MQAgent* g_pUnitAgent = nullptr;
std::vector<UnitPut> g_unitPuts;
Item g_lastStaged;

// Rows whose messages are out, to be deleted in the next unit of work that
// writes (item 0: every row of an ended handling); those deleted in the
// open unit come back if it is rolled back. The handling whose items go
// keeps its count of committed sends in its own row.
struct Gone {
    int nHandleNo;
    int nItemNo;
};
std::vector<Gone> g_gone;
std::vector<Gone> g_goneInUnit;

// This receiver's owner number (0: not drawn yet) and the guard that tells
// every other receiver it is alive: a session-level lock of its database
// connection, gone with the session when the receiver is killed.
// The guard is never destroyed: it ends with the process's session, and at
// exit the connection it would release it on may be gone already.
int g_nOwner = 0;
entity::WorkGuard* g_pGuard = nullptr;

std::string OwnerKey(int nOwner)
{
    return "OUTBOX|" + std::to_string(nOwner);
}

std::string Queue()
{
    return static_cast<const char*>(g_strRecvQueue);
}

// A value of msg_outbox_seq: the first of a block of kHandleBlock numbers
// no other receiver has.
const int kHandleBlock = 100;

int DrawBlock(int& nFirst)
{
    Database db("");
    if (db.getNextOutboxNo(nFirst) != 0) {
        Trace2(0, __FILE__, __LINE__, "取待发报文处理序号失败\n");
        return -1;
    }
    return 0;
}

// The next handling's number, from this receiver's block.
int NextHandleNo(int& nHandleNo)
{
    static int s_nNext = 0, s_nEnd = 0;
    if (s_nNext >= s_nEnd) {
        int nFirst = 0;
        if (DrawBlock(nFirst) != 0)
            return -1;
        s_nNext = nFirst;
        s_nEnd = nFirst + kHandleBlock;
    }
    nHandleNo = s_nNext++;
    return 0;
}

CString TypeOf(const CString& strText)
{
    return strText.GetLength() >= 14 ? strText.Mid(11, 3) : CString();
}

// A value bound to a statement: a text, or an integer. A statement that
// fails throws zub::Exception: the unit of work goes on, the statement
// alone undone.
struct Bind {
    std::string strText;
    int nValue = 0;
    bool bInt = false;
};
Bind Int(int n)
{
    return Bind{.strText = "", .nValue = n, .bInt = true};
}
Bind Text(const std::string& s)
{
    return Bind{.strText = s};
}

// Runs sql on the process-wide connection with binds bound in order and
// gives what `use` makes of the statement; the statement is released
// either way.
template <class Use> int WithStatement(const std::string& sql, const std::vector<Bind>& binds, Use use)
{
    zub::db::Connection& conn = entity::dbConn();
    zub::db::Statement* stmt = conn.createStatement(sql);
    try {
        for (size_t i = 0; i < binds.size(); ++i) {
            if (binds[i].bInt)
                stmt->setInt(static_cast<int>(i), binds[i].nValue);
            else
                stmt->setString(static_cast<int>(i), binds[i].strText);
        }
        const int nResult = use(*stmt);
        conn.terminateStatement(stmt);
        return nResult;
    } catch (...) {
        conn.terminateStatement(stmt);
        throw;
    }
}

int Run(const std::string& sql, const std::vector<Bind>& binds)
{
    return WithStatement(sql, binds, [](zub::db::Statement& stmt) { return stmt.executeUpdate(); });
}

// The rows of a query; with pValues, each row's first column (a NULL as 0).
int Count(const std::string& sql, const std::vector<Bind>& binds, std::vector<int>* pValues = nullptr)
{
    return WithStatement(sql, binds, [&](zub::db::Statement& stmt) {
        zub::db::ResultSet* rs = stmt.executeQuery();
        int nRows = 0;
        while (rs->next()) {
            ++nRows;
            if (pValues != nullptr)
                pValues->push_back(rs->isNull(0) ? 0 : rs->getInt(0));
        }
        return nRows;
    });
}

const char kTable[] = "MSG_OUTBOX";

// Deletes rows of a handling of this receiver's (items from nFrom up, or
// one item), in the caller's unit of work.
void DeleteItems(int nHandleNo, int nFrom, int nTo)
{
    Run(std::string("DELETE FROM ") + kTable +
            " WHERE RECVQNAME=:1 AND OWNERNO=:2 AND HANDLENO=:3 AND ITEMNO>=:4 AND ITEMNO<=:5",
        {Text(Queue()), Int(g_nOwner), Int(nHandleNo), Int(nFrom), Int(nTo)});
}

// Commits the connection's unit of work; a failure is traced. Whether it
// committed.
bool CommitOrTrace()
{
    try {
        entity::dbConn().commit();
        return true;
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
        return false;
    }
}

// Deletes, in the open (or a new) unit of work, the rows whose messages are
// out. Throws zub::Exception.
void FlushGone()
{
    if (g_gone.empty())
        return;
    std::vector<Gone> gone;
    gone.swap(g_gone);
    // An ended handling's rows go with one statement, its items' with it.
    gone.erase(std::remove_if(gone.begin(), gone.end(),
                              [&](const Gone& g) {
                                  return g.nItemNo != 0 && std::any_of(gone.begin(), gone.end(), [&](const Gone& e) {
                                             return e.nItemNo == 0 && e.nHandleNo == g.nHandleNo;
                                         });
                              }),
               gone.end());
    try {
        for (const Gone& g : gone) {
            if (g.nItemNo == 0) {
                DeleteItems(g.nHandleNo, 0, 1 << 30);
            } else {
                DeleteItems(g.nHandleNo, g.nItemNo, g.nItemNo);
                Run(std::string("UPDATE ") + kTable +
                        " SET SENTNUM=:1 WHERE RECVQNAME=:2 AND OWNERNO=:3 AND HANDLENO=:4 AND ITEMNO=0 AND "
                        "(SENTNUM IS NULL OR SENTNUM<:5)",
                    {Int(g.nItemNo), Text(Queue()), Int(g_nOwner), Int(g.nHandleNo), Int(g.nItemNo)});
            }
            g_goneInUnit.push_back(g);
        }
    } catch (...) {
        // What was not deleted stays to be.
        for (const Gone& g : gone)
            if (std::none_of(g_goneInUnit.begin(), g_goneInUnit.end(), [&](const Gone& d) {
                    return d.nHandleNo == g.nHandleNo && d.nItemNo == g.nItemNo;
                }))
                g_gone.push_back(g);
        throw;
    }
}

// Every end of a unit of work of the connection. A commit made the rows of
// the messages in the MQ unit durable: they leave now (a failed MQ commit
// puts each again on its own), and their rows are to be deleted. A unit
// rolled back or lost takes its messages back out of the MQ unit, and the
// handling back to what was committed of it.
void OnUnitEnd(bool bCommitted)
{
    if (bCommitted) {
        g_goneInUnit.clear();
        if (g_handling.nHandleNo != 0) {
            g_handling.bDurable = true;
            g_handling.nSentDurable = g_handling.nSent;
        }
        if (g_unitPuts.empty())
            return;
        std::vector<UnitPut> puts;
        puts.swap(g_unitPuts);
        if (g_pUnitAgent->GetMQManager()->Commit() != 0) {
            for (const UnitPut& u : puts)
                g_gone.push_back({u.nHandleNo, u.send.nItemNo});
            return;
        }
        Trace2(0, __FILE__, __LINE__, "提交待发报文失败,逐笔重发\n");
        g_pUnitAgent->RollBack();
        for (const UnitPut& u : puts) {
            const Item& m = u.send;
            if (g_pUnitAgent->PutMsg(m.strQueue, m.strText, m.strMsgId, m.strText.GetLength(), nullptr) == 0) {
                g_gone.push_back({u.nHandleNo, m.nItemNo});
            } else {
                // Committed and not out: its row and its handling's stay,
                // put again (or failed as a refused put) by the resume.
                Trace2(0, __FILE__, __LINE__, "发送报文到[%s]出错[%s],留待下一接收进程重发\n",
                       static_cast<const char*>(m.strQueue), static_cast<const char*>(g_pUnitAgent->GetErrorText()));
                LeaveForResume(u.nHandleNo);
            }
        }
        return;
    }
    g_gone.insert(g_gone.end(), g_goneInUnit.begin(), g_goneInUnit.end());
    g_goneInUnit.clear();
    if (!g_unitPuts.empty()) {
        g_pUnitAgent->RollBack();
        g_unitPuts.clear();
    }
    if (g_handling.nHandleNo == 0)
        return;
    // A unit lost with the connection cuts the handling off; one the
    // program rolled back goes on from what it committed.
    if (entity::dbConn().lastUnitLost())
        CutOff("工作单元丢失");
    if (!g_handling.bDurable) {
        // Nothing of it was committed: it sends as a handling that never
        // opened from here on.
        const CString strText = g_handling.strText;
        g_handling = Handling{};
        g_handling.strText = strText;
        return;
    }
    g_handling.nSent = g_handling.nSentDurable;
    std::vector<int>& failed = g_handling.putFailed;
    failed.erase(std::remove_if(failed.begin(), failed.end(), [](int n) { return n > g_handling.nSentDurable; }),
                 failed.end());
}

// This receiver's owner number and guard, drawn and taken once and taken
// again when the connection's session changed (the guard went with the
// old one). false when it cannot be had now: no handling opens then.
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

// A handling another receiver of the queue has taken over (this one's
// guard was gone with its session meanwhile) is that one's to finish: this
// receiver sends nothing more of it and ends.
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

// Whether send nItem of the resumed handling was committed and its put
// failed; then it and the sends after it are followed again.
bool ReplayFailed(int nItem)
{
    const std::vector<int>& failed = g_handling.putFailed;
    if (nItem > g_handling.nSentBefore || std::find(failed.begin(), failed.end(), nItem) == failed.end())
        return false;
    g_handling.nReplay = nItem;
    return true;
}

// Marks send nItem of a handling as committed and never out, in the
// caller's unit of work.
void MarkPutFailed(int nHandleNo, int nItem)
{
    Run(std::string("UPDATE ") + kTable +
            " SET PUTFAILED='1' WHERE RECVQNAME=:1 AND OWNERNO=:2 AND HANDLENO=:3 AND ITEMNO=:4",
        {Text(Queue()), Int(g_nOwner), Int(nHandleNo), Int(nItem)});
}

} // namespace

void SetReceiver(const char* szRecvQueue)
{
    g_strRecvQueue = szRecvQueue ? szRecvQueue : "";
    if (entity::hasDbConn())
        entity::dbConn().setUnitListener(OnUnitEnd);
}

void BeginHandling(const char* szMsg)
{
    g_handling = Handling{};
    g_bCut = false;
    g_handling.strText = szMsg ? szMsg : "";
}

int OpenHandling()
{
    if (g_strRecvQueue.IsEmpty() || g_handling.nHandleNo != 0)
        return g_handling.nHandleNo != 0 ? 0 : -1;
    int nHandleNo = 0;
    try {
        if (!HoldOwner()) {
            Trace2(0, __FILE__, __LINE__, "取接收进程处理权失败\n");
            return -1;
        }
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "取接收进程处理权失败[%s]\n", e.what());
        return -1;
    }
    try {
        // What the last handling sent goes with this one's rows.
        FlushGone();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "删除已发报文失败[%s]\n", e.what());
    }
    if (NextHandleNo(nHandleNo) != 0)
        return -1;
    CMSG_OUTBOX row;
    row.setPrimaryKey(Queue(), nHandleNo, 0);
    row.m_OWNERNO = g_nOwner;
    row.m_QORCODE = static_cast<const char*>(TypeOf(g_handling.strText));
    row.m_SENTNUM = 0;
    row.m_MSGTEXT = std::string(g_handling.strText, g_handling.strText.GetLength());
    if (row.insert() != zub::eSQLRtnOK) {
        Trace2(0, __FILE__, __LINE__, "写待处理报文失败[%s]\n", row.dbError().what());
        return -1;
    }
    g_handling.nHandleNo = nHandleNo;
    g_handling.bDurable = false;
    return 0;
}

void CommitOpening()
{
    if (OpenHandling() == 0)
        entity::dbConn().keepCommitPoint();
    else
        entity::dbConn().commit();
}

bool Active()
{
    return g_handling.nHandleNo != 0;
}

int SentBefore()
{
    return g_handling.nSentBefore;
}

int Stage(const Item& send, int& nItem)
{
    if (Cut())
        return -1;
    EndIfTakenOver();
    const int nNext = g_handling.nSent + 1;
    zub::db::Connection& conn = entity::dbConn();
    const unsigned long nLosses = conn.lossCount();
    const unsigned long nSession = conn.sessionNumber();
    std::string strWhy;
    try {
        // What this handling sent before goes in the same unit of work.
        FlushGone();
        CMSG_OUTBOX row;
        row.setPrimaryKey(Queue(), g_handling.nHandleNo, nNext);
        row.m_OWNERNO = g_nOwner;
        row.m_QORCODE = static_cast<const char*>(send.strType);
        row.m_QUENAME = static_cast<const char*>(send.strQueue);
        row.m_DSTADDR = static_cast<const char*>(send.strDst);
        row.m_MQMSGID = static_cast<const char*>(send.strMsgId);
        row.m_FILEPATH = static_cast<const char*>(send.strFilePath);
        row.m_MSGTEXT = std::string(send.strText, send.strText.GetLength());
        if (row.insert() != zub::eSQLRtnOK) {
            strWhy = row.dbError().what();
            if (strWhy.empty())
                strWhy = "写入失败";
        }
    } catch (const std::exception& e) {
        strWhy = e.what();
    }
    if (!strWhy.empty()) {
        Trace2(0, __FILE__, __LINE__, "写待发报文失败[%s]\n", strWhy.c_str());
        try {
            conn.rollback();
        } catch (...) {
        }
        // A statement that met a loss also cuts the handling off when no
        // unit of work was open (a new connection could not be had).
        if (conn.lossCount() != nLosses)
            CutOff("记录待发报文");
        return -1;
    }
    // The statements ran on a new session (the layer's quiet reconnect
    // between units of work): the guard went with the old one, and another
    // receiver may have taken the handling over meanwhile.
    if (conn.sessionNumber() != nSession)
        EndIfTakenOver();
    // The message's row is kept with the state change it announces: it
    // leaves only once a commit has made both durable.
    entity::dbConn().keepCommitPoint();
    g_handling.nSent = nNext;
    g_lastStaged = send;
    g_lastStaged.nHandleNo = g_handling.nHandleNo;
    g_lastStaged.nItemNo = nNext;
    nItem = nNext;
    return 0;
}

void Put(int nItem, MQAgent* pMQAgent, bool bInUnit)
{
    if (bInUnit) {
        g_pUnitAgent = pMQAgent;
        g_unitPuts.push_back({g_handling.nHandleNo, g_lastStaged});
        return;
    }
    g_gone.push_back({g_handling.nHandleNo, nItem});
}

int Publish()
{
    if (Cut())
        return -1;
    if (g_handling.nHandleNo == 0)
        return 0;
    const unsigned long nLosses = entity::dbConn().lossCount();
    if (CommitOrTrace())
        return 0;
    if (entity::dbConn().lossCount() != nLosses)
        CutOff("提交待发报文");
    return -1;
}

void NotSent(int nItem)
{
    // Cut off, the send stays as committed: the resume puts it again.
    if (Cut())
        return;
    // The row stays, marked: the count says the send is committed, and only
    // the mark tells a resume that it never left.
    try {
        MarkPutFailed(g_handling.nHandleNo, nItem);
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
    }
    g_handling.putFailed.push_back(nItem);
    CommitOrTrace();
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

void EndHandling()
{
    if (g_handling.nHandleNo == 0) {
        g_bCut = false;
        return;
    }
    // What the handler left uncommitted goes first: its messages leave.
    if (!g_bCut)
        CommitOrTrace();
    const int nHandleNo = g_handling.nHandleNo;
    if (nHandleNo != 0 && g_bCut)
        LeaveForResume(nHandleNo);
    if (nHandleNo != 0 && IsLeft(nHandleNo)) {
        // Its rows stay: this receiver finishes it as left work before it
        // takes the next message, unless another one took it over.
        Trace2(0, __FILE__, __LINE__, "处理中断的报文[%d]留待继续处理\n", nHandleNo);
        g_bLeftOwn = true;
    } else if (nHandleNo != 0) {
        g_gone.push_back({nHandleNo, 0});
    }
    g_handling = Handling{};
    g_bCut = false;
}

bool Cut()
{
    if (g_bCut)
        return true;
    // A unit of work lost and not rolled back yet (the failure passed on as
    // an exception) is ended now, so its loss is known.
    if (g_handling.nHandleNo != 0 && entity::hasDbConn() && !entity::dbConn().isConnected()) {
        try {
            entity::dbConn().rollback();
        } catch (...) {
        }
    }
    return g_bCut;
}

bool LeftForResume()
{
    return g_bCut && g_handling.nHandleNo != 0 && g_handling.bDurable;
}

bool OwnLeft()
{
    return g_bLeftOwn;
}

namespace {

// The current handling's rows go in the caller's unit of work, but those
// of messages still in the MQ unit of work, which go once they are out.
void DeleteCurrent()
{
    const int nHandleNo = g_handling.nHandleNo;
    g_handling = Handling{};
    std::string strKeep;
    for (const UnitPut& u : g_unitPuts)
        if (u.nHandleNo == nHandleNo)
            strKeep += (strKeep.empty() ? "" : ",") + std::to_string(u.send.nItemNo);
    try {
        Run(std::string("DELETE FROM ") + kTable + " WHERE RECVQNAME=:1 AND OWNERNO=:2 AND HANDLENO=:3" +
                (strKeep.empty() ? "" : " AND ITEMNO NOT IN (" + strKeep + ")"),
            {Text(Queue()), Int(g_nOwner), Int(nHandleNo)});
        g_gone.erase(std::remove_if(g_gone.begin(), g_gone.end(),
                                    [&](const Gone& g) { return g.nHandleNo == nHandleNo; }),
                     g_gone.end());
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "删除待处理报文失败[%s]\n", e.what());
        g_gone.push_back({nHandleNo, 0});
    }
}

} // namespace

void EndInThisUnit()
{
    // A handling a loss cut off keeps its rows: they are owed.
    if (g_handling.nHandleNo == 0 || Cut())
        return;
    DeleteCurrent();
}

void TakeBackUnsent()
{
    if (g_unitPuts.empty())
        return;
    g_pUnitAgent->RollBack();
    g_unitPuts.clear();
}

void DropHandling()
{
    TakeBackUnsent();
    if (g_handling.nHandleNo == 0)
        return;
    // Cut off or not: the message is the operator's now.
    g_bCut = false;
    DeleteCurrent();
    CommitOrTrace();
}

bool DeletesPending()
{
    return !g_gone.empty();
}

void FlushDeletes()
{
    try {
        FlushGone();
        entity::dbConn().commit();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "删除已发报文失败[%s]\n", e.what());
        try {
            entity::dbConn().rollback();
        } catch (...) {
        }
    }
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
        // A send whose put failed is not put again; its handling's resume
        // learns of it. The handling's own row sorts first.
        if (item.nItemNo != 0 && !row.m_PUTFAILED.isNull() && row.m_PUTFAILED.val() == "1") {
            if (!handlings.empty() && handlings.back().nHandleNo == item.nHandleNo)
                handlings.back().putFailed.push_back(item.nItemNo);
        } else {
            (item.nItemNo == 0 ? handlings : sends).push_back(item);
        }
        // A handling's committed sends: its count, or its rows left.
        if (item.nItemNo != 0 && !handlings.empty() && handlings.back().nHandleNo == item.nHandleNo)
            handlings.back().nSentNum = std::max(handlings.back().nSentNum, item.nItemNo);
    } while (row.fetchNext());
    row.endQuery();
    return 0;
}

int PutLeft(const Item& send, MQAgent* pMQAgent)
{
    Trace2(0, __FILE__, __LINE__, "重发中断处理中已提交的报文[%s][%s]\n", static_cast<const char*>(send.strQueue),
           static_cast<const char*>(send.strMsgId));
    const char* szFile = send.strFilePath.IsEmpty() ? nullptr : static_cast<const char*>(send.strFilePath);
    if (pMQAgent->PutMsg(send.strQueue, send.strText, send.strMsgId, send.strText.GetLength(), szFile) != 0) {
        Trace2(0, __FILE__, __LINE__, "发送报文到[%s]出错[%s]\n", static_cast<const char*>(send.strQueue),
               static_cast<const char*>(pMQAgent->GetErrorText()));
        // Refused again: the send is marked as one whose put failed, and
        // what its handling committed after it is dropped (it never left),
        // so the handling's resume follows the failure road its first run
        // takes for a refused put, and its later sends take their numbers.
        MarkPutFailed(send.nHandleNo, send.nItemNo);
        DeleteItems(send.nHandleNo, send.nItemNo + 1, 1 << 30);
        Run(std::string("UPDATE ") + kTable +
                " SET SENTNUM=:1 WHERE RECVQNAME=:2 AND OWNERNO=:3 AND HANDLENO=:4 AND ITEMNO=0",
            {Int(send.nItemNo), Text(Queue()), Int(g_nOwner), Int(send.nHandleNo)});
        entity::dbConn().commit();
        return -1;
    }
    DeleteItems(send.nHandleNo, send.nItemNo, send.nItemNo);
    // A repeat of a recorded message is traced by the record, not logged
    // as a lost one.
    InsertMsgRecord(send.strText, send.strText.Mid(11, 3), "0");
    entity::dbConn().commit();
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
}

} // namespace outbox
