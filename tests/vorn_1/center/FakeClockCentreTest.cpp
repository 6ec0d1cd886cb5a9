// The whole centre under one fake clock: the README's run command starts
// Warden under libfaketime a little before the netting minute of session 1,
// so every program it starts runs on that clock; the README's transfer is
// answered, Clockwork switches the session by itself at its minute, and the
// stop leaves no process of the centre, not even one that no pid file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <unistd.h>

#include "RunCentre.h"

using namespace vorn::test;
namespace fs = std::filesystem;

namespace {

const char* const kLibFaketime = VORN_LIBFAKETIME;

// Every program of the centre: Warden's list, Primer, and what they start.
const std::set<std::string> kCentrePrograms = {"Warden",  "Primer",  "Inbounder", "Outflow", "Clockwork", "Heartbeat",
                                               "Pinger",  "Opsdesk", "Pactguard", "QOR0614", "SS0514",    "SS0614"};

std::string Link(const fs::path& p)
{
    std::error_code ec;
    return fs::read_symlink(p, ec).string();
}

// Each live process (but this test) that runs one of the centre's programs
// of this build or was started in the centre's bin folder: "pid command".
std::vector<std::string> CentreProcesses(const std::string& bin, const std::string& centreBin)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& d : fs::directory_iterator("/proc", ec)) {
        const std::string pid = d.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid()))
            continue;
        // A program rebuilt while it runs reads "NAME (deleted)".
        const fs::path exe = Link(d.path() / "exe");
        const std::string name = exe.filename().string().substr(0, exe.filename().string().find(' '));
        if ((exe.parent_path() == bin && kCentrePrograms.count(name) != 0) || Link(d.path() / "cwd") == centreBin) {
            std::string cmd = readFile(d.path().string() + "/cmdline");
            std::replace(cmd.begin(), cmd.end(), '\0', ' ');
            found.push_back(pid + " " + cmd);
        }
    }
    return found;
}

// The next message on the bank under test's queue that is not a
// communication check 751; empty when none comes in time.
std::string NextNotCheck(const std::string& work, double waitSec)
{
    for (;;) {
        const std::string wait = std::to_string(static_cast<int>(waitSec));
        const ProcResult got = CentreShell(work, "mqadmin get QMCENTRE QORBNK01Q --wait " + wait, waitSec + 30);
        if (got.exitCode != 0 || TypeOf(got.out) != "751")
            return got.exitCode == 0 ? got.out : "";
    }
}

TEST(RunCommand, EveryProgramUnderAFakeClockTheSessionSwitchesByItselfAndTheStopLeavesNothing)
{
    const auto begun = std::chrono::steady_clock::now();
    WorkDir dir;
    const std::string work = dir.mkdir("work");
    const std::string bin = fs::canonical(std::getenv("VORN_BIN_DIR")).string();
    const std::string centreBin = work + "/server/vorn_1/bin";
    const std::string run = sourcePath("tools/run");
    const auto Sql = [&](const std::string& sql) {
        const std::string out = CentreShell(work, "psql -X -At -c \"" + sql + "\"").out;
        return out.substr(0, out.find_last_not_of('\n') + 1);
    };

    // Warden starts at 09:29:40 of the seeded work date; session 1 nets at
    // 09:30 (nettime), the day switches at 16:30.
    Env env{{"WORK", work},
            {"VORN_BIN_DIR", bin},
            {"VORN_FAKETIME", "@2024-01-02 09:29:40"},
            {"VORN_LIBFAKETIME", kLibFaketime}};
    RunStopper stopper{run, env, ""};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;

    // Every program of the list runs, on the fake clock; the database server
    // that the script started does not.
    std::istringstream list(readFile(work + "/server/vorn_1/config/Warden.ini"));
    int listed = 0;
    std::string sharedSem;
    for (std::string entry; std::getline(list, entry); ++listed) {
        std::string name = entry;
        for (char& c : name)
            c = (isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') ? c : '_';
        const std::string pid = readFile(work + "/server/vorn_1/run/" + name + ".pid");
        const std::string environ = readFile("/proc/" + pid.substr(0, pid.find('\n')) + "/environ");
        EXPECT_TRUE(Has(environ, std::string("LD_PRELOAD=") + kLibFaketime + '\0')) << entry << "\n" << pid;
        EXPECT_TRUE(Has(environ, "FAKETIME=")) << entry;
        // The clock objects that Warden's start made and hands on
        // (FAKETIME_SHARED, when it could make them) still exist: a program
        // handed stale ones must make its own and dies when its pid's name
        // is taken already.
        const size_t shared = environ.find("FAKETIME_SHARED=");
        if (shared != std::string::npos) {
            std::istringstream names(environ.substr(shared + 16, environ.find('\0', shared) - shared - 16));
            std::string sem, shm;
            names >> sem >> shm;
            EXPECT_TRUE(fs::exists("/dev/shm/sem." + sem.substr(1)) && fs::exists("/dev/shm" + shm))
                << entry << " " << sem;
            sharedSem = "/dev/shm/sem." + sem.substr(1);
        }
    }
    EXPECT_EQ(7, listed);
    const std::string postmaster = readFile(stopper.pgDir + "/data/postmaster.pid");
    EXPECT_FALSE(Has(readFile("/proc/" + postmaster.substr(0, postmaster.find('\n')) + "/environ"), "LD_PRELOAD="));

    // The README's transfer: recorded with its two receipts, answered with
    // the two 009.
    const std::vector<std::string> steps = ReadmeSteps("    . work/env.sh", "cat work/log", work);
    const auto put =
        std::find_if(steps.begin(), steps.end(), [](const std::string& l) { return Has(l, "mqadmin put"); });
    ASSERT_NE(steps.end(), put);
    const ProcResult sent = runProgramSameIpc("bash", {"-c", StepScript(steps.begin(), put + 1)}, env, 60);
    ASSERT_EQ(0, sent.exitCode) << sent.err;
    EXPECT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE QORCODE <> '751'") == "3"; }, 30));
    EXPECT_EQ("009", TypeOf(NextNotCheck(work, 10)));
    EXPECT_EQ("009", TypeOf(NextNotCheck(work, 10)));

    // Clockwork switches to session 2 at 09:30 by itself: a pass at 09:29
    // leaves the session, the next one, in the netting minute, sends every
    // bank the 704 and nets session 1 ("Auto").
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='004'") == "2"; }, 90, 500))
        << CentreShell(work, "cat $QORSLOGPATH/*/Clockwork.log").out;
    const std::string notice = NextNotCheck(work, 30);
    EXPECT_EQ("704", TypeOf(notice)) << notice;
    EXPECT_EQ("0930", Tag(notice, "CCT").substr(0, 4)) << notice;
    EXPECT_TRUE(Has(notice, ":WD0:20240102:CCH:2:PCH:1}")) << notice;
    const std::string netted = "SELECT NETWRKDATE||' '||NETNO||' '||USRCODE||' '||NETSTATUS FROM NETRESULT";
    EXPECT_TRUE(waitFor([&] { return Sql(netted) == "20240102 1 Auto 0"; }, 30, 200)) << Sql(netted);
    // The transfer is netted in session 1: the bank under test pays 123.45.
    EXPECT_EQ("10210000000001 0 0.00 1 123.45\n10310000000002 1 123.45 0 0.00",
              Sql("SELECT BNKCODE||' '||CNUM||' '||CMONEY||' '||DNUM||' '||DMONEY FROM BNETRESDET "
                  "WHERE NETWRKDATE='20240102' AND NETNO=1 ORDER BY BNKCODE"));
    const std::string clockLog = readFile(work + "/log/20240102/Clockwork.log");
    EXPECT_TRUE(Has(clockLog, "当前系统时间 = [0929")) << clockLog;
    EXPECT_TRUE(Has(clockLog, "当前系统时间 = [0930")) << clockLog;
    EXPECT_TRUE(Has(clockLog, "轧差时间 = [0930], 轧差场次[1]")) << clockLog;

    // Session 1's netting result for the bank, asked for by a task row as
    // the README does: the 706.
    Sql("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE, SBNKNO, CURRNETNO) "
        "VALUES ('20240102', 1, '706', '20240102', '10210000000001', 1)");
    const std::string result = NextNotCheck(work, 30);
    EXPECT_EQ("706", TypeOf(result)) << result;
    const std::string detail = Tag(result, "DET");
    EXPECT_TRUE(detail.size() > 16 && detail.compare(detail.size() - 16, 16, "D000000000012345") == 0) << result;

    // A Pinger that no pid file names is running at the stop: Heartbeat,
    // killed, is started again by Warden and starts a Pinger, which waits
    // for the communication-check table held by a transaction of the test.
    BackgroundProcess holder;
    holder.start("bash", {"-c", ". " + work + "/env.sh; exec psql -X -c "
                                  "'BEGIN; LOCK TABLE COMCHK IN EXCLUSIVE MODE; SELECT pg_sleep(120)'"});
    const std::string held = "SELECT COUNT(*) FROM pg_locks WHERE relation = 'comchk'::regclass AND granted";
    ASSERT_TRUE(waitFor([&] { return Sql(held) != "0"; }, 30));
    ASSERT_EQ(0, kill(std::stoi(readFile(work + "/server/vorn_1/run/Heartbeat.pid")), SIGTERM));
    const std::string waiting =
        "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND query ILIKE '%COMCHK%'";
    EXPECT_TRUE(waitFor([&] { return Sql(waiting) == "1"; }, 30, 100)) << Sql("SELECT query FROM pg_stat_activity");
    const std::vector<std::string> running = CentreProcesses(bin, centreBin);
    EXPECT_TRUE(std::any_of(running.begin(), running.end(), [](const std::string& p) { return Has(p, " Pinger"); }));

    const ProcResult stopped = runProgramSameIpc("bash", {run, "stop"}, env, 60);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    std::string left;
    for (const std::string& p : CentreProcesses(bin, centreBin))
        left += p + "\n";
    EXPECT_EQ("", left);
    // The Pinger was ended by the stop, not by losing its database.
    EXPECT_FALSE(Has(readFile(work + "/log/20240102/Heartbeat.log"), "catch Exception"));
    // The stop removes the clock objects that the killed Warden leaves.
    EXPECT_TRUE(sharedSem.empty() || !fs::exists(sharedSem)) << sharedSem;
    // No program failed on the fake clock.
    EXPECT_FALSE(Has(CentreShell(work, "cat " + work + "/server/vorn_1/log/*.out").out, "libfaketime"));

    std::cout << "whole centre under the fake clock: "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() << " s\n";
}

} // namespace
