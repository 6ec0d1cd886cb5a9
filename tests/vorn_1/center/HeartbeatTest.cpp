// Heartbeat as a process on a seeded centre: it starts Pinger at the
// interval of "055" and ends when the interval is 0 or less; a Pinger that
// cannot start is traced and the cycles go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CentreTexts.h"

using namespace vorn::test;

namespace {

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

TEST_F(Heartbeat, AFailedReadIsTracedAndRetried)
{
    Sql("DELETE FROM SYSPARM WHERE CODE='055'");
    proc.start(prog, {}, env, centre->path(), false);
    ASSERT_TRUE(waitFor([&] { return Has(Trace(), "取通讯检测间隔时间失败[S001]"); }, 30, 100)) << proc.err();
    EXPECT_TRUE(proc.running());
}

} // namespace
