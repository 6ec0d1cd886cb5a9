// Segmented logical messages: a text followed by segments, put in logical
// order, is delivered whole or not at all, one segment per get, in order.
#include <cstring>
#include <vector>

#include "MqTestKit.h"

using namespace mqtest;

namespace {

// Puts logical messages segment by segment on Q.SEG through putSegment and checks when, and in
// what order, gets with kLogicalGet hand them out. These options ask for the next segment in
// logical order, and only once the whole message is there. The tests cover a message completed
// over two units of work, two messages whose segments alternate on the queue, and a get by message
// id that is then carried on without one. Each connection keeps its place through its queue
// handle, so the segments of one message go through the same handle.
constexpr MQLONG kLogicalGet = MQGMO_LOGICAL_ORDER | MQGMO_ALL_MSGS_AVAILABLE | MQGMO_ALL_SEGMENTS_AVAILABLE;

class Segments : public QmgrTest {
protected:
    void SetUp() override
    {
        QmgrTest::SetUp();
        define("Q.SEG");
    }
};

// Puts one segment in logical order under syncpoint.
MQLONG putSegment(Client& c, MQHOBJ h, const std::string& data, bool last, const std::string& msgId = "")
{
    MQMD md = md2();
    // The last segment closes the logical message; the next put on this handle starts a new one.
    md.MsgFlags = last ? MQMF_LAST_SEGMENT : MQMF_SEGMENT;
    // An empty msgId leaves the field as md2() made it. The whole string is copied, so it must fit
    // the 24 bytes of MsgId.
    std::memcpy(md.MsgId, msgId.data(), msgId.size());
    std::memcpy(md.Format, MQFMT_STRING, MQ_FORMAT_LENGTH);
    // With MQPMO_LOGICAL_ORDER the queue manager fills in the group id and the offset, so neither
    // is set here.
    return c.put(h, data, MQPMO_SYNCPOINT | MQPMO_LOGICAL_ORDER, &md);
}

TEST_F(Segments, NothingIsDeliveredUntilEverySegmentIsCommitted)
{
    Client putter;
    MQHOBJ out = putter.open("Q.SEG", MQOO_OUTPUT);
    ASSERT_EQ(MQRC_NONE, putSegment(putter, out, "text", false));
    ASSERT_EQ(MQRC_NONE, putSegment(putter, out, "piece-1", false));
    ASSERT_EQ(MQRC_NONE, putter.commit());

    // Tries from another process with a connection of its own, which cannot see the putter's open
    // unit. 0 means that nothing was delivered.
    auto tryGet = [] {
        return inChild([] {
            Client c;
            MQHOBJ in = c.open("Q.SEG", MQOO_INPUT_AS_Q_DEF);
            return c.get(in, MQGMO_SYNCPOINT | kLogicalGet).rc == MQRC_NO_MSG_AVAILABLE ? 0 : 1;
        });
    };
    EXPECT_EQ(0, tryGet()) << "committed but incomplete";
    ASSERT_EQ(MQRC_NONE, putSegment(putter, out, "end", true));
    EXPECT_EQ(0, tryGet()) << "complete but the last segment is not committed";
    ASSERT_EQ(MQRC_NONE, putter.commit());

    Client c;
    MQHOBJ in = c.open("Q.SEG", MQOO_INPUT_AS_Q_DEF);
    struct Expect {
        const char* data;
        MQLONG flags;
        MQLONG offset;
        char segmentStatus;
    };
    std::string group;
    // Offsets count the data bytes before the segment: "text" is 4 bytes and "piece-1" is 7, so
    // "end" starts at 11.
    for (Expect e : {Expect{"text", MQMF_SEGMENT, 0, MQSS_SEGMENT}, Expect{"piece-1", MQMF_SEGMENT, 4, MQSS_SEGMENT},
                     Expect{"end", MQMF_LAST_SEGMENT, 11, MQSS_LAST_SEGMENT}}) {
        auto g = c.get(in, MQGMO_SYNCPOINT | kLogicalGet);
        ASSERT_EQ(MQRC_NONE, g.rc) << e.data;
        EXPECT_EQ(e.data, g.data);
        EXPECT_EQ(e.flags, g.md.MsgFlags) << e.data;
        EXPECT_EQ(e.offset, g.md.Offset) << e.data;
        EXPECT_EQ(e.segmentStatus, g.gmo.SegmentStatus) << e.data;
        std::string gid(reinterpret_cast<char*>(g.md.GroupId), 24);
        if (group.empty())
            group = gid;
        EXPECT_EQ(group, gid) << "one group id for the whole logical message";
    }
    // All zeros would mean that the messages belong to no group.
    EXPECT_NE(std::string(24, '\0'), group);
    ASSERT_EQ(MQRC_NONE, c.commit());
    EXPECT_EQ(0, depth("Q.SEG"));
}

TEST_F(Segments, TwoGroupsPutAtOnceNeverInterleave)
{
    // Two processes put their logical messages segment by segment, strictly
    // alternating, so the physical order on the queue interleaves them.
    constexpr int kPieces = 12;
    // A child puts only after its "go", and the parent waits for "put" before it lets the other
    // go. This fixes the order as A0 B0 A1 B1 and so on, with both units of work open all the
    // while.
    Pipe turn[2], done[2];
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = spawn([&, k] {
            Client c;
            MQHOBJ out = c.open("Q.SEG", MQOO_OUTPUT);
            std::string line;
            // Runs to kPieces inclusive: 13 segments per process, of which number 12 is the last.
            for (int i = 0; i <= kPieces; ++i) {
                if (!turn[k].receive(line, 10000))
                    return 2;
                std::string data = std::string(1, static_cast<char>('A' + k)) + std::to_string(i);
                if (putSegment(c, out, data, i == kPieces) != MQRC_NONE)
                    return 1;
                done[k].send("put");
            }
            return c.commit() == MQRC_NONE ? 0 : 1;
        });
    }
    std::string line;
    for (int i = 0; i <= kPieces; ++i) {
        for (int k = 0; k < 2; ++k) {
            turn[k].send("go");
            ASSERT_TRUE(done[k].receive(line, 10000));
        }
    }
    // Both children must have ended, and so committed, before the queue is read.
    ASSERT_EQ(0, reap(kids[0]));
    ASSERT_EQ(0, reap(kids[1]));

    Client c;
    MQHOBJ in = c.open("Q.SEG", MQOO_INPUT_AS_Q_DEF | MQOO_BROWSE);
    // Reads until a get fails and keeps the first letter of each message, which names the process
    // that put it.
    auto order = [&](MQLONG first, MQLONG next) {
        std::string letters;
        for (auto g = c.get(in, first); g.rc == MQRC_NONE; g = c.get(in, next))
            letters += g.data[0];
        return letters;
    };
    // Browsing removes nothing, so the logical gets below still find every segment.
    std::string physical = order(MQGMO_BROWSE_FIRST, MQGMO_BROWSE_NEXT);
    std::string alternating;
    for (int i = 0; i <= kPieces; ++i)
        alternating += "AB";
    EXPECT_EQ(alternating, physical) << "the puts did interleave";

    // A comes first because its first segment was put first; all 13 of its segments are delivered
    // before any of B.
    std::string logical = order(MQGMO_SYNCPOINT | kLogicalGet, MQGMO_SYNCPOINT | kLogicalGet);
    EXPECT_EQ(std::string(kPieces + 1, 'A') + std::string(kPieces + 1, 'B'), logical);
    ASSERT_EQ(MQRC_NONE, c.commit());
}

TEST_F(Segments, AGetByMessageIdContinuesInThatMessage)
{
    // As the agent receives by message id: the first segment matched by id,
    // the following ones in logical order without an id.
    Client c;
    MQHOBJ out = c.open("Q.SEG", MQOO_OUTPUT);
    // Y is put first, so a get that ignored the id would return Y-text and not X-text.
    for (const char* id : {"Y", "X"}) {
        ASSERT_EQ(MQRC_NONE, putSegment(c, out, std::string(id) + "-text", false, id));
        ASSERT_EQ(MQRC_NONE, putSegment(c, out, std::string(id) + "-file", true, id));
    }
    ASSERT_EQ(MQRC_NONE, c.commit());

    MQHOBJ in = c.open("Q.SEG", MQOO_INPUT_AS_Q_DEF);
    MQMD want = md2();
    want.MsgId[0] = 'X';
    auto g = c.get(in, MQGMO_SYNCPOINT, 0, 1 << 20, &want, MQMO_MATCH_MSG_ID);
    ASSERT_EQ("X-text", g.data);
    // Y-text lies earlier on the queue, but the handle is inside X's message and must finish it
    // first.
    g = c.get(in, MQGMO_SYNCPOINT | kLogicalGet);
    EXPECT_EQ("X-file", g.data);
    // X is used up, so the next logical get starts the message that is left, from its text.
    g = c.get(in, MQGMO_SYNCPOINT | kLogicalGet);
    EXPECT_EQ("Y-text", g.data);
}

} // namespace
