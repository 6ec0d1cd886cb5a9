// The outbox's unit of work: a handling opened, its messages staged with
// the state change they announce and put into the receiver's MQ unit, made
// to leave by the connection's next commit (the unit's listener), and its
// rows deleted once they are out. The design is Outbox.h's.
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
#include "OutboxState.h"
#include "Trace.h"
#include "zub.h"

namespace outbox {
namespace detail {

CString g_strRecvQueue;
Handling g_handling;
bool g_bCut = false;
std::vector<int> g_left;
bool g_bLeftOwn = false;
std::vector<Gone> g_gone;
std::vector<Gone> g_goneInUnit;

namespace {

// The connection's count of losses the current handling does not answer
// for: those before it began and those a step of it rode out. Kept apart
// from the handling's state, which a lost unit resets to "never opened".
bool g_bWatching = false;
unsigned long g_nLossesNotOurs = 0;

// What of the current handling stands, whatever a loss then undoes: a
// message of it that left on an MQ commit of its own, or a commit of the
// connection after the received message's own record (g_bRecorded: that
// commit is the reception, not the handling).
bool g_bRecorded = false;
bool g_bSomeStands = false;

// A handling ended in the open unit of work (EndInThisUnit): it is over once
// that unit commits. A unit lost or rolled back undoes its end, and it
// stands again as it was: what it committed is still owed.
Handling g_ending;

} // namespace

void HandlingBegun()
{
    g_bWatching = entity::hasDbConn();
    g_nLossesNotOurs = g_bWatching ? entity::dbConn().lossCount() : 0;
    g_ending = Handling{};
    g_bRecorded = false;
    g_bSomeStands = false;
}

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

std::string Queue()
{
    return static_cast<const char*>(g_strRecvQueue);
}

int DrawBlock(int& nFirst)
{
    Database db("");
    if (db.getNextOutboxNo(nFirst) != 0) {
        Trace2(0, __FILE__, __LINE__, "取待发报文处理序号失败\n");
        return -1;
    }
    return 0;
}

Bind Int(int n)
{
    return Bind{.strText = "", .nValue = n, .bInt = true};
}
Bind Text(const std::string& s)
{
    return Bind{.strText = s};
}

namespace {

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

} // namespace

int Run(const std::string& sql, const std::vector<Bind>& binds)
{
    return WithStatement(sql, binds, [](zub::db::Statement& stmt) { return stmt.executeUpdate(); });
}

int Count(const std::string& sql, const std::vector<Bind>& binds, std::vector<int>* pValues)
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
            if (g.nItemNo == 0)
                DeleteItems(g.nHandleNo, 0, 1 << 30);
            else if (g.bEnded)
                DeleteItems(g.nHandleNo, g.nItemNo, g.nItemNo);
            else
                MarkPut(g.nHandleNo, g.nItemNo, kOut);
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

// The mark is written in the text, so a statement trace (and a test's kill
// point) tells an out row from a failed one.
void MarkPut(int nHandleNo, int nItem, char cMark)
{
    Run(std::string("UPDATE ") + kTable + " SET PUTFAILED='" + cMark +
            "' WHERE RECVQNAME=:1 AND OWNERNO=:2 AND HANDLENO=:3 AND ITEMNO=:4",
        {Text(Queue()), Int(g_nOwner), Int(nHandleNo), Int(nItem)});
}

} // namespace detail

using namespace detail;

namespace {

// The messages put into the receiver's MQ unit of work, whose rows the next
// commit of the connection makes durable: they leave with the MQ commit
// that follows it.
struct UnitPut {
    int nHandleNo;
    Item send;
    bool bEnded = false; // its handling ended in this unit, its other rows gone
};
MQAgent* g_pUnitAgent = nullptr;
std::vector<UnitPut> g_unitPuts;
Item g_lastStaged;

// A value of msg_outbox_seq: the first of a block of kHandleBlock numbers
// no other receiver has.
const int kHandleBlock = 100;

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

// Every end of a unit of work of the connection. A commit made the rows of
// the messages in the MQ unit durable: they leave now (a failed MQ commit
// puts each again on its own), and their rows are to be deleted. A unit
// rolled back or lost takes its messages back out of the MQ unit, and the
// handling back to what was committed of it.
void OnUnitEnd(bool bCommitted)
{
    if (bCommitted) {
        if (g_bWatching && g_bRecorded)
            g_bSomeStands = true;
        g_ending = Handling{};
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
                g_gone.push_back({u.nHandleNo, u.send.nItemNo, u.bEnded});
            return;
        }
        Trace2(0, __FILE__, __LINE__, "提交待发报文失败,逐笔重发\n");
        g_pUnitAgent->RollBack();
        for (const UnitPut& u : puts) {
            const Item& m = u.send;
            if (g_pUnitAgent->PutMsg(m.strQueue, m.strText, m.strMsgId, m.strText.GetLength(), nullptr) == 0) {
                g_gone.push_back({u.nHandleNo, m.nItemNo, u.bEnded});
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
    if (g_ending.nHandleNo != 0) {
        g_handling = g_ending;
        g_ending = Handling{};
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

// Whether the current handling is cut off, as Cut() finds it, without its
// side effects (no rollback, no trace): what the connection's statement
// gate asks.
bool CutNow()
{
    return g_bCut || (g_bWatching && entity::dbConn().lossCount() != g_nLossesNotOurs);
}

} // namespace

void SetReceiver(const char* szRecvQueue)
{
    g_strRecvQueue = szRecvQueue ? szRecvQueue : "";
    if (!entity::hasDbConn())
        return;
    entity::dbConn().setUnitListener(OnUnitEnd);
    // Once a handling is cut off, nothing its handler still does (an update
    // on a new session, a commit) reaches the database: it is refused as a
    // lost connection. A rollback is never refused, and the gate opens again
    // when the handling is over or a step rode its loss out.
    entity::dbConn().setStatementGate([] { return !CutNow(); });
}

void BeginHandling(const char* szMsg)
{
    g_handling = Handling{};
    g_bCut = false;
    g_handling.strText = szMsg ? szMsg : "";
    HandlingBegun();
}

int OpenHandling()
{
    if (g_strRecvQueue.IsEmpty() || g_handling.nHandleNo != 0)
        return g_handling.nHandleNo != 0 ? 0 : -1;
    // Cut off, it cannot open: the business it was to open with is gone
    // with the lost unit, and nothing more of the handling may run.
    const auto failed = [] {
        if (Cut())
            throw CutOffError();
        return -1;
    };
    int nHandleNo = 0;
    try {
        if (!HoldOwner()) {
            Trace2(0, __FILE__, __LINE__, "取接收进程处理权失败\n");
            return failed();
        }
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "取接收进程处理权失败[%s]\n", e.what());
        return failed();
    }
    try {
        // What the last handling sent goes with this one's rows.
        FlushGone();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "删除已发报文失败[%s]\n", e.what());
    }
    if (NextHandleNo(nHandleNo) != 0)
        return failed();
    CMSG_OUTBOX row;
    row.setPrimaryKey(Queue(), nHandleNo, 0);
    row.m_OWNERNO = g_nOwner;
    row.m_QORCODE = static_cast<const char*>(TypeOf(g_handling.strText));
    row.m_SENTNUM = 0;
    row.m_MSGTEXT = std::string(g_handling.strText, g_handling.strText.GetLength());
    if (row.insert() != zub::eSQLRtnOK) {
        Trace2(0, __FILE__, __LINE__, "写待处理报文失败[%s]\n", row.dbError().what());
        return failed();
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

const char* CutOffError::what() const noexcept
{
    return "the handling was cut off by a lost database connection";
}

void LossRiddenOut(unsigned long nLosses)
{
    g_nLossesNotOurs += nLosses;
}

void Recorded()
{
    g_bRecorded = true;
}

int CommitBeforeLeaving()
{
    if (!g_bWatching || !entity::hasDbConn())
        return 0;
    if (Cut())
        return -1;
    zub::db::Connection& conn = entity::dbConn();
    if (!conn.inTransaction())
        return 0;
    const unsigned long nLosses = conn.lossCount();
    if (CommitOrTrace())
        return 0;
    if (conn.lossCount() != nLosses)
        CutOff("提交报文所报告的处理");
    return -1;
}

void MessageLeft()
{
    if (g_bWatching)
        g_bSomeStands = true;
}

bool SomethingStands()
{
    return g_bSomeStands;
}

bool Active()
{
    return g_handling.nHandleNo != 0;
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
    // The row stays, marked: it says the send is committed, and only the
    // mark tells a resume that it never left.
    try {
        MarkPut(g_handling.nHandleNo, nItem, kPutFailed);
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
    }
    g_handling.putFailed.push_back(nItem);
    CommitOrTrace();
}

void EndHandling()
{
    g_bWatching = false;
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
    // Any loss the connection counted since the handling began cost it work
    // (a unit, a commit, a statement no new connection could run), before
    // its handling opened as after: the statement that met it failed, and
    // whatever the handler made of that failure is no failure of the
    // business.
    if (!g_bCut && g_bWatching && entity::hasDbConn() && entity::dbConn().lossCount() != g_nLossesNotOurs)
        CutOff("报文处理");
    return g_bCut;
}

bool LeftForResume()
{
    return g_bCut && g_handling.nHandleNo != 0 && g_handling.bDurable;
}

namespace {

// The current handling's rows go in the caller's unit of work, but those
// of messages still in the MQ unit of work, which go once they are out.
void DeleteCurrent()
{
    const int nHandleNo = g_handling.nHandleNo;
    g_ending = g_handling;
    g_handling = Handling{};
    std::string strKeep;
    for (UnitPut& u : g_unitPuts)
        if (u.nHandleNo == nHandleNo) {
            strKeep += (strKeep.empty() ? "" : ",") + std::to_string(u.send.nItemNo);
            u.bEnded = true;
        }
    try {
        Run(std::string("DELETE FROM ") + kTable + " WHERE RECVQNAME=:1 AND OWNERNO=:2 AND HANDLENO=:3" +
                (strKeep.empty() ? "" : " AND ITEMNO NOT IN (" + strKeep + ")"),
            {Text(Queue()), Int(g_nOwner), Int(nHandleNo)});
        g_gone.erase(std::remove_if(g_gone.begin(), g_gone.end(),
                                    [&](const Gone& g) { return g.nHandleNo == nHandleNo; }),
                     g_gone.end());
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "删除待处理报文失败[%s]\n", e.what());
        // After a loss the rows stay for the resume the lost unit's end
        // leaves the handling to.
        if (!Cut())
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
    // Cut off or not: the message is the operator's now, and what is left
    // of its handling goes (the statement gate lets it).
    g_bWatching = false;
    if (g_handling.nHandleNo == 0)
        return;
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

} // namespace outbox
