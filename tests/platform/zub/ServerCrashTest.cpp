// The database server crashed (pg_ctl stop -m immediate) under a program
// that works through zub, on a server of the case's own (PrivateServer.h):
// - a COMMIT in flight at the crash, held up by a deferred trigger that
//   waits for an advisory lock: its outcome is read from the unit's commit
//   mark, never from its transaction id, which the restarted server hands
//   out again when the unit's WAL was not flushed;
// - a statement or COMMIT sent to a server that went away while libpq still
//   said the connection was OK: a lost connection, never a client error;
// - a unit of work that writes nothing makes no WAL flush, the mark
//   notwithstanding.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

#include "PrivateServer.h"
#include "ZubTestDb.h"

using namespace zubtest;
using vorn::test::BackgroundProcess;
using vorn::test::waitFor;
using vorn::test::WorkDir;
using vorn::test::writeFile;

namespace {

class ZubOwnServer : public ::testing::Test {
protected:
    void SetUp() override {
        server_.psql("SET ROLE qors; CREATE TABLE tc (k integer PRIMARY KEY, v varchar(10)); "
                     "CREATE TABLE other (k integer); "
                     // The COMMIT of a row of tc waits for advisory lock 7.
                     "CREATE FUNCTION tc_wait() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "PERFORM pg_advisory_xact_lock_shared(7); RETURN NULL; END $$; "
                     "CREATE CONSTRAINT TRIGGER tc_wait AFTER INSERT ON tc DEFERRABLE INITIALLY DEFERRED "
                     "FOR EACH ROW EXECUTE FUNCTION tc_wait(); "
                     // A row of tw waits for advisory lock 8 at its insert.
                     "CREATE TABLE tw (k integer); "
                     "CREATE FUNCTION tw_wait() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "PERFORM pg_advisory_xact_lock_shared(8); RETURN NEW; END $$; "
                     "CREATE TRIGGER tw_wait BEFORE INSERT ON tw FOR EACH ROW EXECUTE FUNCTION tw_wait()");
    }
    // zub_probe on the server's database with `script`; the kill-point shim
    // preloaded when `moment` names one.
    void start(BackgroundProcess& p, const std::string& script, const std::string& moment = "") {
        writeFile(dir_.file("script"), script);
        vorn::test::Env env = server_.env();
        env["ZUB_SQL_TRACE"] = dir_.file("trace");
        if (!moment.empty()) {
            env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
            env["KILL_STOP_AT"] = moment;
        }
        p.start("zub_probe", {PrivateServer::kDb, kUser, kPassword, dir_.file("script")}, env);
    }
    bool waitForFile(const std::string& name) {
        return waitFor([&] { return ::access(dir_.file(name).c_str(), F_OK) == 0; }, 30);
    }
    bool traceHas(const std::string& text) {
        return vorn::test::readFile(dir_.file("trace")).find(text) != std::string::npos;
    }
    // Sessions of the application role that wait for an advisory lock.
    std::string lockWaiters() {
        return server_.psql("SELECT count(*) FROM pg_stat_activity WHERE usename = 'qors' AND wait_event = 'advisory'");
    }
    void crashAndRestart() {
        server_.crash();
        server_.start();
    }
    std::string rows(const std::string& table) {
        return server_.psql("SELECT string_agg(k::text, ';' ORDER BY k) FROM " + table);
    }

    PrivateServer server_;
    WorkDir dir_;
};

// Sends SIGSTOP or SIGCONT to the probe (its process group: the probe under
// its IPC namespace's unshare).
void signalProbe(BackgroundProcess& p, int sig) { ASSERT_EQ(::kill(-p.pid(), sig), 0); }

enum class Before { Nothing, OtherCommits };
enum class After { Nothing, OtherCommitsTheSameId };

struct InFlightCase {
    const char* name;
    Before before;  // between the COMMIT's wait and the crash
    After after;    // between the restart and the program's asking
};

const InFlightCase kInFlight[] = {
    // The unit's WAL unflushed: the restarted server hands its id out again,
    // to other work that commits. That id reads "committed"; the unit was
    // not made.
    {"TheIdUsedAgain", Before::Nothing, After::OtherCommitsTheSameId},
    // Another session's commit flushed the unit's WAL before the crash.
    {"TheWalFlushed", Before::OtherCommits, After::Nothing},
    // Nothing ran since the restart.
    {"NoOtherWork", Before::Nothing, After::Nothing},
};

// A COMMIT in flight at the crash is not made, whatever became of its
// transaction id, and the program is told so: the unit lost, a loss
// counted, no row.
TEST_F(ZubOwnServer, ACommitInFlightAtTheCrashIsToldNotMade) {
    for (const InFlightCase& c : kInFlight) {
        SCOPED_TRACE(c.name);
        server_.psql("DELETE FROM tc; DELETE FROM other");
        BackgroundProcess lock;
        ASSERT_TRUE(server_.hold(lock, "SELECT pg_advisory_lock(7)"));
        ::unlink(dir_.file("ready").c_str());
        ::unlink(dir_.file("go").c_str());
        BackgroundProcess p;
        start(p, "listen\ntouch " + dir_.file("ready") + "\nwait " + dir_.file("go") +
                     "\nexec INSERT INTO tc VALUES (1, 'a')\nquery SELECT pg_current_xact_id_if_assigned()\n"
                     "commit\nlosses\n");
        ASSERT_TRUE(waitForFile("ready")) << p.err();
        // The unit's WAL starts a segment of its own: far from the end of a
        // page, which the WAL writer would flush in the background.
        server_.psql("SELECT pg_switch_wal()");
        writeFile(dir_.file("go"), "\n");
        ASSERT_TRUE(waitFor([&] { return lockWaiters() == "1"; }, 30)) << p.err();
        const std::string out = p.out();
        ASSERT_EQ(out.rfind("exec rows=1\nrow ", 0), 0u) << out;
        const std::string xid = out.substr(16, out.find('\n', 16) - 16);
        // The program asks only once the case let the server run on.
        signalProbe(p, SIGSTOP);
        if (c.before == Before::OtherCommits) server_.psql("INSERT INTO other VALUES (1)");
        crashAndRestart();
        if (c.after == After::OtherCommitsTheSameId) {
            EXPECT_EQ(server_.psql("BEGIN; INSERT INTO other VALUES (2); SELECT pg_current_xact_id(); COMMIT"), xid)
                << "the restarted server did not hand the unit's id out again";
            EXPECT_EQ(server_.psql("SELECT pg_xact_status('" + xid + "')"), "committed");
        }
        signalProbe(p, SIGCONT);
        const vorn::test::ProcResult r = p.wait(60);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "exec rows=1\nrow " + xid + "\nunit lost\ncommit error 08006\nlosses 1\n");
        EXPECT_EQ(rows("tc"), "");
    }
}

// The control: a COMMIT the server made, whose answer was lost, and a crash
// before the program could ask: made.
TEST_F(ZubOwnServer, ACommitMadeBeforeTheCrashIsToldMade) {
    BackgroundProcess p;
    start(p,
          "listen\nexec INSERT INTO tc VALUES (1, 'a')\ntouch " + dir_.file("ready") + "\nwait " + dir_.file("go") +
              "\ncommit\nlosses\n",
          "commit-made:INSERT INTO tc:1");
    ASSERT_TRUE(waitForFile("ready")) << p.err();
    server_.psql(std::string("ALTER DATABASE ") + PrivateServer::kDb + " CONNECTION LIMIT 0");
    writeFile(dir_.file("go"), "\n");
    ASSERT_TRUE(waitFor([&] { return traceHas("waiting for the database"); }, 30)) << p.err();
    crashAndRestart();
    server_.psql(std::string("ALTER DATABASE ") + PrivateServer::kDb + " CONNECTION LIMIT -1");
    const vorn::test::ProcResult r = p.wait(60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "exec rows=1\nunit committed\ncommit ok\nlosses 0\n");
    EXPECT_EQ(rows("tc"), "1");
    EXPECT_TRUE(traceHas("COMMIT -> connection lost; the database made it"));
}

struct GoneCase {
    const char* name;
    const char* before;   // the script up to the crash
    bool inFlight;        // the crash comes while the last statement of `before` runs
    const char* after;    // the script from the crash on (WAIT: until the server is back)
    const char* says;     // the probe's lines from the crash on
};

const GoneCase kGone[] = {
    // Sent to a server gone since the program's last statement: libpq's
    // write fails, and it reads the server's last words before the end, so
    // it still says the connection is OK.
    {"TheNextStatementOfAUnit", "listen\nexec INSERT INTO tc VALUES (1, 'a')\n", false,
     "exec INSERT INTO tc VALUES (2, 'b')\nlosses\nrollback\nexec INSERT INTO tc VALUES (3, 'c')\ncommit\n",
     "exec error 08006\nlosses 1\nunit lost\nrollback ok\nexec rows=1\nunit committed\ncommit ok\n"},
    {"TheCommitOfAUnit", "listen\nexec INSERT INTO tc VALUES (1, 'a')\n", false,
     "commit\nlosses\nexec INSERT INTO tc VALUES (3, 'c')\ncommit\n",
     "unit lost\ncommit error 08006\nlosses 1\nexec rows=1\nunit committed\ncommit ok\n"},
    {"TheCommitAtAKeptPoint", "listen\nexec INSERT INTO tc VALUES (1, 'a')\nkeep\nexec INSERT INTO tc VALUES (2, 'b')\n",
     false, "rollback\nlosses\nexec INSERT INTO tc VALUES (3, 'c')\ncommit\n",
     "unit lost\nrollback ok\nlosses 1\nexec rows=1\nunit committed\ncommit ok\n"},
    // Outside a unit nothing was in flight: run again on a new session.
    {"AStatementOutsideAUnit", "listen\n", false, "exec INSERT INTO tc VALUES (3, 'c')\nlosses\nsession\ncommit\n",
     "exec rows=1\nlosses 0\nsession 2\nunit committed\ncommit ok\n"},
    // The statement ran when the server went.
    {"AStatementInFlight", "listen\nexec INSERT INTO tc VALUES (1, 'a')\nexec INSERT INTO tw VALUES (1)\n", true,
     "losses\nWAIT\nrollback\nexec INSERT INTO tc VALUES (3, 'c')\ncommit\n",
     "exec error 08006\nlosses 1\nunit lost\nrollback ok\nexec rows=1\nunit committed\ncommit ok\n"},
};

// A statement or COMMIT that fails because the server went away is a lost
// connection, whatever libpq's state reads: inside a unit the unit is cut
// off, counted and told lost; outside one the statement runs again.
TEST_F(ZubOwnServer, AStatementWhoseServerWentAwayIsALostConnection) {
    for (const GoneCase& c : kGone) {
        SCOPED_TRACE(c.name);
        server_.psql("DELETE FROM tc");
        ::unlink(dir_.file("ready").c_str());
        ::unlink(dir_.file("go").c_str());
        BackgroundProcess lock;
        if (c.inFlight) {
            ASSERT_TRUE(server_.hold(lock, "SELECT pg_advisory_lock(8)"));
        }
        BackgroundProcess p;
        const std::string wait = "wait " + dir_.file("go") + "\n";
        std::string after = c.after;
        if (after.find("WAIT\n") != std::string::npos) after.replace(after.find("WAIT\n"), 5, wait);
        start(p, c.before + (c.inFlight ? "" : "touch " + dir_.file("ready") + "\n" + wait) + after);
        if (c.inFlight) {
            ASSERT_TRUE(waitFor([&] { return lockWaiters() == "1"; }, 30)) << p.err();
        } else {
            ASSERT_TRUE(waitForFile("ready")) << p.err();
        }
        const std::string before = p.out();
        crashAndRestart();
        writeFile(dir_.file("go"), "\n");
        const vorn::test::ProcResult r = p.wait(60);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.substr(before.size()), c.says) << r.out;
        EXPECT_EQ(rows("tc"), "3");
    }
}

// The mark writes only once its unit has: units that write nothing write no
// WAL at all, so nothing of theirs is flushed, and leave no mark; units
// that write one row each make a flush each.
TEST_F(ZubOwnServer, AUnitThatWritesNothingMakesNoWalFlush) {
    // The WAL written and flushed so far, and the flushes made.
    const auto wal = [&] {
        return server_.psql("SELECT pg_current_wal_insert_lsn() || ' ' || pg_current_wal_flush_lsn()");
    };
    const auto syncs = [&] { return std::stol(server_.psql("SELECT wal_sync FROM pg_stat_wal")); };
    const auto run = [&](const std::string& unit) {
        std::string script;
        for (int i = 0; i < 20; ++i) script += unit + "commit\n";
        BackgroundProcess p;
        start(p, script);
        const vorn::test::ProcResult r = p.wait(60);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // A backend's counts reach pg_stat_wal when it ends at the latest.
        EXPECT_TRUE(waitFor([&] {
            return server_.psql("SELECT count(*) FROM pg_stat_activity WHERE usename = 'qors'") == "0";
        }, 30));
    };
    const std::string nothing = "exec UPDATE tc SET v = 'x' WHERE k < 0\nexec DELETE FROM tc WHERE k < 0\n";
    // A first run prunes what the set-up left dead in the pages it reads: a
    // prune writes WAL of its own ...
    run(nothing);
    // ... which the server flushes in the background.
    EXPECT_TRUE(waitFor([&] {
        return server_.psql("SELECT pg_current_wal_insert_lsn() = pg_current_wal_flush_lsn()") == "t";
    }, 30));
    const std::string before = wal();
    run(nothing);
    EXPECT_EQ(wal(), before);
    EXPECT_EQ(server_.psql("SELECT count(*) FROM zub_commit_mark"), "0");
    const long syncsBefore = syncs();
    run("exec INSERT INTO other VALUES (1)\n");
    EXPECT_GE(syncs() - syncsBefore, 20);
}

} // namespace
