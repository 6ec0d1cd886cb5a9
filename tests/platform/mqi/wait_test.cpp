// MQGMO_WAIT: woken promptly by another process's commit, times out at its
// wait interval, and costs no CPU while idle.
#include <unistd.h>

#include "MqTestKit.h"

using namespace mqtest;

namespace {

// Runs the waiting get in a spawned process and measures it from the test, which learns the
// outcome through a pipe. One test checks how soon a commit wakes the waiter, the other how long
// and at what CPU cost it waits on an empty queue.
class Waiting : public QmgrTest {
protected:
    void SetUp() override
    {
        QmgrTest::SetUp();
        define("Q.W");
    }
};

TEST_F(Waiting, WakesWithin50msOfACommitInAnotherProcess)
{
    Pipe report;
    pid_t waiter = spawn([&] {
        Client c;
        MQHOBJ in = c.open("Q.W", MQOO_INPUT_AS_Q_DEF);
        // Sent before the get starts, so it proves only that the queue is open; waitForWaiter
        // covers the step from there to the actual wait.
        report.send("waiting");
        auto g = c.get(in, MQGMO_SYNCPOINT, 10000);
        // Read before the commit, so that the commit's own time does not count as wake-up delay.
        int64_t at = monotonicNs();
        c.commit();
        report.send(std::to_string(at) + " " + g.data);
        return 0;
    });
    std::string line;
    ASSERT_TRUE(report.receive(line, 10000));
    ASSERT_TRUE(waitForWaiter("Q.W")); // the waiter waits on the queue

    Client c;
    MQHOBJ out = c.open("Q.W", MQOO_OUTPUT);
    // Under syncpoint, the commit and not the put makes the message available.
    ASSERT_EQ(MQRC_NONE, c.put(out, "wake", MQPMO_SYNCPOINT));
    ASSERT_EQ(MQRC_NONE, c.commit());
    // Read after the commit returns; a waiter woken before that gives a negative difference, which
    // also meets the limit.
    int64_t committed = monotonicNs();

    ASSERT_TRUE(report.receive(line, 10000));
    int64_t woke = std::stoll(line.substr(0, line.find(' ')));
    EXPECT_EQ("wake", line.substr(line.find(' ') + 1));
    EXPECT_LT((woke - committed) / 1000000, 50);
    EXPECT_EQ(0, reap(waiter));
}

TEST_F(Waiting, TimesOutAtTheWaitIntervalWithoutBurningCpu)
{
    struct Case {
        MQLONG waitMs;
    };
    for (Case k : {Case{300}, Case{1500}}) {
        Pipe report;
        struct rusage usage;
        pid_t waiter = spawn([&] {
            Client c;
            MQHOBJ in = c.open("Q.W", MQOO_INPUT_AS_Q_DEF);
            int64_t start = monotonicNs();
            auto g = c.get(in, MQGMO_NO_SYNCPOINT, k.waitMs);
            report.send(std::to_string(g.rc) + " " + std::to_string((monotonicNs() - start) / 1000000));
            return 0;
        });
        // Reaping first means the child has already sent its report, and usage covers its whole
        // life, connecting included.
        ASSERT_EQ(0, reap(waiter, &usage));
        std::string line;
        ASSERT_TRUE(report.receive(line, 1000));
        MQLONG rc = std::stol(line.substr(0, line.find(' ')));
        long elapsed = std::stol(line.substr(line.find(' ') + 1));
        EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, rc);
        // For 300 the accepted range is 300 to 499 ms, for 1500 it is 1500 to 1699 ms.
        EXPECT_GE(elapsed, k.waitMs);
        EXPECT_LT(elapsed, k.waitMs + 200);
        // User and system time together: 12000 and 9000 microseconds with no full seconds give 21
        // ms.
        long cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
        EXPECT_LT(cpuMs, 50) << "an idle waiter sleeps (waited " << k.waitMs << " ms)";
    }
}

} // namespace
