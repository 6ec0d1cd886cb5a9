// System parameters: the reader, the writer, the locked reader, the named
// getters and setters, and their failures.
#include <functional>
#include <thread>

#include "EntityTest.h"
#include "SystemParameters.h"

namespace {

using entity_test::DbTest;

// The CTranException `work` raises (code "none" when it raises nothing).
CTranException raised(const std::function<void()>& work) {
    // Only CTranException is caught, so any other exception passes through and fails the calling
    // test. The exception is returned by value, which lets the caller inspect it after the handler
    // has ended.
    try {
        work();
    } catch (const CTranException& e) {
        return e;
    }
    return CTranException("none", "");
}

// When nothing is raised, raised() gives code "none", so a call that wrongly succeeds fails on the
// code comparison instead of passing unnoticed. The text must match in full.
void expectRaises(const std::function<void()>& work, const char* code, const std::string& text) {
    const CTranException e = raised(work);
    EXPECT_STREQ(e.GetErrCode(), code);
    EXPECT_EQ(std::string(e.GetErrInfo()), text);
}

// The plain reader and the setters answer a missing row with S001 and a fixed text, while the
// locked reader answers 2999 and names the code. Its output argument must keep its old value on
// failure.
TEST_F(DbTest, MissingParameterRaises) {
    expectRaises([] { getSysParm("XYZ"); }, "S001", "参数不存在，无法获取");
    expectRaises([] { setSysParm("XYZ", "1"); }, "S001", "参数不存在，无法设置");
    expectRaises([] { setSysParmNoFind("XYZ", "1"); }, "S001", "参数不存在，无法设置");
    CString value = "untouched";
    expectRaises([&] { getSysParm4Upd("XYZ", value); }, "2999", "参数[XYZ]不存在，无法获取");
    EXPECT_STREQ(value, "untouched");
    db.psql("DELETE FROM sysparm WHERE code = '004'");
    expectRaises([] { getNetNo(); }, "S001", "参数不存在，无法获取");
    expectRaises([] { setNetNo(1); }, "S001", "参数不存在，无法设置");
    // The commit comes before the count so that a row wrongly inserted by one of the failed
    // setters would become visible to psql.
    conn->commit();
    EXPECT_EQ(db.psql("SELECT count(*) FROM sysparm WHERE code IN ('XYZ', '004')"), "0");
}

// Longer values lose everything after the eighth character ("2024010299" gives "20240102"), and
// shorter ones come back unpadded. Reading 011 through getSysParm shows that the generic reader
// makes the cut, not just getWorkDate.
TEST_F(DbTest, WorkDatesAreCutToEightCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"20240102", "20240102"}, {"2024010299", "20240102"}, {"202401", "202401"}, {"2024", "2024"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        db.psql("UPDATE sysparm SET parmvalue = '" + c.first + "' WHERE code IN ('010', '011')");
        EXPECT_EQ(getWorkDate(), c.second);
        EXPECT_EQ(getSysParm("011"), c.second);
    }
    db.psql("UPDATE sysparm SET parmvalue = '2024010299' WHERE code = '000'");
    EXPECT_EQ(getCenterNo(), "2024010299");  // other codes come back whole
}

TEST_F(DbTest, NumberParametersTakeTheLeadingDigits) {
    // The first member is SQL text with its own quotes, so that NULL can stand beside the quoted
    // strings. Leading blanks are skipped and reading stops at the first non-digit: ' 7' gives 7,
    // '12ab' gives 12, and 'x1', '' and NULL give 0.
    const std::vector<std::pair<std::string, int>> cases = {{"'3'", 3}, {"''", 0}, {"NULL", 0}, {"'12ab'", 12},
                                                            {"' 7'", 7}, {"'x1'", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        db.psql("UPDATE sysparm SET parmvalue = " + c.first + " WHERE code IN ('004', '005', '006', '055', '061')");
        EXPECT_EQ(getNetNo(), c.second);
        EXPECT_EQ(getMaxNetNo(), c.second);
        EXPECT_EQ(getPreNetNo(), c.second);
        EXPECT_EQ(getHeartbeatTime(), c.second);
        EXPECT_EQ(getMaxHeartbeatTime(), c.second);
    }
}

TEST_F(DbTest, NamedGettersAndSettersUseTheirCodes) {
    struct Case {
        const char* code;
        std::function<void()> set;
        std::string stored;
    };
    const std::vector<Case> setters = {
        {"004", [] { setNetNo(7); }, "7"},
        {"006", [] { setPreNetNo(-12); }, "-12"},
        {"012", [] { setSysState("01"); }, "01"},
        {"210", [] { setSysPause("01"); }, "01"},
        {"010", [] { setWorkDate("20250101"); }, "20250101"},
        {"011", [] { setPreWorkDate("20241231"); }, "20241231"},
        {"019", [] { setLastNetRecieptFlag("1"); }, "1"},
        {"018", [] { setLastDayRecieptFlag("1"); }, "1"},
        {"903", [] { setSysParmNoFind("903", "10410000000003"); }, "10410000000003"},
    };
    for (const Case& c : setters) {
        SCOPED_TRACE(c.code);
        c.set();
        // The setters leave the transaction open, so psql sees the new value only after this
        // commit.
        conn->commit();
        EXPECT_EQ(db.psql(std::string("SELECT parmvalue FROM sysparm WHERE code = '") + c.code + "'"), c.stored);
    }

    const std::vector<std::pair<const char*, std::function<std::string()>>> getters = {
        {"000", getCenterNo},
        {"010", getWorkDate},
        {"015", getDaySwitchTime},
        {"016", getReturnReserveTime},
        {"017", getNetReserveTime},
        {"004", [] { return std::to_string(getNetNo()); }},
        {"005", [] { return std::to_string(getMaxNetNo()); }},
        {"006", [] { return std::to_string(getPreNetNo()); }},
        {"055", [] { return std::to_string(getHeartbeatTime()); }},
        {"061", [] { return std::to_string(getMaxHeartbeatTime()); }},
    };
    int n = 100;
    for (const auto& g : getters) {
        SCOPED_TRACE(g.first);
        // Each getter gets its own number, 101 for the first up to 110 for the last, so one that
        // reads another getter's code returns the wrong value.
        const std::string value = std::to_string(++n);
        db.psql("UPDATE sysparm SET parmvalue = '" + value + "' WHERE code = '" + g.first + "'");
        EXPECT_EQ(g.second(), value);
    }
}

TEST_F(DbTest, ASetterCarriesTheOtherColumnsOver) {
    // The old updatedate would expose a setter that stamps the current time. The snapshot asks for
    // remark IS NULL because psql prints NULL and an empty string alike by default.
    db.psql("UPDATE sysparm SET remark = NULL, updatedate = '2021-02-03 04:05:06' WHERE code = '004'");
    const std::string before = db.psql("SELECT name, updatedby, updatedate, remark IS NULL, modifyflag "
                                       "FROM sysparm WHERE code = '004'");
    setNetNo(7);
    conn->commit();
    EXPECT_EQ(db.psql("SELECT parmvalue FROM sysparm WHERE code = '004'"), "7");
    EXPECT_EQ(db.psql("SELECT name, updatedby, updatedate, remark IS NULL, modifyflag FROM sysparm WHERE code = '004'"),
              before);
}

// A parameter that cannot be read or written is reported, never taken for an
// empty value or lost silently.
TEST_F(DbTest, DatabaseFailuresAreReported) {
    // The trigger refuses updates but leaves reads working, so the failures below come from the
    // write step. The locked reader fails with the same update message, because it takes its lock
    // with an UPDATE.
    db.psql(R"(
        CREATE FUNCTION refuse() RETURNS trigger AS $$
        BEGIN RAISE EXCEPTION 'refused' USING ERRCODE = '22012'; END $$ LANGUAGE plpgsql;
        CREATE TRIGGER refuse BEFORE UPDATE ON sysparm FOR EACH ROW EXECUTE FUNCTION refuse();)");
    expectRaises([] { setNetNo(9); }, "2999", "参数[004]更新失败[-1]");
    CString value;
    expectRaises([&] { getSysParm4Upd("004", value); }, "2999", "参数[004]更新失败[-1]");
    conn->commit();
    EXPECT_EQ(db.psql("SELECT parmvalue FROM sysparm WHERE code = '004'"), "1");

    db.psql("ALTER TABLE sysparm RENAME TO sysparm_gone");
    // Clearing the trace here limits the check below to statements sent after the rename.
    clearTrace();
    expectRaises([] { getSysParm("004"); }, "2999", "参数[004]读取失败[-1]");
    expectRaises([] { setSysParm("004", "2"); }, "2999", "参数[004]读取失败[-1]");
    expectRaises([&] { getSysParm4Upd("004", value); }, "2999", "参数[004]读取失败[-1]");
    // rfind with position 0 returns 0 only when the text starts with "UPDATE ", so this proves
    // that a failed read stops the call before any write.
    for (const entity_test::Traced& t : trace()) EXPECT_NE(t.sql.rfind("UPDATE ", 0), 0u) << t.sql;

    zub::GlobalData::closeDbConn();
    // Only the start of this message is compared, since what follows the colon is left open;
    // expectRaises would demand the whole text.
    const CTranException e = raised([] { getSysParm("004"); });
    EXPECT_STREQ(e.GetErrCode(), "2999");
    EXPECT_EQ(std::string(e.GetErrInfo()).rfind("参数[004]访问失败:", 0), 0u);
}

TEST_F(DbTest, LockedReadHoldsTheRowUntilCommit) {
    db.psql("UPDATE sysparm SET parmvalue = '5  ' WHERE code = '209'");
    CString value;
    // This call locks the row in the test's own transaction and returns the value without its
    // trailing blanks.
    getSysParm4Upd("209", value);
    EXPECT_STREQ(value, "5");

    // A second program asking for the same row waits for our commit ...
    vorn::test::Env env = db.env();
    env["ZUB_SQL_TRACE"] = "";
    vorn::test::BackgroundProcess other;
    other.start("entity_probe", {"sysparm4upd", "209"}, env);
    ASSERT_TRUE(vorn::test::waitFor([&] { return other.out().find("locking") != std::string::npos; }, 10));
    // The "locking" output alone does not prove that the other program is blocked, so the test
    // also waits until the database reports one lock waiter. Committing earlier could let the
    // program through without ever waiting.
    ASSERT_TRUE(vorn::test::waitFor([&] { return db.lockWaiters() == 1; }, 10)) << other.err();
    EXPECT_TRUE(other.running());
    EXPECT_EQ(other.out().find("value="), std::string::npos);

    // ... and then sees the value we committed, which its lock does not undo.
    setSysParm("209", "6");
    conn->commit();
    const vorn::test::ProcResult r = other.wait(20);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("value=6\n"), std::string::npos) << r.out;
    // Had the other program's lock written back a value read before its wait, the row would hold 5
    // again.
    EXPECT_EQ(db.psql("SELECT parmvalue FROM sysparm WHERE code = '209'"), "6");
}

} // namespace
