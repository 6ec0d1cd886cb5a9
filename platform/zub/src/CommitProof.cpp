#include "CommitProof.h"

#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <stdexcept>
#include <sys/random.h>
#include <thread>
#include <unistd.h>

namespace zub {
namespace db {
namespace detail {

namespace {

// Whether the old session still runs: the same postmaster, and a backend
// with the old pid that started when the old one did (a pid alone may be
// another backend's by now).
const char* const kOldSessionRuns =
    "/* zub */ SELECT pg_postmaster_start_time() = $3::timestamptz AND EXISTS (SELECT 1 FROM pg_stat_activity "
    "WHERE pid = $1::int AND backend_start = $2::timestamptz)";
const char* const kEndOldSession =
    "/* zub */ SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = $1::int AND backend_start = "
    "$2::timestamptz";
const char* const kReadMark = "/* zub */ SELECT unit FROM zub_commit_mark WHERE session = $1::uuid";
const char* const kDropMark = "/* zub */ DELETE FROM zub_commit_mark WHERE session = $1::uuid";

constexpr std::chrono::milliseconds kPoll{20};


// 16 random bytes as 32 hex digits (a uuid's text).
std::string randomSessionId() {
    unsigned char buf[16];
    std::size_t got = 0;
    while (got < sizeof buf) {
        const ssize_t k = ::getrandom(buf + got, sizeof buf - got, 0);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) throw std::runtime_error("no random bytes from the kernel");
        got += static_cast<std::size_t>(k);
    }
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : buf) {
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    return id;
}

} // namespace

const std::string CommitProof::kReadWriteText = "/* zub */ SET transaction_read_only = off";

// Runs one statement of the layer's own that writes, outside any unit of
// work, in one round trip: the session reads only by default, so its
// transaction is made read-write first. What becomes of it changes nothing
// the caller goes on with: a row left stands until a sweep removes it.
void CommitProof::runWriting(pg_conn* pg, const char* text, const char* const* values) {
    if (!PQenterPipelineMode(pg)) return;
    if (PQsendQueryParams(pg, kReadWriteText.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
        PQsendQueryParams(pg, text, 1, nullptr, values, nullptr, nullptr, 0) && PQpipelineSync(pg)) {
        // Everything up to the sync is read, a failed statement's answer
        // too, so that the connection leaves the pipeline: two results,
        // each ended by a null, then the sync.
        for (int guard = 0; guard < 8; ++guard) {
            PGresult* r = PQgetResult(pg);
            if (!r) {
                if (PQstatus(pg) != CONNECTION_OK) break;
                continue;
            }
            const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (synced) break;
        }
    }
    PQexitPipelineMode(pg);
}

bool sessionWentAway(pg_conn* pg, const pg_result* r) {
    if (PQstatus(pg) != CONNECTION_OK || !r) return true;
    switch (PQresultStatus(r)) {
    case PGRES_BAD_RESPONSE:
        return true;
    case PGRES_FATAL_ERROR:
        break;
    default:
        return false;
    }
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    // An error libpq made itself: the server said nothing.
    if (!state || !*state) return true;
    // The server ends the session with a FATAL (a backend ended, a server
    // shutting down, a protocol broken); PANIC ends them all.
    const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0)) return true;
    // The codes of a session's end (connection exceptions, admin_shutdown,
    // crash_shutdown, cannot_connect_now) from a server that gives no
    // severity. With one, an ERROR of such a code is a live session's own
    // (a trigger's RAISE ... USING ERRCODE = '08P01'), and the session goes on.
    if (severity) return false;
    if (std::strncmp(state, "08", 2) == 0) return true;
    for (const char* s : {"57P01", "57P02", "57P03"})
        if (std::strcmp(state, s) == 0) return true;
    return false;
}

const std::string CommitProof::kIdentityText =
    "/* zub */ SELECT backend_start, pg_postmaster_start_time() FROM pg_stat_activity WHERE pid = pg_backend_pid()";
const char* const CommitProof::kMarkName = "zub_mark";
const std::string CommitProof::kMarkText =
    "/* zub */ INSERT INTO zub_commit_mark (session, unit, stamp) SELECT $1::uuid, $2::bigint, now() "
    "WHERE pg_current_xact_id_if_assigned() IS NOT NULL "
    "ON CONFLICT (session) DO UPDATE SET unit = EXCLUDED.unit, stamp = EXCLUDED.stamp";
const std::string CommitProof::kSweepText =
    "/* zub */ DELETE FROM zub_commit_mark WHERE session IN (SELECT session FROM zub_commit_mark WHERE stamp < "
    "now() - interval '" +
    std::to_string(kMarkKeepDays) + " days' FOR UPDATE SKIP LOCKED)";

void CommitProof::setValues() {
    values_[0] = session_.c_str();
    values_[1] = unitText_.c_str();
}

void CommitProof::sessionStarted(pg_conn* pg, const pg_result* identity) {
    session_ = randomSessionId();
    marked_ = false;
    afterKept_ = false;
    everMarked_ = false;
    backend_ = PQbackendPID(pg);
    const bool read = identity && PQresultStatus(identity) == PGRES_TUPLES_OK && PQntuples(identity) == 1 &&
                      !PQgetisnull(identity, 0, 0) && !PQgetisnull(identity, 0, 1);
    backendStart_ = read ? PQgetvalue(identity, 0, 0) : "";
    postmasterStart_ = read ? PQgetvalue(identity, 0, 1) : "";
    setValues();
}

void CommitProof::unitOpened() {
    unitText_ = std::to_string(++unit_);
    marked_ = false;
    afterKept_ = false;
    setValues();
}

void CommitProof::markResult(const pg_result* r, bool afterKept) {
    // "INSERT 0 1": the unit has written, and its mark with it.
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK || std::strcmp(PQcmdTuples(const_cast<PGresult*>(r)), "1") != 0)
        return;
    marked_ = true;
    everMarked_ = true;
    afterKept_ = afterKept;
}

CommitProof::Pending CommitProof::pending(bool toKept) const {
    Pending p;
    p.session = session_;
    p.unit = unit_;
    p.marked = marked_ && !(toKept && afterKept_);
    p.backend = backend_;
    p.backendStart = backendStart_;
    p.postmasterStart = postmasterStart_;
    return p;
}

CommitProof::Outcome CommitProof::resolve(pg_conn* pg, const Pending& p, StatementTrace& trace, bool& waited) {
    if (p.backendStart.empty() || p.postmasterStart.empty())
        cannotTell(trace, "the session that sent it is not known");
    const std::string pid = std::to_string(p.backend);
    const char* session[3] = {pid.c_str(), p.backendStart.c_str(), p.postmasterStart.c_str()};
    // The old session first: until it has ended, its COMMIT may still be
    // made, and its row reads as before.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool ended = false;
    Clock::time_point endedAt;
    for (;;) {
        PGresult* r = PQexecParams(pg, kOldSessionRuns, 3, nullptr, session, nullptr, nullptr, 0);
        if (sessionWentAway(pg, r)) {
            if (r) PQclear(r);
            return Outcome::AskAgain;
        }
        const bool read = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0);
        const std::string error = read ? "" : resultError(r, pg);
        const bool runs = read && std::strcmp(PQgetvalue(r, 0, 0), "t") == 0;
        PQclear(r);
        if (!read) cannotTell(trace, "whether its session ended: " + error);
        if (!runs) break;
        if (!waited && trace.enabled())
            trace.write("COMMIT -> connection lost; waiting for its session (backend " + pid + ") to end");
        waited = true;
        const Clock::time_point now = Clock::now();
        if (!ended && now - start >= kOldSessionWait) {
            // Its own role's session: the server lets the program end it.
            PGresult* t = PQexecParams(pg, kEndOldSession, 2, nullptr, session, nullptr, nullptr, 0);
            const bool lost = sessionWentAway(pg, t);
            const bool ok = !lost && PQresultStatus(t) == PGRES_TUPLES_OK;
            const std::string terror = ok || lost ? "" : resultError(t, pg);
            if (t) PQclear(t);
            if (lost) return Outcome::AskAgain;
            if (!ok) cannotTell(trace, "its session (backend " + pid + ") could not be ended: " + terror);
            if (trace.enabled())
                trace.write("COMMIT -> connection lost; its session (backend " + pid + ") still ran after " +
                            std::to_string(kOldSessionWait.count()) + " s: ended");
            ended = true;
            endedAt = now;
        }
        if (ended && now - endedAt >= kOldSessionWait)
            cannotTell(trace, "its session (backend " + pid + ") does not end");
        std::this_thread::sleep_for(kPoll);
    }
    const char* mark[1] = {p.session.c_str()};
    PGresult* r = PQexecParams(pg, kReadMark, 1, nullptr, mark, nullptr, nullptr, 0);
    if (sessionWentAway(pg, r)) {
        if (r) PQclear(r);
        return Outcome::AskAgain;
    }
    const bool read = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) <= 1;
    const std::string error = read ? "" : resultError(r, pg);
    // No row: that session's mark never committed.
    const bool made = read && PQntuples(r) == 1 && std::to_string(p.unit) == PQgetvalue(r, 0, 0);
    PQclear(r);
    if (!read) cannotTell(trace, "its mark cannot be read: " + error);
    // The outcome stands: the old session's row has served.
    runWriting(pg, kDropMark, mark);
    return made ? Outcome::Made : Outcome::NotMade;
}

void CommitProof::sessionEnding(pg_conn* pg) {
    if (!everMarked_) return;
    const char* mark[1] = {session_.c_str()};
    runWriting(pg, kDropMark, mark);
}

std::string resultError(const pg_result* r, pg_conn* pg) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string text = r ? PQresultErrorMessage(r) : PQerrorMessage(pg);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return (state ? std::string("SQLSTATE ") + state + ": " : std::string()) + text;
}

void CommitProof::sayCannotTell(StatementTrace& trace, const std::string& why) {
    const std::string line =
        "COMMIT -> connection lost; the database cannot tell whether it was made (" + why + "): the process ends";
    if (trace.enabled()) trace.write(line);
    const std::string err = "zub: " + line + "\n";
    const ssize_t ignored = ::write(2, err.data(), err.size());
    (void)ignored;
}

// As a kill at this moment: no exit handlers, nothing flushed or committed
// on the program's behalf.
void CommitProof::cannotTell(StatementTrace& trace, const std::string& why) {
    sayCannotTell(trace, why), ::_exit(kCannotTellExitStatus);
}

} // namespace detail
} // namespace db
} // namespace zub
