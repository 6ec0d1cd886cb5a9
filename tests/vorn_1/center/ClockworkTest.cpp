// Clockwork as a process on a seeded centre under libfaketime, started a
// few seconds before the minute of a switch and running ten times faster
// than the clock (its 30 and 60 second sleeps pass in 3 and 6 seconds): the
// session switch at the netting minute, the day switch at the day-switch
// minute, what stops either, how their failures are reported, the end
// when the next work date cannot be found, and a switch whose program was
// killed and started again.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "CentreTexts.h"

using namespace vorn::test;

namespace {

const char* const kLibFaketime = VORN_LIBFAKETIME;

class Clockwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        centre = std::make_unique<CentreWork>();
        centre->loadConfig();
        prog = centre->file("Clockwork");
        std::filesystem::create_symlink(binPath("Clockwork"), prog);
        // The reserve waits of the day switch, short.
        Sql("UPDATE SYSPARM SET PARMVALUE='10' WHERE CODE='016';"
            "UPDATE SYSPARM SET PARMVALUE='20' WHERE CODE='017'");
    }

    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }

    // Starts Clockwork with its clock at `at` (local time), ten times fast
    // unless `speed` says otherwise; with `measureDisk`, each pass writes
    // the free-disk ratio "008" first.
    void Start(const std::string& at, const char* speed = "x10", bool measureDisk = false)
    {
        Env env = centre->env();
        env["LD_PRELOAD"] = kLibFaketime;
        env["FAKETIME"] = "@" + at + " " + speed;
        env["FAKETIME_DONT_RESET"] = "1";
        if (measureDisk)
            env["QORS_HOME_PATH"] = centre->path();
        proc.start(prog, {}, env, centre->path(), false);
    }
    std::string Log(const std::string& name) { return readFile(centre->logDir() + "/20240102/" + name); }
    // A log of the day directories of the work date and the day after (a
    // clock that went on overnight).
    std::string Logs(const std::string& name) { return Log(name) + readFile(centre->logDir() + "/20240103/" + name); }
    // Waits for n passes (their trace lines).
    void Passes(int n)
    {
        ASSERT_TRUE(waitFor([&] { return PassCount() >= n; }, 60, 100)) << Logs("Clockwork.log") << proc.err();
    }
    std::string Parm(const char* code) { return Sql(std::string("SELECT PARMVALUE FROM SYSPARM WHERE CODE='") + code + "'"); }
    // "code=value,..." of the parameters named, in code order.
    std::string Parms(const std::vector<std::string>& codes)
    {
        std::string in;
        for (const std::string& c : codes)
            in += (in.empty() ? "'" : ", '") + c + "'";
        return Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) FROM SYSPARM WHERE CODE IN (" +
                   in + ")");
    }
    int PassCount() { return Count(Logs("Clockwork.log"), "当前系统时间 = ["); }
    // The system-log rows carry no time of their own: those written in one
    // case read in the order of their texts.
    std::string Syslog()
    {
        return Sql("SELECT PRONAME || ' ' || LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY RECDTIME, LOGNOTE");
    }
    // Starts Outflow, the operator's tasks, on a clock ten times fast.
    void StartOutflow(BackgroundProcess& outflow, const std::string& at)
    {
        const std::string outflowProg = centre->file("Outflow");
        if (!std::filesystem::exists(outflowProg))
            std::filesystem::create_symlink(binPath("Outflow"), outflowProg);
        Env env = centre->env();
        env["LD_PRELOAD"] = kLibFaketime;
        env["FAKETIME"] = "@" + at + " x10";
        env["FAKETIME_DONT_RESET"] = "1";
        outflow.start(outflowProg, {}, env, centre->path(), false);
    }
    // The types of the messages on the bank under test's queue, in order;
    // the queue is left empty.
    std::vector<std::string> SentTypes()
    {
        std::vector<std::string> types;
        for (const std::string& m : AllMessages(*centre, "QORBNK01Q"))
            types.push_back(TypeOf(m));
        return types;
    }

    std::unique_ptr<CentreWork> centre;
    std::string prog;
    BackgroundProcess proc;
};

TEST_F(Clockwork, SessionSwitchAtTheNettingMinuteOnlyBelowTheHighest)
{
    struct Case {
        const char* maxNetNo;
        const char* netNoAfter;
        const char* sql;  // before the start
    } cases[] = {
        {"5", "2", ""},
        {"1", "1", ""},
        // A notice that cannot be put is traced and skipped: the switch and
        // its netting go on.
        {"5", "2", "UPDATE BNKINFO SET QUENAME='NOSUCHQ' WHERE BNKNO='10210000000001'"},
    };
    for (const Case& c : cases) {
        SetUp();
        Sql(std::string("UPDATE SYSPARM SET PARMVALUE='") + c.maxNetNo + "' WHERE CODE='005'");
        if (*c.sql)
            Sql(c.sql);
        Start("2024-01-02 09:29:50");
        // Passes at 09:29:5x, 09:30:2x (the netting minute) and later.
        Passes(3);
        EXPECT_EQ(c.netNoAfter, Parm("004")) << c.maxNetNo;
        EXPECT_EQ("20240102", Parm("010"));
        EXPECT_EQ(std::string(c.netNoAfter) == "2" ? "1" : "0",
                  Sql("SELECT COUNT(*) FROM NETRESULT WHERE NETWRKDATE='20240102' AND NETNO=1"));
        EXPECT_EQ("", Syslog());
        const bool skipped = *c.sql != '\0';
        EXPECT_EQ(skipped ? 1 : 0, Count(Log("Clockwork.log"), "，忽略继续..")) << Log("Clockwork.log");
        if (std::string(c.netNoAfter) == "2") {
            EXPECT_EQ(skipped ? 0 : 1, centre->depth("QORBNK01Q")) << c.sql;
            EXPECT_EQ(1, centre->depth("QORBNK02Q")) << c.sql;
        }
        proc.stop();
    }
}

// The parameter rows written by hand through a UTF-8 psql, each beside its
// control: a character with no GBK form in the remark of the work date, or
// in every column of the parameter and bank rows that a person edits
// (names, remarks, addresses, notes), is no part of the values Clockwork
// reads: the session is switched at the netting minute with no system-log
// row, and a pass whose read fails (no netting time) still writes its
// system-log row, as with 中 there.
TEST_F(Clockwork, APersonsColumnsOfTheParameterRowsStopNoSwitch)
{
    struct Case {
        std::string sql;
        bool failingRead;
    };
    const std::string kRemark = "UPDATE SYSPARM SET REMARK = 'note ' || ";
    const Case cases[] = {
        {kRemark + "chr(128512) WHERE CODE = '010'", false},
        {kRemark + "chr(20013) WHERE CODE = '010'", false},
        {PersonsColumnsSql("chr(128512)"), false},
        {PersonsColumnsSql("chr(20013)"), false},
        {PersonsColumnsSql("chr(128512)"), true},
        {PersonsColumnsSql("chr(20013)"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql + (c.failingRead ? " (no netting time)" : ""));
        SetUp();
        Sql(c.sql);
        if (c.failingRead) {
            Sql("DELETE FROM nettime WHERE netno=1");
            Start("2024-01-02 09:29:50");
            EXPECT_TRUE(waitFor([&] { return Count(Syslog(), "CLOCKWORK ") >= 2; }, 60, 100))
                << Logs("Clockwork.log") << proc.err();
            EXPECT_EQ("1", Parm("004"));
        } else {
            Start("2024-01-02 09:29:50");
            Passes(3);
            EXPECT_EQ("2", Parm("004")) << Logs("Clockwork.log");
            EXPECT_EQ("", Syslog());
        }
        EXPECT_TRUE(proc.running());
        EXPECT_EQ("20240102", Parm("010"));
        proc.stop();
    }
}

TEST_F(Clockwork, DaySwitchAtItsMinuteWhenAutomatic)
{
    struct Case {
        const char* automatic;
        const char* workDate;
        const char* daySwitches;
    } cases[] = {{"1", "20240103", "1"}, {"0", "20240102", "0"}};
    for (const Case& c : cases) {
        SetUp();
        Sql(std::string("UPDATE SYSPARM SET PARMVALUE='") + c.automatic + "' WHERE CODE='221'");
        Start("2024-01-02 16:29:50");
        Passes(3);
        EXPECT_EQ(c.workDate, Parm("010")) << c.automatic;
        // One switch in its minute.
        EXPECT_EQ(c.daySwitches, Sql("SELECT COUNT(*) FROM DAYSWITCH")) << c.automatic;
        EXPECT_EQ("", Syslog());
        proc.stop();
    }
}

TEST_F(Clockwork, FailedSwitchesAreLoggedAndWrittenToTheirFiles)
{
    // "221" missing fails the day switch; no active bank fails the session
    // switch. The netting minute is also the day-switch minute: both steps
    // run in one pass.
    Sql("DELETE FROM SYSPARM WHERE CODE='221'; UPDATE nettime SET strttime='1630' WHERE netno=1;"
        "UPDATE BNKINFO SET BNKSTATUS='01'");
    Start("2024-01-02 16:29:50");
    ASSERT_TRUE(waitFor([&] { return Has(Log("netnoswitch.log"), "\n"); }, 60, 100)) << proc.err();
    Passes(3);
    const std::string log = Syslog();
    EXPECT_EQ(1, Count(log, "CLOCKWORK S001 ")) << log;
    EXPECT_EQ(1, Count(log, "CLOCKWORK 9301 ")) << log;
    const std::string day = Log("dayswitch.log");
    EXPECT_EQ(1, Count(day, "\n")) << day;
    EXPECT_TRUE(day.rfind("process[", 0) == 0) << day;
    EXPECT_TRUE(Has(day, "]:20240102163")) << day;
    EXPECT_EQ(1, Count(Log("netnoswitch.log"), "\n"));
    // The session moved and committed before its notice found no bank.
    EXPECT_EQ("2", Parm("004"));
    EXPECT_EQ("20240102", Parm("010"));
}

TEST_F(Clockwork, NoNextWorkDateEndsWithStatus255)
{
    Sql("UPDATE SYSPARM SET PARMVALUE='2024XX02' WHERE CODE='010'");
    Start("2024-01-02 16:29:50");
    const ProcResult r = proc.wait(60);
    EXPECT_EQ(255, r.exitCode) << r.err;
    EXPECT_TRUE(Has(Log("Clockwork.log"), "取下一工作日[")) << Log("Clockwork.log");
}

TEST_F(Clockwork, AFailedReadIsLoggedAndThePassesGoOn)
{
    // No netting time for the current session: every pass fails its reads.
    Sql("DELETE FROM nettime WHERE netno=1");
    Start("2024-01-02 09:29:50");
    ASSERT_TRUE(waitFor([&] { return Count(Syslog(), "CLOCKWORK ") >= 2; }, 60, 100)) << proc.err();
    EXPECT_TRUE(proc.running());
    Sql("INSERT INTO nettime (netno, strttime) VALUES (1, '0931')");
    Passes(1);
}

TEST_F(Clockwork, ADayInDataTwoSessionSwitchesAndTheDaySwitch)
{
    Sql("UPDATE nettime SET strttime='0933' WHERE netno=2;"
        "UPDATE SYSPARM SET PARMVALUE='0936' WHERE CODE='015'");
    Start("2024-01-02 09:29:50");
    ASSERT_TRUE(waitFor([&] { return Parm("010") == "20240103"; }, 120, 200)) << Log("Clockwork.log");
    EXPECT_EQ("1", Parm("004"));
    EXPECT_EQ("3", Parm("006"));
    // The day end nets the last session after the reserve waits.
    const std::string netted = "SELECT string_agg(NETNO::text, ',' ORDER BY NETNO) FROM NETRESULT "
                               "WHERE NETWRKDATE='20240102' AND NETSTATUS='0'";
    EXPECT_TRUE(waitFor([&] { return Sql(netted) == "1,2,3"; }, 60, 200)) << Sql(netted);
    EXPECT_EQ("", Syslog());
}

TEST_F(Clockwork, SecondInstanceEnds)
{
    Start("2024-01-02 09:00:00");
    ASSERT_TRUE(waitFor([&] { return Has(proc.out(), "开始处理..."); }, 30)) << proc.err();
    const ProcResult second = runProgramSameIpc(prog, {}, centre->env(), 30, centre->path());
    EXPECT_EQ(0, second.exitCode);
    EXPECT_EQ("已经启动了进程" + prog + ":", second.out);
}

} // namespace

namespace {

// Clockwork's own switch cut off after its first commit by a backend ended
// under it: the session switch at the netting minute in the marking of its
// netting (a test session holds DSF_RTRANS until Clockwork's backend waits
// for it), the day switch at its minute in its netting reserve wait. With
// connections let in or refused for a while, the failure is reported as
// one that lost the connection, and a following pass completes the switch:
// the session is netted once, with the figures of a switch without loss.
struct ClockCase {
    const char* name;
    bool day;
    bool cut;      // false: the holder lets the netting go, no loss
    bool refused;
    int logRows;   // SYSLOG rows of the failure (none while refused)
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ClockworkCutSwitch : public Clockwork, public ::testing::WithParamInterface<ClockCase> {
protected:
    BackgroundProcess holder;
};

TEST_P(ClockworkCutSwitch, IsCompletedAtAFollowingPass)
{
    const ClockCase& c = GetParam();
    AddSessionOneBusiness(*centre);
    Sql("UPDATE SYSPARM SET PARMVALUE='40' WHERE CODE='017'; UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='221'");
    if (!c.day) {
        ASSERT_TRUE(centre->db().hold(holder, "LOCK TABLE DSF_RTRANS IN ACCESS EXCLUSIVE MODE", 600));
    }
    Start(c.day ? "2024-01-02 16:29:50" : "2024-01-02 09:29:50");
    const bool there = waitFor([&] {
        return c.day ? Has(Log("Clockwork.log"), "轧差:回执预留时间") && Parm("019") == "1"
                     : WaitsForLock(*centre, "Clockwork", "DSF_RTRANS");
    }, 60);
    ASSERT_TRUE(there) << Log("Clockwork.log");
    // In the netting wait "019" reads "1" while only the first 418 and the
    // 702 are out.
    if (c.day) {
        ASSERT_EQ(2, centre->depth("QORBNK01Q"));
    }
    const std::string pid = BackendOf(*centre, "Clockwork");
    if (c.refused)
        RefuseConnections(*centre, true);
    if (c.cut)
        EndBackend(*centre, pid);
    EndHolders(*centre);
    const std::string file = c.day ? "dayswitch.log" : "netnoswitch.log";
    if (c.cut) {
        const bool reported = waitFor([&] { return Has(Log(file), "\n"); }, 60, 100);
        if (c.refused)
            RefuseConnections(*centre, false);
        ASSERT_TRUE(reported) << Log("Clockwork.log");
        // The cut netting's row is left at "2" (not failed): the run that
        // holds no guard any more is completed, not handed to the operator.
        if (!c.day) {
            EXPECT_EQ("2", Sql("SELECT NETSTATUS FROM NETRESULT"));
        }
    }
    // Done: the session netted, or the day end through its totals.
    const std::string done = c.day ? "SELECT CHKINFO FROM DAYSWITCH" : "SELECT NETSTATUS FROM NETRESULT";
    ASSERT_TRUE(waitFor([&] { return Sql(done) == "0"; }, 90, 200)) << Log("Clockwork.log");
    EXPECT_TRUE(proc.running());
    proc.stop();

    EXPECT_EQ(SessionOneNetted(c.day ? "0" : "1"), NettingFigures(*centre));
    const std::vector<std::string> sent = SentTypes();
    // The day switch's first run sent the 418 and the 702, its completion
    // the rest; a session switch's completion sends its 704 again.
    const std::vector<std::string> expected =
        c.day ? std::vector<std::string>{"418", "702", "418", "704", "713", "513"}
              : std::vector<std::string>(c.cut ? 2 : 1, "704");
    EXPECT_EQ(expected, sent);
    // The failure names the lost connection wherever it was written.
    const std::string lines = Log(file);
    EXPECT_EQ(c.cut ? 1 : 0, Count(lines, "\n")) << lines;
    EXPECT_EQ(c.cut ? 1 : 0, Count(lines, "数据库连接中断:")) << lines;
    const std::string log = Syslog();
    EXPECT_EQ(c.logRows, Count(log, "CLOCKWORK ")) << log;
    EXPECT_EQ(c.logRows, Count(log, "CLOCKWORK 9301 数据库连接中断:")) << log;
}

const ClockCase kClockCases[] = {
    // The control: the same netting, its wait let go without a loss.
    {.name = "SessionSwitchNettingNotCut", .day = false, .cut = false, .refused = false, .logRows = 0},
    // One row: the netting's own; Clockwork's report writes no second one.
    {.name = "SessionSwitchEndedInTheNetting", .day = false, .cut = true, .refused = false, .logRows = 1},
    {.name = "SessionSwitchEndedInTheNettingRefused", .day = false, .cut = true, .refused = true, .logRows = 0},
    {.name = "DaySwitchEndedInTheNettingWaitRefused", .day = true, .cut = true, .refused = true, .logRows = 0},
};

INSTANTIATE_TEST_SUITE_P(Of, ClockworkCutSwitch, ::testing::ValuesIn(kClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// Clockwork killed (SIGKILL) inside a switch of its own and started again a
// second later, as Warden would: what the switch left to do, and whether a
// run of it is still alive, is read from the database, not from the memory
// of the program that began it. The switch is done once: the session
// netted, or the day end through its totals, with the figures of a run
// without a kill, and no failure written anywhere.
//
// A fresh start's fake clock begins at its FAKETIME again, so each new start
// is given a moment of its own: about where the killed program's clock was a
// second later, within the switch's minute (where a Clockwork without a
// record of the switch it began would switch again), or, for a day switch
// killed in its reserve waits, past the minute, where waits of the real
// clock's length (60 and 120 seconds) would have taken it.
//
// The kill points: just after the day switch moved the work date (only the
// first 418 and the 702 out); in its netting reserve wait ("019" read "1");
// in the netting's last unit of work, waiting for the item a test session
// holds (HoldSessionOneMarking). There the killed program's backend lingers
// in its statement, holding the guards of its run, until the holder is
// ended once the new start has made its first pass: until then the new
// start leaves the work to that run, and takes it up afterwards without
// waiting for the next switch time.
struct KillCase {
    const char* name;
    bool day;
    enum At { DateMoved, NettingWait, NettingLocked } at;
    const char* restartAt;
    int outAtKill;                   // on QORBNK01Q when killed
    std::vector<std::string> sent;   // on QORBNK01Q at the end
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class ClockworkKilledSwitch : public Clockwork, public ::testing::WithParamInterface<KillCase> {
protected:
    BackgroundProcess holder;
};

TEST_P(ClockworkKilledSwitch, IsDoneOnceWhenStartedAgain)
{
    const KillCase& c = GetParam();
    AddSessionOneBusiness(*centre);
    Sql("UPDATE SYSPARM SET PARMVALUE='40' WHERE CODE='017'; UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='221'");
    if (c.at == KillCase::NettingLocked) {
        ASSERT_TRUE(HoldSessionOneMarking(*centre, holder));
    }
    // The day switch at its pass of 16:30:20, the session switch at 09:30:20.
    Start(c.day ? "2024-01-02 16:29:50" : "2024-01-02 09:29:50");
    const bool there = waitFor([&] {
        switch (c.at) {
        case KillCase::DateMoved:
            return Parm("010") == "20240103";
        case KillCase::NettingWait:
            return Has(Log("Clockwork.log"), "轧差:回执预留时间") && Parm("019") == "1";
        case KillCase::NettingLocked:
            return WaitsForLock(*centre, "Clockwork", "DSF_RTRANS");
        }
        return false;
    }, 60);
    ASSERT_TRUE(there) << Log("Clockwork.log");
    ASSERT_EQ(c.outAtKill, centre->depth("QORBNK01Q")) << "killed where the case says";
    const std::string killedBackend = BackendOf(*centre, "Clockwork");
    proc.stop(SIGKILL);
    const int passes = PassCount();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Start(c.restartAt);
    Passes(passes + 1);
    if (c.at == KillCase::NettingLocked) {
        // The killed run's backend was still there for the first pass.
        EXPECT_EQ("1", Sql(std::string("SELECT COUNT(*)") + kOtherSessions + " AND pid=" + killedBackend));
        EndHolders(*centre);
    }

    // Done: the session netted, or the day end through its totals, well
    // before the next session's netting minute (11:30) or another day.
    const std::string done = c.day ? "SELECT COUNT(*) FROM DAYSWITCH WHERE CHKINFO='0'"
                                   : "SELECT COUNT(*) FROM NETRESULT WHERE NETSTATUS='0'";
    const bool finished = waitFor([&] { return Sql(done) != "0"; }, 40, 200);
    EXPECT_TRUE(finished) << Sql("SELECT * FROM NETRESULT") << "\n" << Sql("SELECT * FROM DAYSWITCH") << "\n"
                          << Log("Clockwork.log");
    // One pass more, in which a second switch would have begun.
    if (finished)
        Passes(PassCount() + 1);
    EXPECT_TRUE(proc.running());
    proc.stop();

    EXPECT_EQ(SessionOneNetted(c.day ? "0" : "1"), NettingFigures(*centre));
    const std::vector<std::string> sent = SentTypes();
    EXPECT_EQ(c.sent, sent);
    if (c.day) {
        // The date moved once, its day end run once.
        EXPECT_EQ("004=1,010=20240103", Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) "
                                            "FROM SYSPARM WHERE CODE IN ('004','010')"));
        EXPECT_EQ("20240103|20240102|0|0|0|0|0|0||5|5|1", Sql("SELECT * FROM DAYSWITCH"));
        EXPECT_EQ("102,106,116,126,105,103", Sql("SELECT string_agg(CMDCODE, ',' ORDER BY SEQNO) FROM DSF_HANDWORK"));
    } else {
        EXPECT_EQ("004=2,006=1,010=20240102", Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) "
                                                  "FROM SYSPARM WHERE CODE IN ('004','006','010')"));
    }
    EXPECT_EQ("", Syslog());
    EXPECT_EQ("", Log(c.day ? "dayswitch.log" : "netnoswitch.log"));
    // The switch begun, as Clockwork recorded it: its kind, the minute of
    // its clock, the date and the session it switched from.
    EXPECT_EQ(c.day ? "DAY|202401021630|20240102|1" : "NET|202401020930|20240102|1",
              Sql("SELECT KIND || '|' || MINUTE || '|' || WORKDATE || '|' || NETNO FROM CLOCKRUN "
                  "WHERE KIND IN ('DAY', 'NET')"));
}

const KillCase kKillCases[] = {
    // Session 1 netted once, its 704 sent again by the completion.
    {.name = "SessionSwitchKilledInTheNetting", .day = false, .at = KillCase::NettingLocked,
     .restartAt = "2024-01-02 09:30:30", .outAtKill = 1, .sent = {"704", "704"}},
    // The completion sends the reopening 418 and the 704, then the rest.
    {.name = "DaySwitchKilledInTheNettingWait", .day = true, .at = KillCase::NettingWait,
     .restartAt = "2024-01-02 16:31:10", .outAtKill = 2, .sent = {"418", "702", "418", "704", "713", "513"}},
    // The 418 and the 704 were out: the completion sends them again.
    {.name = "DaySwitchKilledInTheNetting", .day = true, .at = KillCase::NettingLocked,
     .restartAt = "2024-01-02 16:31:10", .outAtKill = 4,
     .sent = {"418", "702", "418", "704", "418", "704", "713", "513"}},
    // Started again within the day-switch minute after the date moved: no
    // second switch (never 20240104), the day end completed.
    {.name = "DaySwitchKilledAfterTheDateMovedInItsMinute", .day = true, .at = KillCase::DateMoved,
     .restartAt = "2024-01-02 16:30:30", .outAtKill = 2, .sent = {"418", "702", "418", "704", "713", "513"}},
};

INSTANTIATE_TEST_SUITE_P(Of, ClockworkKilledSwitch, ::testing::ValuesIn(kKillCases),
                         [](const ::testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

// Clockwork's day switch held in its netting (a test session holds an item
// of the session it nets) while an operator's day switch to the same next
// date waits for Outflow: the operator's task finds the live run's guard
// and waits, is never set aside, and once Clockwork's run is through it is
// removed with nothing done again. Nothing is written failed; the notices,
// netting and totals are those of one run.
TEST_F(Clockwork, ADaySwitchBesideALiveOneIsLeftToIt)
{
    AddSessionOneBusiness(*centre);
    Sql("UPDATE SYSPARM SET PARMVALUE='40' WHERE CODE='017'; UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='221';"
        "UPDATE SYSPARM SET PARMVALUE='30' WHERE CODE='056'");
    BackgroundProcess holder;
    ASSERT_TRUE(HoldSessionOneMarking(*centre, holder));
    Start("2024-01-02 16:29:50");
    ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Clockwork", "DSF_RTRANS"); }, 60)) << Log("Clockwork.log");
    ASSERT_EQ(4, centre->depth("QORBNK01Q")) << "418, 702, 418 and 704 out, the netting under way";

    // The operator's switch of the closed date to the date Clockwork moved to.
    AddTask(*centre, {1, "900", {{"SNDDATE", "'20240103'"}}});
    BackgroundProcess outflow;
    StartOutflow(outflow, "2024-01-02 16:31:00");
    const std::string left = LeftForALiveRun("900", 1);
    bool setAside = false;
    auto aside = [&] {
        if (Sql("SELECT PSTATUS FROM WAITSINFO WHERE CSEQ=1") == "01")
            setAside = true;
        return setAside;
    };
    // Outflow takes the task up while Clockwork's run holds; a few of its
    // passes more, and the holder lets the netting go.
    EXPECT_TRUE(waitFor([&] { return aside() || Has(Syslog(), left); }, 60, 100)) << outflow.err();
    waitFor(aside, 3, 100);
    EndHolders(*centre);
    EXPECT_TRUE(waitFor([&] {
        return aside() || (Sql("SELECT COUNT(*) FROM DAYSWITCH WHERE CHKINFO='0'") == "1" &&
                           Sql("SELECT COUNT(*) FROM WAITSINFO") == "0");
    }, 60, 200)) << outflow.err() << Log("Clockwork.log");
    EXPECT_TRUE(outflow.running());
    EXPECT_TRUE(proc.running());
    outflow.stop();
    proc.stop();

    EXPECT_FALSE(setAside) << "the operator's task was set aside";
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));
    EXPECT_EQ("OUTFLOW 1601 " + left, Syslog());
    EXPECT_EQ(SessionOneNetted("0"), NettingFigures(*centre));
    EXPECT_EQ("20240103|20240102|0|0|0|0|0|0||5|5|1", Sql("SELECT * FROM DAYSWITCH"));
    const std::vector<std::string> sent = SentTypes();
    EXPECT_EQ((std::vector<std::string>{"418", "702", "418", "704", "713", "513"}), sent);
    EXPECT_EQ("102,106,116,126,105,103", Sql("SELECT string_agg(CMDCODE, ',' ORDER BY SEQNO) FROM DSF_HANDWORK"));
    EXPECT_EQ("418,418,513,713", Sql("SELECT string_agg(QORCODE, ',' ORDER BY QORCODE) FROM MESSAGE_RECORD"));
    EXPECT_EQ("004=1,010=20240103", Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) "
                                        "FROM SYSPARM WHERE CODE IN ('004','010')"));
}

} // namespace

namespace {

// A switch falls due at its minute and stays due until it is done: a
// minute that finds its work held, or that passes while Clockwork is down,
// is switched at a following pass, late, once, with one system-log row
// that says so. The ways a minute is missed:
//   RowHeldKilled  the switch's first write waits for a row a test session
//                  holds (the work state "012" of the day switch, the
//                  session "004" of the session switch); Clockwork is
//                  killed there and started again, its backend lingering
//                  with the switch's guards until the holder is ended;
//   Down           Clockwork killed after a pass before the minute (its
//                  pass recorded) and started again after it;
//   LiveRun        another run holds the switch's guard at the minute (a
//                  test session stands in for it) and lets it go later.
// And two ways a switch's minute is not missed, with the operator's work
// beside it:
//   KilledInItsNetting  Clockwork makes its switch at the minute and is
//                  killed in that switch's netting, before its pass is
//                  recorded (HoldSessionOneMarking); its backend goes with
//                  the holder, and it is started again later;
//   HeldInItsMinute the pass of the minute waits at its first write (the
//                  free-disk ratio "008", which a test session holds) on a
//                  clock five times fast, and goes on within the minute;
//   Running        Clockwork runs across the minute, the operator's work
//                  made while it runs, after its first pass is on record.
//
// A time that passed while Clockwork was down is owed only while nothing
// else made its switch: while the date (and for a session switch the
// session) stand where its last recorded pass saw them, or where its own
// late switches put them -- or, whoever moved them, while the date (and
// the session) that stand became current before the time, and the time
// falls on that date or later. What the operator does meanwhile, through
// Outflow on a clock of its own: a day switch (900), a session switch
// (908, to the session after the current one), or a day switch killed in
// its receipt wait after it moved the date, which Clockwork then
// completes. A case that does not end with its switch done once, late,
// says how it ends.
struct DueEnd {
    const char* parms;              // "004=..,006=..,010=.."
    const char* dayRows;            // DAYSWITCH: NDATE|LDATE
    const char* netted;             // NETRESULT: date|session|last-session flag|status
    bool sessionOneNetted;          // session 1's business netted once
    std::vector<std::string> sent;  // on QORBNK01Q
    const char* syslog;             // in the order of their texts
    const char* records;            // CLOCKRUN but PASS: KIND|MINUTE|WORKDATE|NETNO|DONE
    int failedLines;                // of dayswitch.log and netnoswitch.log
};

struct DueCase {
    const char* name;
    bool day;
    enum How { RowHeldKilled, Down, LiveRun, KilledInItsNetting, HeldInItsMinute, Running } how;
    const char* restartAt;  // RowHeldKilled, Down
    const char* downAt = nullptr;  // Down: the last pass; by default a little before the minute
    enum Operator { Nothing, Day900, Session908, Day900Cut } meanwhile = Nothing;
    const char* operatorAt = "2024-01-02 12:00:00";  // Outflow's clock
    const char* sql = "";  // before the start
    // The late switch killed in its netting wait and started again then.
    const char* killedLateThen = nullptr;
    std::optional<DueEnd> end = std::nullopt;
};
void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

class ClockworkDueSwitch : public Clockwork, public ::testing::WithParamInterface<DueCase> {
protected:
    // What the operator does through Outflow while Clockwork is down, or
    // while its pass waits.
    void Operator(DueCase::Operator what, const std::string& at)
    {
        if (what == DueCase::Day900Cut)
            Sql("UPDATE SYSPARM SET PARMVALUE='600' WHERE CODE='016'");
        const std::string closing = Parm("004");
        if (what == DueCase::Session908)
            AddTask(*centre, {1, "908", {{"SNDDATE", "'20240102'"},
                                         {"NEXTNETNO", std::to_string(std::stoi(closing) + 1)}}});
        else
            AddTask(*centre, {1, "900", {{"SNDDATE", "'20240103'"}}});
        BackgroundProcess outflow;
        StartOutflow(outflow, at);
        if (what == DueCase::Day900Cut) {
            // Killed in the receipt wait: the date moved, the first 418 and
            // the 702 out, the day end to come.
            ASSERT_TRUE(waitFor([&] {
                return Parm("010") == "20240103" && Has(Log("Outflow.log"), "轧差:回执预留时间");
            }, 60, 100)) << outflow.err();
            outflow.stop(SIGKILL);
            Sql("UPDATE SYSPARM SET PARMVALUE='10' WHERE CODE='016'");
            return;
        }
        const std::string through = what == DueCase::Day900
                                        ? "SELECT COUNT(*) FROM DAYSWITCH WHERE CHKINFO='0'"
                                        : "SELECT COUNT(*) FROM NETRESULT WHERE NETSTATUS='0' AND NETNO=" + closing;
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM WAITSINFO") == "0" && Sql(through) == "1"; }, 60,
                            100))
            << outflow.err();
        outflow.stop();
    }
    std::string Netted()
    {
        return Sql("SELECT NETWRKDATE || '|' || NETNO || '|' || LASTSEQTAG || '|' || NETSTATUS FROM NETRESULT "
                   "ORDER BY NETWRKDATE, NETNO");
    }
    std::string DayRows() { return Sql("SELECT NDATE || '|' || LDATE FROM DAYSWITCH ORDER BY NDATE"); }

    BackgroundProcess holder;
};

TEST_P(ClockworkDueSwitch, IsDoneOnceLate)
{
    const DueCase& c = GetParam();
    AddSessionOneBusiness(*centre);
    if (*c.sql)
        Sql(c.sql);
    const char* guard = c.day ? "DAYSWITCH" : "NETNOSWITCH";
    if (c.how == DueCase::RowHeldKilled) {
        ASSERT_TRUE(centre->db().hold(holder, std::string("SELECT PARMVALUE FROM SYSPARM WHERE CODE='") +
                                                  (c.day ? "012" : "004") + "' FOR UPDATE", 600));
    } else if (c.how == DueCase::LiveRun) {
        ASSERT_TRUE(centre->db().hold(
            holder, std::string("SELECT pg_advisory_lock(1448038990, hashtext('") + guard + "'))", 600));
    } else if (c.how == DueCase::KilledInItsNetting) {
        ASSERT_TRUE(HoldSessionOneMarking(*centre, holder));
    }
    const bool held = c.how == DueCase::HeldInItsMinute;
    Start(c.downAt ? c.downAt : c.day ? "2024-01-02 16:29:50" : "2024-01-02 09:29:50", held ? "x5" : "x10", held);
    switch (c.how) {
    case DueCase::RowHeldKilled: {
        ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Clockwork", "SYSPARM"); }, 60))
            << Log("Clockwork.log");
        ASSERT_EQ(c.day ? 1 : 0, centre->depth("QORBNK01Q")) << "the first 418 alone is out";
        proc.stop(SIGKILL);
        const int passes = PassCount();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Start(c.restartAt);
        Passes(passes + 1);
        // The new start found the killed run's guard and left the switch.
        EXPECT_TRUE(Has(Log("Clockwork.log"), std::string("工作锁[") + guard + "]被占用")) << Log("Clockwork.log");
        break;
    }
    case DueCase::Down:
        // Killed once its pass is on record.
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM CLOCKRUN WHERE KIND='PASS'") == "1"; }, 60, 100))
            << Log("Clockwork.log");
        proc.stop(SIGKILL);
        // Where that pass left the date and session.
        EXPECT_EQ(Sql("SELECT '004=' || NETNO || ',010=' || WORKDATE FROM CLOCKRUN WHERE KIND='PASS'"),
                  Parms({"004", "010"}));
        if (c.meanwhile != DueCase::Nothing) {
            Operator(c.meanwhile, c.operatorAt);
            if (HasFatalFailure())
                return;
        }
        Start(c.restartAt);
        if (c.killedLateThen) {
            ASSERT_TRUE(waitFor([&] { return Has(Logs("Clockwork.log"), "轧差:回执预留时间") && Parm("019") == "1"; },
                                60, 100))
                << Logs("Clockwork.log");
            proc.stop(SIGKILL);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            Start(c.killedLateThen);
        }
        break;
    case DueCase::LiveRun:
        ASSERT_TRUE(waitFor([&] { return Has(Log("Clockwork.log"), std::string("工作锁[") + guard + "]被占用"); },
                            60, 100))
            << Log("Clockwork.log");
        break;
    case DueCase::KilledInItsNetting:
        ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Clockwork", "DSF_RTRANS"); }, 60))
            << Log("Clockwork.log");
        ASSERT_EQ("0", Sql("SELECT COUNT(*) FROM CLOCKRUN WHERE KIND='PASS' AND MINUTE >= "
                           "(SELECT MINUTE FROM CLOCKRUN WHERE KIND='NET')"))
            << "killed before the pass of the switch is recorded";
        proc.stop(SIGKILL);
        EndHolders(*centre);
        ASSERT_TRUE(waitFor([&] { return BackendOf(*centre, "Clockwork").empty(); }, 30, 100));
        if (c.meanwhile != DueCase::Nothing) {
            Operator(c.meanwhile, c.operatorAt);
            if (HasFatalFailure())
                return;
        }
        Start(c.restartAt);
        break;
    case DueCase::HeldInItsMinute: {
        // The pass before the minute is on record; the next one, in the
        // minute, waits at its first write while the operator works.
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM CLOCKRUN WHERE KIND='PASS'") == "1"; }, 60, 100))
            << Log("Clockwork.log");
        ASSERT_TRUE(centre->db().hold(holder, "SELECT PARMVALUE FROM SYSPARM WHERE CODE='008' FOR UPDATE", 600));
        ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Clockwork", "SYSPARM"); }, 60))
            << Log("Clockwork.log");
        const int passes = PassCount();
        if (c.meanwhile != DueCase::Nothing) {
            Operator(c.meanwhile, c.operatorAt);
            if (HasFatalFailure())
                return;
        }
        EndHolders(*centre);
        Passes(passes + 1);
        // That pass read the clock within the switch's minute.
        ASSERT_TRUE(Has(Log("Clockwork.log"), "当前系统时间 = [1630")) << Log("Clockwork.log");
        break;
    }
    case DueCase::Running:
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM CLOCKRUN WHERE KIND='PASS'") == "1"; }, 60, 100))
            << Log("Clockwork.log");
        if (c.meanwhile != DueCase::Nothing) {
            Operator(c.meanwhile, c.operatorAt);
            if (HasFatalFailure())
                return;
            // A pass after the operator's switch and before the minute has
            // recorded where that switch left the date and session.
            const std::string after = "SELECT MINUTE FROM CLOCKRUN WHERE KIND='PASS' AND "
                                      "WORKDATE=(SELECT PARMVALUE FROM SYSPARM WHERE CODE='010')";
            ASSERT_TRUE(waitFor([&] { return !Sql(after).empty(); }, 60, 100)) << Log("Clockwork.log");
            ASSERT_LT(Sql(after), std::string(c.day ? "202401021630" : "202401020930"))
                << "the operator's switch ended before the minute";
        }
        // Its pass in the minute.
        const char* minute = c.day ? "当前系统时间 = [1630" : "当前系统时间 = [0930";
        ASSERT_TRUE(waitFor([&] { return Has(Logs("Clockwork.log"), minute); }, 60, 100)) << Logs("Clockwork.log");
        break;
    }
    if (c.how == DueCase::RowHeldKilled || c.how == DueCase::LiveRun) {
        // Nothing switched while the work is held.
        EXPECT_EQ("004=1,010=20240102", Parms({"004", "010"}));
    }
    EndHolders(*centre);

    const std::string day = c.day ? "DAYSWITCH" : "NETNOSWITCH";
    const std::string failed = c.day ? "dayswitch.log" : "netnoswitch.log";
    if (!c.end) {
        const std::string done = c.day ? "SELECT COUNT(*) FROM DAYSWITCH WHERE CHKINFO='0'"
                                       : "SELECT COUNT(*) FROM NETRESULT WHERE NETSTATUS='0'";
        const bool finished = waitFor([&] { return Sql(done) != "0"; }, 60, 200);
        ASSERT_TRUE(finished) << Logs("Clockwork.log");
    } else {
        // Its end, with every day end through.
        EXPECT_TRUE(waitFor([&] {
            return Parms({"004", "006", "010"}) == c.end->parms && Netted() == c.end->netted &&
                   Sql("SELECT COUNT(*) FROM DAYSWITCH WHERE CHKINFO IS DISTINCT FROM '0'") == "0";
        }, 90, 200)) << Logs("Clockwork.log");
    }
    // Two passes more, in which a second switch would have begun.
    Passes(PassCount() + 2);
    EXPECT_TRUE(proc.running());
    proc.stop();

    const std::string records = Sql("SELECT KIND || '|' || MINUTE || '|' || WORKDATE || '|' || NETNO || '|' || DONE "
                                    "FROM CLOCKRUN WHERE KIND IN ('DAY', 'NET') ORDER BY KIND");
    if (c.end) {
        const DueEnd& e = *c.end;
        EXPECT_EQ(e.parms, Parms({"004", "006", "010"}));
        EXPECT_EQ(e.dayRows, DayRows());
        EXPECT_EQ(e.netted, Netted());
        if (e.sessionOneNetted) {
            // Its sums and its items, as one netting of session 1.
            const std::string figures = NettingFigures(*centre), once = SessionOneNetted("1");
            EXPECT_EQ(once.substr(once.find("\n--\n")), figures.substr(figures.find("\n--\n")));
        }
        EXPECT_EQ(e.sent, SentTypes());
        EXPECT_EQ(e.syslog, Syslog());
        EXPECT_EQ(e.records, records);
        const std::string failures = Logs("dayswitch.log") + Logs("netnoswitch.log");
        EXPECT_EQ(e.failedLines, Count(failures, "\n")) << failures;
        return;
    }
    EXPECT_EQ(SessionOneNetted(c.day ? "0" : "1"), NettingFigures(*centre));
    std::vector<std::string> sent = c.day ? std::vector<std::string>{"418", "702", "418", "704", "713", "513"}
                                          : std::vector<std::string>{"704"};
    // The killed run's first 418 went out before it waited.
    if (c.day && c.how == DueCase::RowHeldKilled)
        sent.insert(sent.begin(), "418");
    EXPECT_EQ(sent, SentTypes());
    if (c.day) {
        EXPECT_EQ("004=1,006=1,010=20240103", Parms({"004", "006", "010"}));
        EXPECT_EQ("20240103|20240102", DayRows());
        EXPECT_EQ("CLOCKWORK 1601 日切时间[202401021630]已过,补做日切,工作日期[20240102]", Syslog());
    } else {
        EXPECT_EQ("004=2,006=1,010=20240102", Parms({"004", "006", "010"}));
        EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM NETRESULT"));
        EXPECT_EQ("CLOCKWORK 1601 第[1]场轧差时间[202401020930]已过,补做场次切换,工作日期[20240102]", Syslog());
    }
    EXPECT_TRUE(Has(Logs("Clockwork.log"), "已过,补做")) << Logs("Clockwork.log");
    EXPECT_EQ("", Logs(failed));
    EXPECT_EQ(std::string(c.day ? "DAY|202401021630|20240102|1|1" : "NET|202401020930|20240102|1|1"), records);
}

// What the operator's day switch leaves: the date moved once, session 1
// netted as the closed date's last, its notices and totals once; Clockwork
// makes and records nothing.
const DueEnd kOperatorsDaySwitchAlone{
    .parms = "004=1,006=1,010=20240103",
    .dayRows = "20240103|20240102",
    .netted = "20240102|1|0|0",
    .sessionOneNetted = true,
    .sent = {"418", "702", "418", "704", "713", "513"},
    .syslog = "",
    .records = "",
    .failedLines = 0,
};

// What Clockwork's own day switch at its minute leaves: the same as the
// operator's, recorded as Clockwork's day switch of 16:30.
const DueEnd kClockworksDaySwitchAtItsMinute = [] {
    DueEnd end = kOperatorsDaySwitchAlone;
    end.records = "DAY|202401021630|20240102|1|1";
    return end;
}();

const DueCase kDueCases[] = {
    {.name = "DaySwitchHeldKilledBackInItsMinute", .day = true, .how = DueCase::RowHeldKilled,
     .restartAt = "2024-01-02 16:30:30"},
    {.name = "DaySwitchHeldKilledBackNextMinute", .day = true, .how = DueCase::RowHeldKilled,
     .restartAt = "2024-01-02 16:31:05"},
    {.name = "SessionSwitchHeldKilledBackInItsMinute", .day = false, .how = DueCase::RowHeldKilled,
     .restartAt = "2024-01-02 09:30:30"},
    {.name = "SessionSwitchHeldKilledBackNextMinute", .day = false, .how = DueCase::RowHeldKilled,
     .restartAt = "2024-01-02 09:31:05"},
    {.name = "DaySwitchDownAcrossItsMinute", .day = true, .how = DueCase::Down, .restartAt = "2024-01-02 16:31:05"},
    {.name = "SessionSwitchDownAcrossItsMinute", .day = false, .how = DueCase::Down,
     .restartAt = "2024-01-02 09:31:05"},
    {.name = "DaySwitchBesideALiveRun", .day = true, .how = DueCase::LiveRun, .restartAt = ""},
    {.name = "SessionSwitchBesideALiveRun", .day = false, .how = DueCase::LiveRun, .restartAt = ""},
    // The late day switch killed in its netting wait: completed by the next
    // start, which ends its record with its one row.
    {.name = "ALateDaySwitchKilledInItsRun", .day = true, .how = DueCase::Down, .restartAt = "2024-01-02 16:35:00",
     .sql = "UPDATE SYSPARM SET PARMVALUE='40' WHERE CODE='017'", .killedLateThen = "2024-01-02 16:37:00"},

    // Several times missed: each made in turn, from where the one before
    // left the date and session.
    {.name = "TwoNettingTimesMissed", .day = false, .how = DueCase::Down, .restartAt = "2024-01-02 11:35:00",
     .end = DueEnd{
         .parms = "004=3,006=2,010=20240102",
         .dayRows = "",
         .netted = "20240102|1|1|0\n20240102|2|1|0",
         .sessionOneNetted = true,
         .sent = {"704", "704"},
         .syslog = "CLOCKWORK 1601 第[1]场轧差时间[202401020930]已过,补做场次切换,工作日期[20240102]\n"
                   "CLOCKWORK 1601 第[2]场轧差时间[202401021130]已过,补做场次切换,工作日期[20240102]",
         .records = "NET|202401021130|20240102|2|1",
         .failedLines = 0,
     }},
    {.name = "ANettingTimeAndTheDaySwitchMissed", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-02 16:35:00", .downAt = "2024-01-02 15:59:50",
     .sql = "UPDATE nettime SET strttime='1600' WHERE netno=1",
     .end = DueEnd{
         .parms = "004=1,006=2,010=20240103",
         .dayRows = "20240103|20240102",
         .netted = "20240102|1|1|0\n20240102|2|0|0",
         .sessionOneNetted = true,
         .sent = {"704", "418", "702", "418", "704", "713", "513"},
         .syslog = "CLOCKWORK 1601 日切时间[202401021630]已过,补做日切,工作日期[20240102]\n"
                   "CLOCKWORK 1601 第[1]场轧差时间[202401021600]已过,补做场次切换,工作日期[20240102]",
         .records = "DAY|202401021630|20240102|2|1\nNET|202401021600|20240102|1|1",
         .failedLines = 0,
     }},
    // Overnight: the day switch, then the new date's first netting time on
    // the new date.
    {.name = "OvernightTheDaySwitchAndTheNextMorningsNetting", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-03 09:35:00",
     .end = DueEnd{
         .parms = "004=2,006=1,010=20240103",
         .dayRows = "20240103|20240102",
         .netted = "20240102|1|0|0\n20240103|1|1|0",
         .sessionOneNetted = true,
         .sent = {"418", "702", "418", "704", "713", "513", "704"},
         .syslog = "CLOCKWORK 1601 日切时间[202401021630]已过,补做日切,工作日期[20240102]\n"
                   "CLOCKWORK 1601 第[1]场轧差时间[202401030930]已过,补做场次切换,工作日期[20240103]",
         .records = "DAY|202401021630|20240102|1|1\nNET|202401030930|20240103|1|1",
         .failedLines = 0,
     }},

    // The operator's day switch while Clockwork was down across the day
    // switch time, across a netting time, overnight: the times it passed
    // are not taken up on the operator's new date.
    {.name = "TheOperatorsDaySwitchAcrossTheDaySwitchTime", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-02 16:35:00", .meanwhile = DueCase::Day900, .end = kOperatorsDaySwitchAlone},
    {.name = "TheOperatorsDaySwitchAcrossANettingTime", .day = false, .how = DueCase::Down,
     .restartAt = "2024-01-02 09:45:00", .meanwhile = DueCase::Day900, .end = kOperatorsDaySwitchAlone},
    // The operator's day switch made at once when Clockwork is down before
    // the day switch time: the next morning's netting time of the new date
    // passed after that date became current, and is owed like any other.
    // The control: the operator's switch made after that netting time.
    {.name = "TheOperatorsDaySwitchOvernight", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-03 09:35:00", .downAt = "2024-01-02 16:29:30", .meanwhile = DueCase::Day900,
     .operatorAt = "2024-01-02 16:29:40",
     .end = DueEnd{
         .parms = "004=2,006=1,010=20240103",
         .dayRows = "20240103|20240102",
         .netted = "20240102|1|0|0\n20240103|1|1|0",
         .sessionOneNetted = true,
         .sent = {"418", "702", "418", "704", "713", "513", "704"},
         .syslog = "CLOCKWORK 1601 第[1]场轧差时间[202401030930]已过,补做场次切换,工作日期[20240103]",
         .records = "NET|202401030930|20240103|1|1",
         .failedLines = 0,
     }},
    {.name = "TheOperatorsDaySwitchTheNextMorningAfterItsNettingTime", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-03 09:35:00", .downAt = "2024-01-02 16:29:30", .meanwhile = DueCase::Day900,
     .operatorAt = "2024-01-03 09:32:00", .end = kOperatorsDaySwitchAlone},
    // The operator's day switch killed after it moved the date: Clockwork
    // completes its day end, and switches no day of its own.
    {.name = "TheOperatorsDaySwitchCutAndCompleted", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-02 16:35:00", .meanwhile = DueCase::Day900Cut, .end = kOperatorsDaySwitchAlone},
    // The operator's session switch across the netting time: the next
    // session's time that passed too is not taken up.
    {.name = "TheOperatorsSessionSwitchAcrossTwoNettingTimes", .day = false, .how = DueCase::Down,
     .restartAt = "2024-01-02 11:45:00", .meanwhile = DueCase::Session908,
     .end = DueEnd{
         .parms = "004=2,006=1,010=20240102",
         .dayRows = "",
         .netted = "20240102|1|1|0",
         .sessionOneNetted = true,
         .sent = {"704"},
         .syslog = "",
         .records = "",
         .failedLines = 0,
     }},
    // A session switch moves no date: the day switch time passed is still
    // owed, from the operator's session.
    {.name = "TheOperatorsSessionSwitchAcrossTheDaySwitchTime", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-02 16:35:00", .meanwhile = DueCase::Session908,
     .end = DueEnd{
         .parms = "004=1,006=2,010=20240103",
         .dayRows = "20240103|20240102",
         .netted = "20240102|1|1|0\n20240102|2|0|0",
         .sessionOneNetted = true,
         .sent = {"704", "418", "702", "418", "704", "713", "513"},
         .syslog = "CLOCKWORK 1601 日切时间[202401021630]已过,补做日切,工作日期[20240102]",
         .records = "DAY|202401021630|20240102|2|1",
         .failedLines = 0,
     }},

    // No late switch made, no late row: automatic day switching off
    // (nothing begun either), and a late day switch that fails on its own
    // (no active bank: reported as failed, for the operator).
    {.name = "DaySwitchOffDownAcrossItsMinute", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-02 16:35:00", .sql = "UPDATE SYSPARM SET PARMVALUE='0' WHERE CODE='221'",
     .end = DueEnd{
         .parms = "004=1,006=0,010=20240102",
         .dayRows = "",
         .netted = "",
         .sessionOneNetted = false,
         .sent = {},
         .syslog = "",
         .records = "",
         .failedLines = 0,
     }},
    {.name = "ALateDaySwitchThatFails", .day = true, .how = DueCase::Down, .restartAt = "2024-01-02 16:35:00",
     .sql = "UPDATE BNKINFO SET BNKSTATUS='01'",
     .end = DueEnd{
         .parms = "004=1,006=0,010=20240102",
         .dayRows = "",
         .netted = "",
         .sessionOneNetted = false,
         .sent = {},
         .syslog = "CLOCKWORK 9301 bnkinfo.fetch()失败",
         .records = "DAY|202401021630|20240102|1|1",
         .failedLines = 1,
     }},
};

// Clockwork's switch made at its minute, killed in its netting before its
// pass is recorded, then the operator's switch while it is down: the date
// or session that switch made stands only where the operator's left it, so
// the times passed before the operator's switch are not owed -- no second
// day switch of the day, no switch of a session at a time it was not
// current. The controls: killed once that pass was recorded.
DueEnd ClockworksSessionSwitchThenTheOperatorsDaySwitch(const char* sessionOne)
{
    return DueEnd{
        .parms = "004=1,006=2,010=20240103",
        .dayRows = "20240103|20240102",
        .netted = sessionOne,
        .sessionOneNetted = true,
        .sent = {"704", "418", "702", "418", "704", "713", "513"},
        .syslog = "",
        .records = "NET|202401021600|20240102|1|1",
        .failedLines = 0,
    };
}
const DueEnd kClockworksThenTheOperatorsSessionSwitch{
    .parms = "004=3,006=2,010=20240102",
    .dayRows = "",
    .netted = "20240102|1|1|0\n20240102|2|1|0",
    .sessionOneNetted = true,
    .sent = {"704", "704"},
    .syslog = "",
    .records = "NET|202401020930|20240102|1|1",
    .failedLines = 0,
};

const DueCase kMadeThenOvertakenCases[] = {
    {.name = "ASessionSwitchKilledInItsNettingThenTheOperatorsDaySwitch", .day = true,
     .how = DueCase::KilledInItsNetting, .restartAt = "2024-01-02 16:45:00", .downAt = "2024-01-02 15:59:50",
     .meanwhile = DueCase::Day900, .operatorAt = "2024-01-02 16:31:00",
     .sql = "UPDATE nettime SET strttime='1600' WHERE netno=1",
     .end = ClockworksSessionSwitchThenTheOperatorsDaySwitch("20240102|1|1|0\n20240102|2|0|0")},
    {.name = "ASessionSwitchRecordedThenTheOperatorsDaySwitch", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-02 16:45:00", .downAt = "2024-01-02 16:00:05", .meanwhile = DueCase::Day900,
     .operatorAt = "2024-01-02 16:31:00", .sql = "UPDATE nettime SET strttime='1600' WHERE netno=1",
     .end = ClockworksSessionSwitchThenTheOperatorsDaySwitch("20240102|1|1|0\n20240102|2|0|0")},
    // Session 3's netting time (10:00) passes while session 2 stands; the
    // operator's 908 makes session 3 current after it.
    {.name = "ASessionSwitchKilledInItsNettingThenTheOperatorsSessionSwitch", .day = false,
     .how = DueCase::KilledInItsNetting, .restartAt = "2024-01-02 10:45:00", .meanwhile = DueCase::Session908,
     .operatorAt = "2024-01-02 10:30:00", .sql = "UPDATE nettime SET strttime='1000' WHERE netno=3",
     .end = kClockworksThenTheOperatorsSessionSwitch},
    {.name = "ASessionSwitchRecordedThenTheOperatorsSessionSwitch", .day = false, .how = DueCase::Down,
     .restartAt = "2024-01-02 10:45:00", .downAt = "2024-01-02 09:30:05", .meanwhile = DueCase::Session908,
     .operatorAt = "2024-01-02 10:30:00", .sql = "UPDATE nettime SET strttime='1000' WHERE netno=3",
     .end = kClockworksThenTheOperatorsSessionSwitch},

    // The operator's day switch ends inside the day-switch minute, before
    // Clockwork's pass in that minute: that pass makes no second one. The
    // control: the same pass held with nothing meanwhile makes the switch
    // at its minute. The reserve waits are none, so the operator's switch
    // is through within the minute.
    {.name = "TheOperatorsDaySwitchInsideTheDaySwitchMinute", .day = true, .how = DueCase::HeldInItsMinute,
     .restartAt = "", .meanwhile = DueCase::Day900, .operatorAt = "2024-01-02 16:30:05",
     .sql = "UPDATE SYSPARM SET PARMVALUE='0' WHERE CODE IN ('016', '017')", .end = kOperatorsDaySwitchAlone},
    {.name = "ThePassHeldInsideTheDaySwitchMinute", .day = true, .how = DueCase::HeldInItsMinute, .restartAt = "",
     .sql = "UPDATE SYSPARM SET PARMVALUE='0' WHERE CODE IN ('016', '017')",
     .end = kClockworksDaySwitchAtItsMinute},

    // The operator's day switch a few minutes before the day-switch minute
    // while Clockwork runs: its passes see the date the operator made
    // current, and the day-switch time of the date before is no switch
    // time of that date -- no second day switch at the minute. The
    // control: Clockwork down across the operator's switch and the minute.
    {.name = "TheOperatorsDaySwitchBeforeTheMinuteWhileClockworkRuns", .day = true, .how = DueCase::Running,
     .restartAt = "", .downAt = "2024-01-02 16:25:30", .meanwhile = DueCase::Day900,
     .operatorAt = "2024-01-02 16:26:00", .end = kOperatorsDaySwitchAlone},
    {.name = "TheOperatorsDaySwitchBeforeTheMinuteWhileClockworkIsDown", .day = true, .how = DueCase::Down,
     .restartAt = "2024-01-02 16:31:05", .downAt = "2024-01-02 16:25:30", .meanwhile = DueCase::Day900,
     .operatorAt = "2024-01-02 16:26:00", .end = kOperatorsDaySwitchAlone},
    // A netting time at the day-switch minute: the day switch nets the
    // session as the date's last, and the session switch of the same
    // minute, looked at again once the date moved, is no longer owed --
    // nothing is refused or written failed. The control: with automatic
    // day switching off the session switch is made at that minute.
    {.name = "ANettingTimeAtTheDaySwitchMinute", .day = true, .how = DueCase::Running, .restartAt = "",
     .sql = "UPDATE nettime SET strttime='1630' WHERE netno=1",
     .end = kClockworksDaySwitchAtItsMinute},
    {.name = "ANettingTimeAtTheDaySwitchMinuteWithDaySwitchingOff", .day = true, .how = DueCase::Running,
     .restartAt = "",
     .sql = "UPDATE nettime SET strttime='1630' WHERE netno=1; UPDATE SYSPARM SET PARMVALUE='0' WHERE CODE='221'",
     .end = DueEnd{
         .parms = "004=2,006=1,010=20240102",
         .dayRows = "",
         .netted = "20240102|1|1|0",
         .sessionOneNetted = true,
         .sent = {"704"},
         .syslog = "",
         .records = "NET|202401021630|20240102|1|1",
         .failedLines = 0,
     }},
};

INSTANTIATE_TEST_SUITE_P(MadeThenOvertaken, ClockworkDueSwitch, ::testing::ValuesIn(kMadeThenOvertakenCases),
                         [](const ::testing::TestParamInfo<DueCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Of, ClockworkDueSwitch, ::testing::ValuesIn(kDueCases),
                         [](const ::testing::TestParamInfo<DueCase>& i) { return std::string(i.param.name); });

// The control: a centre whose clock is far past its work date takes up no
// switch time it never saw -- neither at its first pass, nor after a pass
// recorded on a later date than the work date, nor when its last pass is
// more than a day old -- though the times of the work date are long past
// and the clock has just passed the day-switch minute.
TEST_F(Clockwork, AClockPastItsWorkDateTakesUpNothingItNeverSaw)
{
    struct Case {
        const char* lastPass;  // "" none: a fresh centre
        const char* clock;
    } cases[] = {
        {"", "2024-01-09 16:31:00"},
        {"202401091620", "2024-01-09 16:31:00"},
        {"202401011600", "2024-01-02 16:31:00"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (*c.lastPass)
            Sql(std::string("INSERT INTO CLOCKRUN (KIND, MINUTE) VALUES ('PASS', '") + c.lastPass + "')");
        Start(c.clock);
        // The trace is kept under the clock's date.
        const std::string day = std::string(c.clock).substr(0, 4) + std::string(c.clock).substr(5, 2) +
                                std::string(c.clock).substr(8, 2);
        const std::string trace = centre->logDir() + "/" + day + "/Clockwork.log";
        ASSERT_TRUE(waitFor([&] { return Count(readFile(trace), "当前系统时间 = [") >= 2; }, 60, 100)) << proc.err();
        proc.stop();
        EXPECT_EQ("004=1,010=20240102", Parms({"004", "010"})) << c.lastPass;
        EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM DAYSWITCH")) << c.lastPass;
        EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM NETRESULT")) << c.lastPass;
        EXPECT_EQ(0, centre->depth("QORBNK01Q")) << c.lastPass;
        EXPECT_EQ("", Syslog()) << c.lastPass;
    }
}

// Every closed session of the work date whose netting never ended is
// netted, not only the one the last switch closed ("006"): here session 1
// was left at "2" by a run that is gone, and a later switch closed
// session 2 and netted it. Nothing is sent: the banks had the notices.
TEST_F(Clockwork, AnEarlierCutSessionIsNetted)
{
    AddSessionOneBusiness(*centre);
    Sql("UPDATE SYSPARM SET PARMVALUE='3' WHERE CODE='004'; UPDATE SYSPARM SET PARMVALUE='2' WHERE CODE='006';"
        "INSERT INTO NETRESULT (NETWRKDATE, NETNO, USRCODE, LASTSEQTAG, NETSTATUS, SETSTATUS) VALUES "
        "('20240102', 1, 'Auto', '1', '2', '0'), ('20240102', 2, 'Auto', '1', '0', '0')");
    Start("2024-01-02 12:00:00");
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT NETSTATUS FROM NETRESULT WHERE NETNO=1") == "0"; }, 60, 200))
        << Log("Clockwork.log");
    Passes(2);
    proc.stop();
    EXPECT_EQ("1|0\n2|0", Sql("SELECT NETNO || '|' || NETSTATUS FROM NETRESULT ORDER BY NETNO"));
    // Its sums and its items, as a netting of session 1 at its switch.
    const std::string figures = NettingFigures(*centre), expected = SessionOneNetted("1");
    EXPECT_EQ(expected.substr(expected.find("\n--\n")), figures.substr(figures.find("\n--\n")));
    EXPECT_EQ(0, centre->depth("QORBNK01Q"));
    EXPECT_EQ("", Syslog());
}

// The day switch and a session switch asked for together run one after
// the other: an operator's 908 that Outflow takes up while Clockwork's day
// switch waits its reserve times finds the switch's guard and waits (its
// task "00", one system-log row), and runs once the day switch is through,
// on the new date; the notices go out in that order.
TEST_F(Clockwork, ASessionSwitchAskedDuringTheDaySwitchFollowsIt)
{
    AddSessionOneBusiness(*centre);
    Sql("UPDATE SYSPARM SET PARMVALUE='200' WHERE CODE='017'; UPDATE SYSPARM SET PARMVALUE='30' WHERE CODE='056'");
    Start("2024-01-02 16:29:50");
    ASSERT_TRUE(waitFor([&] { return Has(Log("Clockwork.log"), "轧差:回执预留时间") && Parm("010") == "20240103"; },
                        60))
        << Log("Clockwork.log");
    Sql("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE, NEXTNETNO) VALUES "
        "('20240103', 1, '908', '20240103', 2)");
    BackgroundProcess outflow;
    StartOutflow(outflow, "2024-01-02 16:30:40");
    const std::string left =
        "OUTFLOW 1601 任务待发送处理时同一工作正在进行,工作日期=20240103,业务编号=908,序号=1,留待下一轮处理";
    ASSERT_TRUE(waitFor([&] { return Has(Syslog(), left); }, 60, 100)) << outflow.err() << Syslog();
    EXPECT_EQ("00", Sql("SELECT PSTATUS FROM WAITSINFO"));
    EXPECT_TRUE(waitFor([&] {
        return Sql("SELECT COUNT(*) FROM DAYSWITCH WHERE CHKINFO='0'") == "1" &&
               Sql("SELECT COUNT(*) FROM WAITSINFO") == "0";
    }, 90, 200)) << outflow.err() << Log("Clockwork.log");
    outflow.stop();
    proc.stop();

    EXPECT_EQ(left, Syslog());
    EXPECT_EQ("004=2,006=1,010=20240103", Parms({"004", "006", "010"}));
    EXPECT_EQ("20240102|1|0\n20240103|1|0", Sql("SELECT NETWRKDATE || '|' || NETNO || '|' || NETSTATUS FROM NETRESULT "
                                                "ORDER BY NETWRKDATE, NETNO"));
    EXPECT_EQ((std::vector<std::string>{"418", "702", "418", "704", "713", "513", "704"}), SentTypes());
}

} // namespace

namespace {

// Clockwork's session switch at its netting minute whose COMMIT of the
// switch (the session moved, its netting row written) the server made, its
// answer lost with the session (the kill-point shim), beside the same
// COMMIT lost before the server made it (held before it, the session ended
// there). Either way the switch is done once: the session netted once with
// the figures of a switch without a loss, the next session current, and
// Clockwork runs on; made, its 704 goes out once.
struct LostCommitCase {
    const char* name;
    bool made;
};
void PrintTo(const LostCommitCase& c, std::ostream* os) { *os << c.name; }

class ClockworkLostCommit : public Clockwork, public ::testing::WithParamInterface<LostCommitCase> {};

TEST_P(ClockworkLostCommit, TheSwitchIsDoneOnce)
{
    const LostCommitCase& c = GetParam();
    AddSessionOneBusiness(*centre);
    Env env = centre->env();
    env["LD_PRELOAD"] = binPath("libkillpoint.so") + ":" + kLibFaketime;
    env["FAKETIME"] = "@2024-01-02 09:29:50 x10";
    env["FAKETIME_DONT_RESET"] = "1";
    env["KILL_STOP_AT"] = std::string(c.made ? "commit-made:" : "before-commit:") + "INSERT INTO NETRESULT:1";
    proc.start(prog, {}, env, centre->path(), false);
    if (!c.made) {
        const auto stopped = [&] {
            const std::string stat = readFile("/proc/" + std::to_string(proc.pid()) + "/stat");
            const size_t close = stat.rfind(')');
            return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
        };
        ASSERT_TRUE(waitFor(stopped, 60)) << Log("Clockwork.log");
        EndBackend(*centre, BackendOf(*centre, "Clockwork"));
        ASSERT_EQ(0, kill(proc.pid(), SIGCONT));
    }
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT NETSTATUS FROM NETRESULT") == "0"; }, 90, 200))
        << Log("Clockwork.log") << proc.err();
    EXPECT_TRUE(proc.running());
    proc.stop();
    EXPECT_EQ(SessionOneNetted("1"), NettingFigures(*centre));
    EXPECT_EQ("004=2,010=20240102", Parms({"004", "010"}));
    if (c.made) {
        EXPECT_TRUE(Has(proc.err(), "killpoint: COMMIT made, its answer lost")) << proc.err();
        EXPECT_EQ(std::vector<std::string>{"704"}, SentTypes());
    }
}

INSTANTIATE_TEST_SUITE_P(Of, ClockworkLostCommit,
                         ::testing::Values(LostCommitCase{"SessionSwitchMade", true},
                                           LostCommitCase{"SessionSwitchNotMade", false}),
                         [](const ::testing::TestParamInfo<LostCommitCase>& i) { return std::string(i.param.name); });

} // namespace
