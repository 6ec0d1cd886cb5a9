// Shared pieces of the queue manager tests: a fixture that makes a fresh
// queue manager in a temporary MQ_ROOT, a small MQI client for the test
// process, and a way to run code in a forked child with its own connection.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>

#include "cmqc.h"
#include "vorn_test/support.h"

namespace mqtest {

// A fresh queue manager "QM1" under a temporary MQ_ROOT (set in this
// process's environment, so forked children and started tools see it).
class QmgrTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Makes `root` this test's MQ_ROOT (in this process's environment too)
    // with a fresh "QM1" in it; SetUp does it for <work folder>/mq.
    void useRoot(const std::string& root);
    // Defines a queue through the admin layer.
    void define(const std::string& queue, long maxDepth = 100000, long maxMsgLen = 4194304);
    // Runs mqadmin with MQ_ROOT of this test.
    vorn::test::ProcResult mqadmin(const std::vector<std::string>& args, double timeoutSec = 30);
    long depth(const std::string& queue);
    // Waits until a getter of another process waits on the queue (registered
    // on the wake board); false after timeoutSec.
    bool waitForWaiter(const std::string& queue, double timeoutSec = 10);

    vorn::test::WorkDir dir_;
    std::string root_;
};

// One MQI connection of the test process (or of a forked child).
class Client {
public:
    explicit Client(const std::string& qmgr = "QM1");
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    MQHCONN hconn() const { return h_; }
    MQLONG connReason() const { return connReason_; }

    // Opens a queue; returns the handle (MQHO_UNUSABLE_HOBJ on failure, with
    // the reason in lastReason()).
    MQHOBJ open(const std::string& queue, MQLONG options);
    MQLONG close(MQHOBJ& h);

    // Puts `data`; `md` (optional) is used as given and receives the output
    // fields. Returns the reason code (MQRC_NONE on success).
    MQLONG put(MQHOBJ h, const std::string& data, MQLONG pmoOptions, MQMD* md = nullptr);

    struct Got {
        MQLONG cc = MQCC_FAILED;
        MQLONG rc = MQRC_NONE;
        std::string data;   // bytes returned in the buffer
        MQLONG dataLength = 0;
        MQMD md;
        MQGMO gmo;
    };
    // Gets with the options given; `md` (optional) supplies match fields.
    Got get(MQHOBJ h, MQLONG gmoOptions, MQLONG waitMs = 0, MQLONG bufferLength = 1 << 20,
            const MQMD* md = nullptr, MQLONG matchOptions = MQMO_NONE);

    MQLONG commit();
    MQLONG backout();
    MQLONG lastReason() const { return lastReason_; }

private:
    MQHCONN h_ = MQHC_UNUSABLE_HCONN;
    MQLONG connReason_ = MQRC_NONE;
    MQLONG lastReason_ = MQRC_NONE;
};

// Runs `body` in a forked child; its return value is the child's exit
// status. Returns the child's pid.
pid_t spawn(const std::function<int()>& body);
// Waits for a child; returns its exit status (-signal when killed) and, if
// asked, its resource usage.
int reap(pid_t pid, struct rusage* usage = nullptr);
// spawn + reap.
int inChild(const std::function<int()>& body);

// A pipe for a child to report to its parent (or the reverse).
class Pipe {
public:
    Pipe();
    ~Pipe();
    void send(const std::string& line);            // writes line + '\n'
    bool receive(std::string& line, int timeoutMs); // reads up to '\n'
    void closeRead();
    void closeWrite();

private:
    int fd_[2];
    std::string buf_;
};

int64_t monotonicNs();

// A file system without what the store would use there, as a process's
// system calls see it: a seccomp filter, which the process's children and
// the programs it starts inherit.
struct FileSystem {
    // Files without a name (open with O_TMPFILE); without them such an open
    // fails with EOPNOTSUPP, as on vfat or NFS.
    bool unnamedFiles = true;
    // A rename that refuses to replace (RENAME_NOREPLACE); without it such
    // a rename fails with EINVAL, as on NFS.
    bool noReplaceRename = true;
};

// Makes the calling process (a forked child) one on `fs`; false when the
// filter cannot be set.
bool onFileSystem(const FileSystem& fs);

// What becomes of a call `meanwhile` (below) was told of: it is made, and
// `meanwhile` told of the next call too (kAgain) or no more (kDone); or its
// caller is killed before it is made (kCut).
enum class Then { kAgain, kDone, kCut };

// Runs `body` in a forked child on `fs` and returns the line it returns
// ("no filter" when the filter cannot be set, "no report" when the child
// ended without one or sent none in 20 seconds). With `meanwhile`, each
// call of the child (or of what it starts) that makes, gives or takes a
// name in a folder waits while `meanwhile` runs in this process with the
// call's kind ("mkdir", "link", "rename" or "unlink", each for its -at forms
// too), and then goes as `meanwhile` says.
std::string onFileSystem(const FileSystem& fs, const std::function<std::string()>& body,
                         const std::function<Then(const std::string& call)>& meanwhile = {});

// A message descriptor / options with the defaults, at version 2.
MQMD md2();
MQPMO pmo2(MQLONG options);

} // namespace mqtest
