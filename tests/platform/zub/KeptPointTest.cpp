// A kept commit point (the work before it committed by the next commit or
// rollback) and the listener told of every end of a unit of work: what
// another session sees, what the listener hears, through failed statements,
// failed commits and lost connections.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ZubTestDb.h"

using namespace zubtest;

namespace {

class ZubKeptPoint : public ZubDbTest {
protected:
    void SetUp() override {
        ZubDbTest::SetUp();
        // Unique only at commit, so that a duplicate fails the commit.
        setup({"CREATE TABLE tk (k integer, CONSTRAINT tk_once UNIQUE (k) DEFERRABLE INITIALLY DEFERRED)"});
    }
    // What another session sees of tk: "[1,2]".
    std::string seen() {
        return "[" + db().psql("SELECT coalesce(string_agg(k::text, ',' ORDER BY k), '') FROM tk") + "]";
    }
    // Ends the session of the test's connection from another one and waits
    // until it is gone.
    void endSession() {
        db().psql("SELECT pg_terminate_backend(" + rows("SELECT pg_backend_pid()") + ", 10000)");
    }
    // Runs the steps of `script` on the test's connection and returns what
    // happened, in order: the listener's calls ("T" committed, "F" not,
    // "L" lost with the connection),
    // "!" for a call that threw, and for "?" what another session sees.
    // Steps: In insert k = n, F a statement that fails, K keepCommitPoint,
    // C commit, R rollback, X the session ended by the server.
    std::string play(const std::string& script) {
        std::string out;
        conn().setUnitListener(
            [&](bool committed) { out += committed ? "T" : (conn().lastUnitLost() ? "L" : "F"); });
        std::istringstream steps(script);
        for (std::string step; steps >> step;) {
            try {
                switch (step[0]) {
                case 'I': conn().execute("INSERT INTO tk VALUES (" + step.substr(1) + ")"); break;
                case 'F': conn().execute("INSERT INTO tk VALUES (1 / 0)"); break;
                case 'K': conn().keepCommitPoint(); break;
                case 'C': conn().commit(); break;
                case 'R': conn().rollback(); break;
                case 'X': endSession(); break;
                case '?': out += seen(); break;
                default: ADD_FAILURE() << "unknown step " << step;
                }
            } catch (const zub::db::SQLException&) {
                out += "!";
            }
        }
        conn().setUnitListener(nullptr);
        return out;
    }
};

TEST_F(ZubKeptPoint, RollbackCommitsTheWorkBeforeTheLastKeptPoint) {
    const struct {
        const char* script;
        const char* happened;
    } cases[] = {
        // Kept work stays uncommitted until the unit ends.
        {"I1 K I2 ? R ?", "[]T[1]"},
        {"I1 K I2 K I3 R ?", "T[1,2]"},
        {"I1 K I2 K R ?", "T[1,2]"},  // nothing after the point: all of it
        {"I1 K I2 C ?", "T[1,2]"},
        {"I1 C I2 R ?", "TF[1]"},
        // No unit of work open: no call; a point outside one is nothing.
        {"C R K I1 R ?", "F[]"},
        // The point ends with its unit.
        {"I1 K R I2 R ?", "TF[1]"},
        {"I1 K C I2 R ?", "TF[1]"},
        // A failed statement is undone alone, the one that carried the
        // point as one after it; the point stays.
        {"I1 K F I2 R ?", "!T[1]"},
        {"I1 K I2 F I3 R ?", "!T[1]"},
        // A commit that fails (a duplicate found at commit), also the
        // commit of the kept part: nothing is committed, reported false;
        // rollback() does not throw.
        {"I1 I1 C ?", "F![]"},
        {"I1 I1 K R ?", "F[]"},
        {"I1 I1 K I2 R ?", "F[]"},
        {"I1 K I2 I2 R ?", "T[1]"},  // the duplicate lies after the point
        // A lost session loses the kept work too, whichever call finds it,
        // and the listener can tell the loss from a rollback.
        {"I1 K I2 X R ?", "L[]"},
        {"I1 K X I2 R ?", "!L[]"},
        {"I1 K X R ?", "L[]"},
        {"I1 X R ?", "L[]"},
        {"I1 X C R ?", "L![]"},  // the failed commit ended the unit: told once
        {"I1 X I2 C R ?", "!!L[]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(play(c.script), c.happened) << c.script;
        EXPECT_FALSE(conn().inTransaction()) << c.script;
        db().psql("TRUNCATE tk");
    }
    // Every case's connection goes on working.
    EXPECT_EQ(play("I5 K I6 R ?"), "T[5]");
}

// The listener may work on the connection; its own commits are not told to
// it again (no call chain), also after a commit that met a lost connection,
// where its statements run on a new one.
TEST_F(ZubKeptPoint, ListenerRunsStatementsOfItsOwn) {
    setup({"CREATE TABLE tlog (n serial, what varchar(1))"});
    conn().setUnitListener([&](bool committed) {
        conn().execute(std::string("INSERT INTO tlog (what) VALUES ('") + (committed ? "T" : "F") + "')");
        conn().commit();
    });
    conn().execute("INSERT INTO tk VALUES (1)");
    conn().commit();
    conn().execute("INSERT INTO tk VALUES (2)");
    conn().rollback();
    conn().execute("INSERT INTO tk VALUES (3)");
    conn().keepCommitPoint();
    conn().execute("INSERT INTO tk VALUES (4)");
    conn().rollback();
    conn().execute("INSERT INTO tk VALUES (5)");
    endSession();
    EXPECT_THROW(conn().commit(), zub::db::SQLException);
    EXPECT_FALSE(conn().inTransaction());
    conn().setUnitListener(nullptr);
    EXPECT_EQ(db().psql("SELECT string_agg(what, '' ORDER BY n) FROM tlog"), "TFTF");
    EXPECT_EQ(seen(), "[1,3]");
}

TEST_F(ZubKeptPoint, TraceShowsThePointAndItsCommit) {
    vorn::test::WorkDir dir;
    const std::string path = dir.file("sql.trace");
    ::setenv("ZUB_SQL_TRACE", path.c_str(), 1);
    {
        zub::db::Connection traced(db().name(), kUser, kPassword);
        ::unsetenv("ZUB_SQL_TRACE");
        traced.execute("INSERT INTO tk VALUES (1)");
        traced.keepCommitPoint();
        traced.execute("INSERT INTO tk VALUES (2)");
        traced.rollback();
        traced.execute("INSERT INTO tk VALUES (3)");
        traced.keepCommitPoint();
        traced.rollback();
    }
    ::unsetenv("ZUB_SQL_TRACE");
    const std::string trace = vorn::test::readFile(path);
    for (const char* line : {"] INSERT INTO tk VALUES (1) -> INSERT 0 1",
                             "] SAVEPOINT zub_kept; INSERT INTO tk VALUES (2) -> INSERT 0 1",
                             "] ROLLBACK TO SAVEPOINT zub_kept; COMMIT", "] COMMIT (rollback at the kept point)"})
        EXPECT_TRUE(vorn::test::fileHasLine(path, line)) << line << "\n" << trace;
    EXPECT_EQ(seen(), "[1,3]");
}

} // namespace
