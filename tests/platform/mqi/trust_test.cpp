// The queue store opens only its own user's folders and files, never through
// a link: a store another user made or may change is refused -- MQCONN with
// 2035, mqadmin with the reason -- and nothing outside it is written. The
// cases run as root and stand uid 65534 for the other user.
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "Admin.h"
#include "ErrorLog.h"
#include "MqTestKit.h"

using namespace mqtest;
using vorn::test::readFile;
using vorn::test::writeFile;

namespace {

constexpr uid_t kOther = 65534;
// Long enough for a loaded machine, short enough that a call stuck on a
// FIFO fails its case, not the suite.
constexpr int kHangMs = 20000;

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Runs `body` in a child and returns the line it reports, or "hung" when it
// reports nothing within kHangMs (the child is then killed).
std::string within(const std::function<std::string()>& body)
{
    Pipe report;
    const pid_t child = spawn([&] {
        report.send(body());
        return 0;
    });
    report.closeWrite();
    std::string line;
    if (!report.receive(line, kHangMs)) {
        ::kill(child, SIGKILL);
        line = "hung";
    }
    reap(child);
    return line;
}

std::string connectReason(const std::string& qmgr)
{
    return within([&] { return std::to_string(Client(qmgr).connReason()); });
}

class StoreTrust : public QmgrTest {
protected:
    // A fresh MQ_ROOT with a good store QM1 (queue Q.T), an empty folder of
    // this user's, QM2, for a create, and beside them a file of root's (as
    // this user's are) that links may lead to.
    void freshRoot(int n)
    {
        outside_ = dir_.file("outside" + std::to_string(n));
        writeFile(outside_, "OUTSIDE\n");
        ASSERT_EQ(0, ::chmod(outside_.c_str(), 0644));
        useRoot(dir_.file("root" + std::to_string(n)));
        define("Q.T");
        ASSERT_EQ(0, ::mkdir((root_ + "/QM2").c_str(), 0700));
    }

    // mqadmin create of QM2 fails with `says` in its reason, and makes no
    // store.
    void expectCreateRefused(const std::string& what, const std::string& says)
    {
        auto create = mqadmin({"create", "QM2"});
        EXPECT_EQ(1, create.exitCode) << what;
        EXPECT_NE(std::string::npos, create.err.find(says)) << what << ": " << create.err;
        EXPECT_FALSE(exists(root_ + "/QM2/qmgr.db")) << what;
    }

    // The calls on QM1 fail, mqadmin's with `reason` in their message.
    void expectRefused(const std::string& what, const std::string& reason)
    {
        auto define = mqadmin({"define", "QM1", "Q.NEW"});
        EXPECT_EQ(1, define.exitCode) << what;
        EXPECT_NE(std::string::npos, define.err.find(reason)) << what << ": " << define.err;

        auto put = mqadmin({"put", "QM1", "Q.T", "LPW:SECRETPW"});
        EXPECT_EQ(1, put.exitCode) << what;
        EXPECT_NE(std::string::npos, put.err.find("(reason 2035): " + reason)) << what << ": " << put.err;

        EXPECT_EQ(std::to_string(MQRC_NOT_AUTHORIZED), connectReason("QM1")) << what;
    }

    std::string outside_;
};

// The folders: the queue manager's own (for a create, the folder it would
// use), the one above it, and conn/ inside it. A refused queue manager's
// folder or MQ_ROOT keeps no log, since nothing inside is written.
TEST_F(StoreTrust, AFolderAnotherUserOwnsOrMayWriteIsRefused)
{
    enum Where { kRoot, kQmgr, kConn };
    struct Case {
        const char* what;
        void (*spoil)(const std::string& root, const std::string& qm);
        Where where;
        const char* says;
        bool logged;
    };
    const Case cases[] = {
        {"folder of uid 65534, 0700",
         [](const std::string&, const std::string& qm) {
             ::chown(qm.c_str(), kOther, kOther);
             ::chmod(qm.c_str(), 0700);
         },
         kQmgr, "belongs to uid 65534, not to this user (uid 0)", false},
        {"folder of uid 65534, 0777",
         [](const std::string&, const std::string& qm) {
             ::chown(qm.c_str(), kOther, kOther);
             ::chmod(qm.c_str(), 0777);
         },
         kQmgr, "belongs to uid 65534, not to this user (uid 0)", false},
        {"our folder, 0777", [](const std::string&, const std::string& qm) { ::chmod(qm.c_str(), 0777); }, kQmgr,
         "may be written by other users (mode 0777)", false},
        {"our folder through a link",
         [](const std::string&, const std::string& qm) {
             ::rename(qm.c_str(), (qm + ".real").c_str());
             ::symlink((qm + ".real").c_str(), qm.c_str());
         },
         kQmgr, "is a link", false},
        {"MQ_ROOT of uid 65534", [](const std::string& root, const std::string&) { ::chown(root.c_str(), kOther, kOther); },
         kRoot, "belongs to uid 65534, not to this user (uid 0) or root", false},
        {"MQ_ROOT writable by all, not sticky",
         [](const std::string& root, const std::string&) { ::chmod(root.c_str(), 0777); }, kRoot,
         "may be written by other users (mode 0777)", false},
        {"conn/ of uid 65534",
         [](const std::string&, const std::string& qm) {
             ::mkdir((qm + "/conn").c_str(), 0700);
             ::chown((qm + "/conn").c_str(), kOther, kOther);
         },
         kConn, "belongs to uid 65534, not to this user (uid 0)", true},
    };
    int n = 0;
    for (const Case& k : cases) {
        freshRoot(n++);
        for (const char* qm : {"/QM1", "/QM2"})
            k.spoil(root_, root_ + qm);
        expectCreateRefused(k.what, k.says);
        const std::string path = k.where == kRoot ? root_ : root_ + (k.where == kQmgr ? "/QM1" : "/QM1/conn");
        const std::string reason = "store refused: " + path + " " + k.says;
        expectRefused(k.what, reason);
        const std::string log = root_ + "/QM1/errors.log";
        if (k.logged) {
            EXPECT_TRUE(vorn::test::fileHasLine(log, "MQCONN 2035: " + reason)) << k.what;
        } else {
            EXPECT_FALSE(exists(log)) << k.what;
        }
    }
}

// Files planted in a good store's folder (and, where `create` says so, in
// the folder a create is asked to use): every one refused before it is
// opened, the file a link leads to unchanged, and the error log, when it is
// not the file refused, told why.
TEST_F(StoreTrust, AStoreFileThatIsNotItsUsersAloneIsRefused)
{
    enum Plant { kLink, kFifo, kOtherOwner, kSecondName, kOthersWrite };
    struct Case {
        const char* name;
        Plant plant;
        const char* says;
        bool create;
    };
    const Case cases[] = {
        {"wake", kLink, "is a link", true},
        {"write.lock", kLink, "is a link", true},
        {"logsync", kLink, "is a link", true},
        {"conn/1", kLink, "is a link", true},  // the mark the next connection takes
        {"errors.log", kLink, "is a link", true},
        {"qmgr.db", kLink, "is a link", false},  // to a create, a queue manager that exists
        {"qmgr.db-wal", kLink, "is a link", true},
        {"qmgr.db-shm", kLink, "is a link", true},
        {"errors.log", kFifo, "is not a regular file", true},
        {"qmgr.db", kOtherOwner, "belongs to uid 65534, not to this user (uid 0)", false},
        {"write.lock", kOtherOwner, "belongs to uid 65534, not to this user (uid 0)", false},
        {"qmgr.db", kSecondName, "has 2 links", false},
        {"logsync", kSecondName, "has 2 links", false},
        {"wake", kOthersWrite, "may be written by other users (mode 0666)", false},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string what = std::string(k.name) + " " + k.says;
        freshRoot(n++);
        std::vector<std::string> qms = {root_ + "/QM1"};
        if (k.create) {
            ASSERT_EQ(0, ::mkdir((root_ + "/QM2/conn").c_str(), 0700));
            qms.push_back(root_ + "/QM2");
        }
        for (const std::string& qm : qms) {
            const std::string path = qm + "/" + k.name;
            switch (k.plant) {
            case kLink:
                ::unlink(path.c_str());
                ASSERT_EQ(0, ::symlink(outside_.c_str(), path.c_str())) << what;
                break;
            case kFifo:
                ::unlink(path.c_str());
                ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)) << what;
                break;
            case kOtherOwner:
                ASSERT_EQ(0, ::chown(path.c_str(), kOther, kOther)) << what;
                break;
            case kSecondName:
                ASSERT_EQ(0, ::link(path.c_str(), dir_.file("second" + std::to_string(n)).c_str())) << what;
                break;
            case kOthersWrite:
                ASSERT_EQ(0, ::chmod(path.c_str(), 0666)) << what;
                break;
            }
        }
        if (k.create)
            expectCreateRefused(what, k.says);
        const std::string qm = root_ + "/QM1";
        const std::string reason = "store refused: " + qm + "/" + k.name + " " + k.says;
        expectRefused(what, reason);
        // A store failure logged now, as a call meeting a damaged store
        // would log it, neither waits on a FIFO nor writes through a link.
        EXPECT_EQ("logged", within([&] {
                      mqi::logStoreFailure(qm, "MQPUT", 2102, "a failure for the log");
                      return std::string("logged");
                  }))
            << what;
        EXPECT_EQ("OUTSIDE\n", readFile(outside_)) << what;
        if (std::string(k.name) != "errors.log") {
            EXPECT_TRUE(vorn::test::fileHasLine(qm + "/errors.log", "MQCONN 2035: " + reason)) << what;
        }
    }
}

// The control beside the refusals, and the store of the measured attack:
// another user (uid 65534) makes and uses its own store under an MQ_ROOT of
// root's that all may write but is sticky (/tmp's rule); root's store there
// is refused to that user, and that user's store to root.
TEST_F(StoreTrust, UnderASharedStickyRootEachUserUsesOnlyItsOwnStore)
{
    const std::string shared = dir_.file("shared");
    ASSERT_EQ(0, ::mkdir(shared.c_str(), 0700));
    ASSERT_EQ(0, ::chmod(shared.c_str(), 01777));
    useRoot(shared);  // QM1, root's
    define("Q.T");
    // Others may look in, not write: root still uses it, and the other user
    // finds the store and is refused it, rather than not finding it at all.
    ASSERT_EQ(0, ::chmod((shared + "/QM1").c_str(), 0755));

    const int status = inChild([&] {
        if (::setgid(kOther) != 0 || ::setuid(kOther) != 0)
            return 10;
        std::string err;
        if (!mqi::Admin::create("QN", err))
            return 11;
        mqi::Admin admin;
        if (!admin.open("QN", err) || !admin.define("Q.N", 100, 1000, err))
            return 12;
        {
            Client c("QN");
            MQHOBJ q = c.open("Q.N", MQOO_OUTPUT | MQOO_INPUT_AS_Q_DEF);
            if (c.put(q, "LPW:SECRETPW", MQPMO_NO_SYNCPOINT) != MQRC_NONE)
                return 13;
            if (c.get(q, MQGMO_NO_SYNCPOINT).data != "LPW:SECRETPW")
                return 14;
        }
        return Client("QM1").connReason() == MQRC_NOT_AUTHORIZED ? 0 : 15;
    });
    ASSERT_EQ(0, status);

    EXPECT_EQ(std::to_string(MQRC_NOT_AUTHORIZED), connectReason("QN"));
    auto put = mqadmin({"put", "QN", "Q.N", "LPW:SECRETPW"});
    EXPECT_EQ(1, put.exitCode);
    EXPECT_NE(std::string::npos, put.err.find(shared + "/QN belongs to uid 65534")) << put.err;
    EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1"));
    EXPECT_EQ(0, mqadmin({"put", "QM1", "Q.T", "root's"}).exitCode);
    EXPECT_EQ(1, depth("Q.T"));
}

} // namespace
