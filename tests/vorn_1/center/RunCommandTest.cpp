// The README's run command with its "Try it" steps, run as written on a
// work folder of its own: the whole centre (every program of the watchdog's
// list, a clearing day by hand); what the run command reports when a
// program does not run, and its refusal of a second centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "RunCentre.h"

using namespace vorn::test;

namespace {

// The README's run command prepares a work folder and starts Warden on it
// (on this build's programs), which starts Inbounder; the README's own "Try
// it" lines then put a credit transfer with mqadmin, and it is received,
// recorded and answered; killed, the receiver is started again by Warden;
// the clearing day run by hand sends its notices, netting result and
// totals, and an operator command its list; every program's database
// sessions carry its name; every log the README's program table names is
// there; and the stop leaves no program of the centre running.
TEST(RunCommand, PreparesAWorkFolderAndTheReadmeTransferIsHandled)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work");
    const std::string bin = std::getenv("VORN_BIN_DIR");
    const std::string run = sourcePath("tools/run");

    // The indented lines of "Try it" from the sourcing of env.sh to the last
    // mqadmin get, on this work folder.
    const std::vector<std::string> steps = ReadmeSteps("    . work/env.sh", "cat work/log", work);
    ASSERT_GE(steps.size(), 8u);
    const auto put = std::find_if(steps.begin(), steps.end(), [](const std::string& l) { return Has(l, "mqadmin put"); });
    ASSERT_NE(steps.end(), put);
    const auto Join = StepScript;
    std::string putScript = Join(steps.begin(), put + 1);
    std::string checkScript = "set -e\n" + steps.front() + "\n" + Join(put + 1, steps.end()).substr(7);

    Env env{{"WORK", work}, {"VORN_BIN_DIR", bin}};
    RunStopper stopper{run, env, ""};
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    EXPECT_TRUE(Has(started.out, "Inbounder started"));

    const ProcResult sent = runProgramSameIpc("bash", {"-c", putScript}, env, 30);
    ASSERT_EQ(0, sent.exitCode) << putScript << sent.err;
    // Received, recorded and answered: the message and its two receipts
    // (beside the communication checks Pinger records).
    const std::string count =
        ". " + work + "/env.sh; psql -X -At -c \"SELECT COUNT(*) FROM MESSAGE_RECORD WHERE QORCODE <> '751'\"";
    EXPECT_TRUE(waitFor([&] { return runProgramSameIpc("bash", {"-c", count}, env).out == "3\n"; }, 30))
        << readFile(work + "/server/vorn_1/log/Inbounder_QORRECVQ_1.out");

    // Every program's database sessions carry its own name; none passes
    // for Warden, whose environment the second tree's programs inherit.
    const std::string apps = ". " + work + "/env.sh; psql -X -At -c \"SELECT string_agg(DISTINCT application_name, "
                             "' ' ORDER BY application_name) FROM pg_stat_activity WHERE datname = 'qors' "
                             "AND application_name NOT IN ('psql', 'Pinger')\"";
    const auto Apps = [&] { return runProgramSameIpc("bash", {"-c", apps}, env).out; };
    EXPECT_TRUE(waitFor([&] { return Apps() == "Clockwork Heartbeat Inbounder_1 Opsdesk Outflow Pactguard\n"; }, 30))
        << Apps();

    const std::string row = ". " + work + "/env.sh; psql -X -At -c "
                            "'SELECT SUBDATE, SNODENO, SNDEQ, PROCSTATE, ERRCODE FROM CREDITINFO'";
    EXPECT_EQ("20240102|10210000000001|7|00|0000\n",
              runProgramSameIpc("bash", {"-c", row}, env).out);

    // The README's own queries and gets show the row, the three records and
    // the two receipts 009.
    const ProcResult shown = runProgramSameIpc("bash", {"-c", checkScript}, env, 60);
    ASSERT_EQ(0, shown.exitCode) << checkScript << shown.err;
    EXPECT_TRUE(Has(shown.out, "(1 row)")) << shown.out;
    EXPECT_TRUE(Has(shown.out, "(3 rows)")) << shown.out;
    size_t receipts = 0;
    for (size_t at = shown.out.find("{1:"); at != std::string::npos; at = shown.out.find("{1:", at + 1))
        receipts += shown.out.compare(at + 11, 3, "009") == 0;
    EXPECT_EQ(2u, receipts) << shown.out;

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
    const ProcResult after = runProgramSameIpc("bash", {"-c", Join(kill + 1, watch.end())}, env, 30);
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
    const std::string dayScript = "set -e\n" + steps.front() + "\n" + Join(day.begin(), day.end()).substr(7);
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

    // The stop ends Warden and every program it started: none of the pids
    // its files named runs any more.
    std::vector<pid_t> pids;
    for (const auto& f : std::filesystem::directory_iterator(work + "/server/vorn_1/run"))
        if (f.path().extension() == ".pid")
            pids.push_back(std::stoi(readFile(f.path().string())));
    EXPECT_GE(pids.size(), 2u);
    const ProcResult stopped = runProgramSameIpc("bash", {run, "stop"}, env, 60);
    EXPECT_EQ(0, stopped.exitCode) << stopped.err;
    for (pid_t pid : pids)
        EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << pid;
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

// While a centre runs, the run command on a second work folder in the same
// namespaces is refused with the running centre's work folder, its Warden's
// pid and the command that stops it; nothing of the first centre changes
// (its programs, the shared configuration memory it loaded), and nothing of
// the second is made.
TEST(RunCommand, ASecondCentreIsRefusedAndTheFirstLeftAsItWas)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), second = dir.mkdir("second");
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
    EXPECT_TRUE(Has(refused.err, "WORK=" + canon + " bash tools/run stop")) << refused.err;
    EXPECT_EQ("", refused.out);
    EXPECT_FALSE(std::filesystem::exists(second + "/server"));
    EXPECT_FALSE(std::filesystem::exists(second + "/pg"));

    EXPECT_EQ(pids, PidFiles(work));
    for (const auto& [file, pid] : pids)
        EXPECT_TRUE(std::filesystem::exists("/proc/" + pid)) << file;
    EXPECT_EQ(shown, runProgramSameIpc(binPath("cfgload"), {"--show"}).out);
}

// A program of the list that ends at once is never reported started: the
// run command names it with the last lines of its output and ends with 1,
// and reports the others with the pids they run as.
TEST(RunCommand, AProgramThatEndsAtOnceFailsTheRun)
{
    WorkDir dir;
    const std::string work = dir.mkdir("work"), bin = dir.mkdir("bin");
    for (const auto& f : std::filesystem::directory_iterator(std::getenv("VORN_BIN_DIR")))
        if (f.path().filename() != "Pactguard")
            std::filesystem::create_symlink(f.path(), bin + "/" + f.path().filename().string());
    writeFile(bin + "/Pactguard", "#!/bin/sh\necho \"no agreement table for $1\" >&2\nexit 1\n");
    std::filesystem::permissions(bin + "/Pactguard", std::filesystem::perms::owner_all);
    RunStopper stopper{sourcePath("tools/run"), {{"WORK", work}, {"VORN_BIN_DIR", bin}}, ""};
    const ProcResult r = stopper.Start();
    EXPECT_EQ(1, r.exitCode) << r.out << r.err;
    const std::string log = work + "/server/vorn_1/log/";
    for (const char* n : {"1", "2"}) {
        EXPECT_TRUE(Has(r.err, std::string("Pactguard ") + n + " is not running; the last lines of " + log +
                                   "Pactguard_" + n + ".out:\n"))
            << r.err;
        EXPECT_TRUE(Has(r.err, std::string("  no agreement table for ") + n + "\n")) << r.err;
    }
    EXPECT_TRUE(Has(r.err, "not running: Pactguard Pactguard;")) << r.err;
    EXPECT_FALSE(Has(r.out, "Pactguard started")) << r.out;
    EXPECT_FALSE(Has(r.out, "work folder prepared")) << r.out;
    // Each program reported started ran under the pid reported.
    const std::regex line("(\\w+) started \\(pid ([0-9]*)\\) by Warden");
    std::vector<std::string> reported;
    for (std::sregex_iterator m(r.out.begin(), r.out.end(), line), end; m != end; ++m) {
        reported.push_back((*m)[1]);
        EXPECT_TRUE(std::filesystem::exists("/proc/" + (*m)[2].str() + "/cmdline")) << (*m)[0];
        EXPECT_FALSE((*m)[2].str().empty()) << (*m)[0];
    }
    EXPECT_EQ((std::vector<std::string>{"Inbounder", "Outflow", "Clockwork", "Heartbeat", "Opsdesk"}), reported)
        << r.out;
}

} // namespace
