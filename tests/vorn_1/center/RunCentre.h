// The README's run command on a work folder of a test's own: the README's
// indented steps as scripts, a shell on the work folder's env.sh, and the
// stop that ends the centre however the test ends.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CentreTexts.h"

namespace vorn::test {

// The README's indented lines from the one equal to `first` to the last of
// its block (or to the line holding `stop`), with "work/" made the test's
// work folder.
inline std::vector<std::string> ReadmeSteps(const std::string& first, const std::string& stop, const std::string& work)
{
    std::vector<std::string> steps;
    std::istringstream readme(readFile(sourcePath("README.md")));
    bool in = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == first)
            in = true;
        if (!in)
            continue;
        if (line.rfind("    ", 0) != 0 || (!stop.empty() && Has(line, stop)))
            break;
        std::string step = line.substr(4);
        for (size_t at = step.find("work/"); at != std::string::npos; at = step.find("work/", at + work.size()))
            step.replace(at, 5, work + "/");
        steps.push_back(step);
    }
    return steps;
}

// Steps [b, e) as one script that stops at the first failing step.
inline std::string StepScript(std::vector<std::string>::const_iterator b, std::vector<std::string>::const_iterator e)
{
    std::string script = "set -e\n";
    for (; b != e; ++b)
        script += *b + "\n";
    return script;
}

// A shell command on the centre of a work folder (its env.sh sourced).
inline ProcResult CentreShell(const std::string& work, const std::string& command, double timeoutSec = 30)
{
    return runProgramSameIpc("bash", {"-c", ". " + work + "/env.sh; " + command}, {}, timeoutSec);
}

// The live processes whose whole command line is `cmdline` (words joined
// by blanks).
inline int Running(const std::string& cmdline)
{
    int n = 0;
    std::error_code ec;
    for (const auto& d : std::filesystem::directory_iterator("/proc", ec)) {
        std::string cmd = readFile(d.path().string() + "/cmdline");
        std::replace(cmd.begin(), cmd.end(), '\0', ' ');
        n += !cmd.empty() && cmd == cmdline + ' ';
    }
    return n;
}

// `tools/run stop` when the test ends, however it ends; then the database
// instance tools/run made under /tmp is removed.
struct RunStopper {
    std::string run;
    Env env;
    std::string pgDir;
    // The folder the run is typed in; empty: the test's own.
    std::string cwd = "";
    // tools/run on the work folder the environment names (WORK); the
    // database instance it made is then the one removed at the end.
    ProcResult Start()
    {
        const ProcResult started = runProgramSameIpc("bash", {run}, env, 180, cwd);
        Started();
        return started;
    }
    // Takes the database instance of a run started otherwise.
    void Started()
    {
        std::error_code ec;
        pgDir = std::filesystem::read_symlink(env.at("WORK") + "/pg", ec).string();
    }
    ~RunStopper()
    {
        runProgramSameIpc("bash", {run, "stop"}, env, 60);
        if (pgDir.rfind("/tmp/vorn-run-", 0) == 0)
            std::filesystem::remove_all(pgDir);
    }
};

// The run command as a next step printed outside the clone names it:
// "bash " and this, the script by the clone's real path.
inline std::string RunByPath()
{
    return std::filesystem::canonical(sourcePath("tools/run")).string();
}

} // namespace vorn::test
