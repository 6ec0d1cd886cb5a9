// The test-support library's own tests: child processes, IPC isolation, kept
// work folders and per-test databases.
#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

using namespace vorn::test;
namespace fs = std::filesystem;

TEST(RunProgram, CollectsStatusOutputAndInput) {
    ProcResult r = runProgram("sh", {"-c", "echo out; echo err >&2; cat; exit 7"}, {}, 10, "", "fed\n");
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "out\nfed\n");
    EXPECT_EQ(r.err, "err\n");
}

TEST(RunProgram, PassesEnvironmentAndFolder) {
    WorkDir wd;
    ProcResult r = runProgram("sh", {"-c", "echo $VORN_X; pwd"}, {{"VORN_X", "42"}}, 10, wd.path());
    EXPECT_EQ(r.out, "42\n" + fs::canonical(wd.path()).string() + "\n");
}

TEST(RunProgram, KillsAChildPastItsTimeLimit) {
    auto start = std::chrono::steady_clock::now();
    ProcResult r = runProgram("sleep", {"30"}, {}, 0.3);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.termSignal, SIGKILL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(RunProgram, ReportsAProgramThatCannotStart) {
    ProcResult r = runProgramSameIpc("/nonexistent/program", {});
    EXPECT_EQ(r.exitCode, 127);
    EXPECT_NE(r.err.find("/nonexistent/program"), std::string::npos);
}

// A segment made in the test's namespace is visible to a child that shares
// it and invisible to a child in a private namespace.
TEST(RunProgram, PrivateIpcNamespaceHidesSharedMemory) {
    const key_t key = 0x5a17c0de;
    int id = shmget(key, 4096, IPC_CREAT | 0600);
    ASSERT_GE(id, 0);
    ProcResult shared = runProgramSameIpc("ipcs", {"-m"});
    ProcResult priv = runProgram("ipcs", {"-m"});
    shmctl(id, IPC_RMID, nullptr);
    EXPECT_NE(shared.out.find("0x5a17c0de"), std::string::npos) << shared.out;
    EXPECT_EQ(priv.out.find("0x5a17c0de"), std::string::npos) << priv.out;
    EXPECT_EQ(priv.exitCode, 0);
}

// Each case runs in a PID namespace of its own with its own /proc, under a
// first process that is not the case itself: the case sees none of the
// processes beside it (another case's programs, a centre running on the
// machine), and an orphan it leaves (a daemon's double fork) is reaped, not
// left as a zombie that looks alive.
TEST(Isolation, EachCaseHasItsOwnProcessesAndItsOrphansAreReaped) {
    EXPECT_EQ(getppid(), 1);
    EXPECT_EQ(fs::read_symlink("/proc/self").string(), std::to_string(getpid()));

    ProcResult r = runProgramSameIpc("sh", {"-c", "sleep 0.2 >/dev/null 2>&1 & echo $!"});
    ASSERT_EQ(r.exitCode, 0);
    const std::string orphan = "/proc/" + r.out.substr(0, r.out.find('\n'));
    EXPECT_TRUE(waitFor([&] { return !fs::exists(orphan); }, 10)) << readFile(orphan + "/status");
}

TEST(BackgroundProcess, StartsWaitsAndStops) {
    WorkDir wd;
    BackgroundProcess p;
    p.start("sh", {"-c", "echo started > ready; echo hello; exec sleep 30"}, {}, wd.path());
    ASSERT_TRUE(waitFor([&] { return fileHasLine(wd.file("ready"), "started"); }, 10));
    EXPECT_TRUE(p.running());
    ProcResult r = p.stop(SIGTERM, 5);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.termSignal, SIGTERM);
    EXPECT_EQ(r.out, "hello\n");
    EXPECT_FALSE(p.running());

    BackgroundProcess q;
    q.start("sh", {"-c", "exit 3"});
    ProcResult e = q.wait(10);
    EXPECT_EQ(e.exitCode, 3);
}

TEST(WaitFor, GivesUpAtItsLimit) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitFor([] { return false; }, 0.2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    int n = 0;
    EXPECT_TRUE(waitFor([&] { return ++n == 3; }, 5, 1));
}

// Helpers run by WorkDirLifecycle in a child of this same executable.
TEST(DISABLED_WorkDirChild, Passes) {
    WorkDir wd;
    writeFile(wd.file("x"), "x");
    std::printf("WORKDIR=%s\n", wd.path().c_str());
}
TEST(DISABLED_WorkDirChild, Fails) {
    WorkDir wd;
    writeFile(wd.file("x"), "x");
    std::printf("WORKDIR=%s\n", wd.path().c_str());
    ADD_FAILURE() << "deliberate failure";
}

TEST(WorkDirLifecycle, RemovedOnPassKeptOnFailure) {
    std::string self = fs::read_symlink("/proc/self/exe").string();
    auto runChild = [&](const std::string& which) {
        ProcResult r = runProgramSameIpc(self, {"--gtest_also_run_disabled_tests",
                                                "--gtest_filter=DISABLED_WorkDirChild." + which});
        auto pos = r.out.find("WORKDIR=");
        EXPECT_NE(pos, std::string::npos) << r.out;
        std::string path = r.out.substr(pos + 8, r.out.find('\n', pos) - pos - 8);
        return std::make_pair(r, path);
    };
    auto [passed, passedPath] = runChild("Passes");
    EXPECT_EQ(passed.exitCode, 0);
    EXPECT_FALSE(fs::exists(passedPath));

    auto [failed, failedPath] = runChild("Fails");
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_TRUE(fs::exists(failedPath + "/x"));
    EXPECT_NE(failed.err.find("work folder kept: " + failedPath), std::string::npos) << failed.err;
    fs::remove_all(failedPath);
}

// Each test gets a database of its own on the run's one instance.
TEST(TestDatabase, EachTestHasItsOwnDatabase) {
    TestDatabase a, b;
    EXPECT_NE(a.name(), b.name());
    a.psql("CREATE TABLE only_here(x int); INSERT INTO only_here VALUES (1)");
    EXPECT_EQ(a.psql("SELECT count(*) FROM only_here"), "1");
    EXPECT_THROW(b.psql("SELECT count(*) FROM only_here"), std::runtime_error);
    EXPECT_EQ(a.psql("SELECT setting FROM pg_settings WHERE name='unix_socket_directories'"),
              TestDatabase::host());
    EXPECT_EQ(a.psql("SELECT current_setting('listen_addresses')"), "");
}

TEST(TestDatabase, IsDroppedAtTheEnd) {
    std::string name;
    {
        TestDatabase db;
        name = db.name();
        EXPECT_EQ(db.psql("SELECT count(*) FROM pg_database WHERE datname='" + name + "'"), "1");
    }
    TestDatabase other;
    EXPECT_EQ(other.psql("SELECT count(*) FROM pg_database WHERE datname='" + name + "'"), "0");
}
