// The working part of a Connection: the libpq connection, the unit-of-work
// state, the cache of rewritten and prepared statements and the trace.
//
// How a statement runs (each line one round trip to the server):
//   no unit of work, a plain query:   [query]                   read-only
//   no unit of work, a draw:          [SET transaction_read_only = off, query]
//   no unit of work, anything else:   [BEGIN READ WRITE, statement, (mark)]
//                                                               opens one
//   inside a unit of work:            [SAVEPOINT, statement, (mark), RELEASE]
// The parts of one line go in one pipeline. The session reads only by
// default (a startup option of the connection): a query outside a unit of
// work cannot write, whatever functions it calls (the server refuses with
// SQLSTATE 25006), so nothing is committed without the program's commit
// and a query run again after a lost answer had written nothing. A draw
// from a sequence (nextval is refused read-only; SqlRewriter.h) makes its
// own transaction read-write and commits with its segment: a draw is never
// undone anyway. The (mark) is the unit's commit mark, below. When the statement fails, one
// more round trip undoes it alone (ROLLBACK TO SAVEPOINT, or ROLLBACK of the
// unit of work it was about to open), so the unit of work goes on as under
// Oracle. A text run a second time is prepared on the server (in the same
// round trip) and executed by name from then on.
//
// A statement that meets a lost connection while no unit of work was open
// before it is run again, once, on a new connection: nothing of the
// program's work was in flight, so running it again loses nothing. Such a
// recovered loss is not counted. The statement fails when the new
// connection cannot be had or when its run again meets a loss too (it is
// not run a third time). A loss that fails a unit of work, a commit, or a
// statement in one of those two ways is counted (lossCount).
//
// A statement fails with the connection lost when the server or its session
// went away, whatever libpq's connection state reads: a broken pipeline (a
// failed write leaves libpq saying OK until it reads the end), an error of
// libpq's own with no SQLSTATE, a FATAL (how the server ends a session:
// SQLSTATE class 08, 57P01/57P02/57P03, ...; detail::sessionWentAway). The
// same codes raised as an ERROR by a live session are its own error. The session is then taken as gone: the
// next use reconnects, and the loss is handled as any lost connection.
//
// A COMMIT whose answer is lost with the connection is of unknown outcome:
// the server may have made it before the connection went. The layer learns
// which from the database before the program hears of it, by a mark the
// unit commits itself (CommitProof.h): every statement of a unit, of any
// kind (a plain query may call a function that writes), carries in its own
// round trip one conditional upsert of the session's row in
// zub_commit_mark with the unit's number until that has written once; it
// writes only once the unit has written, so a unit that wrote nothing
// still commits without a disk flush. (The COMMIT's own round trip cannot carry
// it: that answer would come in the same flush as the COMMIT's and be lost
// with it.) With the answer lost, the layer reconnects (about once a second
// while no connection can be had, the wait traced once), waits until the
// session that sent the COMMIT has ended -- after a server restart at once;
// otherwise while a backend of its pid and start runs, traced once, and
// after detail::kOldSessionWait the layer ends that backend -- and reads
// the mark: this unit's number -- commit() returns as after any commit, no
// loss counted, the listener told true, the session a new one; anything
// else -- a unit lost with the connection as ever (counted, the listener
// told false, eErrConnectionLost). A unit holding no mark wrote nothing
// that could stand and is taken as lost without asking. Where the database
// cannot tell (the mark table missing or unreadable, an answer that is not
// one) the process ends as a kill would (_exit, detail::
// kCannotTellExitStatus). The kept-point COMMIT of rollback() is resolved
// the same way.
//
// A statement gate (setStatementGate) is asked before every statement and
// commit: when it says no, the call is refused before anything reaches the
// server, with eErrConnectionLost (SQLSTATE 08006), no loss counted and the
// refusal in the trace. rollback() is never refused.
//
// A kept commit point (keepCommitPoint) is the savepoint zub_kept, set in
// front of the next statement's own savepoint in that statement's round
// trip: [SAVEPOINT zub_kept, SAVEPOINT zub_sp, statement, RELEASE]. Undoing
// or releasing zub_sp leaves zub_kept standing, and a later zub_kept shadows
// an earlier one (ROLLBACK TO names the latest). rollback() then sends
// [ROLLBACK TO SAVEPOINT zub_kept, COMMIT], or a COMMIT alone when no
// statement came after the point.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "CommitProof.h"
#include "StatementPlan.h"
#include "StatementTrace.h"

struct pg_conn;
struct pg_result;

namespace zub {
namespace db {

class Statement;

class ConnectionImpl {
public:
    ConnectionImpl(const std::string& name, const std::string& user, const std::string& password);
    ~ConnectionImpl();
    ConnectionImpl(const ConnectionImpl&) = delete;
    ConnectionImpl& operator=(const ConnectionImpl&) = delete;

    // The plan of an SQL text, from the cache or freshly rewritten.
    std::shared_ptr<StatementPlan> plan(const std::string& sql);

    // Runs a planned statement with its parameter texts (nullptr = NULL).
    // Returns the statement's result (the caller clears it); throws
    // zub::db::SQLException. `binds` describes the values for the trace.
    pg_result* run(StatementPlan& plan, const std::vector<const char*>& values, const std::string& binds);

    void commit();
    void rollback();
    void keepCommitPoint();
    void setUnitListener(std::function<void(bool)> listener) { listener_ = std::move(listener); }
    void setStatementGate(std::function<bool()> gate) { gate_ = std::move(gate); }
    bool lastUnitLost() const { return endLost_; }
    bool inTransaction() const { return inTx_; }
    bool connected() const;
    void check();
    unsigned long lossCount() const { return losses_; }
    unsigned long sessionNumber() const { return sessions_; }

    std::set<Statement*>& statements() { return statements_; }
    detail::StatementTrace& trace() { return trace_; }

private:
    struct Op;
    bool lostCommitMade(const detail::CommitProof::Pending& p);
    // The server or the session went away (gone_), or libpq says so.
    bool down() const;
    [[noreturn]] void refuse(const std::string& what);
    pg_result* runOnce(StatementPlan& plan, const std::vector<const char*>& values, bool allowRetry,
                       bool mayReconnect);
    pg_result* lostConnection(StatementPlan& plan, const std::vector<const char*>& values, bool allowRetry,
                              bool mayReconnect, bool wasInTx);
    [[noreturn]] void throwEnded() const;
    bool pipeline(std::vector<Op>& ops, std::vector<pg_result*>& results);
    void prepareControlStatements();
    void reconnect();
    void abandonUnitOfWork();
    void markLost();
    bool simpleCommand(const char* sql);
    void noteLossIfDown();
    void clearKept();
    bool rollbackUnit();
    bool commitKept(bool whole);
    void unitEnded(bool committed);

    pg_conn* pg_ = nullptr;
    bool inTx_ = false;
    // A unit of work was ended before the program ended it: every statement
    // and commit() fail until rollback() is called. lostWithConnection_
    // tells a loss of the connection from a unit ended on a live one.
    bool lost_ = false;
    bool lostWithConnection_ = false;
    // A result said the session went away while libpq's state still reads
    // OK; cleared by a reconnect.
    bool gone_ = false;
    // Losses found so far; down_ keeps one loss from counting again until a
    // reconnect succeeds.
    unsigned long losses_ = 0;
    bool down_ = false;
    // Server sessions opened so far (the first one included).
    unsigned long sessions_ = 1;

    // keepCommitPoint() was called in the open unit of work and the point
    // waits for the next statement to carry it (keepPending_); the server
    // holds a zub_kept savepoint in the open unit of work (kept_). Both are
    // cleared whenever the unit ends or is lost.
    bool keepPending_ = false;
    bool kept_ = false;
    // "SAVEPOINT zub_kept" is prepared in this session (at its first use,
    // so a session that keeps no point holds no extra statement).
    bool keptPrepared_ = false;
    // The last run() carried the kept point (for its trace line).
    bool ranKept_ = false;
    std::function<void(bool)> listener_;
    std::function<bool()> gate_;
    // The unit's commit mark, and whether this session has it prepared.
    detail::CommitProof proof_;
    bool markPrepared_ = false;
    // The unit of work whose end was told last was lost with the connection.
    bool endLost_ = false;
    bool inListener_ = false;

    static constexpr std::size_t kCacheSize = 256;
    struct CacheEntry {
        std::shared_ptr<StatementPlan> plan;
        std::list<std::string>::iterator lruPos;
    };
    std::unordered_map<std::string, CacheEntry> cache_;
    std::list<std::string> lru_;  // SQL texts, most recently used first
    std::vector<std::string> pendingDealloc_;
    int stmtSeq_ = 0;

    std::set<Statement*> statements_;
    detail::StatementTrace trace_;
};

} // namespace db
} // namespace zub
