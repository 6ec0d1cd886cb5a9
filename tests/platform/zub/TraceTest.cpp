// The statement trace named by ZUB_SQL_TRACE.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ZubTestDb.h"

using namespace zubtest;

namespace {

TEST(ZubTrace, StatementsWithValuesAndOutcomesPasswordsMasked) {
    vorn::test::WorkDir dir;
    vorn::test::TestDatabase db;
    const std::string path = dir.file("sql.trace");
    ::setenv("ZUB_SQL_TRACE", path.c_str(), 1);
    {
        // Lives in an inner scope, so the connection is closed before the trace is read back.
        zub::db::Connection conn(db.name(), kUser, kPassword);
        conn.execute("CREATE TABLE tt (k integer PRIMARY KEY, name varchar(20), passwd varchar(20))");
        zub::db::Statement* s = conn.createStatement("INSERT INTO tt (k, name, passwd) VALUES (:0, :1, :2)");
        s->setInt(0, 1);
        s->setString(1, "O'Neil");
        s->setString(2, "bind-secret");
        s->executeUpdate();
        conn.terminateStatement(s);
        conn.execute("UPDATE tt SET PASSWD = 'literal-secret', NAME = '' WHERE k = 1");
        // Breaks the primary key on purpose. Only this statement is undone, so the commit below
        // still succeeds.
        EXPECT_THROW(conn.execute("INSERT INTO tt (k) VALUES (1)"), zub::db::SQLException);
        conn.commit();
        conn.execute("DELETE FROM tt");
        conn.rollback();
        // A server notice goes to the trace, not to the program's stderr.
        conn.execute("CREATE PROCEDURE tnote() LANGUAGE plpgsql AS $$ BEGIN RAISE NOTICE 'note from the server'; END $$");
        ::testing::internal::CaptureStderr();
        // libpq prints notices to stderr unless a program takes them over, hence the capture
        // around this call.
        conn.execute("BEGIN tnote; END;");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    ::unsetenv("ZUB_SQL_TRACE");
    const std::string trace = vorn::test::readFile(path);
    // Bound values are shown under their index from 0, quoted as SQL literals: O'Neil has its
    // quote doubled.
    EXPECT_TRUE(vorn::test::fileHasLine(path, "INSERT INTO tt (k, name, passwd) VALUES (:0, :1, :2) "
                                              "[0='1', 1='O''Neil', 2=***] -> INSERT 0 1"))
        << trace;
    // The trace keeps the program's own text: NAME = '' stands here, though the server was sent
    // NULL.
    EXPECT_TRUE(vorn::test::fileHasLine(path, "UPDATE tt SET PASSWD = '***', NAME = '' WHERE k = 1 -> UPDATE 1"))
        << trace;
    EXPECT_TRUE(vorn::test::fileHasLine(path, "INSERT INTO tt (k) VALUES (1) -> error 23505: duplicate key"))
        << trace;
    EXPECT_TRUE(vorn::test::fileHasLine(path, "] COMMIT")) << trace;
    EXPECT_TRUE(vorn::test::fileHasLine(path, "] ROLLBACK")) << trace;
    EXPECT_TRUE(vorn::test::fileHasLine(path, "] NOTICE:  note from the server")) << trace;
    // Both passwords contain this word, so one search covers the bound and the literal one on
    // every line, errors included.
    EXPECT_EQ(trace.find("secret"), std::string::npos) << trace;
}

} // namespace
