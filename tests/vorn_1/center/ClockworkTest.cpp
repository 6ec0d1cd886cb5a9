// Clockwork as a process on a seeded centre under libfaketime, started a
// few seconds before the minute of a switch and running ten times faster
// than the clock (its 30 and 60 second sleeps pass in 3 and 6 seconds): the
// session switch at the netting minute, the day switch at the day-switch
// minute, what stops either, how their failures are reported, and the end
// when the next work date cannot be found.
#include <gtest/gtest.h>

#include <filesystem>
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

    // Starts Clockwork with its clock at `at` (local time), ten times fast.
    void Start(const std::string& at)
    {
        Env env = centre->env();
        env["LD_PRELOAD"] = kLibFaketime;
        env["FAKETIME"] = "@" + at + " x10";
        env["FAKETIME_DONT_RESET"] = "1";
        proc.start(prog, {}, env, centre->path(), false);
    }
    std::string Log(const std::string& name) { return readFile(centre->logDir() + "/20240102/" + name); }
    // Waits for n passes (their trace lines).
    void Passes(int n)
    {
        ASSERT_TRUE(waitFor([&] { return Count(Log("Clockwork.log"), "当前系统时间 = [") >= n; }, 60, 100))
            << Log("Clockwork.log") << proc.err();
    }
    std::string Parm(const char* code) { return Sql(std::string("SELECT PARMVALUE FROM SYSPARM WHERE CODE='") + code + "'"); }
    std::string Syslog() { return Sql("SELECT PRONAME || ' ' || LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY RECDTIME"); }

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
    }
    // Done: the session netted, or the day end through its totals.
    const std::string done = c.day ? "SELECT CHKINFO FROM DAYSWITCH" : "SELECT NETSTATUS FROM NETRESULT";
    ASSERT_TRUE(waitFor([&] { return Sql(done) == "0"; }, 90, 200)) << Log("Clockwork.log");
    EXPECT_TRUE(proc.running());
    proc.stop();

    EXPECT_EQ(SessionOneNetted(c.day ? "0" : "1"), NettingFigures(*centre));
    std::vector<std::string> sent;
    for (const std::string& m : AllMessages(*centre, "QORBNK01Q"))
        sent.push_back(TypeOf(m));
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
    // The netting's own row; Clockwork's report writes no second one.
    {.name = "SessionSwitchEndedInTheNetting", .day = false, .cut = true, .refused = false, .logRows = 1},
    {.name = "SessionSwitchEndedInTheNettingRefused", .day = false, .cut = true, .refused = true, .logRows = 0},
    {.name = "DaySwitchEndedInTheNettingWaitRefused", .day = true, .cut = true, .refused = true, .logRows = 0},
};

INSTANTIATE_TEST_SUITE_P(Of, ClockworkCutSwitch, ::testing::ValuesIn(kClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& i) { return std::string(i.param.name); });

} // namespace
