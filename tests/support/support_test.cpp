// The test-support library's own tests: child processes, IPC isolation, kept
// work folders, per-test databases with random names, and the namespaces
// every case runs in under vorn-nsinit.
#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <optional>
#include <regex>
#include <sys/ipc.h>
#include <sys/mount.h>
#include <sys/shm.h>
#include <thread>
#include <utility>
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

// Two databases taken at the same instant and first offered one name (as
// two cases named after their pid and a pinned clock were) are two: the
// one that finds the name taken, at once or while the other's CREATE is
// still under way, takes another. Every name is a plain lower-case SQL
// name from random bytes.
TEST(TestDatabase, TwoTakenAtOnceAreTwo) {
    const std::string same = randomName("t_");
    std::latch together(2);
    std::optional<TestDatabase> a, b;
    std::string errA, errB;
    auto take = [&](std::optional<TestDatabase>& db, std::string& err) {
        bool offered = false;
        together.arrive_and_wait();
        try {
            db.emplace([&] { return std::exchange(offered, true) ? randomName("t_") : same; });
        } catch (const std::exception& e) {
            err = e.what();
        }
    };
    std::thread ta(take, std::ref(a), std::ref(errA)), tb(take, std::ref(b), std::ref(errB));
    ta.join();
    tb.join();
    ASSERT_TRUE(a && b) << errA << errB;
    EXPECT_NE(a->name(), b->name());
    EXPECT_TRUE(a->name() == same || b->name() == same);
    for (const TestDatabase* db : {&*a, &*b}) {
        EXPECT_TRUE(std::regex_match(db->name(), std::regex("t_[0-9a-f]{16}"))) << db->name();
        EXPECT_EQ(db->psql("SELECT current_database()"), db->name());
    }
}

// A name that is taken on the server (another run's test, one that died
// before dropping its database) is given up for the next; the database
// that has it is left as it was.
TEST(TestDatabase, GivesUpANameThatIsTaken) {
    TestDatabase first;
    first.psql("CREATE TABLE mine(x int); INSERT INTO mine VALUES (7)");
    const std::string fresh = randomName("t_");
    int asked = 0;
    TestDatabase second([&] { return ++asked == 1 ? first.name() : fresh; });
    EXPECT_EQ(second.name(), fresh);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(first.psql("SELECT x FROM mine"), "7");
    EXPECT_THROW(second.psql("SELECT x FROM mine"), std::runtime_error);
}

// ---- names shared outside a case's namespaces --------------------------------

namespace {

const char* const kFakeTimeLib = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// `unshare` arguments that start COMMAND as the suite's wrapper starts a case.
std::vector<std::string> asACase(const std::vector<std::string>& command) {
    std::vector<std::string> args = {"--ipc", "--pid", "--fork", "--mount-proc", "--kill-child",
                                     binPath("vorn-nsinit")};
    args.insert(args.end(), command.begin(), command.end());
    return args;
}

std::string self() { return fs::read_symlink("/proc/self/exe").string(); }

bool Has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// Value of "KEY=" in a probe's output, empty when missing.
std::string field(const std::string& out, const std::string& key) {
    auto pos = out.find(key + "=");
    if (pos == std::string::npos) return "";
    pos += key.size() + 1;
    return out.substr(pos, out.find('\n', pos) - pos);
}

// Polls for a file a fixed number of times: the probe's clock may stand
// still, so no limit in seconds would ever pass.
bool appears(const std::string& path) {
    for (int i = 0; i < 40000; ++i) {
        if (fs::exists(path)) return true;
        ::usleep(500);
    }
    return false;
}

} // namespace

// Run by CasesAtTheSameMomentTakeDifferentDatabases, each copy as a case of
// its own: says it is ready, takes a database once PROBE_GO appears, prints
// its name and keeps it until PROBE_DONE appears.
TEST(DISABLED_NameProbe, TakesADatabase) {
    ASSERT_TRUE(std::getenv("PROBE_GO") && std::getenv("PROBE_DONE"));
    const std::string go = std::getenv("PROBE_GO"), done = std::getenv("PROBE_DONE");
    std::printf("READY\nPID=%d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);
    ASSERT_TRUE(appears(go));
    TestDatabase db;
    std::printf("DB=%s\n", db.name().c_str());
    std::fflush(stdout);
    ASSERT_TRUE(appears(done));
}

// Two cases started at one moment, each in its namespaces (pid 2 in both)
// and with its clock pinned, take databases on the one shared server at the
// same instant: they get two, whatever the clock says.
TEST(Isolation, CasesAtTheSameMomentTakeDifferentDatabases) {
    ASSERT_TRUE(fs::exists(kFakeTimeLib));
    // Standing still, and starting at one moment and running on.
    for (const std::string faketime : {"2026-01-01 00:00:00", "@2026-01-01 00:00:00"}) {
        SCOPED_TRACE("FAKETIME=" + faketime);
        WorkDir wd;
        const Env env = {{"LD_PRELOAD", kFakeTimeLib}, {"FAKETIME", faketime},
                         {"PROBE_GO", wd.file("go")}, {"PROBE_DONE", wd.file("done")}};
        BackgroundProcess a, b;
        for (BackgroundProcess* p : {&a, &b})
            p->start("unshare", asACase({self(), "--gtest_also_run_disabled_tests",
                                         "--gtest_filter=DISABLED_NameProbe.TakesADatabase"}),
                     env, "", false);
        ASSERT_TRUE(waitFor([&] { return Has(a.out(), "READY") && Has(b.out(), "READY"); }, 30))
            << a.out() << b.out();
        writeFile(wd.file("go"), "");
        waitFor([&] {
            return (Has(a.out(), "DB=") || !a.running()) && (Has(b.out(), "DB=") || !b.running());
        }, 60);
        writeFile(wd.file("done"), "");
        const ProcResult ra = a.wait(60), rb = b.wait(60);
        EXPECT_EQ(ra.exitCode, 0) << ra.out << ra.err;
        EXPECT_EQ(rb.exitCode, 0) << rb.out << rb.err;
        EXPECT_EQ(field(ra.out, "PID"), "2");
        EXPECT_EQ(field(rb.out, "PID"), "2");
        const std::string na = field(ra.out, "DB"), nb = field(rb.out, "DB");
        EXPECT_FALSE(na.empty() || nb.empty());
        EXPECT_NE(na, nb);
    }
}

// ---- the wrapper's first process ---------------------------------------------

// What the case ends with is what the wrapper ends with, so ctest sees it;
// a case ended by a signal ends it with 128 + the signal and a line that
// names the signal.
TEST(Isolation, TheCaseStatusComesBackThroughTheWrapper) {
    struct Case {
        const char* script;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {"exit 0", 0, ""},
        {"exit 3", 3, ""},
        {"ulimit -c 0; kill -SEGV $$", 128 + SIGSEGV,
         "vorn-nsinit: the case was ended by signal 11 (Segmentation fault)\n"},
        {"kill -KILL $$", 128 + SIGKILL, "vorn-nsinit: the case was ended by signal 9 (Killed)\n"},
    };
    for (const Case& c : cases) {
        ProcResult r = runProgramSameIpc("unshare", asACase({"sh", "-c", c.script}));
        EXPECT_EQ(r.exitCode, c.status) << c.script << "\n" << r.err;
        EXPECT_EQ(r.err, c.line) << c.script;
    }
}

// A case's /dev/shm is its own: it sees nothing made there outside, and
// what it makes there is not seen outside. That holds too where the mounts
// outside are shared and unshare leaves them so, which would carry a
// mount made in the case's namespace back out.
TEST(Isolation, DevShmIsPrivateBothWays) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared mounts" : "private mounts");
        if (shared) {
            ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_SHARED, nullptr), 0);
        }
        const std::string outside = "/dev/shm/" + randomName("vorn-outside-");
        const std::string inside = "/dev/shm/" + randomName("vorn-inside-");
        writeFile(outside, "x");
        std::vector<std::string> args =
            asACase({"sh", "-c", "test ! -e \"$1\" && touch \"$2\" && test -e \"$2\"", "sh", outside, inside});
        if (shared) args.insert(args.begin(), {"--propagation", "unchanged"});
        ProcResult r = runProgramSameIpc("unshare", args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(outside));
        EXPECT_FALSE(fs::exists(inside));
        fs::remove(outside);
    }
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

// Started anywhere but as the first process of a new PID namespace with its
// own /proc (by hand on the machine, or under unshare without --mount-proc)
// vorn-nsinit runs nothing, says why, and leaves /dev/shm as it was.
TEST(Isolation, NsinitRefusesWhereItIsNotTheFirstProcess) {
    const std::string marker = "/dev/shm/" + randomName("vorn-marker-");
    writeFile(marker, "x");
    const std::vector<std::string> command = {binPath("vorn-nsinit"), "sh", "-c", "echo ran"};
    std::vector<std::string> pidOnly = {"--pid", "--fork"};
    pidOnly.insert(pidOnly.end(), command.begin(), command.end());
    for (const auto& [prog, args] : {std::pair{command[0], std::vector<std::string>(command.begin() + 1, command.end())},
                                     std::pair{std::string("unshare"), pidOnly}}) {
        SCOPED_TRACE(prog + " " + args.front());
        ProcResult r = runProgramSameIpc(prog, args);
        EXPECT_EQ(r.exitCode, 125);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("vorn-nsinit: refused: not the first process of a new PID namespace"),
                  std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(marker)) << "/dev/shm was covered";
    }
    fs::remove(marker);
}
