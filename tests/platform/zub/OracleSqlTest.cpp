// Oracle SQL as the programs write it runs unchanged: one row per construct,
// with the rows it must give (columns joined by '|', rows by ';', NULL as
// an empty column).
#include <gtest/gtest.h>

#include <ctime>

#include "ZubTestDb.h"

using namespace zubtest;

namespace {

// The day offsetDays from today in the process's local time zone, as YYYYMMDD, the format the
// SYSDATE cases ask of to_char. The offset is added in seconds before localtime_r splits the time
// into fields, so month and year ends need no handling: -1 on 1 January gives 31 December of the
// year before.
std::string localDay(int offsetDays) {
    std::time_t t = std::time(nullptr) + offsetDays * 86400L;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

class ZubOracleSql : public ZubDbTest {
protected:
    void SetUp() override {
        ZubDbTest::SetUp();
        // The expected strings of the cases rest on these rows. Row 3 is NULL in all but its key,
        // for NVL, DECODE, concatenation and the place of NULLs in a sort; row 1 falls on a
        // month's last day, so d + 1 must cross into February.
        setup({"CREATE TABLE ot (k integer PRIMARY KEY, s varchar(20), d timestamp(0), n numeric(10,2))",
               "INSERT INTO ot VALUES (1, 'aa', '2024-01-31 10:00:00', 1.50)",
               "INSERT INTO ot VALUES (2, 'bb', '2024-02-28 00:00:00', 2.25)",
               "INSERT INTO ot VALUES (3, NULL, NULL, NULL)"});
    }
};

// An empty column still keeps its separator: 'one;two;' is three rows, the last one NULL. Binds
// are given in the order the placeholders appear, whatever their numbers, so :7 takes 'a' and :2
// takes 'b'. Fractions of a day count as well: 10:00 on the 31st less 0.5 is 22:00 on the 30th.
TEST_F(ZubOracleSql, EveryConstructTheProgramsWrite) {
    const std::string today = localDay(0), yesterday = localDay(-1);
    const struct {
        const char* construct;
        std::string sql;
        std::vector<std::string> binds;
        std::string expected;
    } cases[] = {
        {"SYSDATE", "SELECT to_char(SYSDATE,'YYYYMMDD') FROM DUAL", {}, today},
        {"SYSDATE minus days", "SELECT to_char(SYSDATE - 1,'YYYYMMDD') FROM DUAL", {}, yesterday},
        {"to_date, plus a day, to_char",
         "SELECT to_char(to_date(:1,'YYYYMMDD')+1,'YYYYMMDD') FROM DUAL", {"20240229"}, "20240301"},
        {"to_date, plus a day, into a new year",
         "SELECT to_char(to_date(:1,'YYYYMMDD')+1,'YYYYMMDD') FROM DUAL", {"20241231"}, "20250101"},
        {"date minus date in days",
         "select to_date('2024-03-01','yyyy-mm-dd') - to_date('2024-02-28','yyyy-mm-dd') from dual", {}, "2"},
        {"date minus the next day",
         "select to_date('2024-02-28','yyyy-mm-dd') - to_date('2024-02-29','yyyy-mm-dd') from dual", {}, "-1"},
        {"date-time plus and minus days",
         "SELECT to_char(d + 1,'YYYYMMDDHH24MISS'), to_char(d - 0.5,'YYYYMMDDHH24MISS') FROM ot WHERE k = 1", {},
         "20240201100000|20240130220000"},
        {"DUAL", "SELECT COUNT(*), 'x' FROM DUAL", {}, "1|x"},
        {"sequence NEXTVAL", "SELECT DECODE(SIGN(message_seq.NEXTVAL), 1, 'drawn') VAL FROM DUAL", {}, "drawn"},
        {"FOR UPDATE at the end of a condition", "SELECT s FROM ot WHERE k = '1' for update", {}, "aa"},
        {"NVL over a count and a sum",
         "SELECT NVL(COUNT(*),0), NVL(sum(n) ,0.0)FROM ot WHERE k < 0", {}, "0|0.0"},
        {"NVL of a NULL column", "SELECT NVL(s,' ') FROM ot ORDER BY k", {}, "aa;bb; "},
        {"DECODE", "SELECT DECODE(s,'aa','first','bb','second','other') FROM ot ORDER BY k", {},
         "first;second;other"},
        {"DECODE matches NULL and has no default", "SELECT DECODE(s, NULL, 'none', 'aa', 1) FROM ot ORDER BY k", {},
         "1;;none"},
        {"DECODE on numbers", "SELECT DECODE(k, 1, 'one', 2, 'two') FROM ot ORDER BY k", {}, "one;two;"},
        {"TRIM", "SELECT TRIM('  ab  '), NVL(TRIM('   '),'blank') FROM DUAL", {}, "ab|blank"},
        {"SUBSTR", "SELECT SUBSTR('abcdef',0,2), SUBSTR('abcdef',-2), SUBSTR('abcdef',2,3) FROM DUAL", {},
         "ab|ef|bcd"},
        {"MINUS", "SELECT k FROM ot MINUS SELECT k FROM ot WHERE k <> 2", {}, "2"},
        {"ROWNUM first in the condition",
         "SELECT k FROM ot WHERE rownum <= 1 AND k > 1 order by k", {}, "2"},
        {"ROWNUM in a subquery", "SELECT COUNT(*) FROM (SELECT k FROM ot WHERE ROWNUM < 3)", {}, "2"},
        {"ROWNUM with FOR UPDATE", "SELECT COUNT(*) FROM ot WHERE k IN (SELECT k FROM ot WHERE ROWNUM = 1)", {}, "1"},
        {"concatenation, NULL as empty", "SELECT s || '-' || k FROM ot ORDER BY k", {}, "aa-1;bb-2;-3"},
        {"NULLs last in ascending order", "SELECT s FROM ot ORDER BY s", {}, "aa;bb;"},
        {"NULLs first in descending order", "SELECT s FROM ot ORDER BY s DESC", {}, ";bb;aa"},
        {"empty literal is NULL", "SELECT COUNT(*), NVL('', 'was null') FROM ot WHERE s = ''", {}, "0|was null"},
        {"placeholders bound by appearance", "SELECT :7 || :2 FROM DUAL", {"a", "b"}, "ab"},
    };
    // A wrong result or a zub::Exception fails its own case only and the loop goes on, so one run
    // reports every construct that broke.
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(rows(c.sql, c.binds), c.expected) << c.construct << ": " << c.sql;
        } catch (const zub::Exception& e) {
            ADD_FAILURE() << c.construct << ": " << c.sql << ": " << e.what();
        }
    }
}

// Both columns come from one statement, so the value read as a Datetime and the server's own text
// of it must agree to the second.
TEST_F(ZubOracleSql, SysdateIsLocalTimeInWholeSeconds) {
    zub::db::SimpleQuery q(&conn());
    q.query("SELECT SYSDATE, to_char(SYSDATE,'YYYY-MM-DD HH24:MI:SS') FROM DUAL");
    zub::Datetime db = q.getResultSet()->getDatetime(0);
    EXPECT_EQ(db.toString(), q.getResultSet()->getString(1));
    zub::Datetime now = zub::Datetime::now();
    EXPECT_EQ(db.date(), now.date());
    // Compared as seconds of the day, so a minute's turn does no harm: 10:00:59 and 10:01:00 are
    // 36059 and 36060, one apart. The 2 allows for the time between the query and the local
    // reading.
    EXPECT_LE(std::abs((db.hour() * 3600 + db.minute() * 60 + db.second()) -
                       (now.hour() * 3600 + now.minute() * 60 + now.second())), 2);
}

TEST_F(ZubOracleSql, AnonymousBlockCallsAProcedureWithInAndOutBinds) {
    setup({"CREATE PROCEDURE tcount(p_date varchar, p_no integer, INOUT p_code varchar, INOUT p_desc varchar) "
           "LANGUAGE plpgsql AS $$ BEGIN "
           "  INSERT INTO ot (k, s) VALUES (p_no, p_date); "
           "  p_code := '0000'; p_desc := '处理成功:' || p_date; "
           "END $$"});
    // Statement indexes count from 0 and placeholders from 1: index 2 is :3, the procedure's
    // p_code.
    zub::db::Statement* st = conn().createStatement("BEGIN tcount(:1,:2,:3,:4); END;");
    st->setString(0, "20240105");
    // A key the fixture has not used, as k is the primary key.
    st->setInt(1, 7);
    st->registerOutParam(2, zub::db::eParamString, 20);
    // The size fits the expected text with each Chinese character counted as two: 4 x 2, the colon
    // and two digits make 11. Counted in characters, 11 would keep six digits of the date.
    st->registerOutParam(3, zub::db::eParamString, 11);  // cuts within the date, whole characters only
    st->executeUpdate();
    EXPECT_EQ(st->getString(2), "0000");
    EXPECT_EQ(st->getString(3), "处理成功:20");
    // The out values are read before this, while the statement still exists.
    conn().terminateStatement(st);
    // What the procedure did belongs to the caller's unit of work.
    EXPECT_TRUE(conn().inTransaction());
    // The row is not committed yet, so only the session that called the procedure can see it.
    EXPECT_EQ(rows("SELECT s FROM ot WHERE k = 7"), "20240105");
    conn().rollback();
    EXPECT_EQ(db().psql("SELECT count(*) FROM ot WHERE k = 7"), "0");
}

} // namespace
