#include "MqTestKit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Admin.h"

namespace mqtest {

void QmgrTest::SetUp() { useRoot(dir_.path() + "/mq"); }

void QmgrTest::useRoot(const std::string& root)
{
    root_ = root;
    ::setenv("MQ_ROOT", root_.c_str(), 1);
    ::unsetenv("MQ_DEFAULT_QMGR");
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
            long n = 0;
            return admin.waiters(queue, n, err) && n > 0;
        },
        timeoutSec, 5);
}

Client::Client(const std::string& qmgr)
{
    MQLONG cc;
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
    std::memcpy(od.ObjectName, queue.data(), std::min<size_t>(queue.size(), MQ_Q_NAME_LENGTH));
    MQHOBJ h = MQHO_UNUSABLE_HOBJ;
    MQLONG cc;
    MQOPEN(h_, &od, options, &h, &cc, &lastReason_);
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
    gmo.Options = gmoOptions | (waitMs != 0 ? MQGMO_WAIT : 0);
    gmo.WaitInterval = waitMs;
    gmo.MatchOptions = matchOptions;
    std::string buf(static_cast<size_t>(bufferLength), '\0');
    MQGET(h_, h, &g.md, &gmo, bufferLength, bufferLength ? &buf[0] : nullptr, &g.dataLength, &g.cc, &g.rc);
    lastReason_ = g.rc;
    g.gmo = gmo;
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

pid_t spawn(const std::function<int()>& body)
{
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
        if (::poll(&p, 1, left) <= 0)
            continue;
        char tmp[4096];
        ssize_t n = ::read(fd_[0], tmp, sizeof tmp);
        if (n <= 0)
            return false;
        buf_.append(tmp, static_cast<size_t>(n));
    }
}

void Pipe::closeRead()
{
    if (fd_[0] >= 0)
        ::close(fd_[0]);
    fd_[0] = -1;
}

void Pipe::closeWrite()
{
    if (fd_[1] >= 0)
        ::close(fd_[1]);
    fd_[1] = -1;
}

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
