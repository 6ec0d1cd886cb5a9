// The working part of a Connection: the libpq connection, the unit-of-work
// state, the cache of rewritten and prepared statements and the trace.
//
// How a statement runs (each line one round trip to the server):
//   no unit of work, a plain query:   [query]
//   no unit of work, anything else:   [BEGIN, statement]        opens one
//   inside a unit of work:            [SAVEPOINT, statement, RELEASE]
// The parts of one line go in one pipeline. When the statement fails, one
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
