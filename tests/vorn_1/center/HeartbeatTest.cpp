// Heartbeat as a process on a seeded centre: it starts Pinger at the
// interval of "055", measured by its clock, and ends when the interval is 0
// or less; a Pinger that cannot start is traced and the cycles go on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "CentreTexts.h"

using namespace vorn::test;

namespace {

const char* const kLibFaketime = VORN_LIBFAKETIME;

class Heartbeat : public ::testing::Test {
protected:
    void SetUp() override
    {
        centre = std::make_unique<CentreWork>();
        centre->loadConfig();
        prog = centre->file("Heartbeat");
        std::filesystem::create_symlink(binPath("Heartbeat"), prog);
        env = centre->env();
    }
    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }
    std::string Trace()
    {
        std::string all;
        for (const auto& day : std::filesystem::directory_iterator(centre->logDir()))
            if (day.is_directory())
                all += readFile(day.path().string() + "/Heartbeat.log");
        return all;
    }

    std::unique_ptr<CentreWork> centre;
    std::string prog;
    Env env;
    BackgroundProcess proc;
};

TEST_F(Heartbeat, StartsPingerEveryIntervalUntilItIsZero)
{
    Sql("UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='055'");
    proc.start(prog, {}, env, centre->path(), false);
    // Three passes of Pinger: the bank under test's count reaches 2.
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT MAX(WAITNUM) FROM BANKNETSTATUS") >= "2"; }, 60, 100))
        << proc.err();
    EXPECT_TRUE(Has(proc.out(), "开始处理...\n"));
    Sql("UPDATE SYSPARM SET PARMVALUE='0' WHERE CODE='055'");
    const ProcResult r = proc.wait(30);
    EXPECT_EQ(0, r.exitCode) << r.err;
    // Pinger traced into Heartbeat's log.
    EXPECT_TRUE(Has(Trace(), "通讯检测间隔时间[1]")) << Trace();
}

TEST_F(Heartbeat, IntervalsThatEndIt)
{
    for (const char* interval : {"0", "-5", "abc"}) {
        Sql(std::string("UPDATE SYSPARM SET PARMVALUE='") + interval + "' WHERE CODE='055'");
        const ProcResult r = runProgramSameIpc(prog, {}, env, 30, centre->path());
        EXPECT_EQ(0, r.exitCode) << interval << r.err;
        EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM COMCHK")) << interval;
    }
}

TEST_F(Heartbeat, APingerThatCannotStartIsTraced)
{
    Sql("UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='055'");
    const std::string bin = centre->file("nobin");
    std::filesystem::create_directory(bin);
    env["PATH"] = bin + ":/usr/bin:/bin";
    proc.start(prog, {}, env, centre->path(), false);
    ASSERT_TRUE(waitFor([&] { return Has(Trace(), "执行程序Pinger出错[No such file or directory]"); }, 30, 100))
        << Trace() << proc.err();
    EXPECT_TRUE(proc.running());
    Sql("UPDATE SYSPARM SET PARMVALUE='0' WHERE CODE='055'");
    EXPECT_EQ(0, proc.wait(30).exitCode);
}

// The interval is measured by Heartbeat's clock. A fake clock that stands
// still or runs backward (libfaketime at rate 0 or below) ends every sleep
// at once; the interval never passes on it, so after its first cycle
// Heartbeat starts no other Pinger in two real seconds and spends next to
// no CPU time. A clock ten times fast (the control) brings the cycles ten
// times as often.
TEST_F(Heartbeat, AClockThatDoesNotRunStartsNoFurtherPinger)
{
    Sql("UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='055'");
    const auto Cycles = [&] { return Count(Trace(), "通讯检测间隔时间[1]"); };
    for (const char* rate : {"x0", "x-1", "x10"}) {
        SCOPED_TRACE(rate);
        Env fake = env;
        fake["LD_PRELOAD"] = kLibFaketime;
        fake["FAKETIME"] = std::string("@2024-01-02 10:00:00 ") + rate;
        fake["FAKETIME_DONT_RESET"] = "1";
        const int before = Cycles();
        BackgroundProcess beat;
        beat.start(prog, {}, fake, centre->path(), false);
        if (std::string(rate) == "x10") {
            EXPECT_TRUE(waitFor([&] { return Cycles() - before >= 5; }, 30, 100)) << Cycles() - before;
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return Cycles() - before >= 1; }, 30, 100)) << beat.err();
        // The property is what does not come within this time.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_EQ(1, Cycles() - before);
        EXPECT_TRUE(beat.running());
        // utime and stime (fields 14 and 15 of /proc/PID/stat), in clock
        // ticks: a loop that spins would use most of the two seconds.
        std::istringstream stat(readFile("/proc/" + std::to_string(beat.pid()) + "/stat"));
        std::string field;
        long ticks = 0;
        for (int i = 1; i <= 15 && stat >> field; ++i)
            if (i >= 14)
                ticks += std::stol(field);
        EXPECT_LT(ticks, 20);
    }
}

TEST_F(Heartbeat, AFailedReadIsTracedAndRetried)
{
    Sql("DELETE FROM SYSPARM WHERE CODE='055'");
    proc.start(prog, {}, env, centre->path(), false);
    ASSERT_TRUE(waitFor([&] { return Has(Trace(), "取通讯检测间隔时间失败[S001]"); }, 30, 100)) << proc.err();
    EXPECT_TRUE(proc.running());
}

} // namespace
