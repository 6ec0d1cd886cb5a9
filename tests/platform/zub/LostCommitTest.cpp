// A COMMIT whose answer is lost with the connection, made by the server or
// not: the layer tells the program what the database says, never a guess.
// The commit's answer is lost by the kill-point shim preloaded into
// zub_probe ("commit-made": the server carries the COMMIT out, its answer
// is dropped and the socket shut), or the COMMIT is undone by the session's
// end at its commit (a deferred trigger that ends its own backend), or the
// program's side of the connection is cut while the server still runs the
// COMMIT. Where the commit mark cannot be read the process ends as a kill
// would. The marks' clean-up. And the statement gate: what it refuses never
// reaches the server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <libpq-fe.h>

#include "CommitProof.h"
#include "StatementTrace.h"
#include "ZubTestDb.h"

using namespace zubtest;
using vorn::test::BackgroundProcess;
using vorn::test::waitFor;
using vorn::test::WorkDir;
using vorn::test::writeFile;

namespace {

class ZubLostCommit : public ZubDbTest {
protected:
    void SetUp() override {
        ZubDbTest::SetUp();
        setup({"CREATE TABLE tc (k integer PRIMARY KEY, v varchar(10))"});
    }
    // zub_probe on the test database with a script, the shim preloaded and
    // stopping at `moment` (none: "").
    void start(BackgroundProcess& p, const std::string& script, const std::string& moment) {
        writeFile(dir_.file("script"), script);
        vorn::test::Env env = db().env();
        env["ZUB_SQL_TRACE"] = dir_.file("trace");
        if (!moment.empty()) {
            env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
            env["KILL_STOP_AT"] = moment;
        }
        p.start("zub_probe", {db().name(), kUser, kPassword, dir_.file("script")}, env);
    }
    // The probe's output once it has ended.
    std::string run(const std::string& script, const std::string& moment) {
        BackgroundProcess p;
        start(p, script, moment);
        const vorn::test::ProcResult r = p.wait(60);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    std::string trace() { return vorn::test::readFile(dir_.file("trace")); }

    WorkDir dir_;
};

// The session's backend ends itself at the commit of the first insert of
// key 1 (a deferred trigger), so that COMMIT is undone and its answer lost.
const char* const kEndsAtCommit =
    "CREATE FUNCTION tc_gone() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "IF NEW.k = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NULL; END $$;"
    "CREATE CONSTRAINT TRIGGER tc_gone AFTER INSERT ON tc DEFERRABLE INITIALLY DEFERRED "
    "FOR EACH ROW EXECUTE FUNCTION tc_gone()";

struct LostCommitCase {
    const char* name;
    bool made;             // the server made the COMMIT
    bool kept;             // it is rollback()'s, at a kept point
    const char* moment;    // the shim's, "" for none
    const char* says;      // the probe's lines from the end of the unit on
    const char* rows;      // tc afterwards
};

const LostCommitCase kCases[] = {
    // Made: the commit returns as any commit, the listener hears it, no
    // loss is counted, and the program goes on on a new session.
    {"Made", true, false, "commit-made:INSERT INTO tc:1",
     "unit committed\ncommit ok\nlosses 0\nsession 2\nexec rows=1\nunit committed\ncommit ok\n", "1;2"},
    // Not made: the unit is lost, as ever.
    {"NotMade", false, false, "",
     "unit lost\ncommit error 08006\nlosses 1\nsession 2\nexec rows=1\nunit committed\ncommit ok\n", "2"},
    // The kept point's commit: the work before the point stands, or none.
    {"MadeAtAKeptPoint", true, true, "commit-made:INSERT INTO tc:1",
     "unit committed\nrollback ok\nlosses 0\nsession 2\nexec rows=1\nunit committed\ncommit ok\n", "1;2"},
    {"NotMadeAtAKeptPoint", false, true, "",
     "unit lost\nrollback ok\nlosses 1\nsession 2\nexec rows=1\nunit committed\ncommit ok\n", "2"},
};

TEST_F(ZubLostCommit, TheProgramLearnsWhetherTheServerMadeIt) {
    for (const LostCommitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        db().psql("DROP TRIGGER IF EXISTS tc_gone ON tc; DROP FUNCTION IF EXISTS tc_gone(); DELETE FROM tc");
        if (!c.made) db().psql(kEndsAtCommit);
        const std::string unit = c.kept ? "exec INSERT INTO tc VALUES (1, 'a')\nkeep\n"
                                          "exec INSERT INTO tc VALUES (9, 'z')\nrollback\n"
                                        : "exec INSERT INTO tc VALUES (1, 'a')\ncommit\n";
        const std::string out = run("listen\n" + unit +
                                        "losses\nsession\nexec INSERT INTO tc VALUES (2, 'b')\ncommit\n",
                                    c.moment);
        const std::string prefix = c.kept ? "exec rows=1\nexec rows=1\n" : "exec rows=1\n";
        EXPECT_EQ(out, prefix + c.says);
        EXPECT_EQ(db().psql("SELECT string_agg(k::text, ';' ORDER BY k) FROM tc"), c.rows);
    }
}

// Writes a row of tc from a query: tc_put(k) inserts (k, 'f').
const char* const kPutFunction =
    "CREATE FUNCTION tc_put(n integer) RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
    "INSERT INTO tc VALUES (n, 'f'); RETURN n; END $$";

struct QueryWriteCase {
    const char* name;
    const char* unit;    // the probe's script up to the end of the unit
    const char* moment;  // the shim's: the COMMIT after it is made, its answer lost
    const char* says;    // the probe's lines from the end of the unit on
    const char* rows;    // tc afterwards
};

// A unit opened by an UPDATE that changes no row, so its mark waits for
// the unit's first write.
#define OPENS_EMPTY "listen\nexec UPDATE tc SET v = 'x' WHERE k < 0\n"

const QueryWriteCase kQueryWrites[] = {
    // The unit's only write is a query's: it carries the mark as well.
    {"AWritingWith", OPENS_EMPTY "exec WITH n AS (INSERT INTO tc VALUES (1, 'a') RETURNING k) SELECT k FROM n\ncommit\n",
     "commit-made:INSERT INTO tc:1", "unit committed\ncommit ok\nlosses 0\n", "1"},
    {"ASelectOfAFunctionThatWrites", OPENS_EMPTY "exec SELECT tc_put(1) FROM DUAL\ncommit\n",
     "commit-made:tc_put:1", "unit committed\ncommit ok\nlosses 0\n", "1"},
    {"ASelectOfAFunctionThatWritesBeforeAKeptPoint",
     OPENS_EMPTY "exec SELECT tc_put(1) FROM DUAL\nkeep\nexec INSERT INTO tc VALUES (9, 'z')\nrollback\n",
     "commit-made:INSERT INTO tc VALUES (9:1", "unit committed\nrollback ok\nlosses 0\n", "1"},
    // Controls: an INSERT after the UPDATE; a mark after the kept point,
    // which the rollback undoes, so nothing stands, then a unit of its own.
    {"AnInsert", OPENS_EMPTY "exec INSERT INTO tc VALUES (1, 'a')\ncommit\n", "commit-made:INSERT INTO tc:1",
     "unit committed\ncommit ok\nlosses 0\n", "1"},
    {"AMarkAfterAKeptPointThenANewUnit",
     OPENS_EMPTY "keep\nexec INSERT INTO tc VALUES (9, 'z')\nrollback\nlosses\nexec INSERT INTO tc VALUES (2, 'b')\ncommit\n",
     "commit-made:INSERT INTO tc VALUES (9:1", "unit lost\nrollback ok\nlosses 1\nexec rows=1\nunit committed\ncommit ok\nlosses 1\n",
     "2"},
};
#undef OPENS_EMPTY

// A unit whose only write is made by a query (a data-modifying WITH, a
// function that writes), and whose COMMIT's answer is lost: told made, the
// row there once. The old session's mark is removed once read, the new
// session's at its close.
TEST_F(ZubLostCommit, AUnitWhoseOnlyWriteIsAQueryIsToldMade) {
    db().psql(kPutFunction);
    for (const QueryWriteCase& c : kQueryWrites) {
        SCOPED_TRACE(c.name);
        db().psql("DELETE FROM tc");
        const std::string marks = db().psql("SELECT count(*) FROM zub_commit_mark");
        const std::string out = run(std::string(c.unit) + "losses\n", c.moment);
        const std::size_t end = out.find("unit ");
        ASSERT_NE(end, std::string::npos) << out;
        EXPECT_EQ(out.substr(end), c.says) << out;
        EXPECT_EQ(db().psql("SELECT string_agg(k::text, ';' ORDER BY k) FROM tc"), c.rows);
        EXPECT_EQ(db().psql("SELECT count(*) FROM zub_commit_mark"), marks);
    }
}

// A made COMMIT while the server takes no new connection: the commit waits
// (the wait in the statement trace) and returns once the database answers.
TEST_F(ZubLostCommit, AMadeCommitWaitsForTheDatabaseToTell) {
    BackgroundProcess p;
    start(p,
          "exec INSERT INTO tc VALUES (1, 'a')\ntouch " + dir_.file("ready") + "\nwait " + dir_.file("go") +
              "\ncommit\n",
          "commit-made:INSERT INTO tc:1");
    ASSERT_TRUE(waitFor([&] { return ::access(dir_.file("ready").c_str(), F_OK) == 0; }, 30)) << p.err();
    db().psql("ALTER DATABASE " + db().name() + " CONNECTION LIMIT 0");
    writeFile(dir_.file("go"), "\n");
    EXPECT_TRUE(waitFor([&] { return trace().find("waiting for the database") != std::string::npos; }, 30))
        << p.err();
    EXPECT_EQ(p.out(), "exec rows=1\n");
    db().psql("ALTER DATABASE " + db().name() + " CONNECTION LIMIT -1");
    EXPECT_TRUE(waitFor([&] { return p.out().find("commit ok") != std::string::npos; }, 30)) << p.err();
    EXPECT_EQ(db().psql("SELECT k FROM tc"), "1");
}

// The descriptors of this process's sockets to a PostgreSQL server.
std::vector<int> serverSockets() {
    std::vector<int> fds;
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return fds;
    while (dirent* e = ::readdir(d)) {
        const int fd = std::atoi(e->d_name);
        sockaddr_un peer{};
        socklen_t len = sizeof peer;
        if (fd > 2 && ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0 &&
            peer.sun_family == AF_UNIX && std::string(peer.sun_path).find("/.s.PGSQL.") != std::string::npos)
            fds.push_back(fd);
    }
    ::closedir(d);
    return fds;
}

// The COMMIT of a row of tc waits for advisory lock 7.
const char* const kWaitsAtCommit =
    "CREATE FUNCTION tc_wait() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "PERFORM pg_advisory_xact_lock_shared(7); RETURN NULL; END $$;"
    "CREATE CONSTRAINT TRIGGER tc_wait AFTER INSERT ON tc DEFERRABLE INITIALLY DEFERRED "
    "FOR EACH ROW EXECUTE FUNCTION tc_wait()";

struct StayingCase {
    const char* name;
    bool endsByItself;  // the old session's COMMIT goes on once the wait is traced
};

// The program's connection is cut from its own side while the server still
// runs its COMMIT (held up by a trigger), so the old backend stays: the
// layer waits for it, traced once; when it ends by itself its COMMIT is
// made; when it stays past the bound the layer ends it (that session only)
// and reads the outcome.
TEST_F(ZubLostCommit, AnOldSessionThatStaysIsWaitedForThenEnded) {
    const StayingCase cases[] = {{"EndsByItself", true}, {"Stays", false}};
    db().psql(kWaitsAtCommit);
    // This case's one connection to the server is its own.
    conn_.reset();
    for (const StayingCase& c : cases) {
        SCOPED_TRACE(c.name);
        db().psql("DELETE FROM tc");
        ::unlink(dir_.file("trace").c_str());
        setenv("ZUB_SQL_TRACE", dir_.file("trace").c_str(), 1);
        zub::db::Connection zc(db().name(), kUser, kPassword);
        unsetenv("ZUB_SQL_TRACE");
        std::string told;
        zc.setUnitListener([&](bool committed) { told = committed ? "committed" : "lost"; });
        BackgroundProcess lock;
        ASSERT_TRUE(db().hold(lock, "SELECT pg_advisory_lock(7)", 120));
        zc.execute("INSERT INTO tc VALUES (1, 'a')");
        const auto count = [&](const std::string& text) {
            const std::string t = trace();
            int n = 0;
            for (std::size_t at = t.find(text); at != std::string::npos; at = t.find(text, at + 1)) ++n;
            return n;
        };
        std::thread cut([&] {
            if (!waitFor([&] { return db().lockWaiters() == 1; }, 30)) return;
            const std::vector<int> fds = serverSockets();
            if (fds.size() != 1) return;
            ::shutdown(fds[0], SHUT_RDWR);
            if (!c.endsByItself) return;
            if (waitFor([&] { return count("waiting for its session") == 1; }, 30)) db().endHolds(120);
        });
        const auto start = std::chrono::steady_clock::now();
        std::string outcome = "made";
        try {
            zc.commit();
        } catch (const zub::db::SQLException& e) {
            outcome = std::to_string(e.code()) + " " + e.sqlstate();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        cut.join();
        EXPECT_EQ(count("waiting for its session"), 1) << trace();
        if (c.endsByItself) {
            EXPECT_EQ(outcome, "made");
            EXPECT_EQ(told, "committed");
            EXPECT_EQ(zc.lossCount(), 0u);
            EXPECT_EQ(count("still ran after"), 0) << trace();
            EXPECT_EQ(db().psql("SELECT string_agg(k::text, ';') FROM tc"), "1");
        } else {
            EXPECT_EQ(outcome, std::to_string(zub::db::eErrConnectionLost) + " 08006");
            EXPECT_EQ(told, "lost");
            EXPECT_EQ(zc.lossCount(), 1u);
            EXPECT_EQ(count("still ran after"), 1) << trace();
            EXPECT_GE(took, zub::db::detail::kOldSessionWait);
            EXPECT_EQ(db().psql("SELECT count(*) FROM tc"), "0");
            // Only the old session was ended: the lock's holder sleeps on.
            EXPECT_EQ(db().psql("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                "AND query LIKE '%pg_sleep(120)%' AND pid <> pg_backend_pid()"),
                      "1");
            db().endHolds(120);
        }
        // The connection goes on on its new session.
        zc.execute("INSERT INTO tc VALUES (2, 'b')");
        zc.commit();
    }
}

// A row of tl waits for advisory lock 8 at its insert; tl_put(k) inserts
// one.
const char* const kWaitsAtInsert =
    "SET ROLE qors; CREATE TABLE tl (k integer);"
    "CREATE FUNCTION tl_wait() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "PERFORM pg_advisory_xact_lock_shared(8); RETURN NEW; END $$;"
    "CREATE TRIGGER tl_wait BEFORE INSERT ON tl FOR EACH ROW EXECUTE FUNCTION tl_wait();"
    "CREATE FUNCTION tl_put(n integer) RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
    "INSERT INTO tl VALUES (n); RETURN n; END $$";

// A statement outside a unit of work whose answer is lost (the program's
// side of the connection cut while the statement waits inside the server)
// is run again on a new connection only where its first run cannot have
// written or cannot commit: the writing WITH had opened a unit, which died
// with its session; the SELECT of a function that writes is refused at
// once, read-only. The row is never written twice, and the program's
// commit is the one that makes it.
TEST_F(ZubLostCommit, AStatementOutsideAUnitWhoseAnswerIsLostIsNeverWrittenTwice) {
    const struct {
        const char* sql;
        const char* outcome;  // "ran", or the error's SQLSTATE
        const char* rows;     // tl after the program's commit
    } cases[] = {
        {"WITH n AS (INSERT INTO tl VALUES (1) RETURNING k) SELECT k FROM n", "ran", "1"},
        {"SELECT tl_put(1) FROM DUAL", "25006", ""},
        // The control.
        {"INSERT INTO tl VALUES (1)", "ran", "1"},
    };
    db().psql(kWaitsAtInsert);
    // This case's one connection to the server is its own.
    conn_.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        db().psql("DELETE FROM tl");
        zub::db::Connection zc(db().name(), kUser, kPassword);
        BackgroundProcess lock;
        ASSERT_TRUE(db().hold(lock, "SELECT pg_advisory_lock(8)", 120));
        std::atomic<bool> done{false};
        std::thread cut([&] {
            // The first run waits at its insert: its answer is lost. The run
            // again waits beside the first, then both go on.
            if (!waitFor([&] { return done || db().lockWaiters() == 1; }, 30) || done) return;
            const std::vector<int> fds = serverSockets();
            if (fds.size() != 1) return;
            ::shutdown(fds[0], SHUT_RDWR);
            if (waitFor([&] { return done || db().lockWaiters() == 2; }, 30)) db().endHolds(120);
        });
        std::string outcome = "ran";
        try {
            zc.execute(c.sql);
        } catch (const zub::db::SQLException& e) {
            outcome = e.sqlstate();
        }
        done = true;
        cut.join();
        db().endHolds(120);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(zc.inTransaction(), outcome == "ran");
        // Run again on a new session where it ran, the loss costing nothing.
        EXPECT_EQ(zc.sessionNumber(), outcome == "ran" ? 2u : 1u);
        EXPECT_EQ(zc.lossCount(), 0u);
        zc.commit();
        // The first run's session is gone, and whatever it held with it.
        EXPECT_TRUE(waitFor([&] {
            return db().psql("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                             "AND usename = 'qors'") == "1";
        }, 30));
        EXPECT_EQ(db().psql("SELECT string_agg(k::text, ';') FROM tl"), c.rows);
    }
}

struct BrokenMarkCase {
    const char* name;
    const char* breaks;  // SQL that leaves the mark unreadable
    const char* mends;
};

// Where the database cannot tell whether a COMMIT whose answer was lost was
// made, the process ends as a kill at that moment would, with its own exit
// status, the reason on its standard error and in the trace, and nothing
// more of its script run.
TEST_F(ZubLostCommit, WhereTheDatabaseCannotTellTheProcessEndsAsAKillWould) {
    const BrokenMarkCase cases[] = {
        {"TheMarkTableMissing", "ALTER TABLE zub_commit_mark RENAME TO zub_commit_mark_away",
         "ALTER TABLE zub_commit_mark_away RENAME TO zub_commit_mark"},
        {"TheMarkTableUnreadable", "REVOKE ALL ON zub_commit_mark FROM qors", "GRANT ALL ON zub_commit_mark TO qors"},
    };
    for (const BrokenMarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        db().psql("DELETE FROM tc");
        for (const char* f : {"ready", "go", "trace"}) ::unlink(dir_.file(f).c_str());
        BackgroundProcess p;
        start(p,
              "listen\nexec INSERT INTO tc VALUES (1, 'a')\ntouch " + dir_.file("ready") + "\nwait " +
                  dir_.file("go") + "\ncommit\nlosses\n",
              "commit-made:INSERT INTO tc:1");
        ASSERT_TRUE(waitFor([&] { return ::access(dir_.file("ready").c_str(), F_OK) == 0; }, 30)) << p.err();
        db().psql("ALTER DATABASE " + db().name() + " CONNECTION LIMIT 0");
        writeFile(dir_.file("go"), "\n");
        ASSERT_TRUE(waitFor([&] { return trace().find("waiting for the database") != std::string::npos; }, 30))
            << p.err();
        db().psql(c.breaks);
        db().psql("ALTER DATABASE " + db().name() + " CONNECTION LIMIT -1");
        const vorn::test::ProcResult r = p.wait(60);
        EXPECT_EQ(r.exitCode, zub::db::detail::kCannotTellExitStatus) << r.err;
        EXPECT_EQ(r.out, "exec rows=1\n");
        EXPECT_NE(r.err.find("the database cannot tell whether it was made"), std::string::npos) << r.err;
        EXPECT_NE(trace().find("the database cannot tell whether it was made"), std::string::npos) << trace();
        db().psql(c.mends);
        EXPECT_EQ(db().psql("SELECT string_agg(k::text, ';') FROM tc"), "1");
    }
}

// What the layer says before it ends a process whose lost COMMIT the
// database cannot tell, in the trace and on standard error, and the error
// text it names a failed read by: the server's SQLSTATE and message, or
// libpq's own message when no result came.
TEST_F(ZubLostCommit, WhatTheLayerSaysWhenTheDatabaseCannotTell) {
    ::setenv("ZUB_SQL_TRACE", dir_.file("said").c_str(), 1);
    zub::db::detail::StatementTrace said;
    ::unsetenv("ZUB_SQL_TRACE");
    ASSERT_TRUE(said.enabled());
    testing::internal::CaptureStderr();
    zub::db::detail::CommitProof::sayCannotTell(said, "no mark to read");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line =
        "COMMIT -> connection lost; the database cannot tell whether it was made (no mark to read): the process ends";
    EXPECT_EQ(err, "zub: " + line + "\n");
    EXPECT_NE(vorn::test::readFile(dir_.file("said")).find(line + "\n"), std::string::npos);

    PGconn* pg = PQconnectdb(("dbname=" + db().name() + " user=" + kUser + " password=" + kPassword).c_str());
    ASSERT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
    PGresult* r = PQexec(pg, "SELECT 1/0");
    EXPECT_EQ(zub::db::detail::resultError(r, pg), "SQLSTATE 22012: ERROR:  division by zero");
    PQclear(r);
    PQfinish(pg);
    EXPECT_EQ(zub::db::detail::resultError(nullptr, nullptr), "connection pointer is NULL");
}

// A session's mark goes with its clean close; a connect removes the marks
// older than 7 days, passing over one that is locked without waiting for it.
TEST_F(ZubLostCommit, MarksAreRemovedByTheirOwnerAndAfterSevenDays) {
    conn_.reset();
    EXPECT_EQ(db().psql("SELECT count(*) FROM zub_commit_mark"), "0");
    db().psql("INSERT INTO zub_commit_mark VALUES (gen_random_uuid(), 1, now() - interval '8 days'), "
              "(gen_random_uuid(), 2, now() - interval '9 days'), (gen_random_uuid(), 3, now() - interval '6 days')");
    BackgroundProcess lock;
    ASSERT_TRUE(db().hold(lock, "SELECT 1 FROM zub_commit_mark WHERE unit = 2 FOR UPDATE", 120));
    {
        zub::db::Connection c(db().name(), kUser, kPassword);
        EXPECT_EQ(db().psql("SELECT string_agg(unit::text, ';' ORDER BY unit) FROM zub_commit_mark"), "2;3");
        c.execute("INSERT INTO tc VALUES (1, 'a')");
        c.commit();
        EXPECT_EQ(db().psql("SELECT count(*) FROM zub_commit_mark WHERE stamp > now() - interval '1 day'"), "1");
    }
    EXPECT_EQ(db().psql("SELECT string_agg(unit::text, ';' ORDER BY unit) FROM zub_commit_mark"), "2;3");
    db().endHolds(120);
}

// While the gate says no, statements and commits are refused as a lost
// connection (traced so), nothing reaches the server and no loss is
// counted; a rollback still ends the unit. Open again, the connection
// works as ever.
TEST_F(ZubLostCommit, AClosedGateRefusesEveryStatementButTheRollback) {
    const auto codeOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const zub::db::SQLException& e) {
            return std::to_string(e.code()) + " " + e.sqlstate();
        }
        return std::string("ran");
    };
    setenv("ZUB_SQL_TRACE", dir_.file("trace").c_str(), 1);
    zub::db::Connection c(db().name(), kUser, kPassword);
    unsetenv("ZUB_SQL_TRACE");
    bool open = true;
    c.setStatementGate([&] { return open; });
    c.execute("INSERT INTO tc VALUES (1, 'a')");
    open = false;
    const std::string refused = std::to_string(zub::db::eErrConnectionLost) + " 08006";
    EXPECT_EQ(codeOf([&] { c.execute("INSERT INTO tc VALUES (2, 'b')"); }), refused);
    EXPECT_EQ(codeOf([&] { c.execute("SELECT count(*) FROM tc"); }), refused);
    EXPECT_EQ(codeOf([&] { c.commit(); }), refused);
    EXPECT_EQ(codeOf([&] { c.execute("COMMIT"); }), refused);
    EXPECT_TRUE(c.inTransaction());
    EXPECT_EQ(c.lossCount(), 0u);
    EXPECT_NE(trace().find("INSERT INTO tc VALUES (2, 'b') -> refused"), std::string::npos) << trace();
    EXPECT_NE(trace().find("COMMIT -> refused"), std::string::npos) << trace();
    EXPECT_EQ(codeOf([&] { c.rollback(); }), "ran");
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(codeOf([&] { c.execute("ROLLBACK"); }), "ran");
    open = true;
    c.execute("INSERT INTO tc VALUES (3, 'c')");
    c.commit();
    EXPECT_EQ(db().psql("SELECT string_agg(k::text, ';') FROM tc"), "3");
    EXPECT_EQ(c.lossCount(), 0u);
}

} // namespace
