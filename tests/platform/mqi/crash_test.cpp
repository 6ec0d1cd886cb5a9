// A process killed in the middle of a unit of work loses nothing: the next
// caller that notices the owner is gone undoes its work.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MqTestKit.h"

using namespace mqtest;

namespace {

class KilledOwner : public QmgrTest {
protected:
    void SetUp() override
    {
        QmgrTest::SetUp();
        define("Q.IN");
        define("Q.OUT");
    }

    void fill(const std::string& q, std::initializer_list<const char*> texts)
    {
        Client c;
        MQHOBJ h = c.open(q, MQOO_OUTPUT);
        for (const char* t : texts)
            ASSERT_EQ(MQRC_NONE, c.put(h, t, MQPMO_NO_SYNCPOINT));
    }

    // A child that gets the first message of Q.IN and puts "ghost" on Q.OUT,
    // both under syncpoint, says so, and waits to be killed.
    pid_t startVictim(Pipe& ready)
    {
        return spawn([&] {
            Client c;
            MQHOBJ in = c.open("Q.IN", MQOO_INPUT_AS_Q_DEF);
            MQHOBJ out = c.open("Q.OUT", MQOO_OUTPUT);
            if (c.get(in, MQGMO_SYNCPOINT).data != "victim" || c.put(out, "ghost", MQPMO_SYNCPOINT) != MQRC_NONE)
                return 1;
            ready.send("holding");
            ::pause();
            return 0;
        });
    }
};

TEST_F(KilledOwner, GotMessageReturnsAndPutVanishes)
{
    fill("Q.IN", {"victim", "keep1", "keep2"});
    fill("Q.OUT", {"earlier"});
    Pipe ready;
    pid_t pid = startVictim(ready);
    std::string line;
    ASSERT_TRUE(ready.receive(line, 10000));
    ASSERT_EQ("holding", line);

    Client c;
    MQHOBJ in = c.open("Q.IN", MQOO_INPUT_AS_Q_DEF | MQOO_BROWSE);
    // While the owner lives, its message stays hidden.
    EXPECT_EQ("keep1", c.get(in, MQGMO_BROWSE_FIRST).data);

    ::kill(pid, SIGKILL);
    EXPECT_EQ(-SIGKILL, reap(pid));
    // A connection looks for dead owners at least every 200 ms of gets (and
    // whenever it finds nothing); after that the message is back in its
    // place, first in the queue again.
    ASSERT_TRUE(vorn::test::waitFor([&] { return c.get(in, MQGMO_BROWSE_FIRST).data == "victim"; }, 10));

    struct Expect {
        const char* data;
        MQLONG backout;
    };
    for (Expect e : {Expect{"victim", 1}, Expect{"keep1", 0}, Expect{"keep2", 0}}) {
        auto g = c.get(in, MQGMO_NO_SYNCPOINT);
        ASSERT_EQ(MQRC_NONE, g.rc) << e.data;
        EXPECT_EQ(e.data, g.data);
        EXPECT_EQ(e.backout, g.md.BackoutCount) << e.data;
    }
    EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, c.get(in, MQGMO_NO_SYNCPOINT).rc);
    EXPECT_EQ(1, depth("Q.OUT")) << "the dead owner's put never appears";
    EXPECT_EQ("earlier", mqadmin({"get", "QM1", "Q.OUT"}).out);
}

TEST_F(KilledOwner, WaitingGetterReceivesTheRestoredMessage)
{
    // Only the victim's message is on the queue; a getter already waiting
    // when the owner dies gets it without any new commit happening.
    fill("Q.IN", {"victim"});
    Pipe ready;
    pid_t pid = startVictim(ready);
    std::string line;
    ASSERT_TRUE(ready.receive(line, 10000));

    Pipe got;
    pid_t waiter = spawn([&] {
        Client c;
        MQHOBJ in = c.open("Q.IN", MQOO_INPUT_AS_Q_DEF);
        auto g = c.get(in, MQGMO_NO_SYNCPOINT, 10000);
        got.send(g.data);
        return g.rc == MQRC_NONE ? 0 : 1;
    });
    ASSERT_TRUE(waitForWaiter("Q.IN"));
    int64_t killed = monotonicNs();
    ::kill(pid, SIGKILL);
    reap(pid);
    ASSERT_TRUE(got.receive(line, 10000));
    EXPECT_EQ("victim", line);
    EXPECT_LT((monotonicNs() - killed) / 1000000, 2500) << "restored within the waiter's recheck period";
    EXPECT_EQ(0, reap(waiter));
}

// The owner forks a child while its unit of work is open. The child holds
// none of the queue manager's locks (the gate and the owner's mark), cannot
// use the owner's connection, and does not keep a dead owner alive: the
// owner's work is undone while the child lives on.
TEST_F(KilledOwner, ForkedChildDoesNotKeepADeadOwnerAlive)
{
    ASSERT_EQ(0, ::prctl(PR_SET_CHILD_SUBREAPER, 1)); // the orphaned child is reaped here
    fill("Q.IN", {"victim", "keep1"});
    Pipe ready, go;
    pid_t pid = spawn([&] {
        Client c;
        MQHOBJ in = c.open("Q.IN", MQOO_INPUT_AS_Q_DEF);
        if (c.get(in, MQGMO_SYNCPOINT).data != "victim")
            return 1;
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            std::string held;
            if (DIR* d = ::opendir("/proc/self/fd")) {
                while (dirent* e = ::readdir(d)) {
                    char target[4096];
                    ssize_t n = ::readlink(("/proc/self/fd/" + std::string(e->d_name)).c_str(), target,
                                           sizeof target - 1);
                    std::string t(target, n > 0 ? static_cast<size_t>(n) : 0);
                    if (t.find("/conn/") != std::string::npos || t.find("/write.lock") != std::string::npos)
                        held += " " + t;
                }
                ::closedir(d);
            }
            MQLONG cc, rc;
            MQCMIT(c.hconn(), &cc, &rc);
            ready.send("child " + std::to_string(rc) + held);
            std::string line;
            go.receive(line, 60000);
            std::exit(0); // a normal end: exit handlers run in the child
        }
        ready.send("owner " + std::to_string(child));
        ::pause();
        return 0;
    });
    std::map<std::string, std::string> said;
    for (int i = 0; i < 2; ++i) {
        std::string line;
        ASSERT_TRUE(ready.receive(line, 10000));
        said[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
    }
    EXPECT_EQ(std::to_string(MQRC_HCONN_ERROR), said["child"]) << "no lock held, the connection unusable";
    ASSERT_FALSE(said["owner"].empty());
    const pid_t child = std::stoi(said["owner"]);

    Client c;
    MQHOBJ in = c.open("Q.IN", MQOO_INPUT_AS_Q_DEF | MQOO_BROWSE);
    EXPECT_EQ("keep1", c.get(in, MQGMO_BROWSE_FIRST).data);
    ::kill(pid, SIGKILL);
    EXPECT_EQ(-SIGKILL, reap(pid));
    ASSERT_EQ(0, ::kill(child, 0)) << "the child lives on";
    EXPECT_TRUE(vorn::test::waitFor([&] { return c.get(in, MQGMO_BROWSE_FIRST).data == "victim"; }, 10));

    go.send("go");
    EXPECT_EQ(0, reap(child));
    auto g = c.get(in, MQGMO_NO_SYNCPOINT);
    EXPECT_EQ("victim", g.data);
    EXPECT_EQ(1, g.md.BackoutCount);
}

} // namespace
