#include "ConnectionImpl.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <errno.h>
#include <libpq-fe.h>
#include <thread>

#include "CommitProof.h"
#include "zub/Exception.h"

namespace zub {
namespace db {

namespace {

const char* const kBegin = "zub_begin";
const char* const kSavepoint = "zub_sp";
const char* const kRelease = "zub_rel";
const char* const kUndoStatement = "ROLLBACK TO SAVEPOINT zub_sp; RELEASE SAVEPOINT zub_sp";
const char* const kKept = "zub_kept";
const std::string kKeptText = "SAVEPOINT zub_kept";
const std::string kRollbackToKept = "ROLLBACK TO SAVEPOINT zub_kept";
const std::string kCommitText = "COMMIT";

bool failed(const PGresult* r) {
    if (!r) return true;
    switch (PQresultStatus(r)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
        return false;
    default:
        return true;
    }
}

std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string sqlstateOf(const PGresult* r) {
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
}

// The server function that raised the error: with the SQLSTATE, it names an
// error whatever language the server writes its messages in.
std::string sourceFunctionOf(const PGresult* r) {
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION) : nullptr;
    return s ? s : "";
}

std::string messageOf(const PGresult* r, PGconn* conn) {
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary) return trimEnd(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    std::string msg = primary;
    if (const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) {
        msg += " (";
        msg += detail;
        msg += ")";
    }
    return msg;
}

// The database a connection name stands for: an Oracle-style
// "[//]host:port/name" names the database after its last '/'; the server
// itself is the one the libpq environment names.
std::string databaseName(const std::string& name, bool& isUri) {
    isUri = name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0;
    if (isUri) return name;
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Server notices (RAISE NOTICE in a procedure, ...) would otherwise be
// printed on the program's standard error by libpq; they go to the trace.
void noticeToTrace(void* arg, const char* message) {
    auto* trace = static_cast<detail::StatementTrace*>(arg);
    if (trace->enabled()) trace->write(trimEnd(message));
}

} // namespace

struct ConnectionImpl::Op {
    enum Kind { Prepare, ExecPrepared, Exec } kind;
    const char* name = "";                   // Prepare, ExecPrepared
    const std::string* text = nullptr;       // Prepare, Exec
    int nParams = 0;
    const char* const* values = nullptr;
    bool syncAfter = false;
};

ConnectionImpl::ConnectionImpl(const std::string& name, const std::string& user, const std::string& password) {
    bool isUri = false;
    const std::string db = databaseName(name, isUri);
    // The program's own name: a PROC_NAME that names another program was
    // inherited from whoever started it (Warden's, for Opsdesk and the
    // Pactguards; Heartbeat's, for its Pinger), and an operator reading
    // pg_stat_activity must tell the programs apart. One the program set
    // for itself ("Inbounder_1", a receiver of several) is kept.
    const std::string own = program_invocation_short_name;
    const char* proc = std::getenv("PROC_NAME");
    const std::string app = proc && std::string(proc).rfind(own, 0) == 0 ? proc : own;
    std::vector<const char*> keys, vals;
    auto add = [&](const char* k, const std::string& v) {
        if (v.empty()) return;
        keys.push_back(k);
        vals.push_back(v.c_str());  // every v outlives the connect call
    };
    add("dbname", db);
    add("user", user);
    add("password", password);
    // The programs speak GBK; the database keeps UTF8 and converts.
    // Outside a unit of work the session reads only: a query the text cannot
    // tell from a write (a function that writes) is refused by the server
    // instead of committed on its own, and a query run again after a lost
    // answer cannot have written. Every unit opens READ WRITE. A startup
    // option, so it costs no round trip and is what RESET ALL returns to.
    static const std::string encoding = "GBK";
    static const std::string options = "-c DateStyle=ISO,YMD -c default_transaction_read_only=on";
    add("client_encoding", encoding);
    add("options", options);
    add("fallback_application_name", app);
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    pg_ = PQconnectdbParams(keys.data(), vals.data(), isUri ? 1 : 0);
    if (!pg_ || PQstatus(pg_) != CONNECTION_OK) {
        std::string msg = pg_ ? trimEnd(PQerrorMessage(pg_)) : "out of memory";
        if (pg_) PQfinish(pg_);
        pg_ = nullptr;
        throw SQLException(eErrNoConnection, "cannot connect to database " + db + ": " + msg, "08001");
    }
    PQsetNoticeProcessor(pg_, noticeToTrace, &trace_);
    prepareControlStatements();
}

ConnectionImpl::~ConnectionImpl() {
    // No commit here: what the program did not commit is rolled back by the
    // server when the connection closes. A clean close takes the session's
    // commit mark with it.
    if (pg_ && !down() && PQtransactionStatus(pg_) == PQTRANS_IDLE) proof_.sessionEnding(pg_);
    if (pg_) PQfinish(pg_);
}

bool ConnectionImpl::connected() const { return pg_ && !down(); }

bool ConnectionImpl::down() const { return gone_ || PQstatus(pg_) != CONNECTION_OK; }

void ConnectionImpl::prepareControlStatements() {
    static const std::string begin = "BEGIN READ WRITE";
    static const std::string sp = "SAVEPOINT zub_sp";
    static const std::string rel = "RELEASE SAVEPOINT zub_sp";
    // The session's identity (for a lost COMMIT's proof) comes in the same
    // round trip; the mark's prepare and the sweep of old marks each go in a
    // segment of their own, so their fate touches nothing else: a mark not
    // prepared here is prepared by the first statement that needs it. The
    // sweep writes: its segment is made read-write first.
    std::vector<Op> ops(7);
    ops[0] = Op{Op::Prepare, kBegin, &begin};
    ops[1] = Op{Op::Prepare, kSavepoint, &sp};
    ops[2] = Op{Op::Prepare, kRelease, &rel};
    ops[3] = Op{Op::Exec, "", &detail::CommitProof::kIdentityText};
    ops[3].syncAfter = true;
    ops[4] = Op{Op::Prepare, detail::CommitProof::kMarkName, &detail::CommitProof::kMarkText, 2};
    ops[4].syncAfter = true;
    ops[5] = Op{Op::Exec, "", &detail::CommitProof::kReadWriteText};
    ops[6] = Op{Op::Exec, "", &detail::CommitProof::kSweepText};
    std::vector<PGresult*> res;
    bool ok = pipeline(ops, res);
    for (std::size_t i = 0; i < 4; ++i)
        if (failed(res[i])) ok = false;
    if (ok) proof_.sessionStarted(pg_, res[3]);
    markPrepared_ = ok && !failed(res[4]);
    for (PGresult* r : res)
        if (r) PQclear(r);
    if (!ok) {
        throw SQLException(eErrNoConnection, "cannot set up the connection: " + trimEnd(PQerrorMessage(pg_)),
                           "08001");
    }
}

void ConnectionImpl::reconnect() {
    // The old session is gone with whatever it held, whether or not a new
    // one can be had.
    ++sessions_;
    PQreset(pg_);
    gone_ = false;
    // Prepared statements died with the old session.
    for (auto& kv : cache_) {
        kv.second.plan->prepared = false;
        kv.second.plan->serverName.clear();
        kv.second.plan->uses = 0;
    }
    pendingDealloc_.clear();
    keptPrepared_ = false;
    clearKept();
    inTx_ = false;
    lost_ = false;
    lostWithConnection_ = false;
    if (down()) {
        throw SQLException(eErrNoConnection, "cannot reconnect to the database: " + trimEnd(PQerrorMessage(pg_)),
                           "08001");
    }
    prepareControlStatements();
    down_ = false;
}

void ConnectionImpl::noteLossIfDown() {
    if (!down() || down_) return;
    down_ = true;
    ++losses_;
}

// The error of every call made after a unit of work was ended and before
// the program rolled it back.
void ConnectionImpl::throwEnded() const {
    if (lostWithConnection_) {
        throw SQLException(eErrConnectionLost,
                           "the unit of work was lost with the database connection; roll back first", "08006");
    }
    throw SQLException(eErrUnitOfWorkEnded, "the unit of work was ended; roll back first", "25P02");
}

void ConnectionImpl::markLost() {
    lost_ = true;
    lostWithConnection_ = true;
    inTx_ = false;
    clearKept();
}

void ConnectionImpl::clearKept() {
    keepPending_ = false;
    kept_ = false;
}

void ConnectionImpl::keepCommitPoint() {
    if (inTx_ && !lost_) keepPending_ = true;
}

void ConnectionImpl::check() {
    if (lost_) throwEnded();
    if (down()) {
        noteLossIfDown();
        if (inTx_) {
            markLost();
            throw SQLException(eErrConnectionLost, "the database connection was lost with the unit of work",
                               "08006");
        }
        reconnect();
    }
}

std::shared_ptr<StatementPlan> ConnectionImpl::plan(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lruPos);
        return it->second.plan;
    }
    auto p = std::make_shared<StatementPlan>();
    p->original = sql;
    p->sql = detail::rewriteSql(sql);
    if (cache_.size() >= kCacheSize) {
        auto v = cache_.find(lru_.back());
        if (v != cache_.end()) {
            StatementPlan& old = *v->second.plan;
            if (old.prepared) pendingDealloc_.push_back(old.serverName);
            // A statement still holding the plan runs it unprepared from now on.
            old.prepared = false;
            old.serverName.clear();
            old.cached = false;
            cache_.erase(v);
        }
        lru_.pop_back();
    }
    lru_.push_front(sql);
    cache_.emplace(sql, CacheEntry{p, lru_.begin()});
    return p;
}

bool ConnectionImpl::pipeline(std::vector<Op>& ops, std::vector<PGresult*>& results) {
    results.assign(ops.size(), nullptr);
    if (ops.size() == 1) {
        // One statement needs no pipeline.
        const Op& op = ops[0];
        switch (op.kind) {
        case Op::Prepare:
            results[0] = PQprepare(pg_, op.name, op.text->c_str(), op.nParams, nullptr);
            break;
        case Op::ExecPrepared:
            results[0] = PQexecPrepared(pg_, op.name, op.nParams, op.values, nullptr, nullptr, 0);
            break;
        case Op::Exec:
            results[0] = PQexecParams(pg_, op.text->c_str(), op.nParams, nullptr, op.values, nullptr, nullptr, 0);
            break;
        }
        return results[0] != nullptr && PQstatus(pg_) == CONNECTION_OK;
    }
    if (!PQenterPipelineMode(pg_)) return false;
    bool ok = true;
    for (std::size_t i = 0; i < ops.size() && ok; ++i) {
        const Op& op = ops[i];
        int sent = 0;
        switch (op.kind) {
        case Op::Prepare:
            sent = PQsendPrepare(pg_, op.name, op.text->c_str(), op.nParams, nullptr);
            break;
        case Op::ExecPrepared:
            sent = PQsendQueryPrepared(pg_, op.name, op.nParams, op.values, nullptr, nullptr, 0);
            break;
        case Op::Exec:
            sent = PQsendQueryParams(pg_, op.text->c_str(), op.nParams, nullptr, op.values, nullptr, nullptr, 0);
            break;
        }
        if (!sent) ok = false;
        if (ok && (op.syncAfter || i + 1 == ops.size()) && !PQpipelineSync(pg_)) ok = false;
    }
    if (ok) {
        for (std::size_t i = 0; i < ops.size() && ok; ++i) {
            PGresult* r = PQgetResult(pg_);
            if (!r) {
                ok = false;
                break;
            }
            results[i] = r;
            // Each statement's results end with a null.
            for (int guard = 0; guard < 16; ++guard) {
                PGresult* extra = PQgetResult(pg_);
                if (!extra) break;
                PQclear(extra);
            }
            if (ops[i].syncAfter || i + 1 == ops.size()) {
                PGresult* s = PQgetResult(pg_);
                if (!s || PQresultStatus(s) != PGRES_PIPELINE_SYNC) ok = false;
                if (s) PQclear(s);
            }
        }
    }
    if (!PQexitPipelineMode(pg_)) ok = false;
    return ok && PQstatus(pg_) == CONNECTION_OK;
}

bool ConnectionImpl::simpleCommand(const char* sql) {
    if (down()) return false;
    PGresult* r = PQexec(pg_, sql);
    if (detail::sessionWentAway(pg_, r)) gone_ = true;
    bool ok = !failed(r);
    if (r) PQclear(r);
    return ok;
}

void ConnectionImpl::abandonUnitOfWork() {
    simpleCommand("ROLLBACK");
    clearKept();
    inTx_ = false;
    lost_ = true;
    lostWithConnection_ = down();
    if (lostWithConnection_) noteLossIfDown();
}

pg_result* ConnectionImpl::run(StatementPlan& plan, const std::vector<const char*>& values,
                               const std::string& binds) {
    // COMMIT and ROLLBACK sent as statements are commit() and rollback(),
    // which ask the gate themselves (rollback() never).
    if (plan.sql.kind != detail::SqlKind::Commit && plan.sql.kind != detail::SqlKind::Rollback && gate_ &&
        !gate_())
        refuse(plan.sql.traceText + (binds.empty() ? "" : " [" + binds + "]"));
    if (!trace_.enabled()) return runOnce(plan, values, true, true);
    ranKept_ = false;
    // The kept point travels with the statement, so its line shows it.
    const auto line = [&] {
        return (ranKept_ ? kKeptText + "; " : std::string()) + plan.sql.traceText +
               (binds.empty() ? "" : " [" + binds + "]");
    };
    try {
        PGresult* r = runOnce(plan, values, true, true);
        std::string outcome = PQresultStatus(r) == PGRES_TUPLES_OK ? std::to_string(PQntuples(r)) + " row(s)"
                                                                    : std::string(PQcmdStatus(r));
        trace_.write(line() + " -> " + outcome);
        return r;
    } catch (const SQLException& e) {
        trace_.write(line() + " -> error " + (e.sqlstate().empty() ? std::to_string(e.code()) : e.sqlstate()) +
                     ": " + e.what());
        throw;
    }
}

pg_result* ConnectionImpl::runOnce(StatementPlan& plan, const std::vector<const char*>& values, bool allowRetry,
                                   bool mayReconnect) {
    const detail::SqlKind kind = plan.sql.kind;
    if (kind == detail::SqlKind::Commit || kind == detail::SqlKind::Rollback) {
        // COMMIT or ROLLBACK sent as a statement ends the unit of work the
        // same way as commit() or rollback().
        if (kind == detail::SqlKind::Commit) commit();
        else rollback();
        return PQmakeEmptyPGresult(pg_, PGRES_COMMAND_OK);
    }
    check();
    const bool wasInTx = inTx_;
    ++plan.uses;
    if (plan.cached && plan.serverName.empty() && plan.uses >= 2)
        plan.serverName = "zub_s" + std::to_string(++stmtSeq_);

    std::vector<Op> ops;
    ops.reserve(6);
    std::vector<std::string> deallocs;
    if (!inTx_ && !pendingDealloc_.empty()) {
        // Forgotten prepared statements are dropped outside any unit of work,
        // in a pipeline segment of their own, so their fate touches nothing.
        for (const std::string& name : pendingDealloc_) deallocs.push_back("DEALLOCATE " + name);
        pendingDealloc_.clear();
        for (const std::string& d : deallocs) ops.push_back(Op{Op::Exec, "", &d});
        ops.back().syncAfter = true;
    }
    const std::size_t first = ops.size();
    // A draw outside a unit opens none: its transaction is made read-write
    // (nextval is refused read-only), and it commits at once, as a draw is
    // never undone anyway.
    const bool drawAlone = !inTx_ && kind == detail::SqlKind::Draw;
    const bool useBegin = !inTx_ && kind != detail::SqlKind::PlainQuery && !drawAlone;
    const bool useSp = inTx_;
    if (useBegin) proof_.unitOpened();
    if (drawAlone) ops.push_back(Op{Op::Exec, "", &detail::CommitProof::kReadWriteText});
    int controlIdx = -1, prepIdx = -1, keptPrepIdx = -1, keptIdx = -1;
    if (useSp && keepPending_) {
        // The kept point goes before the statement's own savepoint: undoing
        // or releasing that one leaves it standing.
        if (!keptPrepared_) {
            keptPrepIdx = static_cast<int>(ops.size());
            ops.push_back(Op{Op::Prepare, kKept, &kKeptText});
        }
        keptIdx = static_cast<int>(ops.size());
        ops.push_back(Op{Op::ExecPrepared, kKept});
        ranKept_ = true;
    }
    if (useBegin || useSp) {
        controlIdx = static_cast<int>(ops.size());
        ops.push_back(Op{Op::ExecPrepared, useBegin ? kBegin : kSavepoint});
    }
    if (!plan.serverName.empty() && !plan.prepared) {
        prepIdx = static_cast<int>(ops.size());
        ops.push_back(Op{Op::Prepare, plan.serverName.c_str(), &plan.sql.text, plan.sql.paramCount});
    }
    const std::size_t mainIdx = ops.size();
    if (!plan.serverName.empty()) {
        ops.push_back(Op{Op::ExecPrepared, plan.serverName.c_str(), nullptr, plan.sql.paramCount, values.data()});
    } else {
        ops.push_back(Op{Op::Exec, "", &plan.sql.text, plan.sql.paramCount, values.data()});
    }
    // Every statement of a unit carries, right after it and in its round
    // trip, the unit's commit mark until the mark has written once: a
    // COMMIT whose answer is lost is proven by it (CommitProof.h). A plain
    // query too, since a function it calls may write. The mark writes only
    // once the unit has, so a unit that writes nothing still commits
    // without a commit record (and a disk flush) of its own.
    int markIdx = -1, markPrepIdx = -1;
    if ((useBegin || useSp) && proof_.markPending()) {
        if (!markPrepared_) {
            markPrepIdx = static_cast<int>(ops.size());
            ops.push_back(Op{Op::Prepare, detail::CommitProof::kMarkName, &detail::CommitProof::kMarkText, 2});
        }
        markIdx = static_cast<int>(ops.size());
        ops.push_back(Op{Op::ExecPrepared, detail::CommitProof::kMarkName, nullptr, 2, proof_.markValues()});
    }
    if (useSp) ops.push_back(Op{Op::ExecPrepared, kRelease});

    std::vector<PGresult*> res;
    const bool alive = pipeline(ops, res);
    struct Clear {
        std::vector<PGresult*>& r;
        ~Clear() {
            for (PGresult* p : r)
                if (p) PQclear(p);
        }
    } clear{res};

    if (prepIdx >= 0 && !failed(res[prepIdx])) plan.prepared = true;
    if (keptPrepIdx >= 0 && !failed(res[keptPrepIdx])) keptPrepared_ = true;
    if (markPrepIdx >= 0 && !failed(res[markPrepIdx])) markPrepared_ = true;
    if (keptIdx >= 0 && !failed(res[keptIdx])) {
        // Set, whatever becomes of the statement: a failed statement is
        // undone to zub_sp, which stands after it. Losing or abandoning the
        // unit below clears it again.
        keepPending_ = false;
        kept_ = true;
        proof_.keptPointSet();
    }
    int bad = -1;
    for (std::size_t i = first; i < ops.size(); ++i) {
        if (failed(res[i])) {
            bad = static_cast<int>(i);
            break;
        }
    }
    if (bad < 0 && alive) {
        if (useBegin) inTx_ = true;
        if (markIdx >= 0) proof_.markResult(res[markIdx], kept_);
        PGresult* main = res[mainIdx];
        res[mainIdx] = nullptr;
        return main;
    }
    // The server or the session went away, whatever libpq's state reads: a
    // broken pipeline (libpq may still say OK when its write failed), an
    // error of libpq's own, a session's end.
    bool gone = !alive || down();
    for (std::size_t i = first; i < ops.size() && !gone; ++i)
        if (res[i] && PQresultStatus(res[i]) != PGRES_PIPELINE_ABORTED && failed(res[i]))
            gone = detail::sessionWentAway(pg_, res[i]);
    if (gone) {
        gone_ = true;
        return lostConnection(plan, values, allowRetry, mayReconnect, wasInTx);
    }
    // The first error reported is the cause; what follows it was skipped.
    const PGresult* err = nullptr;
    for (std::size_t i = first; i < ops.size() && !err; ++i) {
        if (res[i] && PQresultStatus(res[i]) == PGRES_FATAL_ERROR) err = res[i];
    }
    const std::string state = sqlstateOf(err);
    const std::string msg = messageOf(err, pg_);

    // Undo the failed statement alone.
    const bool controlOk = controlIdx >= 0 && !failed(res[controlIdx]);
    if (useSp) {
        if (!controlOk || !simpleCommand(kUndoStatement)) abandonUnitOfWork();
    } else if (useBegin && controlOk) {
        simpleCommand("ROLLBACK");
    }
    if (!down() && PQtransactionStatus(pg_) == PQTRANS_INERROR) abandonUnitOfWork();
    // The session went away while the statement was undone.
    if (down()) return lostConnection(plan, values, allowRetry, mayReconnect, wasInTx);

    if (allowRetry && state == "0A000" && sourceFunctionOf(err) == "RevalidateCachedQuery" &&
        !plan.serverName.empty() && !lost_) {
        // The table changed under a prepared statement ("cached plan must not
        // change result type", recognised by its SQLSTATE and the function
        // that raises it, not by its text): prepare it afresh.
        if (plan.prepared) pendingDealloc_.push_back(plan.serverName);
        plan.serverName.clear();
        plan.prepared = false;
        plan.uses = 0;
        return runOnce(plan, values, false, mayReconnect);
    }
    throw SQLException(state.empty() ? eErrClient : sqlstateToCode(state), msg, state);
}

pg_result* ConnectionImpl::lostConnection(StatementPlan& plan, const std::vector<const char*>& values,
                                          bool allowRetry, bool mayReconnect, bool wasInTx) {
    const std::string why = trimEnd(PQerrorMessage(pg_));
    if (!wasInTx && mayReconnect) {
        // Nothing of the program's work was in flight (a unit the statement
        // itself was opening died with the session): run it again on a new
        // connection. A new connection that cannot be had is the loss the
        // program sees.
        if (trace_.enabled()) trace_.write("connection lost (" + why + "); reconnect and run again");
        try {
            reconnect();
        } catch (const SQLException&) {
            noteLossIfDown();
            throw;
        }
        return runOnce(plan, values, allowRetry, false);
    }
    noteLossIfDown();
    if (wasInTx) markLost();
    throw SQLException(eErrConnectionLost,
                       std::string("the database connection was lost") + (wasInTx ? " with the unit of work" : "") +
                           ": " + why,
                       "08006");
}

void ConnectionImpl::refuse(const std::string& what) {
    if (trace_.enabled()) trace_.write(what + " -> refused: its work was cut off by a lost connection");
    throw SQLException(eErrConnectionLost,
                       "the statement was refused: the work it belongs to was cut off by a lost database connection",
                       "08006");
}

// The answer of the COMMIT of `p` was lost: the server may have made it or
// not. The database tells which, once connected again: the layer
// reconnects (about once a second until it can; the wait traced once) and
// reads the unit's commit mark once the old session has ended
// (CommitProof). Ends the process where the database cannot tell.
bool ConnectionImpl::lostCommitMade(const detail::CommitProof::Pending& p) {
    bool connectWaitTraced = false, sessionWaitTraced = false;
    for (;;) {
        try {
            reconnect();
        } catch (const SQLException&) {
            if (!connectWaitTraced && trace_.enabled())
                trace_.write("COMMIT -> connection lost; waiting for the database to tell whether it was made");
            connectWaitTraced = true;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            continue;
        }
        const auto outcome = proof_.resolve(pg_, p, trace_, sessionWaitTraced);
        if (outcome != detail::CommitProof::Outcome::AskAgain) return outcome == detail::CommitProof::Outcome::Made;
    }
}

void ConnectionImpl::commit() {
    if (lost_) throwEnded();
    if (!inTx_) return;
    if (gate_ && !gate_()) refuse("COMMIT");
    clearKept();
    const detail::CommitProof::Pending pending = proof_.pending(false);
    PGresult* r = PQexec(pg_, "COMMIT");
    inTx_ = false;
    if (detail::sessionWentAway(pg_, r)) {
        gone_ = true;
        const std::string why = r ? messageOf(r, pg_) : trimEnd(PQerrorMessage(pg_));
        if (r) PQclear(r);
        // The server may have made the commit before the session went: the
        // database says which, before the program hears of it. A unit that
        // holds no mark wrote nothing of its own that could stand.
        const bool asked = pending.marked;
        if (asked && lostCommitMade(pending)) {
            if (trace_.enabled()) trace_.write("COMMIT -> connection lost; the database made it");
            endLost_ = false;
            unitEnded(true);
            return;
        }
        // Asked, the loss was found before the reconnect that asked.
        if (asked) ++losses_;
        else noteLossIfDown();
        if (trace_.enabled()) trace_.write("COMMIT -> connection lost");
        endLost_ = true;
        unitEnded(false);
        throw SQLException(eErrConnectionLost, "the database connection was lost while committing: " + why,
                           "08006");
    }
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(r), "COMMIT") == 0;
    std::string state = sqlstateOf(r);
    std::string msg = ok ? "" : (failed(r) ? messageOf(r, pg_) : "the unit of work was rolled back, not committed");
    PQclear(r);
    if (trace_.enabled()) trace_.write(ok ? "COMMIT" : "COMMIT -> error " + state + ": " + msg);
    endLost_ = false;
    unitEnded(ok);
    if (!ok) {
        if (state.empty()) state = "40000";
        throw SQLException(sqlstateToCode(state), msg, state);
    }
}

void ConnectionImpl::rollback() {
    const bool open = inTx_ || lost_;
    // Lost with the connection: found so before, or while ending it.
    const bool lostBefore = lostWithConnection_ || down();
    const unsigned long lossesBefore = losses_;
    bool committed = false;
    try {
        committed = rollbackUnit();
    } catch (...) {
        // A reconnect that failed: the unit of work is gone all the same.
        if (open) {
            endLost_ = true;
            unitEnded(false);
        }
        throw;
    }
    if (open) {
        endLost_ = !committed && (lostBefore || losses_ != lossesBefore || down());
        unitEnded(committed);
    }
}

// The work of rollback(); whether it committed the work before a kept point.
bool ConnectionImpl::rollbackUnit() {
    const bool whole = keepPending_;
    const bool toKept = kept_;
    clearKept();
    noteLossIfDown();
    if (lostWithConnection_ || down()) {
        // Kept work, if any, went with the session.
        if (trace_.enabled()) trace_.write("ROLLBACK (reconnect)");
        reconnect();
        return false;
    }
    if (!inTx_ && !lost_) return false;
    if (inTx_ && (whole || toKept)) return commitKept(whole);
    // A unit of work ended on a live session (the program's own ABORT, an
    // undo that failed) leaves the session sound: it is kept, since a new
    // one may not be had (a server that takes no more connections), and the
    // server's transaction, if it still holds one, is rolled back on it.
    const bool ended = lost_;
    if (!ended || PQtransactionStatus(pg_) != PQTRANS_IDLE) simpleCommand("ROLLBACK");
    inTx_ = false;
    lost_ = false;
    // A session ended while it waited: the next statement reconnects.
    noteLossIfDown();
    if (ended && !down() && PQtransactionStatus(pg_) != PQTRANS_IDLE) {
        // Still not idle: the session is in a state no ROLLBACK ends.
        if (trace_.enabled()) trace_.write("ROLLBACK (reconnect)");
        reconnect();
        return false;
    }
    if (trace_.enabled()) trace_.write("ROLLBACK");
    return false;
}

// rollback() at a kept point: undoes the work after the point and commits
// the rest in one round trip (`whole`: nothing came after the point, so the
// whole unit is committed). Whatever comes back, the unit of work is over;
// one whose commit failed is rolled back as rollback() does. Whether the
// kept work was committed.
bool ConnectionImpl::commitKept(bool whole) {
    // A mark written after the point is undone before this COMMIT.
    const detail::CommitProof::Pending pending = proof_.pending(!whole);
    std::vector<Op> ops;
    if (!whole) ops.push_back(Op{Op::Exec, "", &kRollbackToKept});
    ops.push_back(Op{Op::Exec, "", &kCommitText});
    std::vector<PGresult*> res;
    const bool alive = pipeline(ops, res);
    inTx_ = false;
    const PGresult* err = nullptr;
    bool ok = alive;
    for (PGresult* r : res) {
        if (!failed(r)) continue;
        ok = false;
        if (!err && r && PQresultStatus(r) == PGRES_FATAL_ERROR) err = r;
    }
    // A COMMIT of a transaction in error answers ROLLBACK.
    if (ok && std::strcmp(PQcmdStatus(res.back()), "COMMIT") != 0) ok = false;
    // Lost: the pipeline broke, or an answer says the session went away.
    const bool lost = !ok && (!alive || down() || (err && detail::sessionWentAway(pg_, err)));
    if (lost) gone_ = true;
    std::string outcome;
    if (!ok) {
        if (lost) outcome = "connection lost";
        else if (err) outcome = "error " + sqlstateOf(err) + ": " + messageOf(err, pg_);
        else if (!alive) outcome = "error: " + trimEnd(PQerrorMessage(pg_));
        else outcome = "the unit of work was rolled back, not committed";
    }
    for (PGresult* r : res)
        if (r) PQclear(r);
    const std::string sent = whole ? "COMMIT (rollback at the kept point)" : kRollbackToKept + "; COMMIT";
    if (lost && pending.marked) {
        // Its answer lost: made or not, as the database says (commit()).
        // Not made, the session is a new one already.
        if (lostCommitMade(pending)) {
            if (trace_.enabled()) trace_.write(sent + " -> connection lost; the database made it");
            return true;
        }
        if (trace_.enabled()) trace_.write(sent + " -> " + outcome);
        ++losses_;
        return false;
    }
    if (trace_.enabled()) trace_.write(sent + (ok ? "" : " -> " + outcome));
    if (ok) return true;
    // The kept work is lost: end what the server may still hold of it.
    if (!down() && PQtransactionStatus(pg_) != PQTRANS_IDLE) simpleCommand("ROLLBACK");
    noteLossIfDown();
    if (!down() && PQtransactionStatus(pg_) != PQTRANS_IDLE) {
        if (trace_.enabled()) trace_.write("ROLLBACK (reconnect)");
        reconnect();
    }
    return false;
}

// Tells the listener that a unit of work ended. Ends of units while it runs
// are its own doing and are not told to it again.
void ConnectionImpl::unitEnded(bool committed) {
    if (!listener_ || inListener_) return;
    const std::function<void(bool)> listener = listener_;  // it may replace itself
    inListener_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inListener_};
    listener(committed);
}

} // namespace db
} // namespace zub
