// The README's run command with its "Try it" steps, run as written on a
// work folder of its own: the whole centre (every program of the watchdog's
// list, a clearing day by hand, a reset and Try-it again); what the run
// command reports when a program does not run, its refusal of a second
// centre, and a stop and a start that leave alone the processes a stale
// pid file names; a user's habits: the work folder removed by hand while
// its centre runs, the folder named through a link, a "./Warden" that is
// no centre's, the shared memory a reset removes, what /proc holds beside
// the centre (zombies), two runs at once and an interrupted one, and what
// the run refuses before it touches anything (a bad fake clock, a path
// with a blank, folders and files another user could have made or may
// write).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "RunCentre.h"
#include "vorn_test/WatchedFolder.h"

using namespace vorn::test;

namespace {

// The README's "Try it" steps on a running centre, from the sourcing of
// env.sh to the last mqadmin get, as written: the credit transfer put with
// mqadmin is received, recorded and answered, and the README's own queries
// and gets show the row, the three records and the two receipts 009.
void TryIt(const std::string& work, const Env& env)
{
    const std::vector<std::string> steps = ReadmeSteps("    . work/env.sh", "cat work/log", work);
    ASSERT_GE(steps.size(), 8u);
    const auto put = std::find_if(steps.begin(), steps.end(), [](const std::string& l) { return Has(l, "mqadmin put"); });
    ASSERT_NE(steps.end(), put);
    const std::string putScript = StepScript(steps.begin(), put + 1);
    const std::string checkScript = "set -e\n" + steps.front() + "\n" + StepScript(put + 1, steps.end()).substr(7);

    const ProcResult sent = runProgramSameIpc("bash", {"-c", putScript}, env, 30);
    ASSERT_EQ(0, sent.exitCode) << putScript << sent.err;
    // Received, recorded and answered: the message and its two receipts
    // (beside the communication checks Pinger records).
    const std::string count =
        ". " + work + "/env.sh; psql -X -At -c \"SELECT COUNT(*) FROM MESSAGE_RECORD WHERE QORCODE <> '751'\"";
    EXPECT_TRUE(waitFor([&] { return runProgramSameIpc("bash", {"-c", count}, env).out == "3\n"; }, 30))
        << readFile(work + "/server/vorn_1/log/Inbounder_QORRECVQ_1.out");

    const std::string row = ". " + work + "/env.sh; psql -X -At -c "
                            "'SELECT SUBDATE, SNODENO, SNDEQ, PROCSTATE, ERRCODE FROM CREDITINFO'";
    EXPECT_EQ("20240102|10210000000001|7|00|0000\n", runProgramSameIpc("bash", {"-c", row}, env).out);

    const ProcResult shown = runProgramSameIpc("bash", {"-c", checkScript}, env, 60);
    ASSERT_EQ(0, shown.exitCode) << checkScript << shown.err;
    EXPECT_TRUE(Has(shown.out, "(1 row)")) << shown.out;
    EXPECT_TRUE(Has(shown.out, "(3 rows)")) << shown.out;
    size_t receipts = 0;
    for (size_t at = shown.out.find("{1:"); at != std::string::npos; at = shown.out.find("{1:", at + 1))
        receipts += shown.out.compare(at + 11, 3, "009") == 0;
    EXPECT_EQ(2u, receipts) << shown.out;

    // The receive log and the receiver's trace, read through iconv as
    // written, in a UTF-8 locale as a user's shell has it.
    const std::vector<std::string> logs =
        ReadmeSteps("    cat work/log/*/RecvMsg*.log | iconv -f GBK -t UTF-8", "", work);
    ASSERT_EQ(2u, logs.size());
    Env utf8 = env;
    utf8["LC_ALL"] = "C.UTF-8";
    const ProcResult read =
        runProgramSameIpc("bash", {"-c", "set -o pipefail\n" + StepScript(logs.begin(), logs.end())}, utf8);
    EXPECT_EQ(0, read.exitCode) << read.err;
    EXPECT_TRUE(Has(read.out, "MSG00000000000000001")) << read.out;
}

// The run command of this clone.
std::string run_path() { return sourcePath("tools/run"); }

// The command a run's last line names between its last two quotes
// ("...; 'WORK=... bash tools/run stop' stops it all").
std::string StopCommand(const std::string& out)
{
    const size_t close = out.rfind('\'');
    const size_t open = close == std::string::npos || close == 0 ? std::string::npos : out.rfind('\'', close - 1);
    return open == std::string::npos ? "" : out.substr(open + 1, close - open - 1);
}

// The pids the centre's pid files name, by file.
std::map<std::string, std::string> PidFiles(const std::string& work)
{
    std::map<std::string, std::string> pids;
    for (const auto& f : std::filesystem::directory_iterator(work + "/server/vorn_1/run"))
        if (f.path().extension() == ".pid") {
            const std::string text = readFile(f.path().string());
            pids[f.path().filename().string()] = text.substr(0, text.find('\n'));
        }
    return pids;
}

// Every command line of Warden's list, and Warden's own.
const std::vector<std::string> kCentre = {"./Warden", "./Inbounder QORRECVQ 1", "./Outflow", "./Clockwork",
                                          "./Heartbeat", "./Opsdesk", "./Pactguard 1", "./Pactguard 2"};

// The System V objects of this IPC namespace, as "shm KEY" and "sem KEY"
// lines (keys in decimal).
std::string IpcObjects()
{
    std::string objects;
    for (const char* kind : {"shm", "sem"}) {
        std::istringstream table(readFile(std::string("/proc/sysvipc/") + kind));
        std::string line, key;
        std::getline(table, line);
        while (table >> key && std::getline(table, line))
            objects += std::string(kind) + " " + key + "\n";
    }
    return objects;
}

// The index in the id of the first message the centre sends the bank
// under test (Pinger's communication check 751): the last five digits of
// "Msg" and its seventeen digits.
std::string FirstSentIndex(const std::string& work)
{
    const ProcResult got = CentreShell(work, "mqadmin get QMCENTRE QORBNK01Q --wait 30", 40);
    const size_t at = got.out.find("  Msg");
    return at == std::string::npos ? "none: " + got.out + got.err : got.out.substr(at + 2 + 3 + 12, 5);
}

// The README's run command prepares a work folder and starts Warden on it
// (on this build's programs), which starts Inbounder; the README's own "Try
// it" lines then put a credit transfer with mqadmin, and it is received,
// recorded and answered; killed, the receiver is started again by Warden;
// the clearing day run by hand sends its notices, netting result and
// totals, and an operator command its list; every program's database
// sessions carry its name; every log the README's program table names is
// there. The README's reset then brings the centre back to its seeded rows
// (Try it answers as written once more), and the stop the run's last line
// names, typed as printed, leaves no program of the centre running and no
// pid file behind. All of it with TMPDIR in a folder of another user's (as
// a root shell keeps it after `su` without `-`), in which nothing is made.
TEST(RunCommand, PreparesAWorkFolderAndTheReadmeTransferIsHandled)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work");
    const std::string bin = std::getenv("VORN_BIN_DIR");
    const std::string run = sourcePath("tools/run");
    const auto Join = StepScript;
    // The usual umask, the work folder made beforehand, and a log folder and
    // Warden's output as a run before the centre kept its files private
    // left them.
    umask(022);
    std::filesystem::permissions(work, std::filesystem::perms(0755));
    std::filesystem::permissions(dir.mkdir("work/log"), std::filesystem::perms(0755));
    dir.mkdir("work/server/vorn_1/log");
    writeFile(work + "/server/vorn_1/log/Warden.out", "");
    std::filesystem::permissions(work + "/server/vorn_1/log/Warden.out", std::filesystem::perms(0644));

    WatchedFolder theirs(65534);
    Env env{{"WORK", work}, {"VORN_BIN_DIR", bin}, {"TMPDIR", theirs.path()}};
    RunStopper stopper{run, env, ""};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    // Each program by its entry of the list, the two Pactguards apart.
    for (const char* entry : {"Inbounder QORRECVQ 1", "Outflow", "Pactguard 1", "Pactguard 2"})
        EXPECT_TRUE(Has(started.out, std::string("\n") + entry + " started (pid ")) << entry << "\n" << started.out;

    TryIt(work, env);
    if (HasFatalFailure())
        return;

    // Every program's database sessions carry its own name; none passes
    // for Warden, whose environment the second tree's programs inherit, and
    // the two Pactguards carry their process numbers.
    const std::string apps = ". " + work + "/env.sh; psql -X -At -c \"SELECT string_agg(DISTINCT application_name, "
                             "' ' ORDER BY application_name) FROM pg_stat_activity WHERE datname = 'qors' "
                             "AND application_name NOT IN ('psql', 'Pinger')\"";
    const auto Apps = [&] { return runProgramSameIpc("bash", {"-c", apps}, env).out; };
    EXPECT_TRUE(waitFor(
        [&] { return Apps() == "Clockwork Heartbeat Inbounder_1 Opsdesk Outflow Pactguard_1 Pactguard_2\n"; }, 30))
        << Apps();

    // The watchdog step: the pid before, the kill; once Warden has started
    // the receiver again, the pid after and Warden's log.
    const std::string pidFile = work + "/server/vorn_1/run/Inbounder_QORRECVQ_1.pid";
    const std::vector<std::string> watch = ReadmeSteps("    cat work/server/vorn_1/run/Inbounder_QORRECVQ_1.pid", "", work);
    const auto kill = std::find_if(watch.begin(), watch.end(), [](const std::string& l) { return Has(l, "kill "); });
    ASSERT_NE(watch.end(), kill);
    const ProcResult killed = runProgramSameIpc("bash", {"-c", Join(watch.begin(), kill + 1)}, env, 30);
    ASSERT_EQ(0, killed.exitCode) << killed.err;
    const std::string oldPid = killed.out.substr(0, killed.out.find('\n'));
    const auto PidNow = [&] { return readFile(pidFile).substr(0, readFile(pidFile).find('\n')); };
    ASSERT_TRUE(waitFor([&] { return !PidNow().empty() && PidNow() != oldPid; }, 10)) << oldPid;
    // Warden's log is GBK: in a UTF-8 locale a plain grep would only say
    // "binary file matches".
    Env utf8 = env;
    utf8["LC_ALL"] = "C.UTF-8";
    const ProcResult after = runProgramSameIpc("bash", {"-c", Join(kill + 1, watch.end())}, utf8, 30);
    ASSERT_EQ(0, after.exitCode) << after.err;
    EXPECT_TRUE(Has(after.out, PidNow() + "\n./Inbounder QORRECVQ 1\n")) << after.out;
    EXPECT_TRUE(Has(after.out, "Process[Inbounder QORRECVQ 1] ended, start again in [1]s")) << after.out;
    EXPECT_TRUE(Has(after.out, "Process[Inbounder QORRECVQ 1] is invalid, start it...")) << after.out;

    // The clearing day by hand: the session switch, session 1's netting
    // result, an operator command to Opsdesk and the day switch; each get
    // waits for its message. Beside the communication checks, the bank gets
    // exactly these messages in this order.
    const std::vector<std::string> day =
        ReadmeSteps("    # the switch to session 2 by hand (task 908): session 1 is netted and", "", work);
    ASSERT_GE(day.size(), 10u);
    const std::string dayScript = "set -e\n. " + work + "/env.sh\n" + Join(day.begin(), day.end()).substr(7);
    const ProcResult byHand = runProgramSameIpc("bash", {"-c", dayScript}, env, 400);
    ASSERT_EQ(0, byHand.exitCode) << dayScript << byHand.err;
    std::vector<std::string> types;
    for (size_t at = byHand.out.find("{1:"); at != std::string::npos; at = byHand.out.find("{1:", at + 1))
        if (byHand.out.compare(at + 11, 3, "751") != 0)
            types.push_back(byHand.out.substr(at + 11, 3));
    EXPECT_EQ((std::vector<std::string>{"704", "706", "824", "418", "702", "418", "704", "713", "513"}), types)
        << byHand.out;
    // The 704 opens session 2; the 702 switches 20240102 to 20240103, which
    // the parameters show.
    EXPECT_TRUE(Has(byHand.out, ":PWD:20240101:WD0:20240102:CCH:2:PCH:1}")) << byHand.out;
    EXPECT_TRUE(Has(byHand.out, ":PWD:20240102:WD0:20240103:")) << byHand.out;
    EXPECT_TRUE(Has(byHand.out, " 010  | 20240103")) << byHand.out;
    // Every task done is deleted.
    const std::string waiting = ". " + work + "/env.sh; psql -X -At -c 'SELECT COUNT(*) FROM WAITSINFO'";
    EXPECT_TRUE(waitFor([&] { return runProgramSameIpc("bash", {"-c", waiting}, env).out == "0\n"; }, 30));

    // Every log path of the README's program table matches a file.
    std::string logs;
    {
        std::istringstream readme(readFile(sourcePath("README.md")));
        bool in = false;
        for (std::string line; std::getline(readme, line);) {
            in = (in || line == "## Programs and their logs") && line != "## Where things live";
            if (!in || line.rfind("| ", 0) != 0)
                continue;
            const std::string cell = line.substr(line.rfind("| ", line.size() - 3));
            // A path with a placeholder ("<day>") names a log that comes later.
            for (size_t at = cell.find("`work/"); at != std::string::npos; at = cell.find("`work/", at + 1)) {
                const std::string path = cell.substr(at + 5, cell.find('`', at + 1) - at - 5);
                if (path.find('<') == std::string::npos)
                    logs += " " + work + path;
            }
        }
    }
    ASSERT_TRUE(Has(logs, "Warden.log")) << logs;
    const ProcResult listed = runProgramSameIpc("bash", {"-c", "set -e; for f in" + logs + "; do test -e $f; done"}, env);
    EXPECT_EQ(0, listed.exitCode) << logs << listed.err;
    // What the centre keeps of a bank's data is its user's alone: the work
    // folders (the one there before narrowed), every program's output, and
    // what the programs wrote in the log folder.
    const auto Mode = [](const std::filesystem::path& p) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o",
                      static_cast<unsigned>(std::filesystem::status(p).permissions() & std::filesystem::perms::all));
        return std::string(mode);
    };
    for (const char* folder : {"mq", "log", "msg", "body", "detail", "tmp", "server/vorn_1/log"})
        EXPECT_EQ("0700", Mode(work + "/" + folder)) << folder;
    int outputs = 0;
    for (const auto& f : std::filesystem::directory_iterator(work + "/server/vorn_1/log")) {
        ++outputs;
        EXPECT_EQ("0600", Mode(f.path())) << f.path();
    }
    EXPECT_EQ(8, outputs) << "Warden's and its list's seven";
    for (const auto& f : std::filesystem::recursive_directory_iterator(work + "/log"))
        EXPECT_EQ(f.is_directory() ? "0700" : "0600", Mode(f.path())) << f.path();

    // The README's commands that read the logs and Primer's display, as
    // written.
    const std::vector<std::string> reading =
        ReadmeSteps("    iconv -f GBK -t UTF-8 work/log/*/Clockwork.log", "", work);
    ASSERT_GE(reading.size(), 4u);
    const ProcResult read = runProgramSameIpc(
        "bash", {"-c", "set -o pipefail\n. " + work + "/env.sh\n" + Join(reading.begin(), reading.end())}, utf8, 30);
    EXPECT_EQ(0, read.exitCode) << read.err;
    EXPECT_TRUE(Has(read.out, "Process[Pactguard 2] is invalid, start it...")) << read.out;
    // Warden's list entry on one line ("进程名称[Pactguard 2]", in UTF-8).
    EXPECT_TRUE(Has(read.out, "\xe8\xbf\x9b\xe7\xa8\x8b\xe5\x90\x8d\xe7\xa7\xb0[Pactguard 2]\n")) << read.out;
    EXPECT_TRUE(Has(read.out, "[QMCENTRE]")) << read.out;

    // The README's reset after the day by hand: the centre stopped, its
    // database instance and its work folder gone; the next run starts on
    // the seeded rows, and Try it answers as written again.
    const std::string pgDir = stopper.pgDir;
    ASSERT_EQ(0, pgDir.rfind("/tmp/vorn-run-", 0)) << pgDir;
    const ProcResult reset = runProgramSameIpc("bash", {run, "reset"}, env, 120);
    EXPECT_EQ(0, reset.exitCode) << reset.out << reset.err;
    EXPECT_TRUE(Has(reset.out, "stopped the centre of work folder " + work + "\n")) << reset.out;
    EXPECT_TRUE(Has(reset.out, "removed the database instance " + pgDir + ", the work folder " + work +
                                   " and the centre's shared memory (keys 0xa, 0xd) and semaphores (keys 0xa, 0xb, "
                                   "0xd);"))
        << reset.out;
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_FALSE(std::filesystem::exists(pgDir));
    const ProcResult again = stopper.Start();
    ASSERT_EQ(0, again.exitCode) << again.out << again.err;
    TryIt(work, env);
    if (HasFatalFailure())
        return;

    // The stop the run's last line names, typed as printed in the folder
    // the run was typed in (the test's, outside the clone, so it names the
    // script by its path), without WORK in the environment: it ends Warden
    // and every program it started (none of the pids its files named runs
    // any more) and removes their pid files.
    const std::string stop = StopCommand(again.out);
    EXPECT_EQ("WORK=" + work + " bash " + RunByPath() + " stop", stop) << again.out;
    std::vector<pid_t> pids;
    for (const auto& f : std::filesystem::directory_iterator(work + "/server/vorn_1/run"))
        if (f.path().extension() == ".pid")
            pids.push_back(std::stoi(readFile(f.path().string())));
    EXPECT_GE(pids.size(), 8u);
    const ProcResult stopped = runProgramSameIpc("env", {"-u", "WORK", "bash", "-c", stop}, {}, 60);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    EXPECT_TRUE(Has(stopped.out, "stopped the centre of work folder " + work + "\n")) << stopped.out;
    for (pid_t pid : pids)
        EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << pid;
    EXPECT_EQ((std::map<std::string, std::string>{}), PidFiles(work));
    EXPECT_EQ(std::vector<std::string>{}, theirs.Made());
}

// While a centre runs, the run command on a second work folder in the same
// namespaces is refused with the running centre's work folder, its Warden's
// pid and the command that stops it, and a stop on that second folder says
// that no centre runs for it; nothing of the first centre changes (its
// programs, the shared configuration memory it loaded), and nothing of the
// second is made, not even its folder.
TEST(RunCommand, ASecondCentreIsRefusedAndTheFirstLeftAsItWas)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), second = dir.file("second");
    const std::string bin = std::getenv("VORN_BIN_DIR");
    const std::string run = sourcePath("tools/run");
    RunStopper first{run, {{"WORK", work}, {"VORN_BIN_DIR", bin}}, ""};
    const ProcResult started = first.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    const std::map<std::string, std::string> pids = PidFiles(work);
    ASSERT_GE(pids.size(), 7u);
    const std::string shown = runProgramSameIpc(binPath("cfgload"), {"--show"}).out;
    ASSERT_TRUE(Has(shown, work + "/msg")) << shown;

    RunStopper other{run, {{"WORK", second}, {"VORN_BIN_DIR", bin}}, ""};
    const ProcResult refused = other.Start();
    EXPECT_EQ(1, refused.exitCode) << refused.out << refused.err;
    const std::string canon = std::filesystem::canonical(work).string();
    EXPECT_TRUE(Has(refused.err, "work folder " + canon + ", Warden pid " + pids.at("Warden.pid") + ";"))
        << refused.err;
    EXPECT_TRUE(Has(refused.err, "WORK=" + canon + " bash " + RunByPath() + " stop")) << refused.err;
    EXPECT_EQ("", refused.out);
    EXPECT_FALSE(std::filesystem::exists(second));

    const ProcResult none = runProgramSameIpc("bash", {run, "stop"}, {{"WORK", second}}, 60);
    EXPECT_EQ(0, none.exitCode) << none.err;
    EXPECT_EQ("no centre runs for work folder " + second + "\n", none.out);
    EXPECT_FALSE(std::filesystem::exists(second));

    EXPECT_EQ(pids, PidFiles(work));
    for (const auto& [file, pid] : pids)
        EXPECT_TRUE(std::filesystem::exists("/proc/" + pid)) << file;
    EXPECT_EQ(shown, runProgramSameIpc(binPath("cfgload"), {"--show"}).out);
}

// A program of the list that ends at once is never reported started: the
// run command names it with the last lines of its output (GBK, shown as
// UTF-8 as the README's commands show it) and ends with 1, and reports the
// others with the pids they run as.
TEST(RunCommand, AProgramThatEndsAtOnceFailsTheRun)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), bin = dir.mkdir("bin");
    for (const auto& f : std::filesystem::directory_iterator(std::getenv("VORN_BIN_DIR")))
        if (f.path().filename() != "Pactguard")
            std::filesystem::create_symlink(f.path(), bin + "/" + f.path().filename().string());
    // "协议表" in GBK before the text.
    writeFile(bin + "/Pactguard",
              "#!/bin/sh\nprintf '\\320\\255\\322\\351\\261\\355\\n' >&2\necho \"no agreement table for $1\" >&2\nexit 1\n");
    std::filesystem::permissions(bin + "/Pactguard", std::filesystem::perms::owner_all);
    RunStopper stopper{sourcePath("tools/run"), {{"WORK", work}, {"VORN_BIN_DIR", bin}}, ""};
    const ProcResult r = stopper.Start();
    EXPECT_EQ(1, r.exitCode) << r.out << r.err;
    const std::string log = work + "/server/vorn_1/log/";
    for (const char* n : {"1", "2"}) {
        EXPECT_TRUE(Has(r.err, std::string("Pactguard ") + n + " is not running; the last lines of " + log +
                                   "Pactguard_" + n + ".out:\n"))
            << r.err;
        EXPECT_TRUE(Has(r.err, std::string("\n  \xe5\x8d\x8f\xe8\xae\xae\xe8\xa1\xa8\n  no agreement table for ") + n + "\n"))
            << r.err;
    }
    EXPECT_TRUE(Has(r.err, "not running: Pactguard 1, Pactguard 2; Warden tries them again; 'WORK=" + work +
                               " bash " + RunByPath() + " stop' stops it all\n"))
        << r.err;
    EXPECT_FALSE(Has(r.out, "Pactguard")) << r.out;
    EXPECT_FALSE(Has(r.out, "work folder prepared")) << r.out;
    // Each program reported started, by its entry of the list, ran under
    // the pid reported.
    const std::regex line("([^\\n]+) started \\(pid ([0-9]*)\\) by Warden");
    std::vector<std::string> reported;
    for (std::sregex_iterator m(r.out.begin(), r.out.end(), line), end; m != end; ++m) {
        reported.push_back((*m)[1]);
        EXPECT_TRUE(std::filesystem::exists("/proc/" + (*m)[2].str() + "/cmdline")) << (*m)[0];
        EXPECT_FALSE((*m)[2].str().empty()) << (*m)[0];
    }
    EXPECT_EQ((std::vector<std::string>{"Inbounder QORRECVQ 1", "Outflow", "Clockwork", "Heartbeat", "Opsdesk"}),
              reported)
        << r.out;
}

// A process that passes for a program of a centre: its /proc command line is
// argv0 alone and its working folder is folder, this user's, in a session
// of its own as a daemon's is; `wrap` puts it in namespaces of its own
// ("unshare --ipc", ...). It runs cat, or the program prog (the build's
// Warden, which waits in its Primer: folder's, a cat too). Killed when the
// test ends.
struct Impostor {
    pid_t pid = 0;
    Impostor(const std::string& folder, const std::string& argv0, std::vector<std::string> wrap,
             const std::string& prog = "cat")
    {
        std::vector<std::string> args{"-f"};
        args.insert(args.end(), wrap.begin(), wrap.end());
        // cat reads a pipe that sleep holds open, and so waits.
        const char* script = "exec >/dev/null 2>&1; cd \"$0\" && exec -a \"$1\" \"$2\" < <(exec sleep 600)";
        args.insert(args.end(), {"bash", "-c", script, folder, argv0, prog});
        runProgramSameIpc("setsid", args);
        waitFor([&] { return (pid = Find(folder, argv0)) != 0; }, 10);
    }
    ~Impostor()
    {
        if (pid != 0)
            ::kill(pid, SIGKILL);
    }
    // The live process whose command line is argv0 alone and whose working
    // folder is folder; 0 when there is none.
    static pid_t Find(const std::string& folder, const std::string& argv0)
    {
        std::error_code ec;
        for (const auto& d : std::filesystem::directory_iterator("/proc", ec)) {
            const std::string name = d.path().filename().string();
            if (name.find_first_not_of("0123456789") == std::string::npos &&
                readFile(d.path().string() + "/cmdline") == argv0 + '\0' &&
                std::filesystem::canonical(d.path() / "cwd", ec) == std::filesystem::canonical(folder, ec))
                return std::stoi(name);
        }
        return 0;
    }
    bool Alive() const { return pid != 0 && readFile("/proc/" + std::to_string(pid) + "/cmdline").size() > 1; }
};

// The pid files of a stopped centre name processes that are not its own,
// each unlike the centre's program in one point only: a "./Warden" and a
// "./Outflow" of another work folder's bin folder (the Warden in an IPC
// namespace of its own, as a test case's is, so that it is no centre
// running beside this one), and a "./Clockwork" of this centre's own bin
// folder in a PID namespace of its own. The stop says that no centre runs
// and removes the stale files; the start that finds them again runs the
// centre anew; the stop of that centre ends its own programs only. Every
// impostor lives through all three.
TEST(RunCommand, StalePidFilesLeaveTheProcessesTheyNameAlone)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), centreBin = dir.mkdir("work/server/vorn_1/bin");
    const std::string otherBin = dir.mkdir("other/server/vorn_1/bin"), runDir = dir.mkdir("work/server/vorn_1/run");
    const std::string run = sourcePath("tools/run");
    struct Row {
        const char* file;
        const char* argv0;
        std::string folder;
        std::vector<std::string> wrap;
    };
    const std::vector<Row> rows = {
        {"Warden.pid", "./Warden", otherBin, {"unshare", "--ipc"}},
        {"Outflow.pid", "./Outflow", otherBin, {}},
        {"Clockwork.pid", "./Clockwork", centreBin, {"unshare", "--pid", "--fork"}},
    };
    std::vector<std::unique_ptr<Impostor>> impostors;
    for (const Row& r : rows) {
        impostors.push_back(std::make_unique<Impostor>(r.folder, r.argv0, r.wrap));
        ASSERT_NE(0, impostors.back()->pid) << r.argv0;
    }
    const auto WriteStale = [&] {
        for (size_t i = 0; i < rows.size(); ++i)
            writeFile(runDir + "/" + rows[i].file, std::to_string(impostors[i]->pid) + "\n" + rows[i].argv0 + "\n");
    };
    const auto AllAlive = [&](const std::string& when) {
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(impostors[i]->Alive()) << rows[i].argv0 << " " << impostors[i]->pid << " " << when;
    };

    WriteStale();
    const Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    const ProcResult none = runProgramSameIpc("bash", {run, "stop"}, env, 60);
    EXPECT_EQ(0, none.exitCode) << none.err;
    EXPECT_TRUE(Has(none.out, "no centre runs for work folder " + work + "\n")) << none.out;
    AllAlive("after the stop");
    EXPECT_EQ((std::map<std::string, std::string>{}), PidFiles(work));

    WriteStale();
    RunStopper stopper{run, env, ""};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    AllAlive("after the start");
    const std::map<std::string, std::string> pids = PidFiles(work);
    // The pid files name the centre's own programs now: its Warden, and
    // the programs the run reported.
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(1u, pids.count(rows[i].file)) << rows[i].file;
        EXPECT_NE(std::to_string(impostors[i]->pid), pids.at(rows[i].file)) << rows[i].file;
    }
    EXPECT_EQ(std::stoi(pids.at("Warden.pid")), Impostor::Find(centreBin, "./Warden"));
    EXPECT_TRUE(Has(started.out, "\nOutflow started (pid " + pids.at("Outflow.pid") + ")")) << started.out;
    EXPECT_TRUE(Has(started.out, "\nClockwork started (pid " + pids.at("Clockwork.pid") + ")")) << started.out;

    const ProcResult stopped = runProgramSameIpc("bash", {run, "stop"}, env, 60);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    EXPECT_TRUE(Has(stopped.out, "stopped the centre of work folder " + work + "\n")) << stopped.out;
    AllAlive("after the centre's stop");
    for (const auto& [file, pid] : pids)
        EXPECT_FALSE(std::filesystem::exists("/proc/" + pid)) << file;
}

// The work folder removed by hand while its centre runs: the next run finds
// that centre (its programs work in a bin folder that is gone, by the path
// it had), stops it and starts one centre anew; and a stop of the folder
// removed again ends that one. The database is kept throughout.
TEST(RunCommand, AWorkFolderRemovedByHandKeepsOneCentre)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work");
    const std::string run = sourcePath("tools/run");
    const Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    RunStopper stopper{run, env, ""};
    const ProcResult first = stopper.Start();
    ASSERT_EQ(0, first.exitCode) << first.out << first.err;
    const std::string pgDir = stopper.pgDir;
    const std::map<std::string, std::string> old = PidFiles(work);
    ASSERT_GE(old.size(), kCentre.size());
    const ProcResult marked = CentreShell(work, "psql -X -At -c 'CREATE TABLE RUNMARK AS SELECT 1 AS KEPT'");
    ASSERT_EQ(0, marked.exitCode) << marked.err;

    std::filesystem::remove_all(work);
    const ProcResult again = stopper.Start();
    ASSERT_EQ(0, again.exitCode) << again.out << again.err;
    EXPECT_TRUE(Has(again.out, "stopped the centre that ran for work folder " + work + "\n")) << again.out;
    EXPECT_EQ(pgDir, stopper.pgDir);
    for (const auto& [file, pid] : old)
        EXPECT_FALSE(std::filesystem::exists("/proc/" + pid)) << file;
    for (const std::string& cmdline : kCentre)
        EXPECT_EQ(1, Running(cmdline)) << cmdline;
    EXPECT_EQ("1\n", CentreShell(work, "psql -X -At -c 'SELECT KEPT FROM RUNMARK'").out);

    std::filesystem::remove_all(work);
    const ProcResult stopped = runProgramSameIpc("bash", {run, "stop"}, env, 60);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    EXPECT_TRUE(Has(stopped.out, "stopped the centre of work folder " + work + "\n")) << stopped.out;
    for (const std::string& cmdline : kCentre)
        EXPECT_EQ(0, Running(cmdline)) << cmdline;
    EXPECT_FALSE(std::filesystem::exists(work));
}

// The work folder named through a symbolic link is the same folder: the
// run finds the database instance and the rows of the run on its real
// path, and a reset through the link leaves no instance behind.
TEST(RunCommand, AWorkFolderThroughALinkIsTheSameFolder)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), link = dir.file("link");
    std::filesystem::create_directory_symlink(work, link);
    const std::string run = sourcePath("tools/run"), bin = std::getenv("VORN_BIN_DIR");
    RunStopper first{run, {{"WORK", work}, {"VORN_BIN_DIR", bin}}, ""};
    const ProcResult started = first.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    const ProcResult marked = CentreShell(work, "psql -X -At -c 'CREATE TABLE RUNMARK AS SELECT 1 AS KEPT'");
    ASSERT_EQ(0, marked.exitCode) << marked.err;

    RunStopper second{run, {{"WORK", link}, {"VORN_BIN_DIR", bin}}, ""};
    const ProcResult again = second.Start();
    ASSERT_EQ(0, again.exitCode) << again.out << again.err;
    EXPECT_TRUE(Has(again.out, "stopped the centre that ran for work folder " + work + "\n")) << again.out;
    EXPECT_EQ(first.pgDir, second.pgDir);
    EXPECT_EQ("1\n", CentreShell(link, "psql -X -At -c 'SELECT KEPT FROM RUNMARK'").out);
    for (const std::string& cmdline : kCentre)
        EXPECT_EQ(1, Running(cmdline)) << cmdline;

    const ProcResult reset = runProgramSameIpc("bash", {run, "reset"}, {{"WORK", link}}, 120);
    EXPECT_EQ(0, reset.exitCode) << reset.err;
    EXPECT_TRUE(Has(reset.out, "stopped the centre of work folder " + work + "\n")) << reset.out;
    EXPECT_TRUE(Has(reset.out, "removed the database instance " + first.pgDir + ", the work folder " + work))
        << reset.out;
    EXPECT_FALSE(std::filesystem::exists(first.pgDir));
    EXPECT_FALSE(std::filesystem::exists(work));
    const ProcResult none = runProgramSameIpc("bash", {run, "reset"}, {{"WORK", work}}, 60);
    EXPECT_TRUE(Has(none.out, "nothing to remove for work folder " + work + "\n")) << none.out;
}

// A "./Warden" that is no centre's (in a folder that is no work folder's
// bin folder, or a program that is no Warden) leaves the run free and is
// left running; this user's Warden in another work folder's bin folder, or
// one started for another work folder (its mark, with a slash at its end)
// whose bin folder was renamed since, refuses the run, naming the folder
// by its real path, and the stop the refusal prints, typed as printed,
// ends it, so that the next run is free.
TEST(RunCommand, OnlyACentresWardenRefusesTheRun)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work");
    const std::string run = sourcePath("tools/run");
    RunStopper stopper{run, {{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}}, ""};
    const std::string marked = dir.mkdir("marked");
    const std::string wardenProg = binPath("Warden");
    const struct {
        const char* what;
        std::string folder;
        std::string other; // the work folder refused for, empty when none
        std::vector<std::string> wrap;
        std::string prog;
    } rows[] = {
        {"a folder of other programs", dir.mkdir("tools/Warden"), "", {}, wardenProg},
        {"another program in another work folder's bin folder", dir.mkdir("cat/server/vorn_1/bin"), "", {}, "cat"},
        {"another work folder's bin folder", dir.mkdir("other/server/vorn_1/bin"), dir.path() + "/other", {},
            wardenProg},
        // Started for another work folder, in a bin folder renamed since.
        {"a Warden started for another work folder", dir.mkdir("marked/server/moved/bin"), marked,
            {"env", "VORN_WORK=" + marked + "/"}, wardenProg},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeFile(row.folder + "/Primer", "#!/bin/sh\nexec cat\n");
        std::filesystem::permissions(row.folder + "/Primer", std::filesystem::perms::owner_all);
        Impostor warden(row.folder, "./Warden", row.wrap, row.prog);
        ASSERT_NE(0, warden.pid);
        const ProcResult r = stopper.Start();
        if (row.other.empty()) {
            EXPECT_EQ(0, r.exitCode) << r.out << r.err;
            EXPECT_TRUE(warden.Alive());
        } else {
            EXPECT_EQ(1, r.exitCode) << r.out << r.err;
            const std::string& other = row.other;
            EXPECT_TRUE(Has(r.err, "another centre runs here: work folder " + other + ", Warden pid " +
                                       std::to_string(warden.pid) + ";"))
                << r.err;
            const std::string with = "stop it first with: ";
            const size_t at = r.err.find(with);
            ASSERT_NE(std::string::npos, at) << r.err;
            const std::string stop = r.err.substr(at + with.size(), r.err.find('\n', at) - at - with.size());
            const ProcResult stopped = runProgramSameIpc("bash", {"-c", stop}, {}, 60, sourcePath(""));
            EXPECT_TRUE(Has(stopped.out, "stopped the centre of work folder " + other + "\n")) << stop << stopped.out;
            EXPECT_TRUE(waitFor([&] { return !warden.Alive(); }, 10));
            warden.pid = 0;
            const ProcResult free = stopper.Start();
            EXPECT_EQ(0, free.exitCode) << free.out << free.err;
        }
        const ProcResult stopped = runProgramSameIpc("bash", {run, "stop"}, stopper.env, 60);
        EXPECT_TRUE(Has(stopped.out, "stopped the centre of work folder " + work + "\n")) << stopped.out;
        EXPECT_TRUE(warden.pid == 0 || warden.Alive());
    }
}

// A stop keeps the centre's shared memory and semaphores (and with them
// the counter of message ids); a reset removes them, so that the next run's
// first message has the index of a fresh clone's. The work folder and its
// configuration folder are this user's own, made beforehand, private.
TEST(RunCommand, AResetRemovesTheSharedMemory)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work");
    for (const std::string& folder : {work, dir.mkdir("work/config")})
        std::filesystem::permissions(folder, std::filesystem::perms(0700));
    const std::string run = sourcePath("tools/run");
    const Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    RunStopper stopper{run, env, ""};
    // The case's IPC namespace holds the centre's objects and the database
    // server's segment.
    const std::set<std::string> centre = {"shm 10", "shm 13", "sem 10", "sem 11", "sem 13"};
    const auto CentreObjects = [&] {
        std::set<std::string> mine;
        std::istringstream lines(IpcObjects());
        for (std::string line; std::getline(lines, line);)
            if (centre.count(line) != 0)
                mine.insert(line);
        return mine;
    };
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    EXPECT_EQ("00002", FirstSentIndex(work));

    const ProcResult stopped = runProgramSameIpc("bash", {run, "stop"}, env, 60);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    EXPECT_EQ(centre, CentreObjects()) << IpcObjects();
    const ProcResult reset = runProgramSameIpc("bash", {run, "reset"}, env, 120);
    EXPECT_EQ(0, reset.exitCode) << reset.err;
    EXPECT_TRUE(Has(reset.out, " and the centre's shared memory (keys 0xa, 0xd) and semaphores (keys 0xa, 0xb, "
                               "0xd); "))
        << reset.out;
    EXPECT_EQ(std::set<std::string>{}, CentreObjects()) << IpcObjects();

    const ProcResult again = stopper.Start();
    ASSERT_EQ(0, again.exitCode) << again.out << again.err;
    EXPECT_EQ("00002", FirstSentIndex(work));
}

// What a scan of /proc meets beside a centre in any namespace, as the user
// `wrap` makes it (empty: this test's): a zombie (a child that ended and
// that its parent, a sleep, never reaps: its command line reads empty), a
// process whose command line is one empty word, and processes that start
// and end all the time, so that some end while a scan reads them.
struct OddProcesses {
    BackgroundProcess parent, blank, churn;
    explicit OddProcesses(const std::vector<std::string>& wrap)
    {
        const auto Start = [&](BackgroundProcess& p, const std::string& script) {
            std::vector<std::string> args(wrap.begin(), wrap.end());
            args.insert(args.end(), {"bash", "-c", script});
            p.start(args.front(), {args.begin() + 1, args.end()}, {}, "/", false);
        };
        // The child ends only once its parent is the sleep that never
        // reaps it: a child that ended before the exec would be reaped by
        // bash, and no zombie would ever show.
        Start(parent, "(while [ \"$(cat /proc/$$/comm 2>/dev/null)\" != sleep ]; do sleep 0.01; done) & exec sleep 600");
        // cat reads a pipe that sleep holds open, and so waits.
        Start(blank, "exec -a '' cat < <(exec sleep 600)");
        Start(churn, "while :; do sleep 0.01 & wait; done");
    }
    // Once the zombie and the blank command line are there.
    bool Ready() const
    {
        if (readFile("/proc/" + std::to_string(blank.pid()) + "/cmdline") != std::string(1, '\0'))
            return false;
        std::error_code ec;
        for (const auto& d : std::filesystem::directory_iterator("/proc", ec)) {
            // "pid (comm) state ppid ..."
            const std::string stat = readFile(d.path().string() + "/stat");
            const size_t close = stat.rfind(") ");
            if (close != std::string::npos && stat.compare(close + 2, 2, "Z ") == 0 &&
                std::atoi(stat.c_str() + close + 4) == parent.pid())
                return true;
        }
        return false;
    }
};

// Beside a zombie, a blank command line and processes that end while it
// looks, the run command works: the run typed in the clone starts the
// centre and names the stop as typed there, that stop ends the centre and
// the reset removes it all. A stop as another user (nobody, to whom root's
// processes' files are closed) beside the same of its own says that no
// centre runs. (The machine's own namespaces add kernel threads, with an
// empty command line like a zombie's; CI runs a stop there.)
TEST(RunCommand, ZombiesAndEmptyCommandLinesLeaveRunStopAndResetWorking)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), clone = std::filesystem::canonical(sourcePath("")).string();
    OddProcesses odd({});
    ASSERT_TRUE(waitFor([&] { return odd.Ready(); }, 10));
    RunStopper stopper{run_path(), {{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}}, "", clone};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    const std::string stop = StopCommand(started.out);
    EXPECT_EQ("WORK=" + work + " bash tools/run stop", stop) << started.out;

    const ProcResult stopped = runProgramSameIpc("env", {"-u", "WORK", "bash", "-c", stop}, {}, 60, clone);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    EXPECT_TRUE(Has(stopped.out, "stopped the centre of work folder " + work + "\n")) << stopped.out;
    for (const std::string& cmdline : kCentre)
        EXPECT_EQ(0, Running(cmdline)) << cmdline;
    const ProcResult reset =
        runProgramSameIpc("env", {"-u", "WORK", "bash", "-c", "WORK=" + work + " bash tools/run reset"}, {}, 120, clone);
    EXPECT_EQ(0, reset.exitCode) << reset.err;
    EXPECT_TRUE(Has(reset.out, "removed the database instance " + stopper.pgDir + ", the work folder " + work))
        << reset.out;
    EXPECT_FALSE(std::filesystem::exists(work));

    const std::vector<std::string> nobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    OddProcesses theirs(nobody);
    ASSERT_TRUE(waitFor([&] { return theirs.Ready(); }, 10));
    const std::string none = "/tmp/" + randomName("vorn-none-");
    // nobody may not reach the clone (one in root's home, or in a folder of
    // mode 0700): the stop runs from a copy of the script, all a stop reads.
    namespace fs = std::filesystem;
    const fs::path copy = "/tmp/" + randomName("vorn-runcopy-");
    fs::create_directories(copy / "tools");
    fs::create_directories(copy / "platform/db");
    fs::copy_file(run_path(), copy / "tools/run");
    fs::copy_file(sourcePath("platform/db/trusted-path.sh"), copy / "platform/db/trusted-path.sh");
    for (const fs::path& p : {copy, copy / "tools", copy / "platform", copy / "platform/db"})
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    for (const fs::path& p : {copy / "tools/run", copy / "platform/db/trusted-path.sh"})
        fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    std::vector<std::string> args(nobody.begin() + 1, nobody.end());
    args.insert(args.end(), {"bash", (copy / "tools/run").string(), "stop"});
    const ProcResult other = runProgramSameIpc(nobody.front(), args, {{"WORK", none}}, 60, "/tmp");
    fs::remove_all(copy);
    EXPECT_EQ(0, other.exitCode) << other.err;
    EXPECT_EQ("no centre runs for work folder " + none + "\n", other.out) << other.err;
}

// The database instance's folder tools/run would name
// for a work folder (by the md5 of its real path).
std::string RunPgDir(const std::string& work)
{
    return "/tmp/vorn-run-" +
           runProgramSameIpc("bash", {"-c", "printf %s \"$0\" | md5sum | cut -c1-8", work}).out.substr(0, 8);
}

// Two runs on one work folder, the second started while the first works:
// the second waits for the first and says so (the first, alone on the
// folder, does not). The first, interrupted (SIGINT, a Ctrl-C) once its
// Warden has started, ends by that signal and says that the centre runs on
// and the stop to type; the second then stops that centre and starts one
// anew, so one centre results; the stop the first named, typed where it
// was typed, ends it.
// Each step waits for the state it needs, as long as a run may take on a
// loaded machine, and no step for the time another takes: the second is
// started once the first holds the folder's lock (its pid in the lock
// folder, before the first makes its database instance), the first is
// interrupted only once the second has said that it waits, and until it
// takes the interrupt.
TEST(RunCommand, TwoRunsOnOneFolderTakeTurnsAndAnInterruptedRunSaysWhatRunsOn)
{
    // As long as RunStopper gives a whole run.
    const double kRun = 180;
    WorkDir dir;
    const std::string work = dir.mkdir("work");
    const Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    RunStopper stopper{run_path(), env, RunPgDir(work)};
    BackgroundProcess first, second;
    first.start("bash", {run_path()}, env, "", false);
    const std::string lock = stopper.pgDir + ".lock/pid";
    const std::string holder = std::to_string(first.pid()) + "\n";
    ASSERT_TRUE(waitFor([&] { return readFile(lock) == holder || !first.running(); }, kRun));
    ASSERT_EQ(holder, readFile(lock)) << first.out() << first.err();
    second.start("bash", {run_path()}, env, "", false);
    const std::string waiting = "tools/run: another tools/run works on work folder " + work + " (pid " +
                                std::to_string(first.pid()) + "); waiting for it to end\n";
    ASSERT_TRUE(waitFor([&] { return Has(second.err(), waiting) || !second.running(); }, kRun));
    ASSERT_TRUE(Has(second.err(), waiting)) << second.out() << second.err();

    ASSERT_TRUE(waitFor([&] { return Has(first.out(), "\nWarden started;") || !first.running(); }, kRun));
    ASSERT_TRUE(Has(first.out(), "\nWarden started;")) << first.out() << first.err();
    // Ctrl-C, pressed again until the run takes it: a SIGINT sent to the
    // script alone (not to its process group, as a terminal sends it) was
    // seen to go unnoticed now and then on a loaded machine. A press while
    // the run says what runs on changes nothing.
    for (int press = 0; press < 60 && first.running(); ++press) {
        ::kill(first.pid(), SIGINT);
        waitFor([&] { return !first.running(); }, 1);
    }
    const ProcResult interrupted = first.wait(kRun);
    EXPECT_EQ(SIGINT, interrupted.termSignal) << interrupted.exitCode << interrupted.err;
    const std::regex said("tools/run: interrupted; the centre of work folder " + work +
                          " runs on \\(Warden pid ([0-9]+) keeps its programs running\\); '(.*)' stops it all\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(interrupted.err, m, said)) << interrupted.err;
    const std::string warden = m[1], stop = m[2];
    EXPECT_EQ("WORK=" + work + " bash " + RunByPath() + " stop", stop);
    EXPECT_FALSE(Has(interrupted.err, "waiting")) << interrupted.err;

    // The second stops a centre before it starts one: two runs' time.
    const ProcResult taken = second.wait(2 * kRun);
    EXPECT_EQ(0, taken.exitCode) << taken.out << taken.err;
    EXPECT_TRUE(Has(taken.out, "stopped the centre that ran for work folder " + work + "\n")) << taken.out;
    EXPECT_FALSE(std::filesystem::exists("/proc/" + warden));
    // Each program once: a copy Warden starts again meanwhile (one that
    // ended on a loaded machine) is no second centre.
    const auto OneCentre = [&] {
        return std::all_of(kCentre.begin(), kCentre.end(), [](const std::string& c) { return Running(c) == 1; });
    };
    EXPECT_TRUE(waitFor(OneCentre, 30));
    for (const std::string& cmdline : kCentre)
        EXPECT_EQ(1, Running(cmdline)) << cmdline;

    const ProcResult stopped = runProgramSameIpc("env", {"-u", "WORK", "bash", "-c", stop}, {}, kRun);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    EXPECT_TRUE(Has(stopped.out, "stopped the centre of work folder " + work + "\n")) << stopped.out;
    for (const std::string& cmdline : kCentre)
        EXPECT_EQ(0, Running(cmdline)) << cmdline;
}

// What a run is told is checked before it touches anything: while a centre
// runs, a VORN_FAKETIME that is no clock (not of its form, no valid date, a
// rate that is no positive number) and a work folder whose path holds a
// blank are refused with status 2, naming what is wrong and the form
// expected; the running centre keeps its processes, and for the folder
// with a blank nothing is made (no folder, no database instance, no lock
// file), and its reset says that there was nothing to remove. The control:
// a fake clock of the form is taken, and the centre runs anew on it.
TEST(RunCommand, ABadFakeClockOrAPathWithABlankIsRefusedBeforeAnythingIsTouched)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), blank = dir.file("my centre");
    const std::string bin = std::getenv("VORN_BIN_DIR");
    RunStopper stopper{run_path(), {{"WORK", work}, {"VORN_BIN_DIR", bin}}, ""};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    const std::map<std::string, std::string> pids = PidFiles(work);
    const std::string form = " is no clock: it takes the form \"@YYYY-MM-DD hh:mm:ss\" (a valid date and time) with an "
                             "optional \" xRATE\" (a positive rate), as \"@2024-01-02 09:29:40 x10\"; nothing was "
                             "started or changed\n";
    const struct {
        std::string work, faketime, said;
    } rows[] = {
        {work, "garbage", "VORN_FAKETIME=\"garbage\"" + form},
        {work, "@2024-13-45 10:00:00", "VORN_FAKETIME=\"@2024-13-45 10:00:00\"" + form},
        {work, "@2024-01-02 10:00:00 xfast", "VORN_FAKETIME=\"@2024-01-02 10:00:00 xfast\"" + form},
        {work, "@2024-01-02 10:00:00 x0", "VORN_FAKETIME=\"@2024-01-02 10:00:00 x0\"" + form},
        {work, "@2024-01-02 10:00:00 x-1", "VORN_FAKETIME=\"@2024-01-02 10:00:00 x-1\"" + form},
        {work, "@2024-01-02 10:00:00 x0.0", "VORN_FAKETIME=\"@2024-01-02 10:00:00 x0.0\"" + form},
        {blank, "", "WORK=\"" + blank + "\": a work folder's path may hold no blank or control character; nothing was "
                    "made or touched (name one without, as WORK=/tmp/centre2)\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.faketime + row.work);
        const ProcResult r =
            runProgramSameIpc("bash", {run_path()}, {{"WORK", row.work}, {"VORN_BIN_DIR", bin}, {"VORN_FAKETIME", row.faketime}}, 60);
        EXPECT_EQ(2, r.exitCode) << r.out << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ("tools/run: " + row.said, r.err);
        EXPECT_EQ(pids, PidFiles(work));
        for (const auto& [file, pid] : pids)
            EXPECT_TRUE(std::filesystem::exists("/proc/" + pid)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(blank));
    EXPECT_FALSE(std::filesystem::exists(RunPgDir(blank)));
    EXPECT_FALSE(std::filesystem::exists(RunPgDir(blank) + ".lock"));
    const ProcResult nothing = runProgramSameIpc("bash", {run_path(), "reset"}, {{"WORK", blank}}, 60);
    EXPECT_EQ(0, nothing.exitCode) << nothing.err;
    EXPECT_TRUE(Has(nothing.out, "no centre runs for work folder " + blank + "\n")) << nothing.out;
    EXPECT_TRUE(Has(nothing.out, "\nnothing to remove for work folder " + blank + "\n")) << nothing.out;

    stopper.env["VORN_FAKETIME"] = "@2024-01-02 10:00:00 x10";
    const ProcResult taken = stopper.Start();
    EXPECT_EQ(0, taken.exitCode) << taken.out << taken.err;
    EXPECT_TRUE(Has(taken.out, "stopped the centre that ran for work folder " + work + "\n")) << taken.out;
    const std::string outflow = PidFiles(work)["Outflow.pid"];
    EXPECT_TRUE(Has(readFile("/proc/" + outflow + "/environ"), " x10")) << outflow;
}

// The database user and password go into centre.cfg and srd.ini as a line
// each, whose readers split the files at newlines, trim a value's blanks
// and keep 79 bytes of it, and into a role that dbinit makes of a plain SQL
// name in a UTF8 database. While a centre runs, a user or a password that
// would not read back as given is refused with status 2, naming the
// variable and what it may not hold, never the value: the running centre
// keeps its processes and its configuration files, and for a new folder
// nothing is made. The control: an odd user and password that read back
// (quotes, '$', '\', '=', '#', blanks inside, a UTF-8 character) are
// written as given, and every program of a new centre connects with them.
TEST(RunCommand, DatabaseCredentialsThatWouldNotReadBackAreRefusedBeforeAnythingIsTouched)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), fresh = dir.file("fresh");
    const std::string bin = std::getenv("VORN_BIN_DIR");
    RunStopper stopper{run_path(), {{"WORK", work}, {"VORN_BIN_DIR", bin}}, ""};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    const std::map<std::string, std::string> pids = PidFiles(work);
    const std::string cfgPath = work + "/config/centre.cfg", iniPath = work + "/server/vorn_1/config/srd.ini";
    const std::string cfg = readFile(cfgPath), ini = readFile(iniPath);
    ASSERT_TRUE(Has(cfg, "\nPassWD=qors\n")) << cfg;
    const std::string user = "QORS_DB_USER must be a plain SQL name (letters, digits and '_', not beginning with a "
                             "digit) of at most 79 bytes";
    const std::string control = "QORS_DB_PASSWORD may hold no newline or other control character";
    const std::string blank = "QORS_DB_PASSWORD may not begin or end with a blank";
    const struct {
        std::string var, value, said;
    } rows[] = {
        {"QORS_DB_PASSWORD", "pw\nUserId=postgres", control},
        {"QORS_DB_PASSWORD", "pw\r", control},
        {"QORS_DB_PASSWORD", "tab\tinside", control},
        {"QORS_DB_PASSWORD", "pw\x7f", control},
        {"QORS_DB_PASSWORD", "ends in a blank ", blank},
        {"QORS_DB_PASSWORD", " begins with one", blank},
        {"QORS_DB_PASSWORD", std::string(80, 'p'), "QORS_DB_PASSWORD may hold at most 79 bytes"},
        {"QORS_DB_PASSWORD", "\xd6\xd0\xce\xc4", "QORS_DB_PASSWORD must be UTF-8 text"},  // GBK
        {"QORS_DB_USER", "qors\nPassWD=x", user},
        {"QORS_DB_USER", "two words", user},
        {"QORS_DB_USER", "a=b", user},
        {"QORS_DB_USER", "1st", user},
        {"QORS_DB_USER", std::string(80, 'u'), user},
    };
    for (const auto& row : rows) {
        for (const std::string& folder : {work, fresh}) {
            SCOPED_TRACE(row.var + "=" + row.value + " on " + folder);
            const ProcResult r = runProgramSameIpc(
                "bash", {run_path()}, {{"WORK", folder}, {"VORN_BIN_DIR", bin}, {row.var, row.value}}, 60);
            EXPECT_EQ(2, r.exitCode) << r.out << r.err;
            EXPECT_EQ("", r.out);
            EXPECT_EQ("tools/run: " + row.said + "; nothing was made or touched; name another " + row.var +
                          " (unset, it is qors)\n",
                      r.err);
            EXPECT_EQ(pids, PidFiles(work));
            for (const auto& [file, pid] : pids)
                EXPECT_TRUE(std::filesystem::exists("/proc/" + pid)) << file;
            EXPECT_EQ(cfg, readFile(cfgPath));
            EXPECT_EQ(ini, readFile(iniPath));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_FALSE(std::filesystem::exists(RunPgDir(fresh)));
    EXPECT_FALSE(std::filesystem::exists(RunPgDir(fresh) + ".lock"));

    // The control, on a new folder (the role is made with its first run's
    // password) once the first centre is stopped.
    const ProcResult stopped = runProgramSameIpc("bash", {run_path(), "stop"}, stopper.env, 60);
    ASSERT_EQ(0, stopped.exitCode) << stopped.err;
    const std::string oddUser = "Odd_User_1";
    const std::string oddPassword = "it's \"odd\" $HOME `id` \\ =#= \xe4\xb8\xad!";
    RunStopper odd{run_path(),
                   {{"WORK", fresh}, {"VORN_BIN_DIR", bin}, {"QORS_DB_USER", oddUser}, {"QORS_DB_PASSWORD", oddPassword}},
                   ""};
    const ProcResult taken = odd.Start();
    ASSERT_EQ(0, taken.exitCode) << taken.out << taken.err;
    EXPECT_TRUE(Has(readFile(fresh + "/config/centre.cfg"), "\nUserId=" + oddUser + "\nPassWD=" + oddPassword + "\n"));
    EXPECT_TRUE(Has(readFile(fresh + "/server/vorn_1/config/srd.ini"),
                    "\nuserid = " + oddUser + "\npasswd = " + oddPassword + "\n"));
    const std::string apps = "psql -X -At -c \"SELECT string_agg(DISTINCT application_name, ' ' ORDER BY "
                             "application_name) FROM pg_stat_activity WHERE datname = 'qors' AND usename = '" +
                             oddUser + "' AND application_name NOT IN ('psql', 'Pinger')\"";
    const auto Apps = [&] { return CentreShell(fresh, apps).out; };
    EXPECT_TRUE(waitFor(
        [&] { return Apps() == "Clockwork Heartbeat Inbounder_1 Opsdesk Outflow Pactguard_1 Pactguard_2\n"; }, 30))
        << Apps();
}

// What another local user could have made first or may write, which a run
// as root would otherwise take: the work folder (another user's, open to
// all or not; the README's WORK=/tmp/centre2 is such a name), the folders
// above it, what a run made in it (env.sh a link to a file of root's, the
// store or the configuration folder of another user's, a link deep in the
// logs), the database instance's folder under /tmp (made first by another
// user, with initdb.log in it a link to a file of root's, or named by the
// pg link) and the lock beside it (a link, a FIFO, another user's folder).
// Each is refused by the run before any build or start: status 2, the
// folder or file named with why, and nothing made or touched (no work
// folder, instance or lock made, what was planted as it was, the file of
// root's unchanged). A stop and a reset refuse a path that another user
// could make name another folder (a folder above it theirs or open to
// them) the same way; any other refusal leaves them only the ending of the
// centre's processes (here none), status 2 and why, with nothing else
// written, removed or stopped. pg-instance refuses such an
// instance's folder itself (status 1), before initdb. The control: a reset
// of this user's own folder removes the run's links (pg, a program's) as
// links and leaves what they name.
TEST(RunCommand, WhatAnotherUserCouldHaveMadeOrMayWriteIsRefusedBeforeAnythingIsTouched)
{
    WorkDir dir;
    const std::string bin = std::getenv("VORN_BIN_DIR");
    const std::string roots = dir.file("roots"), kept = "root's own\n";
    writeFile(roots, kept);
    // What a case put under /tmp beside the instances of the runs.
    struct Planted {
        std::vector<std::string> paths;
        ~Planted()
        {
            std::error_code ec;
            for (const std::string& p : paths)
                std::filesystem::remove_all(p, ec);
        }
    } planted;
    const auto Theirs = [](const std::string& path, unsigned mode) {
        std::filesystem::create_directories(path);
        EXPECT_EQ(0, ::chown(path.c_str(), 65534, 65534)) << path;
        std::filesystem::permissions(path, std::filesystem::perms(mode));
        return path;
    };
    const auto Mine = [](const std::string& path, unsigned mode) {
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms(mode));
        return path;
    };
    const auto LinkToRoots = [&](const std::string& at) { std::filesystem::create_symlink(roots, at); };
    const std::string nobody = " belongs to nobody (uid 65534), not to this user";
    const std::string instance = "the database instance's folder ";
    const std::vector<std::string> all = {"start", "stop", "reset"};
    struct Case {
        std::string work, said;
        std::vector<std::string> commands;
        // Whether the refusal is of the path: a stop and a reset then do
        // nothing either.
        bool path = false;
        // The step that puts it right; empty: removing what was refused.
        std::string fix = "";
    };
    const struct {
        const char* what;
        std::function<Case(const std::string& base)> plant;
    } rows[] = {
        {"a work folder of another user's, open to all, env.sh in it a link to a file of root's",
         [&](const std::string& base) {
             const std::string w = Theirs(base + "/w", 0777);
             LinkToRoots(w + "/env.sh");
             return Case{w, w + nobody, all};
         }},
        {"a work folder of another user's that only they may write, nothing in it",
         [&](const std::string& base) {
             const std::string w = Theirs(base + "/w", 0755);
             return Case{w, w + nobody, all};
         }},
        {"this user's work folder, env.sh in it a link to a file of root's",
         [&](const std::string& base) {
             const std::string w = Mine(base + "/w", 0755);
             LinkToRoots(w + "/env.sh");
             return Case{w, w + "/env.sh is a link", all};
         }},
        {"the configuration folder of another user's, open to all",
         [&](const std::string& base) {
             const std::string w = Mine(base + "/w", 0700);
             Theirs(w + "/config", 0777);
             return Case{w, w + "/config" + nobody, all};
         }},
        {"the queue store's folder of another user's, open to all",
         [&](const std::string& base) {
             const std::string w = Mine(base + "/w", 0700);
             Theirs(w + "/mq", 0777);
             return Case{w, w + "/mq" + nobody, all};
         }},
        {"this user's queue store's folder, open to all",
         [&](const std::string& base) {
             const std::string w = Mine(base + "/w", 0700);
             Mine(w + "/mq", 0777);
             return Case{w, w + "/mq may be written by other users (mode 0777)", all};
         }},
        {"a log a link to a file of root's",
         [&](const std::string& base) {
             const std::string w = Mine(base + "/w", 0700);
             LinkToRoots(Mine(w + "/log/20240102", 0700) + "/RecvMsg.log");
             return Case{w, w + "/log/20240102/RecvMsg.log is a link", all};
         }},
        {"the pg link naming an instance's folder another user made, open to all",
         [&](const std::string& base) {
             const std::string w = Mine(base + "/w", 0700);
             const std::string other = "/tmp/" + randomName("vorn-run-", 4);
             planted.paths.push_back(other);
             LinkToRoots(Theirs(other, 0777) + "/initdb.log");
             std::filesystem::create_directory_symlink(other, w + "/pg");
             // A start makes the link anew to the instance of its own name.
             return Case{w, instance + other + nobody + " or postgres", {"stop", "reset"}};
         }},
        {"a folder above the work folder open to all, no sticky bit",
         [&](const std::string& base) {
             const std::string up = Mine(base + "/open", 0777);
             return Case{up + "/w",
                         "the folder " + up + " above the work folder may be written by other users (mode 0777, no "
                         "sticky bit): they could rename the work folder away",
                         all, true, "make it sticky: chmod +t " + up};
         }},
        {"a folder above the work folder of another user's",
         [&](const std::string& base) {
             const std::string up = Theirs(base + "/theirs", 0755);
             return Case{up + "/w",
                         "the folder " + up + " above the work folder belongs to nobody (uid 65534): that user could "
                         "rename the work folder away",
                         all, true, "give it to root: chown root: " + up};
         }},
        {"the instance's folder made first by another user, open to all, initdb.log in it a link to a file of root's",
         [&](const std::string& base) {
             const std::string w = base + "/w", pg = RunPgDir(w);
             planted.paths.push_back(pg);
             LinkToRoots(Theirs(pg, 0777) + "/initdb.log");
             return Case{w, instance + pg + nobody + " or postgres", all};
         }},
        {"the lock a link to a file of root's",
         [&](const std::string& base) {
             const std::string w = base + "/w", lock = RunPgDir(w) + ".lock";
             planted.paths.push_back(lock);
             LinkToRoots(lock);
             return Case{w, "the lock folder " + lock + " is a link", all};
         }},
        {"the lock a FIFO",
         [&](const std::string& base) {
             const std::string w = base + "/w", lock = RunPgDir(w) + ".lock";
             planted.paths.push_back(lock);
             EXPECT_EQ(0, ::mkfifo(lock.c_str(), 0666));
             return Case{w, "the lock folder " + lock + " is no folder", all};
         }},
        {"the lock a folder of another user's",
         [&](const std::string& base) {
             const std::string w = base + "/w", lock = RunPgDir(w) + ".lock";
             planted.paths.push_back(lock);
             Theirs(lock, 0700);
             return Case{w, "the lock folder " + lock + nobody, all};
         }},
    };
    // Whether anything (a link, a FIFO) stands at a path.
    const auto Stands = [](const std::string& path) {
        return std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found;
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Case c = row.plant(dir.mkdir("case" + std::to_string(++n)));
        const std::string pg = RunPgDir(c.work);
        const bool there = Stands(c.work), pgThere = Stands(pg), lockThere = Stands(pg + ".lock");
        // What was refused: the first path the reason names.
        const size_t at = c.said.find('/');
        const std::string fix = c.fix.empty() ? "remove it: rm -r " + c.said.substr(at, c.said.find(' ', at) - at) : c.fix;
        for (const std::string& command : c.commands) {
            SCOPED_TRACE(command);
            const ProcResult r =
                runProgramSameIpc("bash", {run_path(), command}, {{"WORK", c.work}, {"VORN_BIN_DIR", bin}}, 30);
            EXPECT_EQ(2, r.exitCode) << r.out << r.err;
            const std::string next = command == "start" ? fix + ", or name another WORK\n"
                                                        : fix + ", then type 'WORK=" + c.work + " bash " + RunByPath() +
                                                              " " + command + "' again\n";
            if (command == "start" || c.path) {
                EXPECT_EQ("", r.out);
                EXPECT_EQ("tools/run: WORK=\"" + c.work + "\": " + c.said + "; nothing was made or touched; " + next,
                          r.err);
            } else {
                EXPECT_EQ("no centre runs for work folder " + c.work + "\n", r.out);
                EXPECT_EQ("tools/run: WORK=\"" + c.work + "\": " + c.said + "; the " + command +
                              " only ends the centre's processes: it writes, removes and stops nothing else; " + next,
                          r.err);
            }
            EXPECT_EQ(kept, readFile(roots));
            EXPECT_EQ(there, Stands(c.work));
            EXPECT_EQ(pgThere, Stands(pg));
            EXPECT_EQ(lockThere, Stands(pg + ".lock"));
        }
        for (const std::string& p : planted.paths)
            EXPECT_TRUE(Stands(p)) << p;
    }
    // The instance's script, which the test suite runs too, on its own:
    // the same folders, refused before it writes anything in them.
    const std::string pgInstance = sourcePath("platform/db/pg-instance");
    const struct {
        const char* what;
        std::string folder, said;
    } servers[] = {
        {"another user's, open to all", Theirs(dir.file("pg-theirs"), 0777),
         "it belongs to nobody (uid 65534), not to this user or postgres"},
        {"this user's, open to all", Mine(dir.file("pg-open"), 0777), "other users may write it (mode 0777)"},
        {"a link to a folder of this user's", dir.file("pg-link"), "it is a link"},
    };
    std::filesystem::create_directory_symlink(Mine(dir.file("pg-mine"), 0700), dir.file("pg-link"));
    for (const auto& server : servers) {
        SCOPED_TRACE(server.what);
        LinkToRoots(server.folder + "/initdb.log");
        const ProcResult r = runProgramSameIpc("bash", {pgInstance, "start", server.folder}, {}, 60);
        EXPECT_EQ(1, r.exitCode) << r.out << r.err;
        EXPECT_EQ("pg-instance: " + server.folder + ": " + server.said + "; nothing was written in it; remove it: rm -r " +
                      server.folder + "\n",
                  r.err);
        EXPECT_EQ(kept, readFile(roots));
        EXPECT_FALSE(std::filesystem::exists(server.folder + "/data"));
    }
    struct stat st {};
    ASSERT_EQ(0, ::stat(roots.c_str(), &st));
    EXPECT_EQ(0u, st.st_uid);

    // The control.
    const std::string work = dir.mkdir("mine"), elsewhere = dir.mkdir("elsewhere");
    writeFile(elsewhere + "/kept", kept);
    LinkToRoots(dir.mkdir("mine/server/vorn_1/bin") + "/Warden");
    std::filesystem::create_directory_symlink(elsewhere, work + "/pg");
    const ProcResult reset = runProgramSameIpc("bash", {run_path(), "reset"}, {{"WORK", work}}, 60);
    EXPECT_EQ(0, reset.exitCode) << reset.err;
    EXPECT_TRUE(Has(reset.out, "removed the work folder " + work)) << reset.out;
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(kept, readFile(roots));
    EXPECT_EQ(kept, readFile(elsewhere + "/kept"));
}

} // namespace
