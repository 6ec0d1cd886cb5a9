/*
 * Gives queue tests a queue manager QM1 under a root of their own, a client over the MQI calls,
 * child processes with line pipes, and system call filters that imitate a file system without
 * certain features. Client keeps the reason of its latest call in lastReason_, apart from that of
 * the connect. The longer onFileSystem runs a body in a filtered child and returns its one-line
 * report. With a callback, the child's naming calls stop until the parent, holding a copy of the
 * filter's listener, lets them go on or kills the caller.
 */
#include "MqTestKit.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Admin.h"

namespace mqtest {

void QmgrTest::SetUp() { useRoot(dir_.path() + "/mq"); }

void QmgrTest::useRoot(const std::string& root)
{
    root_ = root;
    ::setenv("MQ_ROOT", root_.c_str(), 1);
    ::unsetenv("MQ_DEFAULT_QMGR");
    // An ASSERT_ leaves only the function it stands in. In SetUp such a failure also skips the
    // test's body, but after a later call the test runs on unless it checks for a fatal failure.
    std::string err;
    ASSERT_TRUE(mqi::Admin::create("QM1", err)) << err;
}

void QmgrTest::define(const std::string& queue, long maxDepth, long maxMsgLen)
{
    mqi::Admin admin;
    std::string err;
    ASSERT_TRUE(admin.open("QM1", err)) << err;
    ASSERT_TRUE(admin.define(queue, maxDepth, maxMsgLen, err)) << err;
}

vorn::test::ProcResult QmgrTest::mqadmin(const std::vector<std::string>& args, double timeoutSec)
{
    return vorn::test::runProgram("mqadmin", args, {{"MQ_ROOT", root_}}, timeoutSec);
}

long QmgrTest::depth(const std::string& queue)
{
    mqi::Admin admin;
    std::string err;
    long d = -1;
    // EXPECT_ because ASSERT_ cannot be used in a function that returns a value.
    EXPECT_TRUE(admin.open("QM1", err)) << err;
    EXPECT_TRUE(admin.depth(queue, d, err)) << err;
    return d;
}

bool QmgrTest::waitForWaiter(const std::string& queue, double timeoutSec)
{
    mqi::Admin admin;
    std::string err;
    EXPECT_TRUE(admin.open("QM1", err)) << err;
    return vorn::test::waitFor(
        [&] {
            // A failed query counts as "no waiter yet" and is tried again until the timeout.
            long n = 0;
            return admin.waiters(queue, n, err) && n > 0;
        },
        timeoutSec, 5);
}

Client::Client(const std::string& qmgr)
{
    MQLONG cc;
    // A failed connect does not throw; its reason stays in connReason_ for the test to look at.
    MQCONN(qmgr.c_str(), &h_, &cc, &connReason_);
}

Client::~Client()
{
    if (h_ != MQHC_UNUSABLE_HCONN) {
        MQLONG cc, rc;
        MQDISC(&h_, &cc, &rc);
    }
}

MQHOBJ Client::open(const std::string& queue, MQLONG options)
{
    MQOD od = {MQOD_DEFAULT};
    // The name field has a fixed width: a name of full length has no terminating zero, and a
    // longer one is cut.
    std::memcpy(od.ObjectName, queue.data(), std::min<size_t>(queue.size(), MQ_Q_NAME_LENGTH));
    MQHOBJ h = MQHO_UNUSABLE_HOBJ;
    MQLONG cc;
    MQOPEN(h_, &od, options, &h, &cc, &lastReason_);
    // A warning still yields the handle; only a failure is turned into the unusable one.
    return cc == MQCC_FAILED ? MQHO_UNUSABLE_HOBJ : h;
}

MQLONG Client::close(MQHOBJ& h)
{
    MQLONG cc;
    MQCLOSE(h_, &h, MQCO_NONE, &cc, &lastReason_);
    return lastReason_;
}

MQLONG Client::put(MQHOBJ h, const std::string& data, MQLONG pmoOptions, MQMD* md)
{
    MQMD local = md2();
    MQPMO pmo = pmo2(pmoOptions);
    MQLONG cc;
    // MQPUT writes into the descriptor, so a caller who wants the message id passes its own md.
    MQPUT(h_, h, md ? md : &local, &pmo, static_cast<MQLONG>(data.size()), const_cast<char*>(data.data()), &cc,
          &lastReason_);
    return lastReason_;
}

Client::Got Client::get(MQHOBJ h, MQLONG gmoOptions, MQLONG waitMs, MQLONG bufferLength, const MQMD* md,
                        MQLONG matchOptions)
{
    Got g;
    g.md = md ? *md : md2();
    MQGMO gmo = {MQGMO_DEFAULT};
    gmo.Version = MQGMO_VERSION_3;
    // Any non-zero wait sets the option, so the negative MQWI_UNLIMITED works as well.
    gmo.Options = gmoOptions | (waitMs != 0 ? MQGMO_WAIT : 0);
    gmo.WaitInterval = waitMs;
    gmo.MatchOptions = matchOptions;
    std::string buf(static_cast<size_t>(bufferLength), '\0');
    MQGET(h_, h, &g.md, &gmo, bufferLength, bufferLength ? &buf[0] : nullptr, &g.dataLength, &g.cc, &g.rc);
    lastReason_ = g.rc;
    g.gmo = gmo;
    // On a warning dataLength may exceed the buffer: a 10-byte message cut to a 4-byte buffer
    // reports 10 but yields 4 bytes of data.
    if (g.cc != MQCC_FAILED)
        g.data = buf.substr(0, static_cast<size_t>(std::min(g.dataLength, bufferLength)));
    return g;
}

MQLONG Client::commit()
{
    MQLONG cc;
    MQCMIT(h_, &cc, &lastReason_);
    return lastReason_;
}

MQLONG Client::backout()
{
    MQLONG cc;
    MQBACK(h_, &cc, &lastReason_);
    return lastReason_;
}

// The child ends through _exit, so it runs neither the test program's exit handlers nor
// destructors of objects it shares by copy with the parent. An exception from the body becomes
// exit code 98.
pid_t spawn(const std::function<int()>& body)
{
    // Text still buffered at the fork would otherwise exist in both processes and could be written
    // twice.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 99;
        try {
            rc = body();
        } catch (...) {
            rc = 98;
        }
        ::_exit(rc);
    }
    return pid;
}

// An exit code comes back as it is, a death by signal as the negative signal number: exit 3 gives
// 3, SIGKILL gives -9.
int reap(pid_t pid, struct rusage* usage)
{
    int status = 0;
    struct rusage ru;
    while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    if (usage)
        *usage = ru;
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

int inChild(const std::function<int()>& body) { return reap(spawn(body)); }

Pipe::Pipe()
{
    if (::pipe(fd_) != 0)
        throw std::runtime_error("pipe");
}

Pipe::~Pipe()
{
    closeRead();
    closeWrite();
}

// The newline ends the message, so a line that contains one arrives as two.
void Pipe::send(const std::string& line)
{
    std::string l = line + "\n";
    ssize_t w = ::write(fd_[1], l.data(), l.size());
    (void)w;
}

bool Pipe::receive(std::string& line, int timeoutMs)
{
    int64_t deadline = monotonicNs() + static_cast<int64_t>(timeoutMs) * 1000000;
    for (;;) {
        // Looked at before the deadline, so a line that came in with an earlier read is returned
        // even when no time is left.
        size_t nl = buf_.find('\n');
        if (nl != std::string::npos) {
            line = buf_.substr(0, nl);
            buf_.erase(0, nl + 1);
            return true;
        }
        int left = static_cast<int>((deadline - monotonicNs()) / 1000000);
        if (left <= 0)
            return false;
        struct pollfd p = {fd_[0], POLLIN, 0};
        // A timeout or an interrupted poll goes round again; the deadline test above decides when
        // to give up.
        if (::poll(&p, 1, left) <= 0)
            continue;
        char tmp[4096];
        ssize_t n = ::read(fd_[0], tmp, sizeof tmp);
        // End of input shows only once every copy of the write end is closed, the reader's own
        // included.
        if (n <= 0)
            return false;
        buf_.append(tmp, static_cast<size_t>(n));
    }
}

void Pipe::closeRead()
{
    if (fd_[0] >= 0)
        ::close(fd_[0]);
    // Marks the end as closed, so the destructor does not close a number that may since belong to
    // another file.
    fd_[0] = -1;
}

void Pipe::closeWrite()
{
    if (fd_[1] >= 0)
        ::close(fd_[1]);
    fd_[1] = -1;
}

namespace {

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif

// A system call `nr` answered with `action`: always, or (`arg` >= 0) when
// its argument `arg` has one of `bits` (in its low 32 bits).
struct Rule {
    long nr;
    int arg;
    uint32_t bits;
    uint32_t action;
};

std::vector<Rule> fileSystemRules(const FileSystem& fs)
{
    std::vector<Rule> rules;
    // O_TMPFILE includes the O_DIRECTORY bit, and a rule matches on any one of its bits. Left in,
    // it would refuse plain opens of folders too.
    const uint32_t unnamed = O_TMPFILE & ~O_DIRECTORY;
    if (!fs.unnamedFiles) {
        rules.push_back({SYS_openat, 2, unnamed, SECCOMP_RET_ERRNO | EOPNOTSUPP});
#ifdef SYS_open
        rules.push_back({SYS_open, 1, unnamed, SECCOMP_RET_ERRNO | EOPNOTSUPP});
#endif
        // Its flags lie in a structure, which a filter cannot read.
        rules.push_back({SYS_openat2, -1, 0, SECCOMP_RET_ERRNO | ENOSYS});
    }
    // Only calls with this flag fail; a renameat2 without it passes.
    if (!fs.noReplaceRename)
        rules.push_back({SYS_renameat2, 4, RENAME_NOREPLACE, SECCOMP_RET_ERRNO | EINVAL});
    return rules;
}

// The filter of `rules` on the calling process: the listener's descriptor
// when `listen`, else 0; -1 when it cannot be set.
int filter(const std::vector<Rule>& rules, bool listen)
{
    std::vector<sock_filter> code;
    // Loaded again after each argument test, which overwrites the filter's single accumulator.
    // Rules are tried in order and the first match decides.
    const sock_filter loadNr = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    // Call numbers differ between architectures, so a call made under another one is allowed
    // without looking at the rules.
    code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    code.push_back(loadNr);
    for (const Rule& r : rules) {
        const uint32_t nr = static_cast<uint32_t>(r.nr);
        if (r.arg < 0) {
            code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 1));
            code.push_back(BPF_STMT(BPF_RET | BPF_K, r.action));
            continue;
        }
        // Little-endian: an argument's low half comes first.
        const uint32_t arg = static_cast<uint32_t>(offsetof(seccomp_data, args) + 8 * r.arg);
        // Another call number skips three instructions, to the reload of the number. For the right
        // number with none of the bits set, the second jump skips the return and lands there too.
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 3));
        code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, arg));
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, r.bits, 0, 1));
        code.push_back(BPF_STMT(BPF_RET | BPF_K, r.action));
        code.push_back(loadNr);
    }
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program = {static_cast<unsigned short>(code.size()), code.data()};
    // Without this the kernel refuses a filter from a process that lacks CAP_SYS_ADMIN. It cannot
    // be undone.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return static_cast<int>(
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, listen ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0, &program));
}

// The calls that make, give or take a name in a folder, by kind.
const std::vector<std::pair<long, const char*>>& namingCalls()
{
    // Some architectures have only the "at" forms, hence the conditions. Variants share a kind, so
    // the callback sees "rename" whichever one the C library uses.
    static const std::vector<std::pair<long, const char*>> calls = {
#ifdef SYS_mkdir
        {SYS_mkdir, "mkdir"},
#endif
#ifdef SYS_link
        {SYS_link, "link"},
#endif
#ifdef SYS_rename
        {SYS_rename, "rename"},
#endif
#ifdef SYS_renameat
        {SYS_renameat, "rename"},
#endif
#ifdef SYS_unlink
        {SYS_unlink, "unlink"},
#endif
        {SYS_mkdirat, "mkdir"},   {SYS_linkat, "link"},     {SYS_renameat2, "rename"},
        {SYS_unlinkat, "unlink"},
    };
    return calls;
}

// Answers the calls `listener` is told of as `meanwhile` says, until the
// process that set the filter is gone. A call cut is never answered: its
// caller is killed, and the call is done with once the kernel has dropped
// it, the caller gone.
void letGoOn(int listener, const std::function<Then(const std::string&)>& meanwhile)
{
    // Set once the callback answers anything but kAgain; later calls then go on without asking it.
    bool done = false;
    for (;;) {
        struct pollfd p = {listener, POLLIN, 0};
        // Ends on 20 seconds of silence, or on a hang-up without input once no process uses the
        // filter any more.
        if (::poll(&p, 1, 20000) <= 0 || (p.revents & POLLIN) == 0)
            return;
        struct seccomp_notif call;
        // The kernel rejects a receive into a structure that is not zeroed.
        std::memset(&call, 0, sizeof call);
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
            // ENOENT means the caller died between the notification and this receive, so there is
            // nothing to answer.
            if (errno == EINTR || errno == ENOENT)
                continue;
            return;
        }
        Then then = Then::kDone;
        for (const auto& [nr, kind] : namingCalls())
            if (!done && nr == call.data.nr)
                then = meanwhile(kind);
        done = done || then != Then::kAgain;
        if (then == Then::kCut) {
            ::kill(static_cast<pid_t>(call.pid), SIGKILL);
            const int64_t deadline = monotonicNs() + 20000000000LL;
            // The id stays valid while the killed caller is still held in its call. The wait is
            // bounded to 20 seconds.
            while (::ioctl(listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &call.id) == 0 && monotonicNs() < deadline) {
                const struct timespec pause = {0, 1000000};
                ::nanosleep(&pause, nullptr);
            }
            continue;
        }
        struct seccomp_notif_resp answer;
        std::memset(&answer, 0, sizeof answer);
        answer.id = call.id;
        // The kernel carries out the call itself; the value and error must stay zero with this
        // flag.
        answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }
}

} // namespace

// The filter stays on the calling thread for good and is inherited by its children, so setting it
// in the test process would also affect later tests.
bool onFileSystem(const FileSystem& fs) { return filter(fileSystemRules(fs), false) == 0; }

std::string onFileSystem(const FileSystem& fs, const std::function<std::string()>& body,
                         const std::function<Then(const std::string& call)>& meanwhile)
{
    Pipe report, listening;
    const pid_t child = spawn([&] {
        std::vector<Rule> rules = fileSystemRules(fs);
        // These come after the file system rules, so a rename refused there gets its error and is
        // never reported to the callback.
        if (meanwhile)
            for (const auto& call : namingCalls())
                rules.push_back({call.first, -1, 0, SECCOMP_RET_USER_NOTIF});
        const int listener = filter(rules, static_cast<bool>(meanwhile));
        if (listener < 0) {
            report.send("no filter");
            return 0;
        }
        // Sent before the body starts, as its first naming call blocks until the parent answers.
        if (meanwhile)
            listening.send(std::to_string(listener));
        report.send(body());
        return 0;
    });
    // With these copies open, a child that died without a word would look merely slow instead of
    // giving end of input.
    report.closeWrite();
    listening.closeWrite();
    std::string line;
    // A child without a filter exits without sending a number; that ends this wait, and its "no
    // filter" is read below.
    if (meanwhile && listening.receive(line, 20000)) {
        // The child's listener, taken over through a pidfd, as whoever may
        // trace the child may.
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
        const int listener = pidfd < 0 ? -1 : static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, std::stoi(line), 0));
        if (listener >= 0) {
            letGoOn(listener, meanwhile);
            ::close(listener);
        }
        if (pidfd >= 0)
            ::close(pidfd);
    }
    // Also the outcome when the child was cut before it could report. Killing it again is
    // harmless, since its pid is not reused until it is reaped.
    if (!report.receive(line, 20000)) {
        ::kill(child, SIGKILL);
        line = "no report";
    }
    reap(child);
    return line;
}

// The monotonic clock does not jump when the system time is set, so deadlines built on it hold.
int64_t monotonicNs()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

MQMD md2()
{
    MQMD md = {MQMD_DEFAULT};
    md.Version = MQMD_VERSION_2;
    return md;
}

MQPMO pmo2(MQLONG options)
{
    MQPMO pmo = {MQPMO_DEFAULT};
    pmo.Version = MQPMO_VERSION_2;
    pmo.Options = options;
    return pmo;
}

} // namespace mqtest
