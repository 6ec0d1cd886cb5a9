// Work dates, the centre's sequence and serial number, date differences,
// netting times, the time of day and the small helpers.
#include <cstring>
#include <ctime>
#include <regex>

#include "Database.h"
#include "EntityTest.h"
#include "SyslogWriter.h"
#include "TranException.h"

namespace {

using entity_test::DbTest;

// Each case overwrites the one sysparm row with code '010' and reads it back through the same
// Database object, so the result depends on the stored date and not on the system clock.
TEST_F(DbTest, NextWorkDateIsTheNextCalendarDay) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"20240229", "20240301"},  // leap day
        {"20231231", "20240101"},  // year end
        {"20240105", "20240106"},  // a Friday: weekends are not skipped
        {"20230228", "20230301"},
    };
    Database db2("ignored");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        db.psql("UPDATE sysparm SET parmvalue = '" + c.first + "' WHERE code = '010'");
        CString next;
        EXPECT_EQ(db2.getNextWorkDate(next), 0);
        EXPECT_STREQ(next, c.second.c_str());
        // No statement may stay open on the object between calls; the next round of the loop
        // reuses it.
        EXPECT_EQ(db2.pCustomQuery, nullptr);
    }

    // Without the parameter row the call reports -1 and must not touch the caller's string, which
    // is why it starts with a recognisable value.
    db.psql("DELETE FROM sysparm WHERE code = '010'");
    CString next = "unchanged";
    EXPECT_EQ(db2.getNextWorkDate(next), -1);
    EXPECT_STREQ(next, "unchanged");

    // The database unavailable: -1, and nothing is released twice.
    zub::GlobalData::closeDbConn();
    EXPECT_EQ(db2.getNextWorkDate(next), -1);
    EXPECT_EQ(db2.getNextWorkDate(next), -1);
    EXPECT_STREQ(next, "unchanged");
}

// Both calls draw from message_seq: after setval 122 the first gets 123 and getSeqNo gets 124,
// which it pads with 29 zeros to 32 characters.
TEST_F(DbTest, NextSeqnoAndSerialNumber) {
    db.psql("SELECT setval('message_seq', 122)");
    Database seqDb("x");
    int seqno = 0;
    ASSERT_EQ(seqDb.getNextSeqno(seqno), 0);
    EXPECT_EQ(seqno, 123);
    EXPECT_EQ(getSeqNo(), std::string(29, '0') + "124");
    EXPECT_EQ(getSeqNo().size(), 32u);
}

TEST_F(DbTest, SerialNumberFailureRollsBackBeforeRaising) {
    // This log row is left uncommitted on purpose, as the work that the failing getSeqNo has to
    // discard.
    Syslog::write("20240102", "TEST", "0000", "pending", "9", "0");
    db.psql("ALTER SEQUENCE message_seq RENAME TO message_seq_gone");
    int seqno = 5;
    Database seqDb("x");
    EXPECT_EQ(seqDb.getNextSeqno(seqno), -1);
    EXPECT_EQ(seqno, 5);
    try {
        getSeqNo();
        // Without this line the test would pass even if getSeqNo returned normally.
        ADD_FAILURE() << "no exception";
    } catch (const CTranException& e) {
        EXPECT_STREQ(e.GetErrInfo(), "数据库取下一个中心流水号失败");
    }
    // The commit would make a log row that was still pending permanent, so the count of 0 below
    // shows that it was already discarded.
    conn->commit();
    EXPECT_EQ(db.psql("SELECT count(*) FROM syslog WHERE lognote = 'pending'"), "0");
}

// The result is the first date minus the second: 20240301 - 20240228 gives 2 because of 29
// February. A result of -1 is ambiguous: it means one day earlier, but also a date that could not
// be evaluated, such as month 13 or text with a quote.
TEST_F(DbTest, DateDiffIsComputedByTheDatabase) {
    struct Case {
        const char* a;
        const char* b;
        int days;
    };
    const std::vector<Case> cases = {
        {"20240102", "20240102", 0},  {"20240102", "20240103", -1}, {"20240301", "20240228", 2},
        {"20250101", "20240101", 366}, {"20241301", "20240101", -1}, {"2024'01", "20240101", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " - " + c.b);
        // DateDiff takes writable char pointers, so the literals are copied into strings first.
        std::string a = c.a, b = c.b;
        EXPECT_EQ(Database::DateDiff(&a[0], &b[0]), c.days);
    }
    clearTrace();
    char a[] = "20240301", b[] = "20240228";
    Database::DateDiff(a, b);
    ASSERT_FALSE(trace().empty());
    EXPECT_EQ(trace().back().sql,
              "select to_date('2024-03-01','yyyy-mm-dd') - to_date('2024-02-28','yyyy-mm-dd') from dual");
}

TEST_F(DbTest, NettingTime) {
    // The upsert gives netno 2 the time 1030 whether or not the row already exists.
    db.psql("INSERT INTO nettime (netno, strttime) VALUES (2, '1030') ON CONFLICT (netno) DO UPDATE SET strttime = '1030'");
    clearTrace();
    EXPECT_EQ(getNettingTime(2), "1030");
    EXPECT_EQ(trace().back().sql, "SELECT strttime FROM nettime WHERE NETNO=2 ");
    // An unknown netting number raises an exception; there is no error value to test for, unlike
    // the -1 of getNextWorkDate.
    EXPECT_THROW(getNettingTime(99), zub::Exception);
}

TEST(DatabaseHelpers, SysTimeIsTheLocalTimeOfDay) {
    // Under faketime when it is installed, the exact clock; else the format.
    const vorn::test::ProcResult fake =
        vorn::test::runProgram("faketime", {"2024-01-02 09:05:07", vorn::test::binPath("entity_probe"), "systime"});
    // A non-zero exit code, as when faketime is not installed, skips the exact check and leaves
    // the comparison with the local hour below.
    if (fake.exitCode == 0) {
        // The time is the probe's line of six digits (without configuration
        // memory the library reports that on other lines).
        std::smatch m;
        ASSERT_TRUE(std::regex_search(fake.out, m, std::regex("(^|\n)([0-9]{6})\n"))) << fake.out;
        EXPECT_EQ(m[2].str().substr(0, 4), "0905");  // seconds may have run on
    }
    const std::string now = getSysTime();
    ASSERT_EQ(now.size(), 6u);
    const time_t t = time(nullptr);
    struct tm local;
    localtime_r(&t, &local);
    EXPECT_EQ(std::stoi(now.substr(0, 2)), local.tm_hour);
}

// Trimming works in place and returns the pointer it was given, or null for null. Only trailing
// spaces and tabs go: "ab\n " loses its space but keeps the newline, which stops the trimming.
TEST(DatabaseHelpers, MyTrimRight) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ab \t ", "ab"}, {"  ", ""}, {"", ""}, {"a b", "a b"}, {"ab\n ", "ab\n"}, {"\t", ""}};
    for (const auto& c : cases) {
        std::string s = c.first;
        char* p = &s[0];
        EXPECT_EQ(myTrimRight(p), p);
        EXPECT_STREQ(p, c.second.c_str());
    }
    EXPECT_EQ(myTrimRight(nullptr), nullptr);
}

TEST(DatabaseHelpers, NoOpsReturnZero) {
    // The starting values 77, 5 and "keep" are markers: finding them unchanged shows that the
    // calls return 0 without writing to their output arguments.
    UINT32 seq = 77;
    Database db("x");
    EXPECT_EQ(db.getNextDsfSeqno(seq), 0);
    EXPECT_EQ(seq, 77u);
    int err = 5;
    char buf[8] = "keep";
    EXPECT_EQ(BankCheck("20240102", &err), 0);
    EXPECT_EQ(Backup("20240102", buf), 0);
    EXPECT_EQ(CountFee("20240102", "u", buf), 0);
    EXPECT_EQ(Statistic("20240102", "u", buf), 0);
    EXPECT_EQ(err, 5);
    EXPECT_STREQ(buf, "keep");
}

} // namespace
