// Units of work on one connection: Oracle's statement-level atomicity,
// sequences, cursors that outlive commits, a lost connection and its count,
// a statement that ends the unit itself, and a table changed under a
// prepared statement.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ZubTestDb.h"

using namespace zubtest;

namespace {

class ZubTransaction : public ZubDbTest {
protected:
    void SetUp() override {
        ZubDbTest::SetUp();
        setup({"CREATE TABLE tw (k integer PRIMARY KEY, v varchar(10))"});
    }
    bool fails(const std::string& sql) {
        return codeOf([&] { conn().execute(sql); }) != 0;
    }
    // The code of the SQLException that f throws; 0 when it throws none.
    static int codeOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const zub::db::SQLException& e) {
            return e.code();
        }
        return 0;
    }
    // Ends the session of the test's connection from another one and waits
    // until it is gone.
    void endSession() {
        db().psql("SELECT pg_terminate_backend(" + rows("SELECT pg_backend_pid()") + ", 10000)");
    }
    // While one lives, the server refuses the application role new
    // connections to the test database (the superuser's psql still gets in).
    class ConnectionsRefused {
    public:
        explicit ConnectionsRefused(const vorn::test::TestDatabase& db) : db_(db) { set("0"); }
        ~ConnectionsRefused() { set("-1"); }
        ConnectionsRefused(const ConnectionsRefused&) = delete;
        ConnectionsRefused& operator=(const ConnectionsRefused&) = delete;

    private:
        void set(const char* limit) { db_.psql("ALTER DATABASE " + db_.name() + " CONNECTION LIMIT " + limit); }
        const vorn::test::TestDatabase& db_;
    };
};

TEST_F(ZubTransaction, FailedStatementIsUndoneAloneAndTheUnitGoesOn) {
    conn().execute("INSERT INTO tw VALUES (1, 'a')");
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_TRUE(fails("INSERT INTO tw VALUES (1, 'dup')"));       // duplicate key
    EXPECT_TRUE(fails("UPDATE tw SET v = 'x' WHERE k = 1 / 0"));  // division by zero
    EXPECT_TRUE(fails("SELECT k FROM missing_table"));
    EXPECT_TRUE(conn().inTransaction());
    conn().execute("INSERT INTO tw VALUES (2, 'b')");
    conn().execute("UPDATE tw SET v = 'a2' WHERE k = 1");
    conn().commit();
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(db().psql("SELECT k, v FROM tw ORDER BY k"), "1|a2\n2|b");
}

TEST_F(ZubTransaction, FailingFirstStatementLeavesNothingOpen) {
    setup({"INSERT INTO tw VALUES (1, 'a')"});
    EXPECT_TRUE(fails("INSERT INTO tw VALUES (1, 'dup')"));
    EXPECT_FALSE(conn().inTransaction());
    conn().execute("INSERT INTO tw VALUES (2, 'b')");
    conn().rollback();
    EXPECT_EQ(db().psql("SELECT count(*) FROM tw"), "1");
}

TEST_F(ZubTransaction, NothingIsCommittedWithoutCommit) {
    conn().execute("INSERT INTO tw VALUES (1, 'a')");
    EXPECT_EQ(db().psql("SELECT count(*) FROM tw"), "0");
    conn().rollback();
    conn().execute("INSERT INTO tw VALUES (2, 'b')");
    conn_.reset();  // closed without commit
    EXPECT_EQ(db().psql("SELECT count(*) FROM tw"), "0");
}

TEST_F(ZubTransaction, PlainQueriesOpenNoUnitOfWorkButLockingOnesDo) {
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tw"), "0");
    EXPECT_FALSE(conn().inTransaction());
    // No lock is held after a plain query: another session may alter the table.
    db().psql("SET lock_timeout = '5s'; ALTER TABLE tw ADD COLUMN extra integer");
    rows("SELECT k FROM tw FOR UPDATE");
    EXPECT_TRUE(conn().inTransaction());
    conn().commit();
}

TEST_F(ZubTransaction, SequenceNeverHandsOutANumberTwice) {
    auto next = [&] { return std::stoi(rows("SELECT message_seq.NEXTVAL VAL FROM DUAL")); };
    int a = next();
    conn().execute("INSERT INTO tw VALUES (1, 'a')");
    int b = next();
    conn().rollback();
    int c = next();
    zub::db::Connection other(db().name(), kUser, kPassword);
    zub::db::SimpleQuery q(&other);
    q.query("SELECT message_seq.NEXTVAL FROM DUAL");
    int d = q.getResultSet()->getInt(0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
    // Outside a unit a draw opens none, and runs again after a lost session.
    EXPECT_FALSE(conn().inTransaction());
    endSession();
    EXPECT_LT(d, next());
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().lossCount(), 0u);
}

// Outside a unit of work a statement that may write is never committed
// without the program's commit: a query that writes by its text opens a
// unit, which rollback() undoes; one that calls a function that writes is
// refused by the server (the session reads only there: SQLSTATE 25006). A
// draw from a sequence still runs on its own and opens nothing.
TEST_F(ZubTransaction, AQueryThatMayWriteIsNeverCommittedWithoutTheProgram) {
    setup({"CREATE FUNCTION tw_put(n integer) RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
           "INSERT INTO tw VALUES (n, 'f'); RETURN n; END $$"});
    const struct {
        const char* sql;
        int code;
        bool opens;  // a unit of work
    } cases[] = {
        {"SELECT tw_put(1) FROM DUAL", 25006, false},
        {"WITH n AS (INSERT INTO tw VALUES (2, 'w') RETURNING k) SELECT k FROM n", 0, true},
        {"SELECT 3 k, 'i' v INTO tw2 FROM DUAL", 0, true},
        {"SELECT message_seq.NEXTVAL, tw_put(4) FROM DUAL", 0, true},
        // Controls.
        {"INSERT INTO tw VALUES (5, 'p')", 0, true},
        {"SELECT message_seq.NEXTVAL FROM DUAL", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeOf([&] { conn().execute(c.sql); }), c.code) << c.sql;
        EXPECT_EQ(conn().inTransaction(), c.opens) << c.sql;
        conn().rollback();
        EXPECT_EQ(db().psql("SELECT count(*) FROM tw"), "0") << c.sql;
        EXPECT_EQ(db().psql("SELECT to_regclass('tw2') IS NULL"), "t") << c.sql;
    }
    // Inside a unit the function writes, and commits with the unit.
    conn().execute("INSERT INTO tw VALUES (6, 'p')");
    EXPECT_EQ(rows("SELECT tw_put(7) FROM DUAL"), "7");
    conn().commit();
    EXPECT_EQ(db().psql("SELECT string_agg(k::text, ';' ORDER BY k) FROM tw"), "6;7");
}

TEST_F(ZubTransaction, WalkSurvivesCommitRollbackAndChangesToItsRows) {
    setup({"INSERT INTO tw VALUES (1, 'a')", "INSERT INTO tw VALUES (2, 'b')", "INSERT INTO tw VALUES (3, 'c')"});
    zub::db::Statement* walk = conn().createStatement("SELECT k, v FROM tw ORDER BY k FOR UPDATE");
    zub::db::ResultSet* rs = walk->executeQuery();
    std::string seen;
    while (rs->next()) {
        seen += rs->getString(1);
        conn().execute("DELETE FROM tw WHERE k = " + rs->getString(0));
        if (seen.size() == 1) conn().commit();
        if (seen.size() == 2) conn().rollback();
    }
    conn().terminateStatement(walk);
    conn().commit();
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(db().psql("SELECT k FROM tw ORDER BY k"), "2");
}

TEST_F(ZubTransaction, PreparedStatementsStayBoundedAndStatementsOutliveTheirCacheEntry) {
    zub::db::Statement* kept = conn().createStatement("SELECT v FROM tw WHERE k = :1");
    kept->setInt(0, 1);
    kept->executeQuery();
    kept->executeQuery();  // now prepared on the server
    for (int i = 0; i < 600; ++i) {
        const std::string sql = "SELECT " + std::to_string(i) + " FROM DUAL";
        rows(sql);
        rows(sql);
    }
    // The server holds no more prepared statements than the cache does.
    EXPECT_LE(std::stoi(rows("SELECT COUNT(*) FROM pg_prepared_statements")), 260);
    setup({"INSERT INTO tw VALUES (1, 'one')"});
    const auto keptAnswer = [&]() -> std::string {
        if (int code = codeOf([&] { kept->executeQuery(); })) return "error " + std::to_string(code);
        return kept->getResultSet()->next() ? kept->getResultSet()->getString(0) : "no row";
    };
    EXPECT_EQ(keptAnswer(), "one");
    EXPECT_EQ(keptAnswer(), "one");
    // Nor does it outlive the session it was last run in: a new session
    // holds none of the old one's prepared statements.
    endSession();
    EXPECT_EQ(keptAnswer(), "one");
    EXPECT_EQ(keptAnswer(), "one");
    EXPECT_EQ(conn().lossCount(), 0u);
    conn().terminateStatement(kept);
}

// A unit of work whose session ended is never committed, whichever call
// meets the loss first: not on the old session, nor by a statement or a
// COMMIT sent again on a new one.
TEST_F(ZubTransaction, LostConnectionNeverPassesForACommit) {
    const struct {
        const char* found;
        bool byStatement;
    } cases[] = {{"by a statement", true}, {"by the commit", false}};
    for (const auto& c : cases) {
        const unsigned long losses = conn().lossCount();
        conn().execute("INSERT INTO tw VALUES (1, 'a')");
        endSession();
        if (c.byStatement) {
            // Until the program rolls back, nothing runs.
            EXPECT_THROW(conn().execute("INSERT INTO tw VALUES (2, 'b')"), zub::db::SQLException) << c.found;
            EXPECT_THROW(conn().execute("INSERT INTO tw VALUES (3, 'c')"), zub::db::SQLException) << c.found;
        }
        EXPECT_THROW(conn().commit(), zub::db::SQLException) << c.found;
        conn().rollback();
        EXPECT_EQ(db().psql("SELECT count(*) FROM tw"), "0") << c.found;
        EXPECT_EQ(conn().lossCount(), losses + 1) << c.found;
    }
    conn().execute("INSERT INTO tw VALUES (4, 'd')");
    conn().commit();
    EXPECT_EQ(db().psql("SELECT k FROM tw"), "4");

    // Lost between units of work: the next statement reconnects and runs.
    endSession();
    EXPECT_EQ(rows("SELECT k FROM tw"), "4");
}

// Each loss of the connection counts once, whichever call finds it (a
// statement, a commit, a rollback) and whatever the caller made of the
// error; the errors of a loss are classified as such. A failure of the
// program's own counts nothing, even a unit of work it ended itself.
TEST_F(ZubTransaction, EachLostConnectionCountsOnce) {
    const zub::db::ErrorClassifier& classifier = *conn().getDriver();

    conn().execute("INSERT INTO tw VALUES (1, 'a')");
    const int dup = codeOf([&] { conn().execute("INSERT INTO tw VALUES (1, 'b')"); });
    EXPECT_TRUE(classifier.isDuplicateKey(dup));
    EXPECT_FALSE(classifier.isConnectionLost(dup));
    EXPECT_TRUE(fails("ABORT"));
    conn().rollback();
    EXPECT_EQ(conn().lossCount(), 0u);

    // Found by a statement of a unit of work, met again until the rollback.
    conn().execute("INSERT INTO tw VALUES (2, 'b')");
    endSession();
    EXPECT_TRUE(classifier.isConnectionLost(codeOf([&] { conn().execute("INSERT INTO tw VALUES (3, 'c')"); })));
    EXPECT_TRUE(classifier.isConnectionLost(codeOf([&] { conn().execute("INSERT INTO tw VALUES (4, 'd')"); })));
    EXPECT_TRUE(classifier.isConnectionLost(codeOf([&] { conn().commit(); })));
    conn().rollback();
    EXPECT_EQ(conn().lossCount(), 1u);

    // Found by the rollback itself; the next statement reconnects.
    conn().execute("INSERT INTO tw VALUES (5, 'e')");
    endSession();
    conn().rollback();
    EXPECT_EQ(conn().lossCount(), 2u);
    EXPECT_EQ(rows("SELECT count(*) FROM tw"), "0");

    // Found by a statement whose new connection is refused.
    {
        ConnectionsRefused refused(db());
        endSession();
        const int refusedCode = codeOf([&] { rows("SELECT count(*) FROM tw"); });
        EXPECT_EQ(refusedCode, zub::db::eErrNoConnection);
        EXPECT_TRUE(classifier.isConnectionLost(refusedCode));
        EXPECT_TRUE(classifier.isConnectionLost(codeOf([&] { rows("SELECT count(*) FROM tw"); })));
        EXPECT_EQ(conn().lossCount(), 3u);
    }
    EXPECT_EQ(rows("SELECT count(*) FROM tw"), "0");
    EXPECT_EQ(conn().lossCount(), 3u);

    for (const char* state : {"08000", "08001", "08006", "08P01"})
        EXPECT_TRUE(classifier.isConnectionLost(zub::db::sqlstateToCode(state))) << state;
    for (const char* state : {"23505", "57014", "40001"})
        EXPECT_FALSE(classifier.isConnectionLost(zub::db::sqlstateToCode(state))) << state;
}

// A session ended while no unit of work was open costs nothing: the next
// statement, a read or one that opens a unit of work, meets the loss and is
// run again on a new connection, and no loss is counted. Ended inside a unit
// of work, the unit's statements and commit fail as before until the
// rollback, and that loss counts. A run again that meets a loss too fails
// and counts it; it is not run a third time.
TEST_F(ZubTransaction, ALostConnectionBetweenUnitsIsRunAgainOnce) {
    setup({"INSERT INTO tw VALUES (1, 'a')"});
    const std::string firstPid = rows("SELECT pg_backend_pid()");

    endSession();
    EXPECT_EQ(rows("SELECT v FROM tw WHERE k = :1", {"1"}), "a");
    EXPECT_NE(rows("SELECT pg_backend_pid()"), firstPid);
    endSession();
    EXPECT_EQ(conn().execute("UPDATE tw SET v = 'b' WHERE k = 1"), 1);
    EXPECT_TRUE(conn().inTransaction());
    conn().commit();
    EXPECT_EQ(db().psql("SELECT v FROM tw"), "b");
    EXPECT_EQ(conn().lossCount(), 0u);

    // Inside a unit of work: the unit's error, as ever.
    conn().execute("INSERT INTO tw VALUES (2, 'c')");
    endSession();
    try {
        conn().execute("INSERT INTO tw VALUES (3, 'd')");
        ADD_FAILURE() << "a statement of a lost unit of work ran";
    } catch (const zub::db::SQLException& e) {
        EXPECT_EQ(e.code(), zub::db::eErrConnectionLost);
    }
    EXPECT_THROW(conn().commit(), zub::db::SQLException);
    conn().rollback();
    EXPECT_EQ(conn().lossCount(), 1u);
    EXPECT_EQ(db().psql("SELECT k FROM tw ORDER BY k"), "1");

    // tends() ends its own session on its first two runs: the statement's
    // run and its run again. The sequence counts the runs (a sequence is
    // never rolled back). A read outside a unit runs read-only, so tends()
    // is refused there at its first draw; a read that ends its session
    // every time counts its runs by the sessions it took.
    setup({"CREATE SEQUENCE truns",
           "CREATE FUNCTION tends() RETURNS bigint LANGUAGE plpgsql AS $$ "
           "DECLARE n bigint := nextval('truns'); BEGIN "
           "IF n <= 2 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
           "RETURN n; END $$"});
    const struct {
        const char* sql;
        int code;
        const char* runs;       // truns afterwards
        unsigned long losses;   // counted
        unsigned long sessions; // opened
    } cases[] = {
        {"INSERT INTO tw VALUES (tends() + 10, 'e')", zub::db::eErrConnectionLost, "2", 1, 1},
        {"SELECT pg_terminate_backend(pg_backend_pid()) FROM DUAL", zub::db::eErrConnectionLost, "0", 1, 1},
        {"SELECT tends() FROM DUAL", 25006, "0", 0, 0},
    };
    for (const auto& c : cases) {
        db().psql("ALTER SEQUENCE truns RESTART");
        const unsigned long losses = conn().lossCount();
        const unsigned long sessions = conn().sessionNumber();
        EXPECT_EQ(codeOf([&] { conn().execute(c.sql); }), c.code) << c.sql;
        EXPECT_EQ(db().psql("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM truns"), c.runs) << c.sql;
        EXPECT_EQ(conn().lossCount(), losses + c.losses) << c.sql;
        EXPECT_EQ(conn().sessionNumber(), sessions + c.sessions) << c.sql;
        EXPECT_FALSE(conn().inTransaction()) << c.sql;
        EXPECT_EQ(rows("SELECT k FROM tw ORDER BY k"), "1") << c.sql;
        EXPECT_EQ(conn().lossCount(), losses + c.losses) << c.sql;
    }
}

// A table changed under a statement prepared on the server ("cached plan
// must not change result type"): the statement is prepared afresh and runs,
// outside a unit of work as inside one, whose earlier work stays.
TEST_F(ZubTransaction, TableChangedUnderAPreparedStatementIsPreparedAfresh) {
    setup({"INSERT INTO tw VALUES (1, 'a')", "CREATE TABLE other (k integer)"});
    const std::string sql = "SELECT * FROM tw WHERE k = :1";
    EXPECT_EQ(rows(sql, {"1"}), "1|a");
    EXPECT_EQ(rows(sql, {"1"}), "1|a");  // now prepared on the server
    db().psql("SET lock_timeout = '5s'; ALTER TABLE tw ADD COLUMN extra integer DEFAULT 7");
    EXPECT_EQ(rows(sql, {"1"}), "1|a|7");
    EXPECT_FALSE(conn().inTransaction());

    EXPECT_EQ(rows(sql, {"1"}), "1|a|7");  // prepared again
    conn().execute("INSERT INTO other VALUES (1)");
    db().psql("SET lock_timeout = '5s'; ALTER TABLE tw DROP COLUMN extra");
    EXPECT_EQ(rows(sql, {"1"}), "1|a");
    EXPECT_TRUE(conn().inTransaction());
    conn().commit();
    EXPECT_EQ(db().psql("SELECT k FROM other"), "1");
}

// A statement that ends the unit of work itself cannot be undone alone: the
// unit of work is lost, nothing runs and no commit claims success until the
// program rolls back. The session itself is sound, so the rollback keeps it.
TEST_F(ZubTransaction, StatementThatEndsTheUnitOfWorkLosesIt) {
    const zub::db::ErrorClassifier& classifier = *conn().getDriver();
    const std::string pid = rows("SELECT pg_backend_pid()");
    conn().execute("INSERT INTO tw VALUES (1, 'a')");
    EXPECT_TRUE(fails("ABORT"));
    EXPECT_FALSE(conn().inTransaction());
    // Nothing was lost with the connection: its own code, no loss counted.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { conn().execute("INSERT INTO tw VALUES (2, 'b')"); }, [&] { conn().commit(); }}) {
        try {
            call();
            ADD_FAILURE() << "a call of an ended unit of work succeeded";
        } catch (const zub::db::SQLException& e) {
            EXPECT_EQ(e.code(), zub::db::eErrUnitOfWorkEnded);
            EXPECT_FALSE(classifier.isConnectionLost(e.code()));
        }
    }
    EXPECT_EQ(conn().lossCount(), 0u);
    // The session is alive: the rollback ends the unit of work on it, even
    // while the server would refuse a new one.
    {
        ConnectionsRefused refused(db());
        EXPECT_EQ(codeOf([&] { conn().rollback(); }), 0);
        EXPECT_EQ(codeOf([&] { conn().execute("INSERT INTO tw VALUES (3, 'c')"); }), 0);
        EXPECT_EQ(codeOf([&] { conn().commit(); }), 0);
        std::string samePid;
        EXPECT_EQ(codeOf([&] { samePid = rows("SELECT pg_backend_pid()"); }), 0);
        EXPECT_EQ(samePid, pid);
    }
    EXPECT_EQ(db().psql("SELECT k FROM tw"), "3");
    EXPECT_EQ(conn().lossCount(), 0u);
}

} // namespace
