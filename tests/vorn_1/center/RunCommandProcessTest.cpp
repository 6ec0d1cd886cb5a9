// The centre's processes as the run command finds them: the judge it asks
// (cfgload --procs) and what a run, a stop and a reset do beside processes
// another user started to pass for the centre's (a set-user-ID program of
// root's, whose /proc folder is then root's, with the command line, working
// folder, environment and session of that user's choosing), each beside
// its control: that user's plain copy, and this user's own centre, which is
// still found.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "RunCentre.h"
#include "vorn_test/ForeignProcess.h"

using namespace vorn::test;
namespace fs = std::filesystem;

namespace {

// The lines of a text, as a set.
std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

// A process of this user's with the command line argv0 alone, in cwd,
// running prog (a cat that waits on a pipe), with VORN_WORK=mark (none when
// empty); with ignoreTerm it ignores TERM. Its pid once it runs prog.
pid_t StartOwn(BackgroundProcess& p, const std::string& prog, const std::string& argv0, const std::string& cwd,
               const std::string& mark, bool ignoreTerm = false)
{
    Env env;
    if (!mark.empty())
        env["VORN_WORK"] = mark;
    p.start("bash",
            {"-c", std::string(ignoreTerm ? "trap '' TERM; " : "") +
                       "cd \"$0\" && exec -a \"$1\" \"$2\" < <(exec sleep 600)",
             cwd, argv0, prog},
            env, "/", false);
    const fs::path exe = fs::canonical(prog);
    std::error_code ec;
    waitFor([&] { return fs::read_symlink("/proc/" + std::to_string(p.pid()) + "/exe", ec) == exe; }, 10);
    return p.pid();
}

// cfgload --procs as the run command asks it, on work folder work, its bin
// folder and the program files.
ProcResult Judge(const std::vector<std::string>& options, const std::string& work, const std::string& bin,
                 const std::vector<std::string>& programs)
{
    std::vector<std::string> args{"--procs"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {work, bin});
    args.insert(args.end(), programs.begin(), programs.end());
    return runProgramSameIpc(binPath("cfgload"), args, {}, 30);
}

// The judge the run command asks: each process of the centre one line, its
// pid and command line (a control character shown as '?', so a line is a
// process); -m leaves the unmarked out, -c and -p pick, -e ends what it
// finds through pidfds (TERM, then KILL for one that ignores it), and -o
// names the Warden of another work folder by that folder's real path. What
// it never lists: nobody's set-user-ID run of the centre's very program
// file with the centre's command line, folder and mark, nor the same
// process of a mark whose path only begins like the work folder's; the
// controls beside them are this user's copies, marked and unmarked.
TEST(RunCommandProcess, TheJudgeTheRunCommandAsks)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), bin = dir.mkdir("work/server/vorn_1/bin");
    const std::string built = dir.mkdir("build"), other = dir.mkdir("work2");
    ForeignUser nobody(dir.path());
    fs::create_symlink(nobody.Program(true), built + "/Outflow");
    fs::create_symlink(built + "/Outflow", bin + "/Outflow");
    const std::vector<std::string> programs{bin + "/Outflow", built + "/Outflow", bin + "/Pinger"};
    const std::string prog = bin + "/Outflow";

    BackgroundProcess marked, unmarked, odd, stubborn, beside;
    const pid_t m = StartOwn(marked, prog, "./Outflow", bin, work);
    const pid_t u = StartOwn(unmarked, prog, "./Outflow", bin, "");
    const pid_t o = StartOwn(odd, prog, "./Outflow\nx", bin, work + "/");
    const pid_t s = StartOwn(stubborn, prog, "./Pinger", dir.path(), work, true);
    const pid_t b = StartOwn(beside, prog, "./Outflow", bin, other);
    const pid_t theirs = nobody.Start(true, "./Outflow", bin, {"VORN_WORK=" + work});
    ASSERT_GT(theirs, 0);
    ASSERT_EQ("65534 0 0 0", ForeignUser::Uids(theirs));
    const auto Line = [](pid_t pid, const std::string& cmdline) { return std::to_string(pid) + " " + cmdline; };

    const ProcResult all = Judge({}, work, bin, programs);
    EXPECT_EQ(0, all.exitCode) << all.err;
    EXPECT_EQ((std::set<std::string>{Line(m, "./Outflow"), Line(u, "./Outflow"), Line(o, "./Outflow?x"),
                                     Line(s, "./Pinger")}),
              Lines(all.out));
    EXPECT_EQ((std::set<std::string>{Line(m, "./Outflow"), Line(o, "./Outflow?x"), Line(s, "./Pinger")}),
              Lines(Judge({"-m"}, work, bin, programs).out));
    EXPECT_EQ((std::set<std::string>{Line(m, "./Outflow"), Line(u, "./Outflow")}),
              Lines(Judge({"-c", "./Outflow"}, work, bin, programs).out));
    EXPECT_EQ(Line(u, "./Outflow") + "\n", Judge({"-p", std::to_string(u)}, work, bin, programs).out);
    EXPECT_EQ(Line(b, "./Outflow") + "\n", Judge({"-p", std::to_string(b)}, other, bin, programs).out);
    for (const pid_t none : {theirs, b})
        EXPECT_EQ("", Judge({"-p", std::to_string(none)}, work, bin, programs).out) << none;

    // Ended: the TERM it ignores is followed by a KILL.
    const ProcResult ended = Judge({"-e", "1", "-c", "./Pinger"}, work, bin, programs);
    EXPECT_EQ(Line(s, "./Pinger") + "\n", ended.out);
    EXPECT_FALSE(ForeignUser::Alive(s));
    const ProcResult rest = Judge({"-e", "5"}, work, bin, programs);
    EXPECT_EQ(3u, Lines(rest.out).size()) << rest.out;
    for (const pid_t gone : {m, u, o})
        EXPECT_TRUE(waitFor([&] { return !ForeignUser::Alive(gone); }, 5)) << gone;
    for (const pid_t left : {theirs, b})
        EXPECT_TRUE(ForeignUser::Alive(left)) << left;

    // Another centre's Warden: this user's Warden program waiting in its
    // Primer, marked for the other folder with a slash at its end.
    writeFile(built + "/Primer", "#!/bin/sh\nexec cat\n");
    fs::permissions(built + "/Primer", fs::perms::owner_all);
    fs::copy_file(binPath("Warden"), built + "/Warden");
    BackgroundProcess warden;
    const pid_t w = StartOwn(warden, built + "/Warden", "./Warden", built, other + "/");
    const ProcResult others = Judge({"-o"}, work, bin, {});
    EXPECT_EQ(0, others.exitCode) << others.err;
    EXPECT_EQ(std::to_string(w) + " " + other + "\n", others.out);
    EXPECT_EQ("", Judge({"-o"}, other, bin, {}).out);
    EXPECT_EQ(2, Judge({"-o", "-m"}, work, bin, {}).exitCode);
}

// A centre run beside processes nobody started to pass for a centre's:
// its set-user-ID program of root's as "./Warden" of another work folder
// (a mark of its choosing, in a folder named like a bin folder, with root's
// fake clock objects named in its environment) and, the control, its plain
// copy as the same; as "./Warden" and as "./Outflow" of this centre (its
// mark, in its bin folder), the Warden in a session with a process of
// root's. The run is not refused as another centre's and Warden starts the
// real Outflow; the stop ends this centre (found: its own processes) and
// none of those, nor root's process in that session, nor root's files that
// the environment names, while the fake clock's objects the run made are
// removed; the reset removes the centre's shared memory and says nothing of
// another centre.
TEST(RunCommandProcess, AnotherUsersProcessesPassForNoCentres)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), bin = dir.mkdir("work/server/vorn_1/bin");
    const std::string theirBin = dir.mkdir("centreX/server/vorn_1/bin"), centreX = dir.path() + "/centreX";
    ForeignUser nobody(dir.path());
    const std::string root4242[] = {"/dev/shm/sem.faketime_sem_4242", "/dev/shm/faketime_shm_4242"};
    for (const std::string& f : root4242)
        writeFile(f, "root's\n");
    const std::vector<std::string> env{"VORN_WORK=" + centreX + "/", "PATH=/usr/bin:/bin",
                                       "FAKETIME_SHARED=/faketime_sem_4242 /faketime_shm_4242"};
    const pid_t otherWarden = nobody.Start(true, "./Warden", theirBin, env);
    const pid_t plainWarden = nobody.Start(false, "./Warden", theirBin, env);
    const pid_t ownWarden = nobody.Start(true, "./Warden", bin, {"VORN_WORK=" + work}, true);
    const pid_t ownOutflow = nobody.Start(true, "./Outflow", bin, {"VORN_WORK=" + work});
    const std::vector<pid_t> theirs{otherWarden, plainWarden, ownWarden, ownOutflow};
    for (const pid_t pid : theirs)
        ASSERT_GT(pid, 0);
    const pid_t rootBeside = nobody.RootBeside();
    ASSERT_GT(rootBeside, 0);
    EXPECT_EQ("65534 0 0 0", ForeignUser::Uids(otherWarden));
    EXPECT_EQ("0 0 0 0", ForeignUser::Uids(rootBeside));
    EXPECT_EQ(getsid(ownWarden), getsid(rootBeside));

    const std::string run = sourcePath("tools/run");
    const Env runEnv{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")},
                     {"VORN_FAKETIME", "@2024-01-02 10:00:00"}, {"VORN_LIBFAKETIME", VORN_LIBFAKETIME}};
    RunStopper stopper{run, runEnv, ""};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    EXPECT_FALSE(Has(started.err, "another centre runs here")) << started.err;
    const std::string outflow = readFile(work + "/server/vorn_1/run/Outflow.pid");
    EXPECT_TRUE(Has(started.out, "\nOutflow started (pid " + outflow.substr(0, outflow.find('\n')) + ")"))
        << started.out;
    EXPECT_NE(std::to_string(ownOutflow), outflow.substr(0, outflow.find('\n')));
    // The fake clock's objects, named after Warden's exec, whose pid the
    // run recorded.
    const std::string recorded = readFile(work + "/server/vorn_1/run/faketime");
    ASSERT_FALSE(recorded.empty());
    const std::string fpid = recorded.substr(0, recorded.find('\n'));
    const std::string own[] = {"/dev/shm/sem.faketime_sem_" + fpid, "/dev/shm/faketime_shm_" + fpid};
    for (const std::string& f : own)
        EXPECT_TRUE(fs::exists(f)) << f;
    const std::map<std::string, std::string> pids = [&] {
        std::map<std::string, std::string> m;
        for (const auto& f : fs::directory_iterator(work + "/server/vorn_1/run"))
            if (f.path().extension() == ".pid") {
                const std::string text = readFile(f.path().string());
                m[f.path().filename().string()] = text.substr(0, text.find('\n'));
            }
        return m;
    }();
    ASSERT_GE(pids.size(), 8u);

    const ProcResult stopped = runProgramSameIpc("bash", {run, "stop"}, runEnv, 60);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    EXPECT_TRUE(Has(stopped.out, "stopped the centre of work folder " + work + "\n")) << stopped.out << stopped.err;
    for (const auto& [file, pid] : pids)
        EXPECT_TRUE(waitFor([&] { return !ForeignUser::Alive(std::stoi(pid)); }, 5)) << file;
    for (const pid_t pid : theirs)
        EXPECT_TRUE(ForeignUser::Alive(pid)) << pid;
    EXPECT_TRUE(ForeignUser::Alive(rootBeside));
    for (const std::string& f : root4242)
        EXPECT_EQ("root's\n", readFile(f)) << f;
    for (const std::string& f : own)
        EXPECT_FALSE(fs::exists(f)) << f;

    const ProcResult reset = runProgramSameIpc("bash", {run, "reset"}, runEnv, 120);
    EXPECT_EQ(0, reset.exitCode) << reset.err;
    EXPECT_FALSE(Has(reset.out, "runs here")) << reset.out;
    EXPECT_TRUE(Has(reset.out, "the centre's shared memory (keys 0xa, 0xd)")) << reset.out;
    for (const pid_t pid : theirs)
        EXPECT_TRUE(ForeignUser::Alive(pid)) << pid;
    for (const std::string& f : root4242)
        fs::remove(f);
}

} // namespace
