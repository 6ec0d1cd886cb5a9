// The single-instance check and the program start; the debugging output,
// the TCP connection, the program of a message type and the daemon start.
#include "ProcUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include "ShmHelpers.h"
#include "SysRefDataSvr.h"
#include "vorn_test/ForeignProcess.h"
#include "vorn_test/support.h"

namespace {

using vorn::test::BackgroundProcess;
using vorn::test::WorkDir;

// A copy of sleep under `name` in the work folder, so the listing line of
// each process holds a path no other test uses.
std::string sleeper(const WorkDir& work, const std::string& name)
{
    const std::string path = work.file(name);
    std::filesystem::copy_file("/bin/sleep", path);
    return path;
}

// The processes whose /proc command line is cmdline, wherever they run.
int CountCmdline(const std::string& cmdline)
{
    int n = 0;
    for (const auto& d : std::filesystem::directory_iterator("/proc"))
        n += vorn::test::readFile(d.path().string() + "/cmdline") == cmdline;
    return n;
}

TEST(ProcUtil, CountsTheProcessesRunningUnderTheName)
{
    WorkDir work;
    ASSERT_EQ(0, chdir(work.path().c_str()));
    const std::string prog = sleeper(work, "Outflow");
    std::string name = prog;
    EXPECT_EQ(0, CheckProcNum(name.data()));
    BackgroundProcess a, b;
    // A started process counts once it runs the program (after its exec).
    const auto CountBecomes = [&](int n) {
        return vorn::test::waitFor([&] { return CheckProcNum(name.data()) == n; }, 10);
    };
    a.start(prog, {"30"});
    EXPECT_TRUE(CountBecomes(1));
    b.start(prog, {"30"});
    EXPECT_TRUE(CountBecomes(2));
    // A program that only names it, or whose name only begins with it, is
    // not it.
    const std::string longer = sleeper(work, "OutflowX");
    BackgroundProcess viewer, other;
    viewer.start("/usr/bin/tail", {"-f", prog});
    other.start(longer, {"30"});
    ASSERT_TRUE(vorn::test::waitFor([&] { return CheckProcNum(const_cast<char*>(longer.c_str())) == 1; }, 10));
    EXPECT_EQ(2, CheckProcNum(name.data()));
    EXPECT_EQ(2, CheckProcNum(static_cast<const char*>(name.c_str())));
    // A name is one word: a quote in it changes nothing but the match.
    std::string quoted = prog + "'; touch hacked; '";
    EXPECT_EQ(0, CheckProcNum(quoted.data()));
    EXPECT_FALSE(std::filesystem::exists(work.file("hacked")));
    // No scratch file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(work.path()))
        EXPECT_EQ(std::string::npos, e.path().filename().string().find("temp.log")) << e.path();

    // Without USER the process's own user is asked for.
    const char* user = std::getenv("USER");
    const std::string saved = user ? user : "";
    unsetenv("USER");
    EXPECT_EQ(2, CheckProcNum(name.data()));
    if (user) setenv("USER", saved.c_str(), 1);
}

// The single-instance check and the watchdog's count take the same program
// for "./Outflow" only in this process's PID namespace and folder: a copy
// of another folder or one under its own PID namespace is another centre's.
TEST(ProcUtil, CountsOnlyTheProgramOfItsOwnFolderAndNamespace)
{
    WorkDir work;
    const std::string here = work.mkdir("here"), there = work.mkdir("there");
    std::filesystem::copy_file("/bin/sleep", here + "/Outflow");
    std::filesystem::copy_file("/bin/sleep", there + "/Outflow");
    ASSERT_EQ(0, chdir(here.c_str()));
    std::string name = "./Outflow";
    const std::vector<std::string> argv = {"./Outflow", "30"};
    const std::string cmdline = std::string("./Outflow") + '\0' + "30" + '\0';
    const struct {
        const char* what;
        std::string prog;
        std::vector<std::string> args;
        std::string cwd;
    } others[] = {
        {"another folder", "./Outflow", {"30"}, there},
        {"another PID namespace", "unshare", {"--pid", "--fork", "--mount-proc", "--kill-child", "./Outflow", "30"},
         here},
    };
    BackgroundProcess own;
    own.start("./Outflow", {"30"}, {}, here, false);
    ASSERT_TRUE(vorn::test::waitFor([&] { return CheckProcNum(name.data()) == 1; }, 10));
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        BackgroundProcess other;
        other.start(o.prog, o.args, {}, o.cwd, false);
        // Seen running the program's command line by a look at /proc that
        // ignores the folder, the count is taken.
        ASSERT_TRUE(vorn::test::waitFor([&] { return CountCmdline(cmdline) == 2; }, 10));
        EXPECT_EQ(1, CheckProcNum(name.data()));
        EXPECT_EQ(1, CheckProcNum(static_cast<const char*>(name.c_str())));
        std::vector<int> pids;
        EXPECT_EQ(1, CheckProcNum(argv, here, &pids));
        EXPECT_EQ(std::vector<int>{own.pid()}, pids);
        EXPECT_TRUE(IsRunningAs(own.pid(), argv, here));
    }
    // The other folder's own copy counts for that folder; a folder that is
    // not there runs nothing.
    BackgroundProcess far;
    far.start("./Outflow", {"30"}, {}, there, false);
    ASSERT_TRUE(vorn::test::waitFor([&] { return CheckProcNum(argv, there) == 1; }, 10));
    EXPECT_FALSE(IsRunningAs(far.pid(), argv, here));
    EXPECT_EQ(0, CheckProcNum(argv, work.file("gone")));
}

// A copy whose folder is removed while it runs (a work folder removed by
// hand) is still the program of the path that folder had: the copy started
// in the folder made anew there counts it, and so does the watchdog's count
// of that folder. As a centre's bin folder does, it holds a link to the
// program, which the folder made anew links to again.
TEST(ProcUtil, ACopyWhoseFolderWasRemovedCountsForItsPath)
{
    WorkDir work;
    const std::string bin = work.mkdir("bin"), built = work.mkdir("build") + "/Outflow";
    std::filesystem::copy_file("/bin/sleep", built);
    std::filesystem::create_symlink(built, bin + "/Outflow");
    const std::vector<std::string> argv = {"./Outflow", "30"};
    BackgroundProcess old;
    old.start("./Outflow", {"30"}, {}, bin, false);
    ASSERT_TRUE(vorn::test::waitFor([&] { return IsRunningAs(old.pid(), argv, bin); }, 10));
    std::filesystem::remove_all(bin);
    // Gone, and not made anew: no folder, no program.
    EXPECT_EQ(0, CheckProcNum(argv, bin));

    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(built, bin + "/Outflow");
    ASSERT_EQ(0, chdir(bin.c_str()));
    std::string name = "./Outflow";
    EXPECT_EQ(1, CheckProcNum(name.data()));
    std::vector<int> pids;
    EXPECT_EQ(1, CheckProcNum(argv, bin, &pids));
    EXPECT_EQ(std::vector<int>{old.pid()}, pids);
    EXPECT_TRUE(IsRunningAs(old.pid(), argv, bin));
    // Another folder's program it is not.
    EXPECT_EQ(0, CheckProcNum(argv, work.mkdir("other")));
}

// A process of this user's running the program "./Outflow" alone as its
// command line, in cwd, marked for mark (VORN_WORK; none when empty); with
// hidden, its working folder is one of its own mount namespace, which no
// other process can resolve. Its pid once it runs the program.
pid_t StartOwn(BackgroundProcess& p, const std::string& prog, const std::string& cwd, const std::string& mark,
               bool hidden = false)
{
    const std::string run = "exec -a ./Outflow \"$1\" < <(exec sleep 600)";
    vorn::test::Env env;
    if (!mark.empty())
        env["VORN_WORK"] = mark;
    if (hidden)
        p.start("unshare", {"--mount", "--propagation", "private", "bash", "-c",
                            "mount -t tmpfs none \"$0\" && mkdir \"$0/sub\" && cd \"$0/sub\" && " + run, cwd, prog},
                env, "/", false);
    else
        p.start("bash", {"-c", "cd \"$0\" && " + run, cwd, prog}, env, "/", false);
    const std::string exe = std::filesystem::canonical(prog).string();
    std::error_code ec;
    vorn::test::waitFor([&] {
        return std::filesystem::read_symlink("/proc/" + std::to_string(p.pid()) + "/exe", ec).string() == exe;
    }, 10);
    return p.pid();
}

// A process is the centre's by what no other user can forge or change,
// each row beside this user's own copy of the program, marked for the work
// folder in its bin folder, which counts (and counts the same through
// every form of the judge): every uid of it this user's (nobody running
// the very program file made set-user-ID root, whose /proc folder is then
// root's and whose uids read "65534 0 0 0", or nobody's own plain copy,
// with the centre's command line, folder and mark, is none), the program
// file by device and inode (this user's other program with the same
// command line, folder and mark is none), and the mark in one form (a
// slash at its end is the same folder, a folder whose path only begins
// like it is another); an unmarked copy counts where it works in the bin
// folder only, never where no bin folder is given (a refused work folder),
// and a marked one counts whatever its working folder, one that cannot be
// read too.
TEST(ProcUtil, OnlyWhatNoOtherUserCanForgeMakesAProcessTheCentres)
{
    namespace fs = std::filesystem;
    WorkDir work;
    const std::string mark = work.mkdir("work"), other = work.mkdir("work2");
    const std::string bin = work.mkdir("work/server/vorn_1/bin"), elsewhere = work.mkdir("else");
    const std::string hidden = work.mkdir("hidden");
    vorn::test::ForeignUser nobody(work.path());
    const std::string prog = bin + "/Outflow", plain = work.file("cat");
    fs::create_symlink(nobody.Program(true), prog);
    fs::copy_file("/bin/cat", plain);
    CentreJudge judge;
    judge.programs = {prog};
    judge.strMark = mark;
    judge.strBin = bin;

    BackgroundProcess own;
    const pid_t ownPid = StartOwn(own, prog, bin, mark);
    std::vector<CentreProcess> found;
    ASSERT_EQ(1, FindCentreProcesses(judge, &found));
    EXPECT_EQ(ownPid, found.at(0).pid);
    EXPECT_EQ(mark, found.at(0).strMark);
    EXPECT_EQ(std::vector<std::string>{"./Outflow"}, found.at(0).argv);

    struct Row {
        const char* what;
        std::function<pid_t(BackgroundProcess&)> start;
        bool counted;
        std::string strBin = "";
    };
    const std::vector<Row> rows = {
        {"nobody's run of the set-user-ID program",
         [&](BackgroundProcess&) {
             const pid_t pid = nobody.Start(true, "./Outflow", bin, {"VORN_WORK=" + mark});
             EXPECT_EQ("65534 0 0 0", vorn::test::ForeignUser::Uids(pid));
             struct stat st;
             EXPECT_TRUE(stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0 && st.st_uid == 0);
             return pid;
         },
         false},
        {"nobody's plain copy",
         [&](BackgroundProcess&) { return nobody.Start(false, "./Outflow", bin, {"VORN_WORK=" + mark}); }, false},
        {"this user's other program", [&](BackgroundProcess& p) { return StartOwn(p, plain, bin, mark); }, false},
        {"a mark with a slash at its end", [&](BackgroundProcess& p) { return StartOwn(p, prog, bin, mark + "/"); },
         true},
        {"a mark of a folder whose path begins like the work folder's",
         [&](BackgroundProcess& p) { return StartOwn(p, prog, bin, other); }, false},
        {"unmarked in the bin folder", [&](BackgroundProcess& p) { return StartOwn(p, prog, bin, ""); }, true},
        {"unmarked in the bin folder of a refused work folder",
         [&](BackgroundProcess& p) { return StartOwn(p, prog, bin, ""); }, false, "-"},
        {"unmarked elsewhere", [&](BackgroundProcess& p) { return StartOwn(p, prog, elsewhere, ""); }, false},
        {"marked, in a working folder that cannot be read",
         [&](BackgroundProcess& p) { return StartOwn(p, prog, hidden, mark, true); }, true},
        {"unmarked, in a working folder that cannot be read",
         [&](BackgroundProcess& p) { return StartOwn(p, prog, hidden, "", true); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BackgroundProcess p;
        const pid_t pid = row.start(p);
        ASSERT_GT(pid, 0);
        CentreJudge j = judge;
        if (row.strBin == "-")
            j.strBin.clear();
        std::vector<CentreProcess> all;
        ASSERT_EQ(row.counted ? 2 : 1, FindCentreProcesses(j, &all));
        const bool seen = std::any_of(all.begin(), all.end(), [&](const CentreProcess& c) { return c.pid == pid; });
        EXPECT_EQ(row.counted, seen);
        CentreProcess one;
        const int pidfd = OpenCentreProcess(pid, j, &one);
        EXPECT_EQ(row.counted, pidfd >= 0);
        if (pidfd >= 0) {
            EXPECT_EQ(std::string(row.what).rfind("unmarked", 0) == 0 ? "" : mark, one.strMark);
            close(pidfd);
        }
        if (row.strBin.empty()) {
            // The watchdog's and the single-instance check's forms, with the
            // caller's mark the work folder.
            setenv("VORN_WORK", mark.c_str(), 1);
            ASSERT_EQ(0, chdir(bin.c_str()));
            std::string name = "./Outflow";
            EXPECT_EQ(row.counted ? 2 : 1, CheckProcNum({"./Outflow"}, bin));
            EXPECT_EQ(row.counted ? 2 : 1, CheckProcNum(name.data()));
            EXPECT_EQ(row.counted, IsRunningAs(pid, {"./Outflow"}, bin));
            EXPECT_TRUE(IsRunningAs(ownPid, {"./Outflow"}, bin));
            unsetenv("VORN_WORK");
        }
        if (pid != p.pid())
            ::kill(pid, SIGKILL);
    }
}

// A rebuild replaces a program's file under its running copy: the copy
// still runs the program of that path, as the judge finds it, while a copy
// of a removed file of another path, beside it, is none.
TEST(ProcUtil, ACopyStartedBeforeItsProgramWasRebuiltIsStillTheProgram)
{
    namespace fs = std::filesystem;
    WorkDir work;
    const std::string bin = work.mkdir("bin"), built = work.mkdir("build") + "/Outflow";
    const std::string gone = work.mkdir("gone") + "/Outflow";
    fs::copy_file("/bin/cat", built);
    fs::copy_file("/bin/cat", gone);
    fs::create_symlink(built, bin + "/Outflow");
    CentreJudge judge;
    judge.programs = {bin + "/Outflow"};
    judge.strBin = bin;
    BackgroundProcess old, other;
    const pid_t pid = StartOwn(old, bin + "/Outflow", bin, "");
    const pid_t otherPid = StartOwn(other, gone, bin, "");
    fs::remove(built);
    fs::remove(gone);
    fs::copy_file("/bin/cat", built);
    std::vector<CentreProcess> found;
    ASSERT_EQ(1, FindCentreProcesses(judge, &found));
    EXPECT_EQ(pid, found.at(0).pid);
    EXPECT_NE(otherPid, found.at(0).pid);
}

// The Wardens of other centres beside this one: this user's real Warden
// program, started for another work folder (whose path only begins like
// this one's) or, unmarked, working in another work folder's bin folder,
// is one, and named by that folder; nobody's set-user-ID program as
// "./Warden" with a mark of its choosing, this user's other program as
// "./Warden", and this work folder's own Warden are none.
TEST(ProcUtil, TheWardensOfOtherCentresAreThisUsersWardens)
{
    namespace fs = std::filesystem;
    WorkDir work;
    const std::string mine = work.mkdir("work"), theirs = work.mkdir("work2");
    const std::string bin = work.mkdir("work/server/vorn_1/bin"), oldBin = work.mkdir("old/server/vorn_1/bin");
    vorn::test::ForeignUser nobody(work.path());
    // A Warden that waits in its first step (its Primer, a cat on a pipe).
    const std::string built = work.mkdir("build");
    fs::copy_file(vorn::test::binPath("Warden"), built + "/Warden");
    for (const std::string& folder : {bin, oldBin, built}) {
        if (folder != built)
            fs::create_symlink(built + "/Warden", folder + "/Warden");
        vorn::test::writeFile(folder + "/Primer", "#!/bin/sh\nexec cat\n");
        fs::permissions(folder + "/Primer", fs::perms::owner_all);
    }
    const auto StartWarden = [&](BackgroundProcess& p, const std::string& cwd, const std::string& mark) {
        vorn::test::Env env{{"HOME", work.path()}};
        if (!mark.empty())
            env["VORN_WORK"] = mark;
        p.start("bash", {"-c", "cd \"$0\" && exec ./Warden < <(exec sleep 600)", cwd}, env, "/", false);
        vorn::test::waitFor([&] { return vorn::test::readFile("/proc/" + std::to_string(p.pid()) + "/cmdline") ==
                                         std::string("./Warden") + '\0'; }, 10);
        return p.pid();
    };
    std::vector<CentreProcess> found;
    ASSERT_EQ(0, FindOtherCentres(mine, bin, found));

    BackgroundProcess own, marked, old, plain;
    StartWarden(own, bin, mine);
    const pid_t foreign = nobody.Start(true, "./Warden", oldBin, {"VORN_WORK=" + theirs + "/"});
    ASSERT_GT(foreign, 0);
    fs::copy_file("/bin/cat", built + "/cat");
    plain.start("bash", {"-c", "cd \"$0\" && exec -a ./Warden \"$1\" < <(exec sleep 600)", oldBin, built + "/cat"},
                {{"VORN_WORK", theirs}}, "/", false);
    ASSERT_TRUE(vorn::test::waitFor([&] { return vorn::test::readFile("/proc/" + std::to_string(plain.pid()) +
                                                                      "/cmdline") == std::string("./Warden") + '\0'; },
                                    10));
    ASSERT_EQ(0, FindOtherCentres(mine, bin, found));

    const pid_t markedPid = StartWarden(marked, built, theirs + "/");
    ASSERT_EQ(1, FindOtherCentres(mine, bin, found));
    EXPECT_EQ(markedPid, found.at(0).pid);
    EXPECT_EQ(theirs, found.at(0).strMark);
    marked.stop(SIGKILL);

    const pid_t oldPid = StartWarden(old, oldBin, "");
    ASSERT_EQ(1, FindOtherCentres(mine, bin, found));
    EXPECT_EQ(oldPid, found.at(0).pid);
    EXPECT_EQ(work.path() + "/old", found.at(0).strMark);
}

TEST(ProcUtil, StartingAProgramReportsAMissingProgram)
{
    WorkDir work;
    ASSERT_EQ(0, chdir(work.path().c_str()));
    EXPECT_EQ(0, qorsexec("touch", "touch", work.file("started").c_str(), work.file("second").c_str(), nullptr));
    EXPECT_TRUE(vorn::test::waitFor([&] { return std::filesystem::exists(work.file("second")); }, 10));
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, qorsexec("NoSuchProgram0514", "20240102", "514", "10210000000001", nullptr));
    EXPECT_EQ(-1, qorsexecforce("NoSuchProgram0514", "20240102", "514", "10210000000001", nullptr));
    const std::string err = testing::internal::GetCapturedStderr();
    (void)err;
}

// The three debugging outputs: with the flag 0 nothing; the time, the name
// and the text; the text alone. A text is cut at 1,023 bytes, never in the
// middle of a double-byte character.
TEST(ProcUtil, DebugOutputsAndTheirCut)
{
    const std::string out = utiltest::StdoutOf([] {
        _debug(0, "Outflow", "hidden %d", 1);
        _debug(1, "Outflow", "shown %d", 2);
        _debug("Pinger", "named %s", "x");
        EXPECT_GE(_debug("alone %d", 3), 0);
        // A literal 0 after the format is taken as a null format by the
        // named form: written with an empty text.
        const char* pNone = nullptr;
        _debug("zero %d", pNone);
        _debug(1, "Flagged", pNone);
    });
    EXPECT_TRUE(std::regex_match(out, std::regex("\\[[0-9]{14}\\] Outflow: shown 2\n"
                                                 "\\[[0-9]{14}\\] Pinger: named x\nalone 3\n"
                                                 "\\[[0-9]{14}\\] zero %d: \n"
                                                 "\\[[0-9]{14}\\] Flagged: \n")))
        << out;

    const std::string a1023(1023, 'a'), a1022(1022, 'a');
    const struct {
        std::string text;
        std::string kept;
    } cuts[] = {
        {a1023, a1023},
        {a1023 + "b", a1023},
        {a1022 + "中文", a1022},  // the first character would be cut in half
        {a1022 + "b中", a1022 + "b"},
    };
    for (const auto& c : cuts) {
        // (A text as the first argument would pick the named form.)
        const int len = static_cast<int>(c.text.size());
        EXPECT_EQ(c.kept + "\n", utiltest::StdoutOf([&] { _debug("%.*s", len, c.text.c_str()); })) << len;
        EXPECT_EQ("[x] N: " + c.kept + "\n",
                  std::regex_replace(utiltest::StdoutOf([&] { _debug("N", "%s", c.text.c_str()); }),
                                     std::regex("^\\[[0-9]{14}\\]"), "[x]"));
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        EXPECT_EQ(static_cast<int>(c.kept.size()), userlog(fds[1], "%s", c.text.c_str()));
        close(fds[1]);
        std::string got(2048, '\0');
        got.resize(static_cast<size_t>(read(fds[0], got.data(), got.size())));
        close(fds[0]);
        EXPECT_EQ(c.kept, got);
    }
}

TEST(ProcUtil, ConnectingToAServer)
{
    // A listening local socket on a port of its own, and a port that was
    // free a moment ago and listens no more.
    const auto boundSocket = [](bool listening, int& port) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        if (listening) {
            EXPECT_EQ(0, listen(fd, 1));
        }
        return fd;
    };
    int port = 0, closedPort = 0;
    const int server = boundSocket(true, port);
    close(boundSocket(false, closedPort));

    char retstr[256] = "untouched";
    const int fd = ConnectToSer("127.0.0.1", port, retstr, 0);
    ASSERT_GE(fd, 0);
    EXPECT_STREQ("untouched", retstr);
    const int peer = accept(server, nullptr, nullptr);
    EXPECT_GE(peer, 0);
    int reuse = 0;
    socklen_t len = sizeof reuse;
    getsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, &len);
    EXPECT_EQ(1, reuse);
    close(peer);
    close(fd);

    // A socket of the caller's is used as it is.
    const int own = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(own, ConnectToSer("127.0.0.1", port, retstr, own));
    close(own);

    const struct {
        const char* addr;
        int port;
        int connfd;
        const char* text;
    } failures[] = {
        {"127.0.0.1", closedPort, 0, "连接失败!"},
        {"not an address", port, 0, "连接失败!"},
        {"127.0.0.1", port, 1000, "setscockopt fail(!=0)"},  // no such descriptor
    };
    for (const auto& f : failures) {
        std::strcpy(retstr, "untouched");
        EXPECT_EQ(-1, ConnectToSer(f.addr, f.port, retstr, f.connfd)) << f.addr;
        EXPECT_STREQ(f.text, retstr) << f.addr;
    }
    close(server);
}

TEST(ProcUtil, ProgramOfAMessageTypeFromTheConfiguration)
{
    CString name = "kept";
    EXPECT_EQ(-1, GetProcName("614", name));  // no configuration yet
    EXPECT_STREQ("kept", name);
    {
        SysRefDataSvr srd(true, 0);
        ASSERT_NE(nullptr, srd.m_pSysRefData);
        char* table = reinterpret_cast<char*>(srd.m_pSysRefData) + sizeof(SysRefData);
        std::memcpy(table, "514SS0514    614QOR0614   ", 26);
        srd.m_pSysRefData->m_nMsgProcOffset = sizeof(SysRefData);
        srd.m_pSysRefData->m_nMsgProcCount = 2;
    }
    EXPECT_EQ(0, GetProcName("614", name));
    EXPECT_STREQ("QOR0614", name);
    EXPECT_EQ(0, GetProcName("514", name));
    EXPECT_STREQ("SS0514", name);
    EXPECT_EQ(-1, GetProcName("999", name));
    EXPECT_STREQ("SS0514", name);
}

// daemon_init in a child: both parents end with 0 and their lines, and the
// grandchild that goes on is in a new session, in "/", with mask 0 and its
// descriptors closed.
TEST(ProcUtil, DaemonStartInAChild)
{
    WorkDir work;
    const std::string report = work.file("daemon.txt");
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        umask(077);
        daemon_init("vorn-daemon-test", LOG_USER);
        const bool closed = fcntl(0, F_GETFD) == -1 && fcntl(1, F_GETFD) == -1 && fcntl(63, F_GETFD) == -1;
        const mode_t mask = umask(0);
        char cwd[256] = "";
        const bool inRoot = getcwd(cwd, sizeof cwd) != nullptr && std::strcmp(cwd, "/") == 0;
        std::ofstream(report + ".tmp") << getsid(0) << " " << getpgrp() << " " << inRoot << " " << mask << " "
                                       << closed << "\n";
        std::rename((report + ".tmp").c_str(), report.c_str());
        _exit(0);
    }
    close(fds[1]);
    std::string lines;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        lines.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(std::string::npos, lines.find("ExitCode=0 启动进程正常退出\n")) << lines;
    EXPECT_NE(std::string::npos, lines.find("ExitCode=0 父进程正常退出\n")) << lines;

    ASSERT_TRUE(vorn::test::waitFor([&] { return std::filesystem::exists(report); }, 10));
    std::ifstream in(report);
    long sid = 0, pgrp = 0;
    int inRoot = 0, mask = -1, closed = 0;
    in >> sid >> pgrp >> inRoot >> mask >> closed;
    EXPECT_NE(getsid(0), sid);
    EXPECT_NE(getpgrp(), pgrp);
    EXPECT_EQ(1, inRoot);
    EXPECT_EQ(0, mask);
    EXPECT_EQ(1, closed);
}

} // namespace
