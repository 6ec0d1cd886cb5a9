// A connection to the database, with Oracle's transaction rules.
//
// - Implicit unit of work: the first statement that changes or locks
//   anything opens one; it lasts until commit() or rollback(). Nothing is
//   committed unless the program commits; a connection closed, or a process
//   that ends, without committing loses its uncommitted work. A query that
//   neither changes nor locks (no FOR UPDATE) outside a unit of work opens
//   none, so it holds no locks afterwards.
// - A query that writes by its text (a data-modifying WITH, SELECT ...
//   INTO) is a write: it opens a unit of work. Outside a unit of work a
//   query runs read-only (the session's default; every unit is opened READ
//   WRITE), so a query whose text cannot tell that it writes (a function
//   that writes) is refused there by the server: zub::db::SQLException with
//   SQLSTATE 25006 (read_only_sql_transaction), nothing written. Inside a
//   unit it writes as any statement and commits with the unit. A draw from
//   a sequence (seq.NEXTVAL, nothing else in parentheses) is the exception:
//   outside a unit it runs on its own and opens none, since a draw is never
//   undone anyway; a draw with a call or a subquery beside it opens a unit.
// - Statement-level atomicity: inside a unit of work each statement runs
//   under a savepoint; a failed statement is undone alone and the unit of
//   work goes on, keeping the work before and after it.
// - Every connection sends and receives GBK (client encoding GBK); the
//   database itself is UTF8.
// - Oracle SQL is rewritten to what PostgreSQL runs before it is prepared;
//   rewritten texts and server-side prepared statements are cached per
//   connection, so a text that runs again costs no parse.
// - When the environment variable ZUB_SQL_TRACE names a file, every
//   statement is appended to it with its bound values and its outcome
//   (values bound to or written for password columns are masked).
//
// Single-threaded: a connection and its statements belong to one thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "zub/db/Driver.h"

struct pg_conn;

namespace zub {
namespace db {

class Statement;
class ConnectionImpl;

class Connection {
public:
    // Opens a connection to database `name` as `user` with `password`. The
    // server is found through the standard libpq environment (PGHOST, PGPORT).
    // `name` may also be written "host:port/name" or "//host:port/name" (only
    // the name after the last '/' is used) or be a "postgresql://" URI.
    // Throws zub::db::SQLException (eErrNoConnection) on failure; the message
    // never holds the password.
    Connection(const std::string& name, const std::string& user, const std::string& password);
    // Closes the connection: uncommitted work is rolled back by the server.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A statement for `sql`, owned by this connection until released.
    Statement* createStatement(const std::string& sql);
    Statement* prepare(const std::string& sql) { return createStatement(sql); }
    // Releases a statement and its result set; none (nullptr) is accepted.
    void terminateStatement(Statement* stmt);
    void releaseStatement(Statement* stmt) { terminateStatement(stmt); }
    void terminate(Statement* stmt) { terminateStatement(stmt); }

    // Ends the unit of work. commit() throws zub::db::SQLException when the
    // work could not be committed (it is then lost); with no unit of work
    // open both do nothing. rollback() on a lost connection reconnects; a
    // unit of work ended on a live connection is rolled back on it.
    // A COMMIT whose answer is lost with the connection is not taken as
    // lost before the database says so: commit() reconnects (trying about
    // once a second while no connection can be had), waits until the
    // session that sent the COMMIT has ended (ending it after a few
    // seconds) and reads the unit's commit mark: a row the unit writes in
    // the table zub_commit_mark as soon as it has written anything, carried
    // by its statements (whatever their kind: a query that calls a function
    // that writes too) in their own round trips, so it commits exactly when
    // the unit does. Made, commit() returns as after any commit (no loss
    // counted, the listener told true; the session is a new one, see
    // sessionNumber); not made, it throws eErrConnectionLost as for any
    // lost unit. A unit that holds no mark wrote nothing that could stand
    // and is taken as lost without asking. Where the database cannot tell
    // (the mark table missing or unreadable) the process ends as a kill
    // would. rollback() at a kept point commits the same way (a mark
    // written after the point is undone with it). platform/zub/README.md
    // gives the whole procedure.
    void commit();
    void rollback();

    // Counts the unit of work so far as committed without making it durable
    // yet: it becomes durable with the next commit(), or with the next
    // rollback(), which then undoes only the work done after the last kept
    // point and commits the work before it. Until then it is uncommitted
    // work like any other: other sessions do not see it, its locks are
    // held, and it is lost when the connection is lost or the program ends
    // first. A later call moves the point (the last one counts). Outside a
    // unit of work (none open, or one lost and not yet rolled back) it does
    // nothing. It costs no round trip of its own: the point is set in the
    // round trip of the unit's next statement (the statement trace shows
    // "SAVEPOINT zub_kept; " before that statement's text). A statement
    // that fails is undone alone as ever; the point it carried stays,
    // since it stands before the statement. With no statement after the
    // point, rollback() commits the whole unit.
    void keepCommitPoint();
    // Sets the listener told of the end of every unit of work that was
    // open: with true when its work (or the part before a kept point that
    // rollback() kept) was committed, false when it was rolled back or lost
    // (a commit() that failed, a rollback(), a lost unit the program rolled
    // back, a kept part whose commit failed). It runs once the unit's end
    // stands, before commit() throws its error or rollback() returns. Not
    // called for a commit() or rollback() with no unit of work open, for a
    // statement that failed opening one, or when the connection is
    // destroyed. The listener may run statements of its own on the
    // connection; the end of a unit of work while it runs (its own commit
    // or rollback) is not told to it again. An exception it throws passes
    // out of the commit() or rollback() that called it. One listener per
    // connection; nullptr removes it.
    void setUnitListener(std::function<void(bool committed)> listener);
    // Sets the gate asked before every statement and commit(): when it
    // answers false, the call is refused before anything reaches the
    // server, with SQLException eErrConnectionLost (SQLSTATE 08006) as for
    // a lost connection, "-> refused" in the statement trace and no loss
    // counted; an open unit of work stays as it was. rollback() is never
    // refused (ending a unit is how a program gets a sound connection
    // again), nor check(). One gate per connection; nullptr removes it.
    void setStatementGate(std::function<bool()> gate);
    // Whether the unit of work whose end the listener was told last was
    // lost with the connection (the server ended the session or went away):
    // false for one committed, rolled back by the program on a live
    // connection or refused by the server at its commit. A listener asks it
    // to tell a loss from a rollback of the program's own.
    bool lastUnitLost() const;

    Driver* getDriver() { return &driver_; }

    // Whether a unit of work is open.
    bool inTransaction() const;
    // Whether the connection to the server is up.
    bool isConnected() const;
    // Makes the connection usable if it can: reconnects a connection that
    // was lost while no unit of work was open. Throws zub::db::SQLException
    // until the program rolls back a unit of work that was lost with the
    // connection (eErrConnectionLost) or ended on a live one
    // (eErrUnitOfWorkEnded), and when reconnecting fails (eErrNoConnection).
    void check();
    // How many times a lost connection (the server ended the session or
    // went away) has cost this connection's program work since it was
    // opened: a unit of work, a commit, a rollback that found it, or a
    // statement whose new connection could not be had or whose run again
    // met a second loss. One loss counts once, however many calls meet it
    // before a reconnect succeeds. A statement that meets a lost connection
    // while no unit of work was open before it is run again, once, on a new
    // connection; that loss cost nothing and is not counted. Its first run
    // cannot have written anything that stands: a query ran read-only, any
    // other statement in the unit it was opening, which died with the
    // session (a draw from a sequence may have drawn a number that is then
    // skipped). A program
    // compares the count before and after some work to learn whether the
    // work met a lost connection, even when the work turned the failure into
    // one of its own or a rollback has reconnected since; the error codes
    // alone cannot tell, since a unit ended on a live connection or a
    // server's 08 state is no loss.
    unsigned long lossCount() const;
    // Which server session the connection is on: 1 for the session it was
    // opened with, one more each time the layer opens a new one (every
    // reconnect, also the quiet one of a statement run again after a loss
    // between units of work). What a session holds beyond a unit of work
    // (a session-level advisory lock) ends with it: a program that took
    // such a thing compares the number to learn whether it still has it.
    unsigned long sessionNumber() const;

    // Runs one statement without binds; the number of rows it changed.
    int execute(const std::string& sql);

    ConnectionImpl* impl() { return impl_.get(); }

private:
    std::unique_ptr<ConnectionImpl> impl_;
    Driver driver_;
};

} // namespace db
} // namespace zub
