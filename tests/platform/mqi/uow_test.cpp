// Units of work: what another connection (here: mqadmin, a separate
// process) sees of puts and gets under syncpoint before and after MQCMIT and
// MQBACK.
#include "MqTestKit.h"

using namespace mqtest;

namespace {

// Compares what the connection inside the test does under syncpoint with what a separate mqadmin
// process can take from the same queue. The queues are defined again in SetUp, and the tests move
// messages through them with a Client, end the unit by commit, backout or disconnect, then check
// depth, data and BackoutCount.
class UnitOfWork : public QmgrTest {
protected:
    void SetUp() override
    {
        QmgrTest::SetUp();
        define("Q.A");
        define("Q.B");
    }
    // The next message of a queue as another process takes it ("" + exit 2
    // when there is none).
    std::pair<int, std::string> takeElsewhere(const std::string& q)
    {
        // This get removes the message it returns, so a successful call changes what later depth
        // checks count.
        auto r = mqadmin({"get", "QM1", q});
        return {r.exitCode, r.out};
    }
};

TEST_F(UnitOfWork, PutUnderSyncpointIsInvisibleUntilCommitAndGoneOnBackout)
{
    Client c;
    MQHOBJ q = c.open("Q.A", MQOO_OUTPUT);
    ASSERT_EQ(MQRC_NONE, c.put(q, "kept", MQPMO_SYNCPOINT));
    EXPECT_EQ(2, takeElsewhere("Q.A").first) << "an uncommitted put is not available";
    EXPECT_EQ(1, depth("Q.A")) << "but it counts towards the depth";
    ASSERT_EQ(MQRC_NONE, c.commit());
    // Taking "kept" off the queue here leaves it empty, so the depth of 0 further down speaks for
    // "dropped" alone.
    EXPECT_EQ(std::make_pair(0, std::string("kept")), takeElsewhere("Q.A"));

    ASSERT_EQ(MQRC_NONE, c.put(q, "dropped", MQPMO_SYNCPOINT));
    ASSERT_EQ(MQRC_NONE, c.backout());
    EXPECT_EQ(0, depth("Q.A"));
    EXPECT_EQ(2, takeElsewhere("Q.A").first);
}

TEST_F(UnitOfWork, GetUnderSyncpointHidesUntilCommitOrComesBackWithBackoutCount)
{
    Client c;
    MQHOBJ out = c.open("Q.A", MQOO_OUTPUT);
    MQHOBJ in = c.open("Q.A", MQOO_INPUT_AS_Q_DEF);
    // Put outside the unit, so the backouts below undo the gets and leave the message itself on
    // the queue.
    ASSERT_EQ(MQRC_NONE, c.put(out, "m", MQPMO_NO_SYNCPOINT));

    auto g = c.get(in, MQGMO_SYNCPOINT);
    ASSERT_EQ(MQRC_NONE, g.rc);
    EXPECT_EQ(0, g.md.BackoutCount);
    EXPECT_EQ(2, takeElsewhere("Q.A").first) << "a message got under syncpoint is hidden";
    ASSERT_EQ(MQRC_NONE, c.backout());

    g = c.get(in, MQGMO_SYNCPOINT);
    ASSERT_EQ(MQRC_NONE, g.rc);
    EXPECT_EQ("m", g.data);
    // The count rises by one with each backout of the get: 0 on first delivery, 1 here, 2 on the
    // third get.
    EXPECT_EQ(1, g.md.BackoutCount);
    ASSERT_EQ(MQRC_NONE, c.backout());
    g = c.get(in, MQGMO_SYNCPOINT);
    EXPECT_EQ(2, g.md.BackoutCount);
    ASSERT_EQ(MQRC_NONE, c.commit());
    EXPECT_EQ(0, depth("Q.A"));
}

TEST_F(UnitOfWork, PutAndGetInOneUnitCommitOrBackOutTogether)
{
    Client c;
    MQHOBJ aOut = c.open("Q.A", MQOO_OUTPUT);
    MQHOBJ aIn = c.open("Q.A", MQOO_INPUT_AS_Q_DEF);
    MQHOBJ bOut = c.open("Q.B", MQOO_OUTPUT);
    ASSERT_EQ(MQRC_NONE, c.put(aOut, "request", MQPMO_NO_SYNCPOINT));

    // Backed out: the request is back, no reply exists.
    ASSERT_EQ(MQRC_NONE, c.get(aIn, MQGMO_SYNCPOINT).rc);
    // Get and put go to different queues but share the connection's one unit, so a single backout
    // must undo both.
    ASSERT_EQ(MQRC_NONE, c.put(bOut, "reply", MQPMO_SYNCPOINT));
    ASSERT_EQ(MQRC_NONE, c.backout());
    EXPECT_EQ(1, depth("Q.A"));
    EXPECT_EQ(0, depth("Q.B"));

    // Committed: the request is gone and the reply is there.
    ASSERT_EQ(MQRC_NONE, c.get(aIn, MQGMO_SYNCPOINT).rc);
    ASSERT_EQ(MQRC_NONE, c.put(bOut, "reply", MQPMO_SYNCPOINT));
    ASSERT_EQ(MQRC_NONE, c.commit());
    EXPECT_EQ(0, depth("Q.A"));
    EXPECT_EQ(std::make_pair(0, std::string("reply")), takeElsewhere("Q.B"));
}

TEST_F(UnitOfWork, DisconnectBacksOutOpenWork)
{
    {
        // The inner scope ends the connection while a get of "first" and a put of "never" are
        // still uncommitted.
        Client c;
        MQHOBJ out = c.open("Q.A", MQOO_OUTPUT);
        ASSERT_EQ(MQRC_NONE, c.put(out, "first", MQPMO_NO_SYNCPOINT));
        MQHOBJ in = c.open("Q.A", MQOO_INPUT_AS_Q_DEF);
        ASSERT_EQ(MQRC_NONE, c.get(in, MQGMO_SYNCPOINT).rc);
        ASSERT_EQ(MQRC_NONE, c.put(out, "never", MQPMO_SYNCPOINT));
    } // MQDISC
    Client d;
    MQHOBJ in = d.open("Q.A", MQOO_INPUT_AS_Q_DEF);
    auto g = d.get(in, MQGMO_NO_SYNCPOINT);
    EXPECT_EQ("first", g.data);
    // A count of 1 shows that the message was taken and returned, not merely left untouched.
    EXPECT_EQ(1, g.md.BackoutCount);
    EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, d.get(in, MQGMO_NO_SYNCPOINT).rc);
}

} // namespace
