// Warden as a process on a temporary HOME, with stand-in programs in its bin
// folder: it starts the list as plain argument vectors, brings back a
// killed program at once and one that ends at once with growing pauses,
// never doubles a copy started by hand or one of its own that shows another
// command line, takes no copy of another namespace or bin folder, nor
// another user's process, for its own, keeps a second Warden out, and
// reports a failed start to its caller.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "vorn_test/ForeignProcess.h"
#include "vorn_test/support.h"

using namespace vorn::test;

namespace {

bool Has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

struct Start {
    long ms;
    pid_t pid;
    std::string args;
};

class WardenTest : public ::testing::Test {
protected:
    WardenTest()
        : base_(dir_.path() + "/server/vorn_1"), bin_(base_ + "/bin"), tag_(randomName("_w", 4))
    {
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(base_ + "/config");
        std::filesystem::create_symlink(binPath("Warden"), bin_ + "/Warden");
        std::filesystem::create_symlink(binPath("warden_standin"), bin_ + "/Primer");
        for (const char* name : kStandins)
            std::filesystem::create_symlink(binPath("warden_standin"), bin_ + "/" + T(name));
        env_ = {{"HOME", dir_.path()}, {"QORSLOGPATH", dir_.mkdir("log")}, {"STANDIN_LOG", dir_.file("standin.log")}};
    }
    ~WardenTest() override
    {
        // Warden first, so nothing is started again, then what it started.
        const pid_t warden = PidOf("Warden");
        Kill(base_ + "/run/Warden.pid");
        waitFor([&] { return !std::filesystem::exists("/proc/" + std::to_string(warden)); }, 10);
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(base_ + "/run", ec))
            Kill(f.path().string());
        // A program Warden had started but not yet recorded.
        for (const char* name : {"StayA", "StayB", "StayX"})
            for (const Start& s : Starts(name))
                Kill(s.pid);
    }
    // Kills pid when it runs a program of a bin folder ("./...").
    static void Kill(pid_t pid)
    {
        if (pid > 1 && readFile("/proc/" + std::to_string(pid) + "/cmdline").rfind("./", 0) == 0)
            kill(pid, SIGKILL);
    }
    static void Kill(const std::string& pidFile)
    {
        std::ifstream in(pidFile);
        pid_t pid = 0;
        if (in >> pid)
            Kill(pid);
    }
    // Warden counts the processes that run an entry's command line, as its
    // /proc shows them. Under the suite's wrapper that /proc is the case's
    // own, so no other case's stand-ins count; run by hand beside another
    // run, the names still differ: they carry a random tag in the bin
    // folder, the list and the stand-ins' log, and none in what Trace() shows.
    static constexpr const char* kStandins[] = {"StayA", "StayB", "StayX", "Quick"};
    std::string T(std::string text) const
    {
        for (const char* name : kStandins)
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
                text.insert(at + std::strlen(name), tag_);
        return text;
    }
    void List(const std::string& text) { writeFile(base_ + "/config/Warden.ini", T(text)); }
    // Warden as an operator starts it in the bin folder; its exit status.
    // With bNoProc it runs where /proc cannot be read: its own mount
    // namespace, /proc covered by a folder nobody may read, and root's
    // right to read it anyway dropped.
    int RunWarden(bool bNoProc = false)
    {
        BackgroundProcess p;
        if (bNoProc)
            p.start("unshare", {"--mount", "sh", "-c",
                                "mount -t tmpfs -o mode=000 none /proc && exec setpriv "
                                "--inh-caps=-dac_override,-dac_read_search "
                                "--bounding-set=-dac_override,-dac_read_search ./Warden"},
                    env_, bin_, false);
        else
            p.start("./Warden", {}, env_, bin_, false);
        const ProcResult r = p.wait(20);
        EXPECT_FALSE(r.timedOut);
        return r.exitCode;
    }
    std::string Trace()
    {
        std::string text;
        std::error_code ec;
        for (const auto& day : std::filesystem::directory_iterator(env_["QORSLOGPATH"], ec))
            text += readFile(day.path().string() + "/Warden.log");
        for (size_t at = text.find(tag_); at != std::string::npos; at = text.find(tag_, at))
            text.erase(at, tag_.size());
        return text;
    }
    // The stand-in's starts of one program, in order.
    std::vector<Start> Starts(const std::string& name)
    {
        std::vector<Start> starts;
        std::istringstream log(readFile(env_["STANDIN_LOG"]));
        for (std::string line; std::getline(log, line);) {
            std::istringstream words(line);
            std::string prog;
            Start s {};
            words >> prog >> s.ms >> s.pid;
            std::getline(words, s.args);
            if (prog == T(name))
                starts.push_back({s.ms, s.pid, s.args.empty() ? "" : s.args.substr(1)});
        }
        return starts;
    }
    // Seconds of CPU the process has used, user and system.
    static double CpuSeconds(pid_t pid)
    {
        const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string skip;
        for (int i = 3; i < 14; ++i)
            fields >> skip;
        long utime = 0, stime = 0;
        fields >> utime >> stime;
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    static size_t Count(const std::string& hay, const std::string& needle)
    {
        size_t n = 0;
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
            ++n;
        return n;
    }
    pid_t PidOf(const std::string& entryFile)
    {
        std::ifstream in(base_ + "/run/" + T(entryFile) + ".pid");
        pid_t pid = 0;
        in >> pid;
        return pid;
    }
    // Ends Warden, then its StayA, and clears what they wrote, so that the
    // next row of a case starts from an empty folder.
    void EndWardenAndStayA()
    {
        const pid_t warden = PidOf("Warden");
        Kill(base_ + "/run/Warden.pid");
        ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists("/proc/" + std::to_string(warden)); }, 10));
        Kill(base_ + "/run/" + T("StayA") + ".pid");
        std::filesystem::remove(base_ + "/run/" + T("StayA") + ".pid");
        std::filesystem::remove(env_["STANDIN_LOG"]);
        for (const auto& day : std::filesystem::directory_iterator(env_["QORSLOGPATH"]))
            std::filesystem::remove_all(day.path());
    }

    WorkDir dir_;
    std::string base_, bin_, tag_;
    Env env_;
};

TEST_F(WardenTest, StartsTheListAsPlainArgumentsAndBringsBackAKilledProgram)
{
    // A blank line takes no place; a line over 127 characters and a program
    // outside the bin folder are never started.
    List("StayA one\n   \nStayB a;b $(touch made) 'q' `id` * | >out &\nAbsent x\n" "StayA " +
         std::string(122, 'x') + "\n../bin/StayA up\n");
    ASSERT_EQ(0, RunWarden());
    ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 1 && Starts("StayB").size() == 1; }, 10)) << Trace();

    // Shell characters reach the program as they stand; only "&" is dropped.
    EXPECT_EQ("[one]", Starts("StayA")[0].args);
    EXPECT_EQ("[a;b] [$(touch] [made)] ['q'] [`id`] [*] [|] [>out]", Starts("StayB")[0].args);
    EXPECT_FALSE(std::filesystem::exists(bin_ + "/made"));
    EXPECT_FALSE(std::filesystem::exists(bin_ + "/out"));
    EXPECT_EQ(Starts("StayA")[0].pid, PidOf("StayA_one"));

    // A missing program is logged and tried again later; the rest runs.
    ASSERT_TRUE(waitFor([&] { return Has(Trace(), "Process[Absent x] cannot start: ") &&
                                     Has(Trace(), "Process[../bin/StayA up] cannot start: "); }, 10)) << Trace();
    const std::string trace = Trace();
    EXPECT_TRUE(Has(trace, "主进程数量[4]")) << trace;
    // Each line of the list is logged as the file holds it, its line end
    // outside the brackets.
    for (const char* line : {"StayA one", "   ", "../bin/StayA up"})
        EXPECT_TRUE(Has(trace, std::string("进程名称[") + line + "]\n[")) << line << "\n" << trace;
    EXPECT_TRUE(Has(trace, "Process[../bin/StayA up] cannot start: no program name of the bin folder")) << trace;
    EXPECT_TRUE(Has(trace, "Process[StayA one] is invalid, start it...")) << trace;

    // Killed by its pid, it is back within 2 s under a new pid.
    const pid_t old = PidOf("StayA_one");
    ASSERT_EQ(0, kill(old, SIGKILL));
    EXPECT_TRUE(waitFor([&] { return Starts("StayA").size() == 2; }, 2)) << Trace();
    ASSERT_TRUE(waitFor([&] { return PidOf("StayA_one") == Starts("StayA").back().pid; }, 2));
    EXPECT_NE(old, PidOf("StayA_one"));
    EXPECT_EQ(1u, Starts("StayB").size());
    EXPECT_EQ(2u, Starts("StayA").size());
}

// A Warden started again takes over a program whose pid file names it, and
// watches it as its own; a pid file naming any other process counts for
// nothing.
TEST_F(WardenTest, TakesOverWhatItsPidFilesNameAndNothingElse)
{
    List("StayA\nStayB\n");
    ASSERT_EQ(0, RunWarden());
    ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 1 && Starts("StayB").size() == 1; }, 10)) << Trace();
    const pid_t first = PidOf("Warden");
    Kill(base_ + "/run/Warden.pid");
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists("/proc/" + std::to_string(first)); }, 10));
    // StayB's pid file now names this test, not StayB.
    ASSERT_EQ(0, kill(PidOf("StayB"), SIGKILL));
    writeFile(base_ + "/run/" + T("StayB") + ".pid", std::to_string(getpid()) + "\n./" + T("StayB") + "\n");

    ASSERT_EQ(0, RunWarden());
    ASSERT_TRUE(waitFor([&] { return Starts("StayB").size() == 2; }, 10)) << Trace();
    EXPECT_EQ(1u, Starts("StayA").size());

    // Not its child, still watched.
    ASSERT_EQ(0, kill(PidOf("StayA"), SIGKILL));
    ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 2; }, 10)) << Trace();
    EXPECT_TRUE(waitFor([&] { return PidOf("StayA") == Starts("StayA").back().pid; }, 5));
}

// Warden starts an entry only when no process of it runs: a copy started by
// hand is found, named in the log and not doubled, and once it ends Warden
// starts its own. Its own copy runs as long as it lives whatever its
// command line shows (a script that hands over to another program): it is
// started once, and again only after it ended, which the log tells with
// the signal.
TEST_F(WardenTest, NeverStartsASecondCopy)
{
    writeFile(bin_ + "/Disguised", "#!/bin/sh\nexec ./" + T("StayX") + "\n");
    std::filesystem::permissions(bin_ + "/Disguised", std::filesystem::perms::owner_all);
    List("StayA\nDisguised\nQuick\n");
    BackgroundProcess hand;
    hand.start("./" + T("StayA"), {}, env_, bin_, false);
    ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 1; }, 10));
    ASSERT_EQ(0, RunWarden());
    const std::string found = "Process[StayA] runs as pid[" + std::to_string(hand.pid()) + "], not started by Warden";
    ASSERT_TRUE(waitFor([&] { return Has(Trace(), found); }, 10)) << Trace();
    // Warden's passes go on meanwhile: the program that ends at once has
    // been started again.
    ASSERT_TRUE(waitFor([&] { return Starts("Quick").size() >= 2; }, 30)) << Trace();
    EXPECT_EQ(1u, Starts("StayA").size()) << Trace();
    ASSERT_EQ(1u, Starts("StayX").size()) << Trace();
    const pid_t disguised = Starts("StayX")[0].pid;
    EXPECT_EQ(disguised, PidOf("Disguised"));

    hand.stop(9);
    ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 2; }, 10)) << Trace();
    EXPECT_TRUE(waitFor([&] { return PidOf("StayA") == Starts("StayA").back().pid; }, 5));

    ASSERT_EQ(0, kill(disguised, SIGKILL));
    ASSERT_TRUE(waitFor([&] { return Starts("StayX").size() == 2; }, 10)) << Trace();
    EXPECT_TRUE(Has(Trace(), "Process[Disguised] pid[" + std::to_string(disguised) + "] ended by signal [9]"))
        << Trace();
    EXPECT_EQ(2u, Starts("StayA").size());
}

// A copy of an entry's command line that is not this centre's (run in
// another PID namespace, or from another work folder's bin folder) never
// keeps Warden from starting its own, nor from starting it again once it
// was killed; the other copy is left running.
TEST_F(WardenTest, CountsOnlyTheProgramsOfItsOwnCentre)
{
    const std::string otherBin = dir_.mkdir("other/server/vorn_1/bin");
    std::filesystem::create_symlink(binPath("warden_standin"), otherBin + "/" + T("StayA"));
    struct Case {
        const char* what;
        std::string prog;
        std::vector<std::string> args;
        std::string cwd;
    } cases[] = {
        {"another PID namespace", "unshare", {"--pid", "--fork", "--mount-proc", "--kill-child", "./" + T("StayA")},
         bin_},
        {"another bin folder", "./" + T("StayA"), {}, otherBin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List("StayA\n");
        BackgroundProcess other;
        other.start(c.prog, c.args, env_, c.cwd, false);
        ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 1; }, 10));

        ASSERT_EQ(0, RunWarden());
        ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 2; }, 10)) << Trace();
        ASSERT_TRUE(waitFor([&] { return PidOf("StayA") == Starts("StayA").back().pid; }, 5));
        ASSERT_EQ(0, kill(PidOf("StayA"), SIGKILL));
        EXPECT_TRUE(waitFor([&] { return Starts("StayA").size() == 3; }, 5)) << Trace();
        EXPECT_TRUE(waitFor([&] { return PidOf("StayA") == Starts("StayA").back().pid; }, 5));
        EXPECT_FALSE(Has(Trace(), "not started by Warden")) << Trace();
        EXPECT_TRUE(other.running());

        ASSERT_NO_FATAL_FAILURE(EndWardenAndStayA());
    }
}

// Another user's process is never taken for an entry's, whatever it chose
// of what Warden's count used to go by: nobody's set-user-ID program of
// root's (its /proc folder root's) and, the control, nobody's plain copy,
// each started as the entry's command line in this bin folder with a mark
// of nobody's choosing; Warden starts its own copy beside each and says of
// neither that it runs. (A copy of this user's started by hand is counted:
// NeverStartsASecondCopy.)
TEST_F(WardenTest, AnotherUsersProcessNeverPassesForAnEntry)
{
    ForeignUser nobody(dir_.path());
    for (const bool setUid : {true, false}) {
        SCOPED_TRACE(setUid ? "set-user-ID" : "plain");
        List("StayA\n");
        const pid_t theirs =
            nobody.Start(setUid, "./" + T("StayA"), bin_, {"VORN_WORK=" + dir_.path(), "HOME=" + dir_.path()});
        ASSERT_GT(theirs, 0);
        if (setUid) {
            EXPECT_EQ("65534 0 0 0", ForeignUser::Uids(theirs));
        }
        ASSERT_EQ(0, RunWarden());
        ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 1; }, 10)) << Trace();
        EXPECT_TRUE(waitFor([&] { return PidOf("StayA") == Starts("StayA").back().pid; }, 5));
        EXPECT_FALSE(Has(Trace(), "not started by Warden")) << Trace();
        EXPECT_TRUE(ForeignUser::Alive(theirs));

        ASSERT_NO_FATAL_FAILURE(EndWardenAndStayA());
        ::kill(theirs, SIGKILL);
    }
}

// With nothing to start, a pass is a count of each entry and a second's
// sleep: beside a copy started by hand, and when the count cannot be taken
// (traced once a pass), Warden uses next to no CPU.
TEST_F(WardenTest, APassWithNothingToStartSleepsItsSecond)
{
    struct Case {
        const char* what;
        bool noProc;
        const char* traced;
    } cases[] = {
        {"a copy started by hand", false, "not started by Warden"},
        {"/proc unreadable", true, "getProcessNum of [StayA] error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List("StayA\n");
        BackgroundProcess hand;
        hand.start("./" + T("StayA"), {}, env_, bin_, false);
        ASSERT_EQ(0, RunWarden(c.noProc));
        ASSERT_TRUE(waitFor([&] { return Has(Trace(), c.traced); }, 10)) << Trace();
        const pid_t warden = PidOf("Warden");
        ASSERT_GT(warden, 1);
        const double dCpu = CpuSeconds(warden);
        const size_t nTraced = Count(Trace(), c.traced);
        sleep(5);
        EXPECT_LT(CpuSeconds(warden) - dCpu, 0.5);
        const size_t nPasses = Count(Trace(), c.traced) - nTraced;
        if (c.noProc)
            EXPECT_TRUE(nPasses >= 3 && nPasses <= 6) << nPasses;
        else
            EXPECT_EQ(0u, nPasses);
        EXPECT_EQ(1u, Starts("StayA").size());

        Kill(base_ + "/run/Warden.pid");
        ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists("/proc/" + std::to_string(warden)); }, 10));
        hand.stop(9);
        std::filesystem::remove(env_["STANDIN_LOG"]);
    }
}

TEST_F(WardenTest, AProgramEndingAtOnceComesBackWithGrowingPauses)
{
    List("Quick\n");
    ASSERT_EQ(0, RunWarden());
    ASSERT_TRUE(waitFor([&] { return Starts("Quick").size() >= 4; }, 30)) << Trace();
    const std::vector<Start> s = Starts("Quick");
    for (size_t i = 2; i < 4; ++i)
        EXPECT_GT(s[i].ms - s[i - 1].ms, s[i - 1].ms - s[i - 2].ms + 500) << i;
    EXPECT_TRUE(Has(Trace(), "Process[Quick] ended, start again in [4]s")) << Trace();
}

TEST_F(WardenTest, ASecondWardenRunsPrimerAndEndsWithZero)
{
    List("StayA\n");
    ASSERT_EQ(0, RunWarden());
    ASSERT_TRUE(waitFor([&] { return Starts("StayA").size() == 1; }, 10)) << Trace();
    EXPECT_EQ(0, RunWarden());
    EXPECT_EQ(2u, Starts("Primer").size());
    EXPECT_EQ("[-i0]", Starts("Primer")[1].args);
    EXPECT_TRUE(Has(Trace(), "Process-[Warden]-IsAlive")) << Trace();
    EXPECT_EQ(1u, Starts("StayA").size());
}

// Everything that stops Warden is found before it daemonises: the caller
// sees 1, and nothing of the list is started.
TEST_F(WardenTest, AFailedStartReachesTheCaller)
{
    struct Case {
        const char* what;
        bool list;
        const char* primerExit;
        const char* traced;
    } cases[] = {
        {"no list", false, "0", "打开配置文件["},
        {"Primer fails", true, "3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(base_ + "/config/Warden.ini");
        if (c.list)
            List("StayA\n");
        env_["STANDIN_EXIT"] = c.primerExit;
        EXPECT_EQ(1, RunWarden());
        EXPECT_TRUE(Has(Trace(), c.traced)) << Trace();
        EXPECT_TRUE(Starts("StayA").empty());
    }
}

} // namespace
