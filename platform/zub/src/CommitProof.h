// The proof of a COMMIT whose answer was lost: a mark the unit of work
// commits itself.
//
// The table zub_commit_mark (platform/db, 00_base.sql) holds one row per
// server session that wrote: its key is a random id the session draws when
// it connects (random bytes, never a pid or a clock, which a restarted
// server or a second host can give again), `unit` the number of the
// session's last unit of work whose mark committed, `stamp` when.
//
// The mark: every statement of a unit of work carries, in its own round
// trip and right after it, one conditional upsert of the session's row
// with the unit's number (kMarkText), until the mark has written once;
// whatever the statement's kind, since a query may call a function that
// writes. Its WHERE is a one-time filter, evaluated before the insert would
// assign a transaction id: while the unit has written nothing it writes
// nothing, so a unit that writes nothing still commits without a commit
// record or a disk flush. A statement that fails is undone with its mark.
//
// The outcome: the mark commits with the unit and only with it, so once the
// session that sent the COMMIT has ended (so nothing of it can still
// commit), its row reads this unit's number exactly when the COMMIT was
// made, crash or no crash: an unflushed unit is gone with its mark after a
// crash, whatever transaction ids the restarted server hands out again.
// The old session is told by its backend's pid, the backend's start and the
// postmaster's start, read in the connect's set-up round trip: after a
// server restart it is gone for sure; otherwise the layer waits while a
// backend with that pid and that start runs, traces the wait once, and
// after kOldSessionWait ends that backend itself (pg_terminate_backend: it
// is the program's own role's session) and waits for it to go.
//
// Where the database cannot tell (the mark table missing or unreadable, an
// answer that is not one, an old session that does not end), no program
// may act on a guess: the layer traces why, writes one line to standard
// error and ends the process as a kill at that moment would, with
// _exit(kCannotTellExitStatus): no exit handlers, no queue commit. The
// queue store backs out a dead owner's unit, and the process's restart
// takes up what stands.
//
// Clean-up: a session removes its own row when the connection closes
// cleanly; a lost session's row is removed once its outcome is read; and
// every connect removes rows older than kMarkKeepDays, skipping rows locked.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "StatementTrace.h"

struct pg_conn;
struct pg_result;

namespace zub {
namespace db {
namespace detail {

// The exit status of a process whose lost COMMIT the database cannot tell.
constexpr int kCannotTellExitStatus = 75;
// How long the layer waits for the session that sent a lost COMMIT to end
// before it ends it.
constexpr std::chrono::seconds kOldSessionWait{5};
// Marks older than this are removed by any connect.
constexpr int kMarkKeepDays = 7;

// Whether a statement's result (nullptr: none came) says that the server or
// the session went away, whatever the connection's state reads: a libpq
// error with no SQLSTATE (a pipeline broken while libpq still says OK), a
// bad response, an error of severity FATAL or PANIC (the server's way of
// ending a session: SQLSTATE class 08, 57P01/57P02/57P03 and others), and
// those codes from a server that sends no severity. The same codes raised as
// an ordinary ERROR by a live session (a trigger's RAISE) are that
// session's own error: it goes on. Told by codes and states, never by texts.
bool sessionWentAway(pg_conn* pg, const pg_result* r);

// The error a failed result reports, or the connection when there is no
// result, for a trace line: "SQLSTATE XXXXX: message" (no SQLSTATE part for
// libpq's own errors), without its line end.
std::string resultError(const pg_result* r, pg_conn* pg);

class CommitProof {
public:
    // The statements of the connect's set-up round trip: the session's own
    // backend start and the postmaster's start (one row), the mark (to be
    // prepared as kMarkName; it takes markValues()) and the sweep of old
    // marks. Every text starts with "/* zub */": they are the layer's own.
    static const std::string kIdentityText;
    static const char* const kMarkName;
    static const std::string kMarkText;
    static const std::string kSweepText;
    // The session reads only outside a unit of work (its default, set when
    // it connects): this, first in a pipeline segment of its own, makes that
    // segment's transaction read-write, for a write of the layer's own (the
    // sweep, a mark's removal) or a draw from a sequence, which commit when
    // the segment ends.
    static const std::string kReadWriteText;

    // A new server session: draws its id; `identity` is kIdentityText's
    // result (nullptr or a failed one leaves the old session unknown, so a
    // lost COMMIT of this session cannot be told).
    void sessionStarted(pg_conn* pg, const pg_result* identity);
    // A unit of work opens on this session.
    void unitOpened();
    // Whether the open unit still needs its mark, and its bind values.
    bool markPending() const { return !marked_; }
    const char* const* markValues() const { return values_; }
    // The mark's result in a statement's round trip that succeeded;
    // `afterKept`: it stood after the unit's latest kept point.
    void markResult(const pg_result* r, bool afterKept);
    // A later kept point was set: a mark written before it stands before it.
    void keptPointSet() { afterKept_ = false; }

    // What a COMMIT needs to learn its outcome, taken before it is sent.
    struct Pending {
        std::string session;
        std::uint64_t unit = 0;
        bool marked = false;    // the committing work holds its mark
        int backend = 0;
        std::string backendStart, postmasterStart;
    };
    // `toKept`: the COMMIT follows a rollback to the kept point, so a mark
    // written after that point is undone first.
    Pending pending(bool toKept) const;

    enum class Outcome { Made, NotMade, AskAgain };
    // Reads, on the new session `pg`, the outcome of `p` (a marked unit):
    // waits for the old session to end (ending it after kOldSessionWait),
    // then reads the mark. AskAgain when the new session is lost too (the
    // caller reconnects; `waited` keeps the wait traced once across calls).
    // Ends the process where the database cannot tell.
    Outcome resolve(pg_conn* pg, const Pending& p, StatementTrace& trace, bool& waited);
    // The connection closes cleanly: the session's row goes.
    void sessionEnding(pg_conn* pg);

    // Says why the outcome cannot be told (the trace, one line on standard
    // error), then ends the process with kCannotTellExitStatus.
    [[noreturn]] static void cannotTell(StatementTrace& trace, const std::string& why);
    // What cannotTell says before it ends the process: "COMMIT -> connection
    // lost; the database cannot tell whether it was made (WHY): the process
    // ends" in the trace, and the same after "zub: " on standard error.
    static void sayCannotTell(StatementTrace& trace, const std::string& why);

private:
    void setValues();
    // Runs `text` (one bind value) as a write of the layer's own outside a
    // unit of work, in one round trip.
    static void runWriting(pg_conn* pg, const char* text, const char* const* values);

    std::string session_;
    std::uint64_t unit_ = 0;
    std::string unitText_;
    const char* values_[2] = {nullptr, nullptr};
    bool marked_ = false;
    bool afterKept_ = false;
    bool everMarked_ = false;
    int backend_ = 0;
    std::string backendStart_, postmasterStart_;
};

} // namespace detail
} // namespace db
} // namespace zub
