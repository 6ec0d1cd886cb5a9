// The whole centre through a lost database: the README's run command starts
// it under a fake clock ten times as fast; the database server is stopped
// until every program has met the loss, then started again. No program
// aborts or is ended by a signal; Opsdesk counts its failed polls to its end
// (-1) and Pactguard makes its error end (1); Warden never runs a program
// twice and has every program of its list running again within its
// back-off; the README's transfer is then recorded and answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "RunCentre.h"

using namespace vorn::test;
namespace fs = std::filesystem;

namespace {

const char* const kLibFaketime = VORN_LIBFAKETIME;

TEST(RunCommand, TheCentreThroughALostDatabase)
{
    const auto begun = std::chrono::steady_clock::now();
    WorkDir dir;
    const std::string work = dir.mkdir("work");
    const std::string bin = std::getenv("VORN_BIN_DIR");
    const std::string run = sourcePath("tools/run");
    const std::string srv = work + "/server/vorn_1";
    Env env{{"WORK", work},
            {"VORN_BIN_DIR", bin},
            {"VORN_FAKETIME", "@2024-01-02 10:00:00 x10"},
            {"VORN_LIBFAKETIME", kLibFaketime}};
    RunStopper stopper{run, env, ""};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;

    const auto Out = [&](const std::string& name) { return readFile(srv + "/log/" + name + ".out"); };
    const auto Log = [&](const std::string& name) {
        return CentreShell(work, "cat " + work + "/log/*/" + name + ".log").out;
    };
    const auto Server = [&](const char* what) {
        const ProcResult r = runProgramSameIpc("bash", {sourcePath("platform/db/pg-instance"), what, stopper.pgDir}, {}, 120);
        EXPECT_EQ(0, r.exitCode) << what << r.out << r.err;
    };
    std::vector<std::string> entries;
    {
        std::istringstream list(readFile(srv + "/config/Warden.ini"));
        for (std::string line; std::getline(list, line);)
            entries.push_back(line);
    }
    ASSERT_EQ(7u, entries.size());

    // Every program has been through its first poll.
    ASSERT_TRUE(waitFor(
        [&] {
            return Has(Out("Opsdesk"), "Opsdesk:查询记录为空..") && Has(Out("Outflow"), "waitsinfo:查询记录为空..") &&
                   Has(Out("Pactguard_1"), "Pactguard:查询记录为空..") &&
                   Has(Out("Pactguard_2"), "Pactguard:查询记录为空..") && Has(Log("Clockwork"), "当前系统时间");
        },
        60, 200))
        << Log("Warden");
    const std::string clockworkPid = readFile(srv + "/run/Clockwork.pid");
    const std::string heartbeatPid = readFile(srv + "/run/Heartbeat.pid");

    // The server stopped until each program met the loss: Heartbeat, the
    // slowest, at its next interval (300 s, 30 s here).
    Server("stop");
    const auto Ended = [&](const std::string& entry, int status) {
        const std::string log = Log("Warden");
        const std::string tail = "] ended with status [" + std::to_string(status) + "]";
        for (size_t at = log.find("Process[" + entry + "] pid["); at != std::string::npos;
             at = log.find("Process[" + entry + "] pid[", at + 1))
            if (log.compare(log.find(']', log.find("pid[", at)), tail.size(), tail) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor(
        [&] {
            return Ended("Opsdesk", 255) && Ended("Pactguard 1", 1) && Ended("Pactguard 2", 1) &&
                   Ended("Outflow", 0) && Ended("Inbounder QORRECVQ 1", 1) && Has(Log("Clockwork"), "catch Exception") &&
                   Has(Log("Heartbeat"), "取通讯检测间隔时间失败");
        },
        120, 200))
        << Log("Warden");
    Server("start");

    // Within Warden's back-off (60 s at most, 6 s here) every program runs
    // again, connected; Clockwork and Heartbeat went on all along.
    const auto begunAgain = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitFor(
        [&] {
            for (const std::string& e : entries)
                if (Running("./" + e) != 1)
                    return false;
            return Count(Out("Opsdesk"), "数据库连接成功") >= 2 && Count(Out("Pactguard_1"), "数据库连接成功") >= 2 &&
                   Count(Out("Pactguard_2"), "数据库连接成功") >= 2 && Count(Out("Outflow"), "开始处理...") >= 2;
        },
        30, 200))
        << Log("Warden");
    std::cout << "every program again after "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - begunAgain).count() << " s\n";
    EXPECT_EQ(clockworkPid, readFile(srv + "/run/Clockwork.pid"));
    EXPECT_EQ(heartbeatPid, readFile(srv + "/run/Heartbeat.pid"));

    // The README's transfer: recorded with its two receipts, answered with
    // the two 009.
    const std::vector<std::string> steps = ReadmeSteps("    . work/env.sh", "cat work/log", work);
    const auto put =
        std::find_if(steps.begin(), steps.end(), [](const std::string& l) { return Has(l, "mqadmin put"); });
    ASSERT_NE(steps.end(), put);
    const ProcResult sent = runProgramSameIpc("bash", {"-c", StepScript(steps.begin(), put + 1)}, env, 60);
    ASSERT_EQ(0, sent.exitCode) << sent.err;
    const auto Sql = [&](const std::string& sql) {
        const std::string out = CentreShell(work, "psql -X -At -c \"" + sql + "\"").out;
        return out.substr(0, out.find_last_not_of('\n') + 1);
    };
    EXPECT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE QORCODE <> '751'") == "3"; }, 30))
        << Out("Inbounder_QORRECVQ_1");
    EXPECT_EQ("20240102|10210000000001|7|00|0000", Sql("SELECT SUBDATE, SNODENO, SNDEQ, PROCSTATE, ERRCODE FROM CREDITINFO"));
    int receipts = 0;
    for (int i = 0; i < 20 && receipts < 2; ++i) {
        const ProcResult got = CentreShell(work, "mqadmin get QMCENTRE QORBNK01Q --wait 10", 40);
        if (got.exitCode != 0)
            break;
        receipts += TypeOf(got.out) == "009";
    }
    EXPECT_EQ(2, receipts);

    // No program aborted or was ended by a signal; Opsdesk and Pactguard
    // took their roads, their failing steps traced.
    const std::string warden = Log("Warden");
    EXPECT_FALSE(Has(warden, "ended by signal")) << warden;
    for (const auto& f : fs::directory_iterator(srv + "/log"))
        EXPECT_FALSE(Has(readFile(f.path().string()), "terminate called")) << f.path();
    EXPECT_TRUE(Has(Out("Opsdesk"), "Opsdesk:读取手工处理指令表出错10次以上，需要手工处理!"));
    EXPECT_TRUE(Has(Out("Opsdesk"), "Opsdesk:数据库回滚出错["));
    for (const char* pg : {"Pactguard_1", "Pactguard_2"}) {
        const std::string out = Out(pg);
        EXPECT_TRUE(Has(out, "Pactguard:catch Exception") || Has(out, "Pactguard:捕捉到未知异常")) << pg;
        EXPECT_TRUE(Has(out, "Pactguard:数据库回滚出错[")) << pg;
    }

    std::cout << "the centre through a lost database: "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() << " s\n";
}

} // namespace
