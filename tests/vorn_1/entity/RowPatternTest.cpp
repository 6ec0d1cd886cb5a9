// The row-class pattern, told on CSYSPARM: the exact SQL texts, binds,
// results and error texts, the query walk, NULLs and defaults; and on a
// probe table of every column kind with an integer key.
#include <functional>
#include <stdexcept>

#include "EntityTest.h"
#include "SYSPARM.h"

namespace {

using entity_test::DbTest;
using entity_test::Traced;

const char kColumns[] = "CODE, NAME, PARMVALUE, UPDATEDBY, UPDATEDATE, REMARK, MODIFYFLAG";

// The only statement traced since the trace was cleared.
Traced onlyStatement(const std::vector<Traced>& t) {
    EXPECT_EQ(t.size(), 1u);
    return t.empty() ? Traced{} : t.front();
}

TEST_F(DbTest, SysparmOperationsRunThePatternTexts) {
    CSYSPARM row;
    struct Case {
        const char* what;
        std::function<int(CSYSPARM&)> op;
        std::string sql;
        std::string binds;
    };
    const std::string select = std::string("SELECT ") + kColumns + " FROM SYSPARM";
    const std::vector<Case> cases = {
        {"insert of CODE and PARMVALUE only: NULL for the rest, two binds",
         [](CSYSPARM& r) {
             r.m_CODE = "T01";
             r.m_PARMVALUE = "v1";
             return r.insert();
         },
         std::string("INSERT INTO SYSPARM (") + kColumns + ") VALUES (:0, NULL, :2, NULL, NULL, NULL, NULL)",
         "0='T01', 1='v1'"},
        {"findByPK", [](CSYSPARM& r) { return r.findByPK(); }, select + " WHERE CODE=:1", "0='T01'"},
        {"updateByPK: null columns NULL, their numbers skipped, binds from 0",
         [](CSYSPARM& r) {
             r.m_NAME = "n";
             r.m_UPDATEDATE = zub::Datetime(2024, 1, 2, 3, 4, 5);
             r.m_UPDATEDBY.reset();
             r.m_REMARK.reset();
             r.m_MODIFYFLAG.reset();
             return r.updateByPK();
         },
         "UPDATE SYSPARM SET  NAME=:1, PARMVALUE=:2, UPDATEDBY=NULL, UPDATEDATE=:4, REMARK=NULL, "
         "MODIFYFLAG=NULL WHERE CODE=:7",
         "0='n', 1='v1', 2='2024-01-02 03:04:05', 3='T01'"},
        {"updateByPKex appends the condition",
         [](CSYSPARM& r) { return r.updateByPKex("NAME='n'"); },
         "UPDATE SYSPARM SET  NAME=:1, PARMVALUE=:2, UPDATEDBY=NULL, UPDATEDATE=:4, REMARK=NULL, "
         "MODIFYFLAG=NULL WHERE CODE=:7 AND NAME='n'",
         "0='n', 1='v1', 2='2024-01-02 03:04:05', 3='T01'"},
        {"startQuery appends the condition unchanged",
         [](CSYSPARM& r) { return r.startQuery("CODE IN ('T01') ORDER BY CODE"); },
         select + " WHERE CODE IN ('T01') ORDER BY CODE", ""},
        {"startQuery binds the values of its placeholders",
         [](CSYSPARM& r) { return r.startQuery("CODE = :1 AND NAME = :2", {"T01", "n"}); },
         select + " WHERE CODE = :1 AND NAME = :2", "0='T01', 1='n'"},
        {"findByPK of some columns names them in table order",
         [](CSYSPARM& r) { return r.findByPK({"REMARK", "PARMVALUE"}); },
         "SELECT PARMVALUE, REMARK FROM SYSPARM WHERE CODE=:1", "0='T01'"},
        {"startQuery of some columns, with binds",
         [](CSYSPARM& r) { return r.startQuery({"PARMVALUE", "CODE"}, "CODE = :1 FOR UPDATE", {"T01"}); },
         "SELECT CODE, PARMVALUE FROM SYSPARM WHERE CODE = :1 FOR UPDATE", "0='T01'"},
        {"updateByPK of some columns: those numbered from 1, then the keys",
         [](CSYSPARM& r) {
             r.m_REMARK.reset();
             return r.updateByPK({"REMARK", "PARMVALUE"});
         },
         "UPDATE SYSPARM SET  PARMVALUE=:1, REMARK=NULL WHERE CODE=:3", "0='v1', 1='T01'"},
        {"deleteByPK", [](CSYSPARM& r) { return r.deleteByPK(); }, "DELETE FROM SYSPARM WHERE CODE=:1", "0='T01'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearTrace();
        EXPECT_EQ(c.op(row), zub::eSQLRtnOK);
        const Traced t = onlyStatement(trace());
        EXPECT_EQ(t.sql, c.sql);
        EXPECT_EQ(t.binds, c.binds);
    }
}

TEST_F(DbTest, NullColumnsAreWrittenAsNullAndReadBackNull) {
    db.psql("UPDATE sysparm SET name='old', remark='r', updatedate='2020-01-01 00:00:00' WHERE code='004'");
    CSYSPARM row;
    row.setPrimaryKey("004");
    ASSERT_EQ(row.findByPK(), zub::eSQLRtnOK);
    row.m_REMARK.reset();
    row.m_UPDATEDATE.reset();
    ASSERT_EQ(row.updateByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(row.affactedRows(), 1);
    conn->commit();
    EXPECT_EQ(db.psql("SELECT name, remark IS NULL, updatedate IS NULL, modifyflag FROM sysparm WHERE code='004'"),
              "old|t|t|0");

    // A row read with NULLs and written back keeps them: a NULL date-time
    // reads as null and is written NULL; a NULL text reads as the empty
    // text, which is bound as NULL.
    CSYSPARM again;
    again.setPrimaryKey("004");
    ASSERT_EQ(again.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(again.m_REMARK.val(), "");
    EXPECT_TRUE(again.m_UPDATEDATE.isNull());
    clearTrace();
    ASSERT_EQ(again.updateByPK(), zub::eSQLRtnOK);
    EXPECT_NE(onlyStatement(trace()).sql.find("UPDATEDATE=NULL, REMARK=:5"), std::string::npos);
    EXPECT_EQ(onlyStatement(trace()).binds, "0='old', 1='1', 2='system', 3=NULL, 4='0', 5='004'");
    conn->commit();
    EXPECT_EQ(db.psql("SELECT remark IS NULL, updatedate IS NULL FROM sysparm WHERE code='004'"), "t|t");
}

TEST_F(DbTest, FindByPKResults) {
    CSYSPARM row;
    row.setPrimaryKey("004");
    ASSERT_EQ(row.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(row.m_PARMVALUE.val(), "1");
    EXPECT_TRUE(row.m_UPDATEDATE.isNull());

    // No row: 1, "No result found.", every member as it was.
    row.m_CODE = "XYZ";
    EXPECT_EQ(row.findByPK(), zub::eSQLRtnNotFound);
    EXPECT_EQ(row.dbError().sqlcode(), -1);
    EXPECT_STREQ(row.dbError().what(), "No result found.");
    EXPECT_EQ(row.m_CODE.val(), "XYZ");
    EXPECT_EQ(row.m_PARMVALUE.val(), "1");

    // A failure that is no "not found": -1 with the framework's code and text.
    db.psql("ALTER TABLE sysparm RENAME TO sysparm_gone");
    EXPECT_EQ(row.findByPK(), zub::eSQLRtnFail);
    EXPECT_EQ(row.dbError().sqlcode(), zub::db::sqlstateToCode("42P01"));
    EXPECT_NE(std::string(row.dbError().what()).find("sysparm"), std::string::npos);
}

TEST_F(DbTest, UpdateAndDeleteOfAMissingKeyRunAndChangeNothing) {
    CSYSPARM row;
    row.setPrimaryKey("XYZ");
    row.m_PARMVALUE = "1";
    EXPECT_EQ(row.updateByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(row.affactedRows(), 0);
    EXPECT_EQ(row.deleteByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(row.affactedRows(), 0);

    row.setPrimaryKey("004");
    EXPECT_EQ(row.deleteByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(row.affactedRows(), 1);
}

TEST_F(DbTest, DuplicateInsertGivesTwo) {
    CSYSPARM row;
    row.setPrimaryKey("004");
    row.m_PARMVALUE = "9";
    EXPECT_EQ(row.insert(), zub::eSQLRtnDuplicate);
    EXPECT_EQ(row.dbError().sqlcode(), zub::db::sqlstateToCode("23505"));
    EXPECT_EQ(row.affactedRows(), 0);
}

// Each operation classes a database error as its table of results says: a
// trigger raises the chosen SQLSTATE for the chosen statement kind.
TEST_F(DbTest, ErrorsAreClassedPerOperation) {
    db.psql(R"(
        CREATE TABLE fault (op text, state text);
        CREATE FUNCTION fault_trg() RETURNS trigger AS $$
        DECLARE s text;
        BEGIN
          SELECT state INTO s FROM fault WHERE op = TG_OP;
          IF s IS NOT NULL THEN RAISE EXCEPTION 'injected %', s USING ERRCODE = s; END IF;
          RETURN COALESCE(NEW, OLD);
        END $$ LANGUAGE plpgsql;
        CREATE TRIGGER fault BEFORE INSERT OR UPDATE OR DELETE ON sysparm
          FOR EACH ROW EXECUTE FUNCTION fault_trg();
        CREATE FUNCTION nodata() RETURNS boolean AS $$
        BEGIN RAISE EXCEPTION 'nothing' USING ERRCODE = 'P0002'; END $$ LANGUAGE plpgsql;)");
    struct Case {
        const char* op;    // trigger event, or "" for startQuery conditions
        const char* state; // SQLSTATE raised
        std::function<int(CSYSPARM&)> call;
        int expected;
    };
    auto ins = [](CSYSPARM& r) { r.m_CODE = "NEW"; return r.insert(); };
    auto upd = [](CSYSPARM& r) { r.m_CODE = "004"; return r.updateByPK(); };
    auto updEx = [](CSYSPARM& r) { r.m_CODE = "004"; return r.updateByPKex("1=1"); };
    auto del = [](CSYSPARM& r) { r.m_CODE = "004"; return r.deleteByPK(); };
    const std::vector<Case> cases = {
        {"INSERT", "23505", ins, zub::eSQLRtnDuplicate},
        {"INSERT", "P0002", ins, zub::eSQLRtnFail},
        {"INSERT", "22012", ins, zub::eSQLRtnFail},
        {"UPDATE", "P0002", upd, zub::eSQLRtnNotFound},
        {"UPDATE", "23505", upd, zub::eSQLRtnDuplicate},
        {"UPDATE", "22012", upd, zub::eSQLRtnFail},
        {"UPDATE", "23505", updEx, zub::eSQLRtnDuplicate},
        {"UPDATE", "P0002", updEx, zub::eSQLRtnNotFound},
        {"DELETE", "P0002", del, zub::eSQLRtnNotFound},
        {"DELETE", "23505", del, zub::eSQLRtnFail},
        {"", "P0002", [](CSYSPARM& r) { return r.startQuery("nodata()"); }, zub::eSQLRtnNotFound},
        {"", "22012", [](CSYSPARM& r) { return r.startQuery("1/(length(CODE)-3) = 1"); }, zub::eSQLRtnFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.state + " expecting " + std::to_string(c.expected));
        db.psql("DELETE FROM fault");
        if (*c.op) db.psql(std::string("INSERT INTO fault VALUES ('") + c.op + "', '" + c.state + "')");
        CSYSPARM row;
        row.m_PARMVALUE = "x";
        EXPECT_EQ(c.call(row), c.expected);
        EXPECT_EQ(row.dbError().sqlcode(), zub::db::sqlstateToCode(c.state));
        EXPECT_EQ(row.affactedRows(), 0);
    }
    // The failed statements were undone one by one; nothing else changed.
    conn->commit();
    EXPECT_EQ(db.psql("SELECT parmvalue FROM sysparm WHERE code='004'"), "1");
}

TEST_F(DbTest, QueryWalk) {
    CSYSPARM row;
    ASSERT_EQ(row.startQuery("CODE IN ('004','005','006') ORDER BY CODE"), zub::eSQLRtnOK);
    EXPECT_EQ(row.m_CODE.val(), "004");
    EXPECT_TRUE(row.fetchNext());
    EXPECT_EQ(row.m_CODE.val(), "005");
    EXPECT_TRUE(row.fetchNext());
    EXPECT_EQ(row.m_CODE.val(), "006");
    EXPECT_FALSE(row.fetchNext());
    EXPECT_EQ(row.m_CODE.val(), "006");  // the members keep the last row
    EXPECT_FALSE(row.fetchNext());
    row.endQuery();

    // Nothing matches: 1, and no walk stays open.
    row.m_CODE = "keep";
    EXPECT_EQ(row.startQuery("CODE = 'none'"), zub::eSQLRtnNotFound);
    EXPECT_STREQ(row.dbError().what(), "No result found.");
    EXPECT_EQ(row.m_CODE.val(), "keep");
    EXPECT_FALSE(row.fetchNext());

    // findByPK during a walk ends it.
    ASSERT_EQ(row.startQuery("CODE IN ('004','005') ORDER BY CODE"), zub::eSQLRtnOK);
    row.setPrimaryKey("000");
    ASSERT_EQ(row.findByPK(), zub::eSQLRtnOK);
    EXPECT_FALSE(row.fetchNext());
    EXPECT_EQ(row.m_CODE.val(), "000");
}

// A walk's rows are read when it opens, but the next fetch over a unit of
// work lost with the connection raises, as every other operation does;
// once the program has rolled back (and so reconnected) the walk goes on.
TEST_F(DbTest, AFetchOverALostUnitOfWorkRaises) {
    CSYSPARM row;
    ASSERT_EQ(row.startQuery("CODE IN ('004','005') ORDER BY CODE"), zub::eSQLRtnOK);
    CSYSPARM other;
    other.setPrimaryKey("T03");
    other.m_PARMVALUE = "v";
    ASSERT_EQ(other.insert(), zub::eSQLRtnOK);
    db.psql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
            "AND pid <> pg_backend_pid()");
    EXPECT_EQ(other.findByPK(), zub::eSQLRtnFail);
    EXPECT_THROW(row.fetchNext(), zub::db::SQLException);
    conn->rollback();
    EXPECT_TRUE(row.fetchNext());
    EXPECT_EQ(row.m_CODE.val(), "005");
    EXPECT_EQ(db.psql("SELECT count(*) FROM sysparm WHERE code = 'T03'"), "0");
}

// Values bound to a query's placeholders are looked up exactly as they are:
// a quote is a character, never the end of a literal.
TEST_F(DbTest, BoundQueryWalkTakesValuesAsTheyAre) {
    db.psql("INSERT INTO sysparm (code, name, parmvalue) VALUES ('T03', 'it''s', 'a'), ('T04', 'its', 'b')");
    CSYSPARM row;
    struct Case {
        std::string value;
        zub::SQLRtn_t result;
        std::string code;
    };
    const Case cases[] = {
        {"it's", zub::eSQLRtnOK, "T03"},
        {"its", zub::eSQLRtnOK, "T04"},
        {"it", zub::eSQLRtnNotFound, ""},
        {"x' OR '1'='1", zub::eSQLRtnNotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        row.m_CODE = "";
        EXPECT_EQ(row.startQuery("NAME = :1 ORDER BY CODE", {c.value}), c.result);
        EXPECT_EQ(row.m_CODE.val(), c.code);
        EXPECT_FALSE(row.fetchNext());
        row.endQuery();
    }
}

TEST_F(DbTest, NoOperationCommits) {
    CSYSPARM row;
    row.setPrimaryKey("T02");
    row.m_PARMVALUE = "v";
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);
    row.setPrimaryKey("004");
    ASSERT_EQ(row.deleteByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(committed("SELECT count(*) FROM sysparm WHERE code IN ('T02','004')"), "1");
    conn->rollback();
    EXPECT_EQ(db.psql("SELECT count(*) FROM sysparm WHERE code IN ('T02','004')"), "1");
    EXPECT_EQ(db.psql("SELECT code FROM sysparm WHERE code IN ('T02','004')"), "004");
}

TEST_F(DbTest, CopiesCarryValuesNotStates) {
    CSYSPARM source;
    source.setPrimaryKey("004");
    ASSERT_EQ(source.findByPK(), zub::eSQLRtnOK);
    source.m_REMARK.reset();

    CSYSPARM copy(source);
    EXPECT_EQ(copy.dbConnetion(), nullptr);
    EXPECT_EQ(copy.m_PARMVALUE.val(), "1");
    EXPECT_TRUE(copy.m_REMARK.isSet());  // null in the source, set in the copy

    CSYSPARM target(conn);
    target.setPrimaryKey("XYZ");
    target.deleteByPK();
    target = source;
    EXPECT_EQ(target.dbConnetion(), conn);
    EXPECT_EQ(target.m_CODE.val(), "004");
    target = target;
    EXPECT_EQ(target.m_CODE.val(), "004");

    // A copy bound to no connection works on the process-wide one.
    EXPECT_EQ(copy.findByPK(), zub::eSQLRtnOK);
}

TEST_F(DbTest, ConnectionCheckFailureReachesTheCaller) {
    zub::GlobalData::closeDbConn();
    CSYSPARM row;
    row.setPrimaryKey("004");
    EXPECT_THROW(row.findByPK(), zub::Exception);
    EXPECT_THROW(row.insert(), zub::Exception);
}

} // namespace

// ---------------------------------------------------------------------------
// A probe table of every column kind with an integer key, declared the way a
// new table is added: its columns and its column list.

// A column value whose binding or reading can be made to fail with an
// exception that is no framework exception.
struct Faults {
    static bool failing;
};
bool Faults::failing = false;

template <class Value> class Faulty : public Value {
public:
    using Value::operator=;
    void bindTo(zub::db::Statement& stmt, int pos) const override {
        if (Faults::failing) throw std::runtime_error("bind");
        Value::bindTo(stmt, pos);
    }
    void readFrom(const zub::db::ResultSet& rs, int col) override {
        if (Faults::failing) throw std::runtime_error("read");
        Value::readFrom(rs, col);
    }
};

class CPROBE_ROW : public entity::RowEntity {
public:
    Faulty<zub::db::DInt> m_ID;
    zub::db::DString m_NAME;
    zub::db::DDouble m_AMOUNT;
    zub::db::DNumber m_QTY;
    zub::db::DDatetime m_STAMP;
    zub::db::DString m_FLAG;

    ENTITY_ROW_CLASS(CPROBE_ROW)

    virtual CPROBE_ROW& setPrimaryKey(const int& ID_) {
        m_ID = ID_;
        return *this;
    }
};

const entity::Table& CPROBE_ROW::table() {
    static const entity::Table t("PROBE_ROW", {
        ENTITY_COLUMN(CPROBE_ROW, ID).asKey(),
        ENTITY_COLUMN(CPROBE_ROW, NAME),
        ENTITY_COLUMN(CPROBE_ROW, AMOUNT),
        ENTITY_COLUMN(CPROBE_ROW, QTY),
        ENTITY_COLUMN(CPROBE_ROW, STAMP),
        ENTITY_COLUMN(CPROBE_ROW, FLAG).withDefault("'N'"),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CPROBE_ROW)

namespace {

using entity_test::DbTest;
using entity_test::Traced;

class ProbeTableTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db.psql("CREATE TABLE probe_row (id integer PRIMARY KEY, name varchar(20), amount double precision, "
                "qty numeric(20,4), stamp timestamp(0), flag varchar(1))");
        Faults::failing = false;
    }
    void TearDown() override {
        Faults::failing = false;
        DbTest::TearDown();
    }
};

TEST_F(ProbeTableTest, EveryKindRoundTripsItsValuesAndItsNulls) {
    CPROBE_ROW row;
    EXPECT_TRUE(row.m_FLAG.getIsDefault());
    row.setPrimaryKey(7);
    clearTrace();
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);
    EXPECT_EQ(onlyStatement(trace()).sql,
              "INSERT INTO PROBE_ROW (ID, NAME, AMOUNT, QTY, STAMP, FLAG) VALUES (:0, NULL, NULL, NULL, NULL, 'N')");

    CPROBE_ROW read;
    read.setPrimaryKey(7);
    ASSERT_EQ(read.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(read.m_NAME.val(), "");
    EXPECT_TRUE(read.m_AMOUNT.isNull());
    EXPECT_TRUE(read.m_QTY.isNull());
    EXPECT_TRUE(read.m_STAMP.isNull());
    EXPECT_EQ(read.m_FLAG.val(), "N");
    ASSERT_EQ(read.updateByPK(), zub::eSQLRtnOK);
    conn->commit();
    EXPECT_EQ(db.psql("SELECT count(*) FROM probe_row WHERE id = 7 AND name IS NULL AND amount IS NULL "
                      "AND qty IS NULL AND stamp IS NULL AND flag = 'N'"),
              "1");
}

TEST_F(ProbeTableTest, ValuesOfEveryKindSurviveAWriteAndARead) {
    conn->commit();
    CPROBE_ROW row;
    row.setPrimaryKey(8);
    row.m_NAME = "名称";
    row.m_AMOUNT = 12.5;
    row.m_QTY = zub::BigNumber("12345678901234.5678");
    row.m_STAMP = zub::Datetime(2024, 2, 29, 23, 59, 58);
    row.m_FLAG = "Y";
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);
    conn->commit();

    CPROBE_ROW read;
    read.setPrimaryKey(8);
    ASSERT_EQ(read.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(read.m_NAME.val(), "名称");
    EXPECT_DOUBLE_EQ(read.m_AMOUNT.val(), 12.5);
    EXPECT_EQ(read.m_QTY.asString(), "12345678901234.5678");
    EXPECT_EQ(read.m_STAMP.val(), zub::Datetime(2024, 2, 29, 23, 59, 58));
    EXPECT_EQ(read.m_FLAG.val(), "Y");

    // Writing back a row with NULLs keeps them NULL, for every kind.
    read.m_NAME.reset();
    read.m_AMOUNT.reset();
    read.m_QTY.reset();
    read.m_STAMP.reset();
    ASSERT_EQ(read.updateByPK(), zub::eSQLRtnOK);
    CPROBE_ROW back;
    back.setPrimaryKey(8);
    ASSERT_EQ(back.findByPK(), zub::eSQLRtnOK);
    ASSERT_EQ(back.updateByPK(), zub::eSQLRtnOK);
    conn->commit();
    EXPECT_EQ(db.psql("SELECT count(*) FROM probe_row WHERE id = 8 AND name IS NULL AND amount IS NULL "
                      "AND qty IS NULL AND stamp IS NULL AND flag = 'Y'"),
              "1");
}

TEST_F(ProbeTableTest, ADefaultColumnIsBoundByUpdateLikeASetOne) {
    db.psql("INSERT INTO probe_row (id, flag) VALUES (9, 'Z')");
    CPROBE_ROW row;
    row.setPrimaryKey(9);
    clearTrace();
    ASSERT_EQ(row.updateByPK(), zub::eSQLRtnOK);
    const Traced t = onlyStatement(trace());
    EXPECT_EQ(t.sql, "UPDATE PROBE_ROW SET  NAME=NULL, AMOUNT=NULL, QTY=NULL, STAMP=NULL, FLAG=:5 WHERE ID=:6");
    EXPECT_EQ(t.binds, "0=NULL, 1='9'");  // the default's value is bound (empty text: NULL)
}

// A row whose text has no GBK form (written through a UTF-8 psql) fails the
// walk that would return it, whole, as an unreadable text; the key walk
// reads every key of the condition, in its order, into the key alone, and
// each row by its key reads but that one. A failure of another kind is no
// unreadable text.
TEST_F(ProbeTableTest, TheKeyWalkReadsAroundARowWithNoGbkForm) {
    db.psql("INSERT INTO probe_row (id, name) VALUES (1, 'a'), (2, 'x' || chr(128512)), (3, chr(20013))");
    CPROBE_ROW row;
    EXPECT_EQ(row.startQuery("ID > 0 ORDER BY ID"), zub::eSQLRtnFail);
    EXPECT_TRUE(row.unreadableText());

    CPROBE_ROW keys;
    keys.m_NAME = "kept";
    clearTrace();
    ASSERT_EQ(keys.startKeyQuery("ID > 0 ORDER BY ID DESC"), zub::eSQLRtnOK);
    EXPECT_EQ(onlyStatement(trace()).sql, "SELECT ID FROM PROBE_ROW WHERE ID > 0 ORDER BY ID DESC");
    std::vector<std::string> read;
    do {
        EXPECT_EQ(keys.m_NAME.val(), "kept");
        row.setPrimaryKey(keys.m_ID.val());
        const int found = row.findByPK();
        read.push_back(std::to_string(keys.m_ID.val()) + ":" +
                       (found == zub::eSQLRtnOK ? row.m_NAME.val() : row.unreadableText() ? "unreadable" : "?"));
    } while (keys.fetchNextKey());
    EXPECT_EQ(read, (std::vector<std::string>{"3:中", "2:unreadable", "1:a"}));
    EXPECT_EQ(keys.startKeyQuery("ID > 3"), zub::eSQLRtnNotFound);

    db.psql("ALTER TABLE probe_row RENAME TO probe_gone");
    EXPECT_EQ(row.findByPK(), zub::eSQLRtnFail);
    EXPECT_FALSE(row.unreadableText());
    EXPECT_EQ(keys.startKeyQuery("ID > 0"), zub::eSQLRtnFail);
    EXPECT_FALSE(keys.unreadableText());
    db.psql("ALTER TABLE probe_gone RENAME TO probe_row");
}

// A read or a write of some columns touches those alone: a text with no GBK
// form in a column it does not name fails none of them and stays as
// written, while a read that names that column (or the whole row) still
// fails on it as an unreadable text. A name the table lacks is refused.
TEST_F(ProbeTableTest, SomeColumnsAreReadAndWrittenAroundTheOthers) {
    db.psql("INSERT INTO probe_row (id, name, amount, flag) VALUES (1, 'x' || chr(128512), 1.5, 'A'), "
            "(2, chr(20013), 2.5, 'B'), (3, 'y' || chr(128512), 3.5, 'C')");
    CPROBE_ROW row;
    row.setPrimaryKey(1);
    row.m_NAME = "kept";
    ASSERT_EQ(row.findByPK({"FLAG", "AMOUNT"}), zub::eSQLRtnOK);
    EXPECT_DOUBLE_EQ(row.m_AMOUNT.val(), 1.5);
    EXPECT_EQ(row.m_FLAG.val(), "A");
    EXPECT_EQ(row.m_NAME.val(), "kept");
    row.m_FLAG = "Z";
    row.m_AMOUNT = 9.0;
    ASSERT_EQ(row.updateByPK({"FLAG"}), zub::eSQLRtnOK);
    EXPECT_EQ(row.affactedRows(), 1);
    conn->commit();
    EXPECT_EQ(db.psql("SELECT flag || '|' || amount || '|' || (name = 'x' || chr(128512)) FROM probe_row WHERE id = 1"),
              "Z|1.5|true");

    EXPECT_EQ(row.findByPK({"NAME"}), zub::eSQLRtnFail);
    EXPECT_TRUE(row.unreadableText());
    EXPECT_EQ(row.findByPK(), zub::eSQLRtnFail);
    EXPECT_TRUE(row.unreadableText());

    CPROBE_ROW walk;
    ASSERT_EQ(walk.startQuery({"ID", "FLAG"}, "ID > 0 ORDER BY ID"), zub::eSQLRtnOK);
    std::vector<std::string> read;
    do read.push_back(std::to_string(walk.m_ID.val()) + ":" + walk.m_FLAG.val() + ":" + walk.m_NAME.val());
    while (walk.fetchNext());
    EXPECT_EQ(read, (std::vector<std::string>{"1:Z:", "2:B:", "3:C:"}));
    // A whole walk after it loads every column again.
    ASSERT_EQ(walk.startQuery("ID = 2"), zub::eSQLRtnOK);
    EXPECT_EQ(walk.m_NAME.val(), "中");

    EXPECT_THROW(row.findByPK({"NOSUCH"}), std::invalid_argument);
    EXPECT_THROW(row.updateByPK({"FLAG", "NOSUCH"}), std::invalid_argument);
}

TEST_F(ProbeTableTest, OtherExceptionsAreUnknownErrors) {
    db.psql("INSERT INTO probe_row (id, name) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    CPROBE_ROW row;
    row.setPrimaryKey(1);
    row.m_NAME = "x";
    Faults::failing = true;
    struct Case {
        std::function<int()> call;
        const char* text;
    };
    const std::vector<Case> cases = {
        {[&] { return row.insert(); }, "Unknown Error(insert)"},
        {[&] { return row.updateByPK(); }, "Unknown Error(updateByPK)"},
        {[&] { return row.updateByPKex("1=1"); }, "Unknown Error(updateByPK)"},
        {[&] { return row.findByPK(); }, "Unknown Error(findByPK)"},
        {[&] { return row.deleteByPK(); }, "Unknown Error(deleteByPK)"},
        {[&] { return row.startQuery("ID > 0 ORDER BY ID"); }, "Unknown Error(startQuery)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        row.setDbError(0, "");
        EXPECT_EQ(c.call(), zub::eSQLRtnFail);
        EXPECT_EQ(row.dbError().sqlcode(), -1);
        EXPECT_STREQ(row.dbError().what(), c.text);
    }
    // The failed read of the first row left the walk open; fetchNext fails
    // the same way on the second row and goes on with the third.
    EXPECT_FALSE(row.fetchNext());
    EXPECT_STREQ(row.dbError().what(), "Unknown Error(startQuery)");
    Faults::failing = false;
    EXPECT_TRUE(row.fetchNext());
    EXPECT_EQ(row.m_ID.val(), 3);
    row.endQuery();
    conn->rollback();
    EXPECT_EQ(db.psql("SELECT count(*) FROM probe_row"), "3");
}

} // namespace
