// A COMMIT whose answer is lost with the connection, made by the server or
// not: the layer tells the program what the database says, never a guess.
// The commit's answer is lost by the kill-point shim preloaded into
// zub_probe ("commit-made": the server carries the COMMIT out, its answer
// is dropped and the socket shut), or the COMMIT is undone by the session's
// end at its commit (a deferred trigger that ends its own backend). And the
// statement gate: what it refuses never reaches the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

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
