// The zub API against a real database: the process connection, statements
// and result sets, errors and their classing, GBK text, NULLs and the entity
// base.
#include <gtest/gtest.h>

#include "ZubTestDb.h"

using namespace zubtest;
using zub::db::ResultSet;
using zub::db::Statement;

namespace {

// Exercises the API on two kinds of connection: conn(), which the fixture supplies, and the
// process-wide one that GlobalData::dbConn opens and hands out again. Tests write through zub and
// often read back with psql, a separate session, so work must be committed before psql can see it.
class ZubApi : public ZubDbTest {};

TEST_F(ZubApi, ProcessConnectionStatementsAndResults) {
    zub::db::Connection* c = zub::GlobalData::dbConn(db().name(), kUser, kPassword);
    ASSERT_NE(c, nullptr) << zub::GlobalData::lastConnectError();
    // Empty arguments ask for the connection already open; repeating the same arguments also
    // yields the same object and not a second session.
    EXPECT_EQ(zub::GlobalData::dbConn("", "", ""), c);
    EXPECT_EQ(zub::GlobalData::dbConn(db().name(), kUser, kPassword), c);

    c->execute("CREATE TABLE tp (k integer PRIMARY KEY, a varchar(10), b integer, m double precision)");
    // Binds go by position from 0 in order of appearance, whatever the
    // placeholder numbers say.
    Statement* ins = c->createStatement("INSERT INTO tp (k, a, b, m) VALUES (:1, :5, :2, :9)");
    ins->setInt(0, 1);
    // Position 1 is the placeholder written :5, because it appears second in the text.
    ins->setString(1, "one");
    ins->setInt(2, 10);
    ins->setDouble(3, 12.5);
    EXPECT_EQ(ins->executeUpdate(), 1);
    ins->setInt(0, 2);
    ins->setString(1, "two");
    ins->setInt(2, 20);
    ins->setDouble(3, 0.25);
    EXPECT_EQ(ins->executeUpdate(), 1);  // run again: prepared on the server now
    c->terminateStatement(ins);
    c->terminateStatement(nullptr);
    // Commits the two rows so that the rollback after the UPDATE below takes back that update and
    // nothing else.
    c->commit();

    Statement* sel = c->prepare("SELECT k, a, b, m FROM tp WHERE b >= :x ORDER BY k");
    sel->setInt(0, 10);
    ResultSet* rs = sel->executeQuery();
    EXPECT_EQ(sel->getResultSet(), rs);
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getInt(0), 1);
    EXPECT_EQ(rs->getString(1), "one");
    EXPECT_DOUBLE_EQ(rs->getDouble(3), 12.5);
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(1), "two");
    EXPECT_FALSE(rs->next());
    // Asking again past the end must stay false and not throw.
    EXPECT_FALSE(rs->next());
    c->releaseStatement(sel);

    Statement* upd = c->createStatement("UPDATE tp SET b = b + 1");
    EXPECT_EQ(upd->executeUpdate(), 2);
    EXPECT_EQ(upd->getCommandStatus(), "UPDATE 2");
    c->terminate(upd);
    c->rollback();

    zub::db::SimpleQuery q(c);
    q.query("SELECT SUM(b) FROM tp");
    // Read without calling next(): the query already stands on its first row. The sum is 10 + 20 =
    // 30; had the rollback not undone the update, it would be 32.
    EXPECT_EQ(q.getResultSet()->getInt(0), 30);
    // A query without rows does not throw by itself; the error comes from reading a column, and
    // the driver classes it as not found.
    q.query("SELECT a FROM tp WHERE k = 99");
    try {
        q.getResultSet()->getString(0);
        FAIL() << "read without a row";
    } catch (const zub::db::SQLException& e) {
        EXPECT_TRUE(c->getDriver()->isNotFound(e.code()));
    }
}

TEST_F(ZubApi, RefusedConnectionsSayWhyWithoutThePassword) {
    // A refused login is reported by a null result, with the reason kept in lastConnectError, not
    // by an exception.
    EXPECT_EQ(zub::GlobalData::dbConn(db().name(), kUser, "wrong-secret"), nullptr);
    EXPECT_NE(zub::GlobalData::lastConnectError(), "");
    EXPECT_EQ(zub::GlobalData::lastConnectError().find("wrong-secret"), std::string::npos);
    // After a refusal there is no connection to hand out, so empty arguments give null here,
    // unlike in the test above.
    EXPECT_EQ(zub::GlobalData::dbConn("", "", ""), nullptr);
    // An Oracle-style connect name finds the database by its last part.
    EXPECT_NE(zub::GlobalData::dbConn("//localhost:1521/" + db().name(), kUser, kPassword), nullptr);
}

TEST_F(ZubApi, DriverClassesDuplicateKeyAndNotFound) {
    setup({"CREATE TABLE tk (k varchar(4) PRIMARY KEY)", "INSERT INTO tk VALUES ('a')",
           "CREATE PROCEDURE tnf() LANGUAGE plpgsql AS $$ BEGIN RAISE no_data_found; END $$"});
    zub::db::ErrorClassifier* cls = conn().getDriver()->getErrorClassifier();
    try {
        conn().execute("INSERT INTO tk VALUES ('a')");
        FAIL();
    } catch (const zub::db::SQLException& e) {
        // 23505 is PostgreSQL's unique_violation.
        EXPECT_EQ(e.sqlstate(), "23505");
        EXPECT_EQ(e.sqlcode(), e.code());
        EXPECT_TRUE(cls->isDuplicateKey(e.code()));
        EXPECT_FALSE(cls->isNotFound(e.code()));
    }
    try {
        // An Oracle-style block that calls the procedure. No rollback comes between this and the
        // failed INSERT, so that failure must not leave the transaction aborted, or a different
        // error would arrive here.
        conn().execute("BEGIN tnf; END;");
        FAIL();
    } catch (const zub::db::SQLException& e) {
        EXPECT_TRUE(cls->isNotFound(e.code()));
        EXPECT_FALSE(cls->isDuplicate(e.code()));
    }
    Statement* s = conn().createStatement("SELECT k FROM tk WHERE k = :1");
    // Positions start at 0, so with a single placeholder position 1 is already out of range. The
    // refused bind leaves position 0 unset, which is why the next call must throw too.
    EXPECT_THROW(s->setString(1, "x"), zub::db::SQLException);  // one placeholder only
    EXPECT_THROW(s->executeQuery(), zub::db::SQLException);     // nothing bound
    conn().terminateStatement(s);
}

// A stored character with no GBK form (one a UTF-8 psql wrote) fails the
// query that would return it, whole, as untranslatable; the same row's other
// columns, and a row beside it holding 中, read.
TEST_F(ZubApi, DriverClassesATextWithNoGbkForm) {
    // chr(128512) lies outside what GBK can express, while chr(20013) is 中. Row 1 therefore has an
    // unreadable t beside a readable u.
    setup({"CREATE TABLE tu (k integer PRIMARY KEY, t varchar(8), u varchar(8))",
           "INSERT INTO tu VALUES (1, 'a' || chr(128512), 'b'), (2, chr(20013), 'c')"});
    zub::db::ErrorClassifier* cls = conn().getDriver()->getErrorClassifier();
    // The first query also covers row 2, whose text is readable, and must still fail as a whole;
    // the second asks for the bad value alone.
    for (const char* sql : {"SELECT k, t FROM tu ORDER BY k", "SELECT t FROM tu WHERE k = 1"}) {
        SCOPED_TRACE(sql);
        zub::db::SimpleQuery q(&conn());
        try {
            q.query(sql);
            FAIL() << "read";
        } catch (const zub::db::SQLException& e) {
            EXPECT_EQ(e.sqlstate(), "22P05");
            EXPECT_TRUE(cls->isUntranslatable(e.code()));
            EXPECT_FALSE(cls->isNotFound(e.code()));
            EXPECT_FALSE(cls->isConnectionLost(e.code()));
        }
    }
    zub::db::SimpleQuery q(&conn());
    q.query("SELECT u FROM tu WHERE k = 1");
    EXPECT_EQ(q.getResultSet()->getString(0), "b");
    q.query("SELECT t FROM tu WHERE k = 2");
    EXPECT_EQ(q.getResultSet()->getString(0), "中");
}

TEST_F(ZubApi, GbkTextRoundTripsAndPsqlShowsCharacters) {
    setup({"CREATE TABLE tg (k integer PRIMARY KEY, t varchar(40))"});
    // "中文测试" in GBK, with two characters whose second bytes are '|' and '\'.
    const std::string gbk = std::string("中文测试") + "\x81\x7c\x81\x5c";
    // The u8 literals are UTF-8 whatever character set the plain literals are compiled in; the
    // cast is needed where u8 literals have their own character type.
    const std::string utf8 = std::string(reinterpret_cast<const char*>(u8"中文测试")) + reinterpret_cast<const char*>(u8"亅乗");
    Statement* s = conn().createStatement("INSERT INTO tg (k, t) VALUES (:1, :2)");
    s->setInt(0, 1);
    s->setString(1, gbk);
    s->executeUpdate();
    conn().terminateStatement(s);
    // Here the text is part of the SQL and not bound. Its last byte is a backslash directly before
    // the closing quote, so code that scans bytes and not characters could misread where the
    // literal ends.
    conn().execute("INSERT INTO tg (k, t) VALUES (2, '" + gbk + "')");
    conn().commit();

    EXPECT_EQ(rows("SELECT t FROM tg ORDER BY k"), gbk + ";" + gbk);
    // The two bound halves are joined on the server and must equal the stored text, which checks
    // conversion of parameters inside a comparison.
    EXPECT_EQ(rows("SELECT k FROM tg WHERE t = :1 || :2", {"中文", std::string("测试") + "\x81\x7c\x81\x5c"}), "1;2");
    EXPECT_EQ(zub::gbk2utf8(gbk), utf8);
    EXPECT_EQ(db().psql("SELECT t FROM tg ORDER BY k"), utf8 + "\n" + utf8);
    // Four characters plus two make 6, and each takes 3 bytes in UTF-8, giving 18.
    EXPECT_EQ(db().psql("SELECT length(t), octet_length(t) FROM tg WHERE k = 1"), "6|18");
}

// The value kinds of the row classes with how an insert or update writes
// them (the row-class pattern: "NULL" for a null value, else a bound one).
struct Row {
    zub::db::DString s;
    zub::db::DInt i;
    zub::db::DDouble d;
    zub::db::DNumber n;
    zub::db::DDatetime t;
    // The order must match both the SELECT list and cols below, since values are paired with
    // columns by index. The pointers refer to this Row and are valid only while it lives.
    std::vector<zub::db::DValue*> all() { return {&s, &i, &d, &n, &t}; }
};

TEST_F(ZubApi, NullReadAndWrittenBackStaysNullForEveryKind) {
    // Row 1 leaves the five value columns null and row 2 fills them, so the same loop tests both
    // ways of writing.
    setup({"CREATE TABLE tn (k integer PRIMARY KEY, s varchar(10), i integer, d double precision, "
           "n numeric(15,2), t timestamp(0))",
           "INSERT INTO tn (k) VALUES (1)",
           "INSERT INTO tn VALUES (2, 'x', 5, 1.5, 10.25, '2024-01-02 03:04:05')"});
    const char* cols[] = {"s", "i", "d", "n", "t"};
    for (int k : {1, 2}) {
        // Read with the getters, assigned as the row classes assign them.
        Statement* q = conn().createStatement("SELECT s, i, d, n, t FROM tn WHERE k = :1");
        q->setInt(0, k);
        ResultSet* rs = q->executeQuery();
        ASSERT_TRUE(rs->next());
        Row r;
        r.s = rs->getString(0);
        r.i = rs->getInt(1);
        r.d = rs->getDouble(2);
        r.n = rs->getNumber(3);
        r.t = rs->getDatetime(4);
        conn().terminateStatement(q);

        std::string sql = "UPDATE tn SET ";
        auto all = r.all();
        for (std::size_t c = 0; c < all.size(); ++c) {
            // Row 1 gives "s=NULL, i=NULL, ..." and row 2 gives "s=:1, i=:2, ...".
            sql += std::string(c ? ", " : "") + cols[c] + "=" + (all[c]->isNull() ? "NULL" : ":" + std::to_string(c + 1));
        }
        sql += " WHERE k=:9";
        Statement* u = conn().createStatement(sql);
        // Counts bound values, not columns, because a null value has no placeholder. The key is
        // therefore bound at 0 for row 1 and at 5 for row 2, although it is written :9 in both.
        int pos = 0;
        for (zub::db::DValue* v : all)
            if (!v->isNull()) v->bindTo(*u, pos++);
        u->setInt(pos, k);
        EXPECT_EQ(u->executeUpdate(), 1);
        conn().terminateStatement(u);
    }
    conn().commit();
    EXPECT_EQ(db().psql("SELECT k, s IS NULL, i IS NULL, d IS NULL, n IS NULL, t IS NULL FROM tn ORDER BY k"),
              "1|t|t|t|t|t\n2|f|f|f|f|f");
    EXPECT_EQ(db().psql("SELECT s, i, d, n, t FROM tn WHERE k = 2"), "x|5|1.5|10.25|2024-01-02 03:04:05");

    // readFrom does the same as the getter and assignment.
    Statement* q = conn().createStatement("SELECT s, i, d, n, t FROM tn WHERE k = 1");
    ResultSet* rs = q->executeQuery();
    ASSERT_TRUE(rs->next());
    Row r;
    int c = 0;
    for (zub::db::DValue* v : r.all()) v->readFrom(*rs, c++);
    // Refers to the column read last, here t.
    EXPECT_TRUE(rs->wasNull());
    EXPECT_TRUE(r.i.isNull() && r.d.isNull() && r.n.isNull() && r.t.isNull());
    // A null string still yields a usable value, the empty text.
    EXPECT_EQ(r.s.val(), "");
    conn().terminateStatement(q);
}

TEST_F(ZubApi, EmptyStringBoundOrWrittenIsNull) {
    setup({"CREATE TABLE te (k integer PRIMARY KEY, s varchar(10))"});
    Statement* s = conn().createStatement("INSERT INTO te (k, s) VALUES (:0, :1)");
    s->setInt(0, 1);
    s->setString(1, "");
    s->executeUpdate();
    conn().terminateStatement(s);
    conn().execute("INSERT INTO te (k, s) VALUES (2, '')");
    conn().execute("INSERT INTO te (k, s) VALUES (3, 'x')");
    conn().execute("UPDATE te SET s = '' WHERE k = 3");
    conn().commit();
    // The three rows reach null by different routes: a bound empty string, an empty literal in an
    // INSERT and one in an UPDATE.
    EXPECT_EQ(db().psql("SELECT count(*) FROM te WHERE s IS NULL"), "3");
    // As in Oracle, comparing with '' finds nothing.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM te WHERE s = ''"), "0");
}

TEST_F(ZubApi, EntityBaseServices) {
    setup({"CREATE TABLE tb (k integer PRIMARY KEY)", "INSERT INTO tb VALUES (1)"});
    zub::db::EntityBase own(&conn());
    EXPECT_EQ(own.getBindFlag(3), ":3");
    EXPECT_EQ(own.tabNameWithSchema("SYSPARM"), "SYSPARM");
    EXPECT_TRUE(own.chkDbConn());
    EXPECT_EQ(own.dbConnetion(), &conn());

    EXPECT_EQ(own.execSQL("UPDATE tb SET k = 2 WHERE k = 1"), zub::eSQLRtnOK);
    // The update before moved the row from 1 to 2, so this one matches nothing; it runs without
    // error yet returns NotFound and not OK.
    EXPECT_EQ(own.execSQL("UPDATE tb SET k = 3 WHERE k = 1"), zub::eSQLRtnNotFound);
    // execSQL turns the database error into a return code and keeps the details for dbError().
    EXPECT_EQ(own.execSQL("UPDATE no_such_table SET k = 1"), zub::eSQLRtnFail);
    EXPECT_EQ(own.dbError().sqlcode(), zub::db::sqlstateToCode("42P01"));
    EXPECT_NE(std::string(own.dbError().what()).find("no_such_table"), std::string::npos);
    // The failed statement has not spoiled the unit: this commit still keeps the first update, so
    // psql finds 2.
    EXPECT_EQ(own.commit(), zub::eSQLRtnOK);
    EXPECT_EQ(db().psql("SELECT k FROM tb"), "2");

    own.setDbError(-1, "No result found.");
    EXPECT_EQ(own.dbError().code(), -1);
    // With this two-argument form the text serves as both the state and the message.
    EXPECT_EQ(own.dbError().sqlstate(), "No result found.");
    EXPECT_STREQ(own.dbError().what(), "No result found.");

    // A copied row object has no connection: it takes the process's.
    zub::db::EntityBase copy(nullptr);
    // With neither its own connection nor a process one, the check throws. Once dbConn has
    // succeeded, the same object picks up that connection without being given it.
    EXPECT_THROW(copy.chkDbConn(), zub::Exception);
    zub::db::Connection* pc = zub::GlobalData::dbConn(db().name(), kUser, kPassword);
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(copy.chkDbConn());
    EXPECT_EQ(copy.dbConnetion(), pc);
}

} // namespace
