// What the other tables add to the pattern: key order against setPrimaryKey,
// defaults, the table without a key, the bank password setting.
#include <cstdlib>
#include <functional>

#include "ACTINQINFO.h"
#include "AUTOREPLY_SET.h"
#include "BNKINFO.h"
#include "EntityTest.h"
#include "MESSAGE_RECORD.h"
#include "SYSLOG.h"

namespace {

using entity_test::DbTest;
using entity_test::Traced;

// An empty trace gives an empty Traced instead of calling back() on an empty vector, so a
// statement that was never sent shows up as a failed comparison.
Traced lastStatement(const std::vector<Traced>& t) { return t.empty() ? Traced{} : t.back(); }

// setPrimaryKey takes SNODENO, SNDEQ, WRKDATE, while the table begins with WRKDATE. Three
// different values show that each argument reaches its own column.
TEST_F(DbTest, ActinqinfoKeyOrderAndDefault) {
    CACTINQINFO row;
    row.setPrimaryKey("b", "s", "d");
    EXPECT_EQ(row.m_SNODENO.val(), "b");
    EXPECT_EQ(row.m_SNDEQ.val(), "s");
    EXPECT_EQ(row.m_WRKDATE.val(), "d");

    struct Case {
        const char* what;
        std::function<void(CACTINQINFO&)> fill;
        std::string values;
        std::string binds;
    };
    const std::string head = "INSERT INTO ACTINQINFO (WRKDATE, SNODENO, SNDEQ, BANKCODE, ACCOUNT, PROCSTATE) VALUES (";
    // A placeholder carries the column's position in the table. A column left unset is written as
    // NULL in the text and takes no bind, and PROCSTATE left unset is written as its default
    // literal. Setting PROCSTATE turns that literal into :5.
    const std::vector<Case> cases = {
        {"key only: NULLs and the literal '1'", [](CACTINQINFO&) {}, ":0, :1, :2, NULL, NULL, '1')",
         "0='20240102', 1='B1', 2='S1'"},
        {"key, bank and account: five binds",
         [](CACTINQINFO& r) {
             r.m_BANKCODE = "10310000000002";
             r.m_ACCOUNT = "6222";
         },
         ":0, :1, :2, :3, :4, '1')", "0='20240102', 1='B1', 2='S2', 3='10310000000002', 4='6222'"},
        {"PROCSTATE set: six binds",
         [](CACTINQINFO& r) {
             r.m_BANKCODE = "10310000000002";
             r.m_ACCOUNT = "6222";
             r.m_PROCSTATE = "0";
         },
         ":0, :1, :2, :3, :4, :5)", "0='20240102', 1='B1', 2='S3', 3='10310000000002', 4='6222', 5='0'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CACTINQINFO r;
        // The counter gives S1, S2 and S3, so the three rows do not collide and each matches the
        // SNDEQ in its case's expected binds.
        r.setPrimaryKey("B1", "S" + std::to_string(++n), "20240102");
        c.fill(r);
        clearTrace();
        ASSERT_EQ(r.insert(), zub::eSQLRtnOK);
        EXPECT_EQ(lastStatement(trace()).sql, head + c.values);
        EXPECT_EQ(lastStatement(trace()).binds, c.binds);
    }
    // psql works in a session of its own, which sees the rows only once they are committed.
    conn->commit();
    EXPECT_EQ(db.psql("SELECT sndeq || ':' || procstate FROM actinqinfo ORDER BY sndeq"), "S1:1\nS2:1\nS3:0");

    // findByPK and deleteByPK test the key in table order: d, b, s.
    CACTINQINFO find;
    find.setPrimaryKey("B1", "S3", "20240102");
    clearTrace();
    ASSERT_EQ(find.findByPK(), zub::eSQLRtnOK);
    // The WHERE placeholders count from 1 but the traced binds count from 0, so :1 is traced as
    // 0=.
    EXPECT_EQ(lastStatement(trace()).sql,
              "SELECT WRKDATE, SNODENO, SNDEQ, BANKCODE, ACCOUNT, PROCSTATE FROM ACTINQINFO "
              "WHERE WRKDATE=:1 AND SNODENO=:2 AND SNDEQ=:3");
    EXPECT_EQ(lastStatement(trace()).binds, "0='20240102', 1='B1', 2='S3'");
    EXPECT_EQ(find.m_PROCSTATE.val(), "0");

    find.m_PROCSTATE = "0002";
    clearTrace();
    ASSERT_EQ(find.updateByPK(), zub::eSQLRtnOK);
    // The key columns are not in the SET list; they come after it and the numbering runs on, here
    // 1 to 3 for the values and 4 to 6 for the key. BANKCODE and ACCOUNT are written again
    // although only PROCSTATE was changed.
    EXPECT_EQ(lastStatement(trace()).sql,
              "UPDATE ACTINQINFO SET  BANKCODE=:1, ACCOUNT=:2, PROCSTATE=:3 "
              "WHERE WRKDATE=:4 AND SNODENO=:5 AND SNDEQ=:6");

    // A second inquiry with the same key: 2, the first row unchanged.
    CACTINQINFO dup;
    dup.setPrimaryKey("B1", "S1", "20240102");
    // Differs from the stored '1', so an insert that overwrote the first row would show in the
    // last check.
    dup.m_PROCSTATE = "2";
    EXPECT_EQ(dup.insert(), zub::eSQLRtnDuplicate);
    conn->commit();
    EXPECT_EQ(db.psql("SELECT procstate FROM actinqinfo WHERE sndeq='S1'"), "1");
}

// The setter takes WRKDATE before RSFLAG, the table has them the other way round. The statements
// follow the table: bind 2 is '1' and bind 3 is '20240102'.
TEST_F(DbTest, MessageRecordKeyOrderAndSysdateDefault) {
    CMESSAGE_RECORD row;
    EXPECT_TRUE(row.m_PDTIME.getIsDefault());
    // This default is an expression, not a quoted literal. It goes into the statement text as it
    // stands, so the database works out the time, not the program.
    EXPECT_EQ(row.m_PDTIME.getDefault(), "SYSDATE");
    row.setPrimaryKey("SEND", "SEQ", "20240102", "1");
    EXPECT_EQ(row.m_WRKDATE.val(), "20240102");
    EXPECT_EQ(row.m_RSFLAG.val(), "1");
    row.m_QORCODE = "001";
    clearTrace();
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);
    EXPECT_EQ(lastStatement(trace()).sql,
              "INSERT INTO MESSAGE_RECORD (SENDSAPBANK, SEQNO, RSFLAG, WRKDATE, QORCODE, RECVSAPBANK, MSGCONTENT, "
              "PDTIME) VALUES (:0, :1, :2, :3, :4, NULL, NULL, SYSDATE)");
    EXPECT_EQ(lastStatement(trace()).binds, "0='SEND', 1='SEQ', 2='1', 3='20240102', 4='001'");
    // After the commit the stored time is compared with a tolerance of a minute, since the clock
    // moves on between insert and check.
    conn->commit();
    // SYSDATE: the database's current date and time.
    EXPECT_EQ(db.psql("SELECT abs(extract(epoch FROM (pdtime - localtimestamp(0)))) < 60 FROM message_record"), "t");

    clearTrace();
    ASSERT_EQ(row.deleteByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(lastStatement(trace()).sql,
              "DELETE FROM MESSAGE_RECORD WHERE SENDSAPBANK=:1 AND SEQNO=:2 AND RSFLAG=:3 AND WRKDATE=:4");
    EXPECT_EQ(lastStatement(trace()).binds, "0='SEND', 1='SEQ', 2='1', 3='20240102'");
    EXPECT_EQ(row.affactedRows(), 1);
}

TEST_F(DbTest, AutoreplyTexts) {
    CAUTOREPLY_SET row;
    row.setPrimaryKey("999");
    clearTrace();
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);
    EXPECT_EQ(lastStatement(trace()).sql,
              "INSERT INTO AUTOREPLY_SET (TRANSCODE, REPLYFLAG, RETURNCODE, RETURNINFO) VALUES (:0, NULL, NULL, NULL)");
    EXPECT_EQ(lastStatement(trace()).binds, "0='999'");

    row.m_REPLYFLAG = "Y";
    clearTrace();
    ASSERT_EQ(row.updateByPK(), zub::eSQLRtnOK);
    // A column written as NULL still uses up its number: RETURNCODE and RETURNINFO would be :2 and
    // :3, so the key is :4. The trace counts only the values really bound, which makes the key
    // number 1 there.
    EXPECT_EQ(lastStatement(trace()).sql,
              "UPDATE AUTOREPLY_SET SET  REPLYFLAG=:1, RETURNCODE=NULL, RETURNINFO=NULL WHERE TRANSCODE=:4");
    EXPECT_EQ(lastStatement(trace()).binds, "0='Y', 1='999'");

    CAUTOREPLY_SET seeded;
    // This row is not inserted here; the test needs it in the database beforehand.
    seeded.setPrimaryKey("001");
    ASSERT_EQ(seeded.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(seeded.m_REPLYFLAG.val(), "Y");
    EXPECT_EQ(seeded.m_RETURNCODE.val(), "0000");

    CAUTOREPLY_SET missing;
    missing.setPrimaryKey("555");
    EXPECT_EQ(missing.findByPK(), zub::eSQLRtnNotFound);
    EXPECT_STREQ(missing.dbError().what(), "No result found.");
}

// Without a primary key a table can still be inserted into and walked, but every operation by key
// must fail before it reaches the database.
TEST_F(DbTest, SyslogHasNoKey) {
    CSYSLOG row;
    row.m_WRKDATE = "20240102";
    row.m_LOGNOTE = "note";
    clearTrace();
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);
    EXPECT_EQ(lastStatement(trace()).sql,
              "INSERT INTO SYSLOG (WRKDATE, PRONAME, LOGCODE, LOGTYPE, LOGNOTE, READFLAG, RECDTIME) "
              "VALUES (:0, NULL, NULL, NULL, :4, NULL, NULL)");
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);  // two equal rows are both kept

    // The walk stands on the first of at least two matching rows. A further row is therefore
    // waiting, and the failing fetchNext below can only mean that findByPK closed the walk.
    ASSERT_EQ(row.startQuery("WRKDATE='20240102'"), zub::eSQLRtnOK);
    // Cleared after the walk's own SELECT, so that the empty trace checked further down speaks for
    // the key operations alone.
    clearTrace();
    EXPECT_EQ(row.findByPK(), zub::eSQLRtnFail);
    EXPECT_STREQ(row.dbError().what(), "No primary key found!");
    EXPECT_EQ(row.dbError().sqlcode(), -1);
    EXPECT_FALSE(row.fetchNext());  // the walk was ended

    // A marker error shows who writes the error: deleteByPK fails but leaves it in place, while
    // updateByPK and updateByPKex replace it with their own text. It is set again before
    // updateByPKex because updateByPK has overwritten it.
    row.setDbError(7, "kept");
    EXPECT_EQ(row.deleteByPK(), zub::eSQLRtnFail);
    EXPECT_STREQ(row.dbError().what(), "kept");
    EXPECT_EQ(row.updateByPK(), zub::eSQLRtnFail);
    EXPECT_STREQ(row.dbError().what(), "No primary key found!");
    row.setDbError(7, "kept");
    EXPECT_EQ(row.updateByPKex("1=1"), zub::eSQLRtnFail);
    EXPECT_STREQ(row.dbError().what(), "No primary key found!");
    EXPECT_TRUE(trace().empty());  // no SQL for any key operation
    conn->commit();
    EXPECT_EQ(db.psql("SELECT count(*) FROM syslog WHERE lognote='note'"), "2");
}

class BankTest : public DbTest {
protected:
    // TearDown runs even when an ASSERT has ended the test early, so the setting cannot leak into
    // a later test that expects the built-in default.
    void TearDown() override {
        unsetenv("QORS_DEFAULT_BNKPASSWD");
        DbTest::TearDown();
    }
};

TEST_F(BankTest, FreshRowHasThreeDefaultsAndTheBuiltInPassword) {
    CBNKINFO row;
    EXPECT_EQ(row.m_PASSWD.getDefault(), "'12345678'");
    EXPECT_EQ(row.m_JOINDSFSYS.getDefault(), "'0'");
    EXPECT_EQ(row.m_MACTYPE.getDefault(), "'1'");
    int nulls = 0;
    // The table has 29 columns. The three with defaults do not count as null, which leaves 26, the
    // key among them because it is set only afterwards.
    for (const entity::Column& c : CBNKINFO::table().columns()) nulls += c.value(row).isNull() ? 1 : 0;
    EXPECT_EQ(nulls, 26);

    row.setPrimaryKey("20000000000001");
    clearTrace();
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);
    const Traced t = lastStatement(trace());
    EXPECT_EQ(t.binds, "0='20000000000001'");
    // The trace shows the password default as '***', while the query below proves that the
    // database received the real value. Comparing from VALUES on leaves the column list out.
    EXPECT_EQ(t.sql.substr(t.sql.find("VALUES")),
              "VALUES (:0, NULL, NULL, NULL, NULL, '***', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
              "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0', '1', NULL, NULL, NULL, NULL)");
    conn->commit();
    EXPECT_EQ(db.psql("SELECT passwd, joindsfsys, mactype, bnkname IS NULL FROM bnkinfo WHERE bnkno='20000000000001'"),
              "12345678|0|1|t");
}

TEST_F(BankTest, DefaultPasswordIsASettingAndNeverTracedInClear) {
    // Set before the row is built, so the default is sure to be taken from it.
    setenv("QORS_DEFAULT_BNKPASSWD", "87654321", 1);
    CBNKINFO row;
    EXPECT_EQ(row.m_PASSWD.getDefault(), "'87654321'");
    row.setPrimaryKey("20000000000002");
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);

    // The login rewrite: a new password is bound, masked in the trace too.
    CBNKINFO login;
    login.setPrimaryKey("20000000000002");
    ASSERT_EQ(login.findByPK(), zub::eSQLRtnOK);
    login.m_PASSWD = "11223344";
    login.m_LOGINSTATUS = "00";
    ASSERT_EQ(login.updateByPK(), zub::eSQLRtnOK);
    conn->commit();
    EXPECT_EQ(db.psql("SELECT passwd || loginstatus FROM bnkinfo WHERE bnkno='20000000000002'"), "1122334400");
    // The trace is not cleared in this test, because the search has to cover the insert, the read
    // and the rewrite together. Finding the mask also proves that statements were traced; on an
    // empty trace the two searches for passwords would pass for nothing.
    const std::string traced = traceText();
    EXPECT_EQ(traced.find("87654321"), std::string::npos);
    EXPECT_EQ(traced.find("11223344"), std::string::npos);
    EXPECT_NE(traced.find("***"), std::string::npos);
}

TEST_F(BankTest, RewriteKeepsEveryColumnAsRead) {
    // Gives the number and time columns real values, so the rewrite has to carry those types
    // through unchanged as well as text.
    db.psql("UPDATE bnkinfo SET mainindex = 3, backupindex = 4, pdtime = '2023-05-06 07:08:09', loginstatus = '01' "
            "WHERE bnkno = '10310000000002'");
    CBNKINFO row;
    row.setPrimaryKey("10310000000002");
    ASSERT_EQ(row.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(row.m_MAININDEX.val(), 3);
    EXPECT_EQ(row.m_BACKUPINDEX.val(), 4);
    EXPECT_EQ(row.m_PDTIME.val(), zub::Datetime(2023, 5, 6, 7, 8, 9));
    EXPECT_EQ(row.m_EMAILADDR.val(), "");  // read from NULL, written back as NULL
    // the stored value (the seeded digest) replaced the default
    EXPECT_EQ(row.m_PASSWD.val(), "$pbkdf2-sha256$100000$spUV0NJ2e51ztdR3QcUuSA$M2g4GKOqvarXFSECV4S/aD30305RQbzJsWRVGL9fc20");

    // The row as text keeps NULL and the empty string apart: PostgreSQL prints nothing for the
    // first and a pair of quotes for the second. An EMAILADDR written back as '' would therefore
    // differ.
    const std::string before = db.psql("SELECT bnkinfo::text FROM bnkinfo WHERE bnkno = '10310000000002'");
    row.m_LOGINSTATUS = "00";
    clearTrace();
    ASSERT_EQ(row.updateByPK(), zub::eSQLRtnOK);
    const Traced t = lastStatement(trace());
    // rfind with position 0 is a test for the beginning of the text. With the ending checked next,
    // it shows 28 columns in SET and the key as number 29, so the whole row is written.
    EXPECT_EQ(t.sql.rfind("UPDATE BNKINFO SET  MANGBNKNO=:1, EXCHGNO=:2, BNKNAME=:3, ", 0), 0u);
    EXPECT_NE(t.sql.find(", PDTIME=:28 WHERE BNKNO=:29"), std::string::npos);
    conn->commit();
    std::string after = db.psql("SELECT bnkinfo::text FROM bnkinfo WHERE bnkno = '10310000000002'");
    // The first ",01," is taken to be LOGINSTATUS, so no column before it may hold 01 in this row.
    // The replacement has the same length, and everything else must match exactly.
    const size_t at = before.find(",01,");
    ASSERT_NE(at, std::string::npos);
    std::string expected = before;
    expected.replace(at, 4, ",00,");
    EXPECT_EQ(after, expected);
}

} // namespace
