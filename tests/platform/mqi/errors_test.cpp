// Failures the MQI reports: reason codes for missing messages, full and
// too-small queues, short buffers, unknown names and handles, descriptors or
// options that are not acceptable, and store failures with their log.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include "ErrorLog.h"
#include "MqTestKit.h"
#include "Sqlite.h"

using namespace mqtest;

namespace {

// Provokes failures of MQI calls and checks both the reason code and what the failure left behind,
// mostly by the queue's depth or by getting the message that should have survived. Q.E is the
// ordinary queue, while Q.SMALL has limits low enough to be reached with a few puts. The read-only
// store and the default queue manager name are tried in child processes, which answer through a
// pipe or their exit status, so that their mounts and environment do not reach this process. Store
// failures are also followed into errors.log, first through real calls and then by calling the
// logging function directly.
class Errors : public QmgrTest {
protected:
    void SetUp() override
    {
        QmgrTest::SetUp();
        define("Q.E");
        // At most 2 messages of at most 10 bytes; QueueLimits counts on both numbers.
        define("Q.SMALL", 2, 10);
    }
};

TEST_F(Errors, ShortBufferLeavesTheMessageAndTellsItsLength)
{
    Client c;
    MQHOBJ out = c.open("Q.E", MQOO_OUTPUT);
    MQHOBJ in = c.open("Q.E", MQOO_INPUT_AS_Q_DEF);
    std::string big(100, 'x');
    // A distinct first byte shows that a truncated get returns the start of the message and not
    // some other part of it.
    big[0] = 'A';
    ASSERT_EQ(MQRC_NONE, c.put(out, big, MQPMO_NO_SYNCPOINT));

    auto g = c.get(in, MQGMO_SYNCPOINT, 0, 10);
    EXPECT_EQ(MQCC_WARNING, g.cc);
    EXPECT_EQ(MQRC_TRUNCATED_MSG_FAILED, g.rc);
    EXPECT_EQ(100, g.dataLength);
    EXPECT_EQ(big.substr(0, 10), g.data);
    EXPECT_EQ(1, depth("Q.E")) << "the message stays on the queue";

    // A buffer of exactly the message's length is enough. The get is under syncpoint so that the
    // backout puts the message back for the next step.
    EXPECT_EQ(big, c.get(in, MQGMO_SYNCPOINT, 0, 100).data);
    ASSERT_EQ(MQRC_NONE, c.backout());

    // Same buffer of 10 bytes, but now the cut is accepted: outside syncpoint the message is gone
    // for good and its other 90 bytes with it.
    g = c.get(in, MQGMO_NO_SYNCPOINT | MQGMO_ACCEPT_TRUNCATED_MSG, 0, 10);
    EXPECT_EQ(MQRC_TRUNCATED_MSG_ACCEPTED, g.rc);
    EXPECT_EQ(0, depth("Q.E")) << "accepted truncation removes it";
}

// A store that cannot be written -- the queue manager's folder mounted
// read-only in a private mount namespace of a child -- fails the calls that
// must write it with MQRC_RESOURCE_PROBLEM (2102), and leaves the store as it
// was.
TEST_F(Errors, ReadOnlyStoreFailsWithResourceProblem)
{
    {
        Client c;
        MQHOBJ out = c.open("Q.E", MQOO_OUTPUT);
        ASSERT_EQ(MQRC_NONE, c.put(out, "before", MQPMO_NO_SYNCPOINT));
    }
    const std::string folder = root_ + "/QM1";
    Pipe report;
    pid_t child = spawn([&] {
        // The order matters. The child first gets its own mount namespace, then makes all mounts
        // private so that nothing spreads back to the parent. The folder is bound onto itself to
        // become a mount point, because the last step can make just a mount point read-only.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            // Not being allowed to mount is no failure of the test: the child ends with 0 and this
            // line makes the parent skip.
            report.send("no read-only mount");
            return 0;
        }
        Client c;
        // The line grows by one part for each call reached, so it tells how far the child got.
        std::string line = "conn=" + std::to_string(c.connReason());
        if (c.connReason() == MQRC_NONE) {
            MQHOBJ out = c.open("Q.E", MQOO_OUTPUT);
            line += " open=" + std::to_string(c.lastReason());
            if (out != MQHO_UNUSABLE_HOBJ)
                line += " put=" + std::to_string(c.put(out, "after", MQPMO_NO_SYNCPOINT));
        }
        report.send(line);
        return 0;
    });
    std::string line;
    ASSERT_TRUE(report.receive(line, 30000));
    EXPECT_EQ(0, reap(child));
    if (line == "no read-only mount")
        GTEST_SKIP() << "no mount namespace for a read-only store here";
    // Connecting already fails, so no open or put follows; had it succeeded, the line would go on
    // with " open=".
    EXPECT_EQ("conn=2102", line);
    EXPECT_EQ(1, depth("Q.E"));
    Client c;
    // The parent still sees the folder as writable, so this get can remove the message that was
    // put before.
    MQHOBJ in = c.open("Q.E", MQOO_INPUT_AS_Q_DEF);
    EXPECT_EQ("before", c.get(in, MQGMO_NO_SYNCPOINT).data);
}

// A store failure says no more than 2102 to the caller; SQLite's own message
// and the call go to the queue manager's error log, one line each. (A store
// whose messages table is gone stands for a damaged one.)
TEST_F(Errors, StoreFailureIsLoggedWithTheStoresMessage)
{
    Client c;
    MQHOBJ out = c.open("Q.E", MQOO_OUTPUT);
    ASSERT_EQ(MQRC_NONE, c.put(out, "before", MQPMO_NO_SYNCPOINT));
    // The table goes while the client is connected and has the queue open, so the failure meets
    // the put itself and not the connect or the open.
    mqi::Db(root_ + "/QM1/qmgr.db", false).exec("DROP TABLE msg");

    EXPECT_EQ(MQRC_RESOURCE_PROBLEM, c.put(out, "after", MQPMO_NO_SYNCPOINT));
    MQHOBJ in = c.open("Q.E", MQOO_INPUT_AS_Q_DEF);
    EXPECT_EQ(MQRC_RESOURCE_PROBLEM, c.get(in, MQGMO_NO_SYNCPOINT).rc);

    std::ifstream log(root_ + "/QM1/errors.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    // Two failed calls, two lines: the successful put before them must not have logged anything.
    ASSERT_EQ(2u, lines.size());
    // The blanks around the number keep pid 12 from matching inside pid 123.
    const std::string pid = " pid " + std::to_string(::getpid()) + " ";
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NE(std::string::npos, lines[k].find(pid + (k == 0 ? "MQPUT" : "MQGET") + " 2102: ")) << lines[k];
        EXPECT_NE(std::string::npos, lines[k].find("no such table: msg")) << lines[k];
    }
}

// A line of the error log is whole or absent: on a disk that fills (a small
// tmpfs) a line the disk takes only part of is cut back off, and the next
// line, once there is room again, begins a line of its own. The control:
// with room, every line is there, whole.
TEST_F(Errors, ALineOfTheErrorLogIsWholeOrAbsent)
{
    struct Case {
        const char* what;
        bool fills;  // the disk is full when the long line comes
        // The calls whose lines must be in the log afterwards, in this order.
        std::vector<const char*> kept;
    };
    const Case cases[] = {
        {"with room", false, {"MQPUT", "MQGET", "MQCMIT"}},
        {"on a disk that fills", true, {"MQPUT", "MQCMIT"}},
    };
    // Longer than what is left of the log's first page, so the disk takes
    // only part of it.
    const std::string longWhat(6000, 'x');
    int n = 0;
    for (const Case& k : cases) {
        const std::string disk = dir_.file("disk" + std::to_string(n++));
        ASSERT_EQ(0, ::mkdir(disk.c_str(), 0700)) << k.what;
        ASSERT_EQ(0, ::mount("none", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700")) << k.what;
        // Written while there is room, so the log already owns a page when the filler takes the
        // rest of the disk.
        mqi::logStoreFailure(disk, "MQPUT", 2102, "first");
        const std::string filler = disk + "/filler";
        if (k.fills) {
            const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            ASSERT_LE(0, fd) << k.what;
            const std::string page(4096, 'f');
            // Writes whole pages until the disk takes no more. The unused end of the log's own
            // page stays free, which is why part of the long line still fits.
            while (::write(fd, page.data(), page.size()) > 0) {
            }
            ::close(fd);
        }
        mqi::logStoreFailure(disk, "MQGET", 2102, longWhat);
        ::unlink(filler.c_str());
        // The filler is gone by now, so this line fits. If a piece of the long line had stayed
        // behind, this one would be joined to it.
        mqi::logStoreFailure(disk, "MQCMIT", 2102, "third");

        // Read before the unmount, since the log disappears with the tmpfs.
        const std::string log = vorn::test::readFile(disk + "/errors.log");
        ::umount2(disk.c_str(), MNT_DETACH);
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(log.substr(at, end - at));
        // The loop above drops a tail that has no newline, so an unfinished last line has to be
        // caught here.
        EXPECT_EQ('\n', log.empty() ? '\0' : log.back()) << k.what;
        ASSERT_EQ(k.kept.size(), lines.size()) << k.what << ": " << log;
        const std::string pid = " pid " + std::to_string(::getpid()) + " ";
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string call = k.kept[i];
            const std::string what = call == "MQPUT" ? "first" : call == "MQGET" ? longWhat : "third";
            // regex_match has to cover the whole line, so a remnant before or after the entry
            // fails it. The texts hold nothing but letters and can go into the pattern as they
            // are.
            EXPECT_TRUE(std::regex_match(lines[i], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"
                                                              "\\.[0-9]{3}" + pid + call + " 2102: " + what)))
                << k.what << ": " << lines[i].substr(0, 60) << " ... "
                << lines[i].substr(lines[i].size() > 60 ? lines[i].size() - 60 : 0);
        }
    }
}

TEST_F(Errors, QueueLimits)
{
    Client c;
    MQHOBJ out = c.open("Q.SMALL", MQOO_OUTPUT);
    // One byte over the limit of 10 is refused, and the next put shows that exactly 10 is
    // accepted.
    EXPECT_EQ(MQRC_MSG_TOO_BIG_FOR_Q, c.put(out, std::string(11, 'x'), MQPMO_NO_SYNCPOINT));
    EXPECT_EQ(MQRC_NONE, c.put(out, std::string(10, 'x'), MQPMO_NO_SYNCPOINT));
    EXPECT_EQ(MQRC_NONE, c.put(out, "pending", MQPMO_SYNCPOINT));
    // One committed and one uncommitted message make 2, the queue's limit, so this put is refused
    // although the second may yet be backed out.
    EXPECT_EQ(MQRC_Q_FULL, c.put(out, "third", MQPMO_NO_SYNCPOINT)) << "uncommitted puts count";
    ASSERT_EQ(MQRC_NONE, c.backout());
    // The backout took "pending" away, which brings the count from 2 to 1.
    EXPECT_EQ(MQRC_NONE, c.put(out, "room again", MQPMO_NO_SYNCPOINT));
}

TEST_F(Errors, NamesAndHandles)
{
    Client c;
    EXPECT_EQ(MQHO_UNUSABLE_HOBJ, c.open("NO.SUCH.QUEUE", MQOO_OUTPUT));
    EXPECT_EQ(MQRC_UNKNOWN_OBJECT_NAME, c.lastReason());

    MQHOBJ in = c.open("Q.E", MQOO_INPUT_AS_Q_DEF);
    EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, c.get(in, 0).rc);
    EXPECT_EQ(MQRC_NOT_OPEN_FOR_OUTPUT, c.put(in, "x", 0));
    MQHOBJ out = c.open("Q.E", MQOO_OUTPUT);
    EXPECT_EQ(MQRC_NOT_OPEN_FOR_INPUT, c.get(out, 0).rc);
    EXPECT_EQ(MQRC_NOT_OPEN_FOR_BROWSE, c.get(in, MQGMO_BROWSE_FIRST).rc);
    // close() overwrites the handle it is given, so a copy is closed and the old value stays in
    // in, to be tried again below.
    MQHOBJ closed = in;
    ASSERT_EQ(MQRC_NONE, c.close(closed));
    EXPECT_EQ(MQHO_UNUSABLE_HOBJ, closed);
    EXPECT_EQ(MQRC_HOBJ_ERROR, c.get(in, 0).rc);
    EXPECT_EQ(MQRC_HOBJ_ERROR, c.put(12345, "x", 0));

    MQLONG cc, rc;
    MQCMIT(777, &cc, &rc);
    EXPECT_EQ(MQRC_HCONN_ERROR, rc);
    // A copy again: MQDISC resets the variable passed to it, and the old handle is needed for the
    // MQBACK below.
    MQHCONN gone = c.hconn();
    MQDISC(&gone, &cc, &rc);
    ASSERT_EQ(MQRC_NONE, rc);
    EXPECT_EQ(MQHC_UNUSABLE_HCONN, gone);
    MQBACK(c.hconn(), &cc, &rc);
    EXPECT_EQ(MQRC_HCONN_ERROR, rc) << "a disconnected handle is dead";
}

TEST_F(Errors, QueueManagerNames)
{
    struct Case {
        const char* name;
        const char* defaultSetting; // MQ_DEFAULT_QMGR, null = unset
        MQLONG reason;
    };
    // Trailing blanks do not count as part of a name. A blank or empty name stands for the one in
    // MQ_DEFAULT_QMGR and is an error when there is none. Names made of path parts are refused
    // like unknown ones.
    for (Case k : {Case{"QM1", nullptr, MQRC_NONE}, Case{"QM1   ", nullptr, MQRC_NONE},
                   Case{"NOPE", nullptr, MQRC_Q_MGR_NAME_ERROR}, Case{" ", nullptr, MQRC_Q_MGR_NAME_ERROR},
                   Case{" ", "QM1", MQRC_NONE}, Case{"", "QM1", MQRC_NONE}, Case{"../mq/QM1", nullptr, MQRC_Q_MGR_NAME_ERROR},
                   Case{"..", nullptr, MQRC_Q_MGR_NAME_ERROR}}) {
        // Run in a child so that the setting of one case does not remain for the next.
        int status = inChild([&] {
            if (k.defaultSetting)
                ::setenv("MQ_DEFAULT_QMGR", k.defaultSetting, 1);
            Client c(k.name);
            return c.connReason() == k.reason ? 0 : 1;
        });
        EXPECT_EQ(0, status) << "'" << k.name << "' default " << (k.defaultSetting ? k.defaultSetting : "unset");
    }
}

TEST_F(Errors, SecondConnectSharesTheConnectionUntilTheLastDisconnect)
{
    Client first;
    MQHCONN h2;
    MQLONG cc, rc;
    MQCONN("QM1", &h2, &cc, &rc);
    EXPECT_EQ(MQCC_WARNING, cc);
    EXPECT_EQ(MQRC_ALREADY_CONNECTED, rc);
    EXPECT_EQ(first.hconn(), h2);

    MQHOBJ out = first.open("Q.E", MQOO_OUTPUT);
    ASSERT_EQ(MQRC_NONE, first.put(out, "shared", MQPMO_SYNCPOINT));
    // The first of two disconnects, made while the put is still uncommitted: the commit that
    // follows must find both the connection and its unit of work.
    MQDISC(&h2, &cc, &rc);
    EXPECT_EQ(MQRC_NONE, rc);
    EXPECT_EQ(MQRC_NONE, first.commit()) << "the first owner's connection lives on";
    EXPECT_EQ(1, depth("Q.E"));
}

TEST_F(Errors, AForkedChildDoesNotInheritTheConnection)
{
    Client parent;
    MQHOBJ out = parent.open("Q.E", MQOO_OUTPUT);
    ASSERT_EQ(MQRC_NONE, parent.put(out, "parent's", MQPMO_SYNCPOINT));
    int status = inChild([&] {
        MQLONG cc, rc;
        // The handle has the same value in the child, but it belongs to the parent's process and
        // is refused.
        MQCMIT(parent.hconn(), &cc, &rc);
        if (rc != MQRC_HCONN_ERROR)
            return 1;
        Client own;
        MQHOBJ h = own.open("Q.E", MQOO_OUTPUT);
        // Status 1 means that the inherited handle was accepted, 2 that the child's own put
        // failed.
        return own.put(h, "child's", MQPMO_NO_SYNCPOINT) == MQRC_NONE ? 0 : 2;
    });
    EXPECT_EQ(0, status);
    // The parent's uncommitted put counts in the depth, so it makes 2 together with the child's
    // message.
    EXPECT_EQ(2, depth("Q.E"));
    // The parent's connection and unit of work are untouched by the child.
    ASSERT_EQ(MQRC_NONE, parent.put(out, "more", MQPMO_SYNCPOINT));
    ASSERT_EQ(MQRC_NONE, parent.backout());
    // The backout removes "parent's" and "more", both from the same unit of work, and leaves the
    // child's message.
    EXPECT_EQ(1, depth("Q.E"));
}

TEST_F(Errors, DescriptorsAndOptionsThatAreRefused)
{
    Client c;
    MQHOBJ out = c.open("Q.E", MQOO_OUTPUT);
    MQHOBJ in = c.open("Q.E", MQOO_INPUT_AS_Q_DEF | MQOO_BROWSE);
    // One refused put: edit changes a fresh descriptor, while options and data are passed on as
    // they stand.
    struct PutCase {
        const char* what;
        void (*edit)(MQMD&);
        MQLONG options;
        std::string data;
        MQLONG reason;
    };
    const PutCase puts[] = {
        {"message type 0", [](MQMD& m) { m.MsgType = 0; }, 0, "x", MQRC_MSG_TYPE_ERROR},
        {"request without reply queue", [](MQMD& m) { m.MsgType = MQMT_REQUEST; }, 0, "x", MQRC_MISSING_REPLY_TO_Q},
        {"expiry 0", [](MQMD& m) { m.Expiry = 0; }, 0, "x", MQRC_EXPIRY_ERROR},
        {"feedback -5", [](MQMD& m) { m.Feedback = -5; }, 0, "x", MQRC_FEEDBACK_ERROR},
        {"priority -2", [](MQMD& m) { m.Priority = -2; }, 0, "x", MQRC_PRIORITY_ERROR},
        {"persistence 7", [](MQMD& m) { m.Persistence = 7; }, 0, "x", MQRC_PERSISTENCE_ERROR},
        {"message groups", [](MQMD& m) { m.MsgFlags = MQMF_MSG_IN_GROUP; }, 0, "x", MQRC_MSG_FLAGS_ERROR},
        {"empty first segment", [](MQMD& m) { m.MsgFlags = MQMF_SEGMENT; }, MQPMO_LOGICAL_ORDER, "",
         MQRC_SEGMENT_LENGTH_ZERO},
        {"syncpoint and no syncpoint", [](MQMD&) {}, MQPMO_SYNCPOINT | MQPMO_NO_SYNCPOINT, "x", MQRC_OPTIONS_ERROR},
        {"bad structure id", [](MQMD& m) { m.StrucId[0] = 'X'; }, 0, "x", MQRC_MD_ERROR},
    };
    for (const PutCase& k : puts) {
        MQMD md = md2();
        k.edit(md);
        EXPECT_EQ(k.reason, c.put(out, k.data, k.options, &md)) << k.what;
    }
    // None of the refused puts left a message behind.
    EXPECT_EQ(0, depth("Q.E"));

    MQMD md = md2();
    md.Priority = 12;
    EXPECT_EQ(MQRC_PRIORITY_EXCEEDS_MAXIMUM, c.put(out, "loud", 0, &md)) << "a warning: the message is put";
    auto g = c.get(in, MQGMO_BROWSE_FIRST);
    EXPECT_EQ("loud", g.data);
    // Priority 12 is lowered to 9, the highest there is, and the message is put all the same.
    EXPECT_EQ(9, g.md.Priority);

    // The handle is open for browse, so it is the combination of options that is refused here.
    EXPECT_EQ(MQRC_OPTIONS_ERROR, c.get(in, MQGMO_BROWSE_FIRST | MQGMO_SYNCPOINT).rc);
    EXPECT_EQ(MQRC_OPTIONS_ERROR, c.get(in, MQGMO_BROWSE_FIRST | MQGMO_BROWSE_NEXT).rc);
    EXPECT_EQ(MQRC_WAIT_INTERVAL_ERROR, c.get(in, 0, -5).rc);
}

} // namespace
