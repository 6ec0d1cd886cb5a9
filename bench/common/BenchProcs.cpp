#include "BenchProcs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchCentre.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

std::string g_name = "bench";
pid_t g_bench = 0;
std::string g_errorLog;
// Started and not reaped yet.
std::vector<pid_t> g_children;

void PrintErrorLog()
{
    if (g_errorLog.empty())
        return;
    FILE* f = fopen(g_errorLog.c_str(), "r");
    if (!f)
        return;
    std::vector<std::string> lines;
    char line[4096];
    while (fgets(line, sizeof line, f))
        lines.push_back(line);
    fclose(f);
    if (!lines.empty())
        fprintf(stderr, "%s: the queue manager's error log %s:\n", g_name.c_str(), g_errorLog.c_str());
    for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
        fprintf(stderr, "  %s", lines[i].c_str());
}

} // namespace

void SetBench(const std::string& name)
{
    g_name = name;
    g_bench = getpid();
}

bool IsBench() { return getpid() == g_bench; }

void SetErrorLog(const std::string& path) { g_errorLog = path; }

void Forget(pid_t pid) { g_children.erase(std::remove(g_children.begin(), g_children.end(), pid), g_children.end()); }

void EndChildren()
{
    for (pid_t p : g_children)
        kill(p, SIGTERM);
    const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
    while (!g_children.empty()) {
        const pid_t p = waitpid(-1, nullptr, Clock::now() < until ? WNOHANG : 0);
        if (p > 0) {
            Forget(p);
            continue;
        }
        if (p < 0 && errno == ECHILD)
            break;
        if (Clock::now() >= until) {
            for (pid_t q : g_children)
                kill(q, SIGKILL);
        } else {
            usleep(10000);
        }
    }
    g_children.clear();
}

void Fail(const std::string& what)
{
    fprintf(stderr, "%s: %s\n", g_name.c_str(), what.c_str());
    if (!IsBench()) {
        fflush(stderr);
        _exit(1);
    }
    PrintErrorLog();
    EndChildren();
    exit(1);
}

std::string HowEnded(int status)
{
    return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
}

pid_t Spawn(const Centre& c, const std::string& prog, const std::vector<std::string>& args,
            const std::string& outFile)
{
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The bench may have ended before the line above took effect.
        if (getppid() != g_bench)
            _exit(127);
        const int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        if (chdir(c.work.c_str()) != 0)
            _exit(127);
        // A program of a path (a server's pg_ctl) is run as it is named.
        const std::string path = prog.find('/') == std::string::npos ? c.bin + "/" + prog : prog;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    g_children.push_back(pid);
    return pid;
}

void Run(const Centre& c, const std::string& prog, const std::vector<std::string>& args)
{
    const pid_t pid = Spawn(c, prog, args, c.work + "/setup.log");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Forget(pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(prog + " failed, " + HowEnded(status) + " (see " + c.work + "/setup.log)");
}

pid_t ForkChild(const Centre& c)
{
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != g_bench)
            _exit(1);
        // The agent's own lines (a wait that ends without a message) go to
        // the run's log, not among the results.
        const int fd = open((c.work + "/bench.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            close(fd);
        }
        return 0;
    }
    g_children.push_back(pid);
    return pid;
}

void ExitChild()
{
    fflush(nullptr);
    _exit(0);
}

} // namespace bench
