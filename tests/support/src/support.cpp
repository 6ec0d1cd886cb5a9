/*
 * Gives the tests their common tools: work folders, child programs, polling, files, random names
 * and throwaway PostgreSQL databases. run() feeds and drains a child through pipes until it ends
 * or its time is up, while BackgroundProcess sends output to files and leaves the child running
 * between calls. Both start the child through execChild in a process group of its own, so that
 * whatever it started can be killed with it. TestDatabase is built on these: it does its SQL by
 * running psql, and holds locks through a BackgroundProcess.
 */
#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vorn::test {

namespace {

// A variable that is set but empty counts as not set.
std::string envOr(const char* name, const std::string& dflt) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : dflt;
}

// Seconds on the steady clock, so a change of the system time cannot stretch or cut a timeout.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A name with a slash is used as it stands. Otherwise an executable of that name in VORN_BIN_DIR
// wins over one in PATH.
std::string resolve(const std::string& prog) {
    if (prog.find('/') != std::string::npos) return prog;
    std::string bin = envOr("VORN_BIN_DIR", "");
    if (!bin.empty() && ::access((bin + "/" + prog).c_str(), X_OK) == 0) return bin + "/" + prog;
    return prog; // execvp searches PATH
}

// The argument vector of the child: `unshare --ipc prog args...` or the
// program itself. unshare execs the program in place, so the child's pid is
// the program's pid.
std::vector<std::string> argvFor(const std::string& prog, const std::vector<std::string>& args,
                                 bool privateIpc) {
    std::vector<std::string> v;
    if (privateIpc) { v.push_back("unshare"); v.push_back("--ipc"); }
    v.push_back(resolve(prog));
    v.insert(v.end(), args.begin(), args.end());
    return v;
}

// In the child after fork: own process group (so a timeout kills what it
// started too), folder, environment, then exec. Never returns.
[[noreturn]] void execChild(const std::vector<std::string>& argv, const Env& env,
                            const std::string& cwd) {
    ::setpgid(0, 0);
    // The folder is changed before the exec, so a relative program path that contains a slash is
    // looked up from cwd, not from the caller's folder.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
        std::fprintf(stderr, "support: chdir %s: %s\n", cwd.c_str(), std::strerror(errno));
        ::_exit(127);
    }
    // These are added to the inherited environment and replace variables of the same name. A PATH
    // given here also steers the search by execvp.
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> cargv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    ::execvp(cargv[0], cargv.data());
    // Reached only when the exec failed. The message goes to the child's own stderr, so the caller
    // finds it in the captured output next to exit code 127.
    std::fprintf(stderr, "support: exec %s: %s\n", cargv[0], std::strerror(errno));
    ::_exit(127);
}

// A program ended by SIGKILL gives exitCode -1 and termSignal 9, so a check for exit code 0 fails
// for it too.
void fillStatus(ProcResult& r, int status) {
    if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.exitCode = -1;
        r.termSignal = WTERMSIG(status);
    }
}

// A program under libfaketime that is killed leaves the clock's shared
// objects behind, named after its pid; once that pid comes round again, the
// new program under libfaketime cannot make its own and exits. So whoever
// kills a process group removes them (its members share the leader's).
void forgetFakeClock(pid_t pid) {
    const std::string id = std::to_string(pid);
    ::unlink(("/dev/shm/faketime_shm_" + id).c_str());
    ::unlink(("/dev/shm/sem.faketime_sem_" + id).c_str());
}

// Waits for pid up to timeoutSec; true with status when it ended.
bool waitPid(pid_t pid, double timeoutSec, int& status) {
    // Polls with growing pauses of 1, 2, 4, 8, 16 and then 32 ms, so a short program is noticed
    // quickly and a long one costs little. The child is looked at before the clock, so even a
    // timeout of 0 checks once.
    double end = now() + timeoutSec;
    int sleepUs = 1000;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        // An error such as ECHILD means there is nothing left to wait for. status is then
        // untouched, which is why callers set it beforehand.
        if (r < 0 && errno != EINTR) return true;
        if (now() >= end) return false;
        ::usleep(sleepUs);
        if (sleepUs < 20000) sleepUs *= 2;
    }
}

} // namespace

// ---- WorkDir ---------------------------------------------------------------

WorkDir::WorkDir() {
    std::string base = envOr("TMPDIR", "/tmp");
    std::string name = "vorn-test";
    // There is no current test when the folder is made outside one; the plain name is used then.
    if (auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += "-";
        name += info->name();
    }
    // Names of parameterised tests contain a slash, which would otherwise point into another
    // folder: "Reads/0" becomes "Reads_0".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    // Cut before the suffix is added, because mkdtemp needs its six X at the very end.
    if (name.size() > 60) name.resize(60);
    std::string tmpl = base + "/" + name + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed: " + tmpl);
    // mkdtemp creates the folder with mode 0700; the chmod after this lets programs under other
    // users enter it.
    path_ = buf.data();
    ::chmod(path_.c_str(), 0755);
}

WorkDir::~WorkDir() {
    // The folder is kept for a look at its files if the test has failed by the time this object
    // goes.
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr, "work folder kept: %s\n", path_.c_str());
        return;
    }
    // With an error code remove_all reports failure without throwing, as a destructor must not.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string WorkDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string WorkDir::mkdir(const std::string& name) const {
    std::string p = file(name);
    fs::create_directories(p);
    return p;
}

// ---- running programs ------------------------------------------------------

ProcResult run(const std::string& prog, const std::vector<std::string>& args,
               const RunOptions& opts) {
    auto argv = argvFor(prog, args, opts.privateIpc);
    int inPipe[2], outPipe[2], errPipe[2];
    // The copies made by dup2 do not carry O_CLOEXEC, so the program keeps just 0, 1 and 2. If it
    // also inherited the write end of its own input, it would never see that input end.
    if (::pipe2(inPipe, O_CLOEXEC) || ::pipe2(outPipe, O_CLOEXEC) || ::pipe2(errPipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    // Parent and child both call setpgid, so the group exists whichever runs first. The parent
    // then closes the child's pipe ends, or its reads would never reach the end of the output.
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(inPipe[0], 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        execChild(argv, opts.env, opts.cwd);
    }
    ::setpgid(pid, pid);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    ProcResult r;
    std::string input = opts.stdinText;
    size_t written = 0;
    // Without input the pipe is closed at once and the child reads end of file. With input, a
    // blocking write could deadlock: the child may be stuck on a full output pipe that this loop
    // has to drain.
    if (input.empty()) { ::close(inPipe[1]); inPipe[1] = -1; }
    else ::fcntl(inPipe[1], F_SETFL, O_NONBLOCK);

    double end = now() + opts.timeoutSec;
    bool outOpen = true, errOpen = true;
    char buf[65536];
    // Runs until both outputs are closed, not until the child exits. A process left behind that
    // still holds one of the pipes therefore keeps this waiting up to the timeout.
    while (outOpen || errOpen) {
        double left = end - now();
        if (left <= 0) {
            r.timedOut = true;
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen) { fds[n] = {outPipe[0], POLLIN, 0}; outIdx = n++; }
        if (errOpen) { fds[n] = {errPipe[0], POLLIN, 0}; errIdx = n++; }
        if (inPipe[1] >= 0) { fds[n] = {inPipe[1], POLLOUT, 0}; inIdx = n++; }
        // The cast rounds down, so 0.4 ms left would become 0 and poll would spin; the added 1
        // makes it wait.
        int pr = ::poll(fds, n, static_cast<int>(left * 1000) + 1);
        if (pr < 0 && errno == EINTR) continue;
        auto drain = [&](int idx, int fd, std::string& dst, bool& open) {
            // A closed pipe may report POLLHUP without POLLIN, and it still has to be read to find
            // its end.
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t k = ::read(fd, buf, sizeof buf);
            if (k > 0) dst.append(buf, static_cast<size_t>(k));
            else if (k == 0 || errno != EINTR) open = false;
        };
        drain(outIdx, outPipe[0], r.out, outOpen);
        drain(errIdx, errPipe[0], r.err, errOpen);
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // A pipe takes long input in pieces; written marks where the next piece starts.
            // Closing after the last byte gives the child its end of input.
            ssize_t k = ::write(inPipe[1], input.data() + written, input.size() - written);
            if (k > 0) written += static_cast<size_t>(k);
            if (k < 0 || written == input.size()) { ::close(inPipe[1]); inPipe[1] = -1; }
        }
    }
    if (inPipe[1] >= 0) ::close(inPipe[1]);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    // A child that closed its outputs gets at least one second to exit: with 0.2 s left of the
    // timeout it still has 1.0. After the kill above, 10 s are allowed for reaping.
    if (!waitPid(pid, r.timedOut ? 10 : std::max(1.0, end - now()), status)) {
        r.timedOut = true;
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        forgetFakeClock(pid);
    }
    fillStatus(r, status);
    return r;
}

ProcResult runProgram(const std::string& prog, const std::vector<std::string>& args,
                      const Env& env, double timeoutSec, const std::string& cwd,
                      const std::string& stdinText) {
    // The final true gives the program an IPC namespace of its own, so it does not see the System
    // V objects of the test.
    return run(prog, args, RunOptions{env, timeoutSec, cwd, stdinText, true});
}

ProcResult runProgramSameIpc(const std::string& prog, const std::vector<std::string>& args,
                             const Env& env, double timeoutSec, const std::string& cwd,
                             const std::string& stdinText) {
    // Here the program shares the caller's IPC namespace.
    return run(prog, args, RunOptions{env, timeoutSec, cwd, stdinText, false});
}

// ---- BackgroundProcess -----------------------------------------------------

BackgroundProcess::~BackgroundProcess() {
    // stop also reaps the child and kills its group. The output files go afterwards, so out() and
    // err() work for as long as the object lives.
    if (!reaped_) stop(SIGKILL, 5);
    std::error_code ec;
    if (!tmpDir_.empty()) fs::remove_all(tmpDir_, ec);
}

void BackgroundProcess::start(const std::string& prog, const std::vector<std::string>& args,
                              const Env& env, const std::string& cwd, bool privateIpc) {
    // reaped_ means that no child is owned. While it is false, pid_ cannot be given to another
    // process, so signalling it is sound; once it is true, pid_ must not be used.
    if (!reaped_) throw std::runtime_error("BackgroundProcess already running");
    if (tmpDir_.empty()) {
        char tmpl[] = "/tmp/vorn-bg-XXXXXX";
        if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        tmpDir_ = tmpl;
    }
    // Output goes to files, so the child never blocks on a pipe that nobody reads. A second start
    // uses the same files and empties them first.
    outPath_ = tmpDir_ + "/stdout";
    errPath_ = tmpDir_ + "/stderr";
    auto argv = argvFor(prog, args, privateIpc);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        execChild(argv, env, cwd);
    }
    ::setpgid(pid, pid);
    pid_ = pid;
    reaped_ = false;
}

ProcResult BackgroundProcess::collect(int status, bool timedOut) {
    ProcResult r;
    r.timedOut = timedOut;
    fillStatus(r, status);
    r.out = out();
    r.err = err();
    return r;
}

// Asking can itself reap the child. The status is then stored, so that a later wait or stop can
// still report it.
bool BackgroundProcess::running() {
    if (reaped_) return false;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) { reaped_ = true; status_ = status; return false; }
    return true;
}

// Unlike stop, a timeout here leaves the child running. The result holds the output so far, and
// wait or stop can be called again.
ProcResult BackgroundProcess::wait(double timeoutSec) {
    if (reaped_) return collect(status_, false);
    int status = 0;
    if (!waitPid(pid_, timeoutSec, status)) {
        ProcResult r;
        r.timedOut = true;
        r.out = out();
        r.err = err();
        return r;
    }
    reaped_ = true;
    status_ = status;
    return collect(status, false);
}

// The signal goes to the program alone, which gets timeoutSec to end in its own way; timedOut says
// that SIGKILL was needed. If the child is already reaped, nothing is sent and the stored status
// is returned.
ProcResult BackgroundProcess::stop(int sig, double timeoutSec) {
    if (reaped_) return collect(status_, false);
    ::kill(pid_, sig);
    int status = 0;
    bool timedOut = false;
    if (!waitPid(pid_, timeoutSec, status)) {
        timedOut = true;
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    // Whatever it started in its group goes too.
    ::kill(-pid_, SIGKILL);
    forgetFakeClock(pid_);
    reaped_ = true;
    status_ = status;
    return collect(status, timedOut);
}

std::string BackgroundProcess::out() const { return outPath_.empty() ? "" : readFile(outPath_); }
std::string BackgroundProcess::err() const { return errPath_.empty() ? "" : readFile(errPath_); }

// ---- waiting and files -----------------------------------------------------

bool waitFor(const std::function<bool()>& cond, double timeoutSec, int pollMs) {
    // The condition is tried before the clock is looked at, so it runs at least once and once more
    // after the last pause. A call that is slow in itself is not interrupted.
    double end = now() + timeoutSec;
    for (;;) {
        if (cond()) return true;
        if (now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

// A file that cannot be opened reads as "", just like an empty one. Reading to the end without
// asking for the size also suits files in /proc, which report a size of 0.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Looks for the substring within single lines, so one that contains a newline is never found. A
// missing file gives false.
bool fileHasLine(const std::string& path, const std::string& substring) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (line.find(substring) != std::string::npos) return true;
    return false;
}

std::string binPath(const std::string& name) { return resolve(name); }

std::string sourcePath(const std::string& relative) {
    return envOr("VORN_SOURCE_DIR", ".") + "/" + relative;
}

// ---- names -----------------------------------------------------------------

std::string randomName(const std::string& prefix, std::size_t bytes) {
    // Each byte becomes two hex digits, so bytes = 4 adds 8 characters to the prefix.
    std::vector<unsigned char> buf(bytes);
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t k = ::getrandom(buf.data() + got, bytes - got, 0);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        got += static_cast<std::size_t>(k);
    }
    // The fallback fills the whole buffer again, so a partial result from getrandom does no harm.
    if (got < bytes) {
        std::ifstream urandom("/dev/urandom", std::ios::binary);
        if (!urandom.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(bytes)))
            throw std::runtime_error("randomName: no random bytes from the kernel");
    }
    static const char hex[] = "0123456789abcdef";
    std::string name = prefix;
    for (unsigned char b : buf) {
        // High half first: the byte 0xa7 becomes "a7".
        name += hex[b >> 4];
        name += hex[b & 15];
    }
    return name;
}

// ---- TestDatabase ----------------------------------------------------------

namespace {

ProcResult psqlRun(const std::string& db, const std::string& sql, bool withCodes = false) {
    // -X keeps a user's psqlrc out, and -At prints bare values without headings or padding, which
    // the callers compare and convert directly.
    std::vector<std::string> args = {"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1"};
    // Verbose errors start with their SQLSTATE.
    if (withCodes) args.insert(args.end(), {"-v", "VERBOSITY=verbose"});
    args.insert(args.end(), {"-d", db, "-c", sql});
    return runProgramSameIpc("psql", args, {{"PGUSER", "postgres"}}, 120);
}

// The name is taken: duplicate_database, or, when another CREATE of the
// same name is still under way, the unique index of database names.
bool nameTaken(const std::string& err) {
    // The codes stand here only when psqlRun was called with withCodes; otherwise the message text
    // follows "ERROR:" directly.
    return err.find("ERROR:  42P04:") != std::string::npos ||
           (err.find("ERROR:  23505:") != std::string::npos &&
            err.find("pg_database_datname_index") != std::string::npos);
}

std::string trimNewline(std::string s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

} // namespace

std::string TestDatabase::host() { return envOr("PGHOST", ""); }

TestDatabase::TestDatabase() : TestDatabase([] { return randomName("t_"); }) {}

TestDatabase::TestDatabase(const std::function<std::string()>& nextName) {
    if (host().empty()) throw std::runtime_error("TestDatabase needs PGHOST (register the test with DB)");
    // The name goes into the SQL without quotes, so nextName has to give a plain lower-case
    // identifier. It also has to give a new one on each call, or the retries below meet the same
    // taken name.
    name_ = nextName();
    // Creating from one template at once from many tests can meet a
    // transient "being accessed by other users": try again. A name that is
    // taken (by a test of another run on this server, or one that died
    // before it dropped its database) is never ours: take another.
    std::string lastErr;
    // A taken name is replaced without a pause, a busy template costs 100 ms, and another error
    // ends the loop at once. A template that stays busy is thus given up after about 10 s of
    // pauses.
    for (int attempt = 0; attempt < 100; ++attempt) {
        ProcResult r = psqlRun("postgres", "CREATE DATABASE " + name_ + " TEMPLATE vorn_tmpl", true);
        if (r.exitCode == 0) return;
        lastErr = r.err;
        if (nameTaken(lastErr)) {
            name_ = nextName();
            continue;
        }
        if (lastErr.find("being accessed by other users") == std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("cannot create test database: " + lastErr);
}

TestDatabase::~TestDatabase() {
    // FORCE ends sessions that are still connected, which would otherwise block the drop. The
    // result is ignored, so a failed drop does not fail the test.
    psqlRun("postgres", "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
}

std::string TestDatabase::psql(const std::string& sql) const {
    ProcResult r = psqlRun(name_, sql);
    if (r.exitCode != 0) throw std::runtime_error("psql failed: " + r.err);
    return trimNewline(r.out);
}

int TestDatabase::lockWaiters() const {
    return std::stoi(psql("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                          "AND wait_event_type = 'Lock'"));
}

bool TestDatabase::hold(BackgroundProcess& session, const std::string& sql, int seconds) const {
    // The number of seconds is also the label by which hold and endHolds find the session. Holds
    // open at the same time in one database need different numbers: two with the same would count
    // as 2 and never equal "1".
    const std::string sleep = "pg_sleep(" + std::to_string(seconds) + ")";
    Env sessionEnv = env();
    sessionEnv["PGUSER"] = "postgres";
    // There is no COMMIT, so the locks taken by sql last until the sleep is over or the session is
    // ended.
    session.start("psql", {"-X", "-q", "-c", "BEGIN; " + sql + "; SELECT " + sleep + ";"}, sessionEnv, "", false);
    return waitFor([&] {
        // This query contains the searched text itself, but it is not waiting in PgSleep and so
        // does not count. Seeing that wait also proves that sql has already run.
        return psql("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND query LIKE '%" +
                    sleep + "%' AND wait_event = 'PgSleep'") == "1";
    }, 30);
}

void TestDatabase::endHolds(int seconds) const {
    // The 10000 makes the server wait up to 10 s for each session to end, so its locks are
    // normally free on return. The session's own pid is left out because its query matches the
    // pattern too.
    psql("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = current_database() "
         "AND pid <> pg_backend_pid() AND query LIKE '%pg_sleep(" + std::to_string(seconds) + ")%'");
}

Env TestDatabase::env() const {
    // Without PGPASSFILE, PGHOST is taken as a folder that holds the password file: /run/db gives
    // /run/db/pgpass. PGUSER is left for the caller to add.
    return {{"PGHOST", host()}, {"PGDATABASE", name_},
            {"PGPASSFILE", envOr("PGPASSFILE", host() + "/pgpass")}};
}

} // namespace vorn::test
