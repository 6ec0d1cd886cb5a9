// Test support shared by every integration test: a temporary work folder per
// test, running the system's programs as child processes (each in a private
// System V IPC namespace), waiting for conditions with a time limit, and a
// fresh database per test on the private PostgreSQL instance of the run.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorn::test {

// Variables added to (or overriding) the test's own environment for a child.
using Env = std::map<std::string, std::string>;

// A temporary folder for one test. Removed when the test passed; kept, with
// its path printed, when the test failed, so what the programs left behind
// can be read.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::string& path() const { return path_; }
    // path()/name; parent folders are not created.
    std::string file(const std::string& name) const;
    // Creates path()/name as a folder (with parents) and returns its path.
    std::string mkdir(const std::string& name) const;

private:
    std::string path_;
};

struct ProcResult {
    int exitCode = -1;     // exit status, -1 when the child was signalled
    int termSignal = 0;    // signal that ended the child, 0 if none
    bool timedOut = false; // killed because it ran past its time limit
    std::string out;       // standard output
    std::string err;       // standard error
};

struct RunOptions {
    Env env;
    double timeoutSec = 30;
    std::string cwd;          // empty: the test's current folder
    std::string stdinText;    // fed to the child's standard input
    bool privateIpc = true;   // run under `unshare --ipc`
};

// Runs a program to its end (or its time limit, then SIGKILL). `prog` without
// a slash is looked up in VORN_BIN_DIR first, then PATH.
ProcResult run(const std::string& prog, const std::vector<std::string>& args,
               const RunOptions& opts);
ProcResult runProgram(const std::string& prog, const std::vector<std::string>& args,
                      const Env& env = {}, double timeoutSec = 30,
                      const std::string& cwd = "", const std::string& stdinText = "");
// As runProgram, but the child shares the test's IPC namespace (it sees the
// shared memory the test or an earlier same-namespace child made).
ProcResult runProgramSameIpc(const std::string& prog, const std::vector<std::string>& args,
                             const Env& env = {}, double timeoutSec = 30,
                             const std::string& cwd = "", const std::string& stdinText = "");

// A program running in the background; its output goes to files so a long
// run never blocks on a full pipe. Stopped (SIGKILL) on destruction if still
// running.
class BackgroundProcess {
public:
    BackgroundProcess() = default;
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    void start(const std::string& prog, const std::vector<std::string>& args,
               const Env& env = {}, const std::string& cwd = "", bool privateIpc = true);
    // Sends `sig`, waits up to timeoutSec, then SIGKILL; returns the result.
    ProcResult stop(int sig = 15 /*SIGTERM*/, double timeoutSec = 10);
    // Waits for the program to end by itself; timedOut when it did not.
    ProcResult wait(double timeoutSec);
    bool running();
    pid_t pid() const { return pid_; }
    // What it has written so far.
    std::string out() const;
    std::string err() const;

private:
    ProcResult collect(int status, bool timedOut);
    pid_t pid_ = -1;
    bool reaped_ = true;
    int status_ = 0;
    std::string outPath_, errPath_, tmpDir_;
};

// Polls `cond` every pollMs until it holds or timeoutSec passes.
bool waitFor(const std::function<bool()>& cond, double timeoutSec, int pollMs = 20);
bool fileHasLine(const std::string& path, const std::string& substring);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);
std::string binPath(const std::string& name);
std::string sourcePath(const std::string& relative);

// A name for what a test shares outside its own namespaces (a database or
// role on the run's one server, a path under /tmp): `prefix` followed by the
// kernel's random bytes as lower-case hex (2 digits a byte). Never take such
// a name from the pid (every case is pid 2 of its namespace) or the clock
// (cases start at one moment, some under a pinned fake clock).
std::string randomName(const std::string& prefix, std::size_t bytes = 8);

// A fresh database for one test on the run's private instance, copied from
// the template `vorn_tmpl` (schema and seed rows); dropped at the end. Its
// name is randomName("t_"); a name some other test has taken already is
// given up for a new one.
class TestDatabase {
public:
    TestDatabase();
    // Takes its names from `nextName`, asking again while the name it gave
    // is taken.
    explicit TestDatabase(const std::function<std::string()>& nextName);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    // Runs SQL as the superuser in this database; returns unaligned,
    // tuples-only output (fields split by '|', rows by '\n', no final
    // newline). Throws std::runtime_error on an SQL error.
    std::string psql(const std::string& sql) const;
    // How many sessions on this database wait for a lock now, as
    // pg_stat_activity shows them: a test waits for another process to
    // block on a row (waitFor) instead of sleeping a fixed time.
    int lockWaiters() const;
    // Starts `session`: a psql of this database, as the superuser (whom no
    // connection limit keeps out), that runs "BEGIN; <sql>; SELECT
    // pg_sleep(<seconds>)". True once it sleeps, so it holds what sql took
    // (while sql still waits it would pass for the waiter a test looks
    // for); false after 30 s. "pg_sleep(<seconds>)" in pg_stat_activity's
    // query names it, to end it early (endHolds). The server is the whole
    // run's: a condition on pg_stat_activity that ends or counts sessions
    // names this database, or it meets the sessions of tests running beside.
    bool hold(BackgroundProcess& session, const std::string& sql, int seconds) const;
    // Ends the sessions of this database that hold started with `seconds`,
    // waiting for them to be gone (and their locks with them).
    void endHolds(int seconds) const;
    // The environment a program needs to reach this database through libpq
    // (PGHOST, PGDATABASE, PGPASSFILE).
    Env env() const;
    static std::string host();

private:
    std::string name_;
};

} // namespace vorn::test
