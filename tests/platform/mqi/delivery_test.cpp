// Which message a get returns: priority then arrival, matching by message
// id, browsing, message ids, expiry, the report fields the agent reads, and
// the context of a put.
#include <cstring>
#include <memory>
#include <set>
#include <unistd.h>

#include "MqTestKit.h"

using namespace mqtest;

namespace {

// Puts messages on Q.D through one handle, takes or browses them back through a second handle of
// the same connection, and checks which message came and what its descriptor holds. SetUp must
// define the queues before the client connects and opens its handles, and the tests then share
// that client and those two handles. Q.R serves as the reply queue to which reports on expired
// messages are sent. Gets that pass no wait interval return at once, so an empty queue shows up as
// MQRC_NO_MSG_AVAILABLE.
class Delivery : public QmgrTest {
protected:
    void SetUp() override
    {
        QmgrTest::SetUp();
        define("Q.D");
        define("Q.R");
        client_ = std::make_unique<Client>();
        out_ = c().open("Q.D", MQOO_OUTPUT);
        // Opened for input and browse together because the tests mix removing gets and browses on
        // this handle; without MQOO_BROWSE a browse is refused with MQRC_NOT_OPEN_FOR_BROWSE.
        in_ = c().open("Q.D", MQOO_INPUT_AS_Q_DEF | MQOO_BROWSE);
    }
    // The id is copied without padding, so the rest of MsgId stays as md2() left it. An id may be
    // at most 24 bytes, the size of the field.
    MQMD withId(const std::string& id)
    {
        MQMD md = md2();
        std::memcpy(md.MsgId, id.data(), id.size());
        return md;
    }
    Client& c() { return *client_; }
    // Drops the reason code, so tests that expect a get to fail call get() directly.
    std::string next(MQLONG opts = MQGMO_NO_SYNCPOINT) { return c().get(in_, opts).data; }

    std::unique_ptr<Client> client_; // connected once the queue manager exists
    MQHOBJ out_ = MQHO_UNUSABLE_HOBJ, in_ = MQHO_UNUSABLE_HOBJ;
};

TEST_F(Delivery, PriorityFirstThenArrival)
{
    struct Put {
        const char* data;
        MQLONG priority;
    };
    for (Put p : {Put{"a", 1}, Put{"b", 5}, Put{"c", 1}, Put{"d", 5}, Put{"e", 0}, Put{"f", MQPRI_PRIORITY_AS_Q_DEF}}) {
        MQMD md = md2();
        md.Priority = p.priority;
        ASSERT_EQ(MQRC_NONE, c().put(out_, p.data, MQPMO_NO_SYNCPOINT, &md));
    }
    std::string order;
    // Any reason other than MQRC_NONE ends the loop, so a get that fails early shows up as a
    // string that is too short.
    for (auto g = c().get(in_, 0); g.rc == MQRC_NONE; g = c().get(in_, 0))
        order += g.data;
    // Priority 5 gives b and d, priority 1 gives a and c, priority 0 gives e, each pair in order
    // of arrival. f was put with the queue's default priority; coming after e, it shows that this
    // default is 0 here.
    EXPECT_EQ("bdacef", order);
}

TEST_F(Delivery, MatchByMessageIdIncludingSharedIds)
{
    // The message with K2 arrives between the two with K1, so the second get by K1 has to pass
    // over it.
    for (auto [id, data] : {std::make_pair("K1", "x1"), std::make_pair("K2", "y"), std::make_pair("K1", "x2")}) {
        MQMD md = withId(id);
        ASSERT_EQ(MQRC_NONE, c().put(out_, data, MQPMO_NO_SYNCPOINT, &md));
    }
    MQMD k1 = withId("K1"), k2 = withId("K2");
    EXPECT_EQ("x1", c().get(in_, 0, 0, 1 << 20, &k1, MQMO_MATCH_MSG_ID).data);
    EXPECT_EQ("x2", c().get(in_, 0, 0, 1 << 20, &k1, MQMO_MATCH_MSG_ID).data);
    // y is still on the queue at this point, so the empty answer comes from the match and not from
    // an empty queue.
    EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, c().get(in_, 0, 0, 1 << 20, &k1, MQMO_MATCH_MSG_ID).rc);
    auto g = c().get(in_, 0, 0, 1 << 20, &k2, MQMO_MATCH_MSG_ID);
    EXPECT_EQ("y", g.data);
    // Four bytes are compared so that the zeros after the two letters are checked too.
    EXPECT_EQ(0, std::memcmp(g.md.MsgId, "K2\0\0", 4)) << "a given id is kept";
}

TEST_F(Delivery, IdsAreAssignedWhenNoneIsGiven)
{
    std::set<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        // A new descriptor for every put: the put writes the id it assigned back into md, and a
        // second put with the same md would hand that id in as a given one.
        MQMD md = md2();
        ASSERT_EQ(MQRC_NONE, c().put(out_, "m", MQPMO_NO_SYNCPOINT, &md));
        ids.insert(std::string(reinterpret_cast<char*>(md.MsgId), 24));
    }
    EXPECT_EQ(3u, ids.size()) << "each put got its own id";
    EXPECT_EQ(0u, ids.count(std::string(24, '\0')));
    for (int i = 0; i < 3; ++i) {
        auto g = c().get(in_, 0);
        EXPECT_EQ(1u, ids.count(std::string(reinterpret_cast<char*>(g.md.MsgId), 24))) << "the id put is the id got";
    }
}

TEST_F(Delivery, BrowseFirstAndNextLeaveTheQueueAlone)
{
    for (const char* m : {"m1", "m2", "m3"})
        ASSERT_EQ(MQRC_NONE, c().put(out_, m, MQPMO_NO_SYNCPOINT));
    EXPECT_EQ("m1", next(MQGMO_BROWSE_FIRST));
    EXPECT_EQ("m2", next(MQGMO_BROWSE_NEXT));
    EXPECT_EQ("m3", next(MQGMO_BROWSE_NEXT));
    // Running off the end is not an error of the handle: the browse-first below starts again at
    // the front.
    EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, c().get(in_, MQGMO_BROWSE_NEXT).rc);
    EXPECT_EQ("m1", next(MQGMO_BROWSE_FIRST));
    EXPECT_EQ(3, depth("Q.D"));
    // A fresh handle's first browse-next starts at the front.
    MQHOBJ other = c().open("Q.D", MQOO_BROWSE);
    EXPECT_EQ("m1", c().get(other, MQGMO_BROWSE_NEXT).data);
}

TEST_F(Delivery, ExpiredMessagesAreNotDeliveredAndReportWhenAsked)
{
    // The report options alone, and as the agent sets them (exception and
    // expiration reports, both with full data).
    for (MQLONG report : {MQRO_EXPIRATION_WITH_FULL_DATA, MQRO_EXCEPTION_WITH_FULL_DATA + MQRO_EXPIRATION_WITH_FULL_DATA}) {
        SCOPED_TRACE("Report " + std::to_string(report));
        MQMD brief = md2();
        brief.Expiry = 3; // tenths of a second
        brief.Report = report;
        std::strcpy(brief.ReplyToQ, "Q.R");
        ASSERT_EQ(MQRC_NONE, c().put(out_, "short-lived", MQPMO_NO_SYNCPOINT, &brief));
        ASSERT_EQ(MQRC_NONE, c().put(out_, "lasting", MQPMO_NO_SYNCPOINT));

        // Seen before it expires, the message is known to have been on the queue, so its absence
        // later is due to the expiry.
        auto peek = c().get(in_, MQGMO_BROWSE_FIRST);
        EXPECT_EQ("short-lived", peek.data);
        EXPECT_GE(peek.md.Expiry, 1);
        EXPECT_LE(peek.md.Expiry, 3) << "the remaining lifetime";

        ::usleep(400 * 1000);
        // The pause of 400 ms outlasts the lifetime of 300 ms, so the get passes over the message
        // that is first in line and returns the one behind it.
        EXPECT_EQ("lasting", next());
        EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, c().get(in_, 0).rc);
        EXPECT_EQ(0, depth("Q.D"));

        MQHOBJ reports = c().open("Q.R", MQOO_INPUT_AS_Q_DEF);
        auto r = c().get(reports, 0);
        ASSERT_EQ(MQRC_NONE, r.rc);
        EXPECT_EQ(MQMT_REPORT, r.md.MsgType);
        EXPECT_EQ(MQFB_EXPIRATION, r.md.Feedback);
        // The put filled brief.MsgId with the assigned id, which is what the report has to carry
        // as its correlation id.
        EXPECT_EQ(0, std::memcmp(r.md.CorrelId, brief.MsgId, 24)) << "correlated with the expired message";
        EXPECT_EQ("short-lived", r.data);
        // This also leaves Q.R empty, so that the next round of the loop reads its own report.
        EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, c().get(reports, 0).rc) << "one report per expired message";
        ASSERT_EQ(MQRC_NONE, c().close(reports));
    }
}

TEST_F(Delivery, DescriptorFieldsTravelAsPut)
{
    // What the agent reads back: type, feedback, format, flags, persistence.
    struct Case {
        MQLONG type;
        MQLONG feedback;
        MQLONG persistence;
    };
    for (Case k : {Case{MQMT_DATAGRAM, MQFB_NONE, MQPER_PERSISTENT}, Case{MQMT_REPORT, MQFB_COA, MQPER_PERSISTENT},
                   Case{MQMT_REPORT, MQFB_EXPIRATION, MQPER_NOT_PERSISTENT},
                   Case{MQMT_REPORT, MQFB_APPL_FIRST + 7, MQPER_PERSISTENT}}) {
        MQMD md = md2();
        md.MsgType = k.type;
        md.Feedback = k.feedback;
        md.Persistence = k.persistence;
        std::memcpy(md.Format, MQFMT_STRING, MQ_FORMAT_LENGTH);
        ASSERT_EQ(MQRC_NONE, c().put(out_, "r", MQPMO_NO_SYNCPOINT, &md));
        auto g = c().get(in_, 0);
        ASSERT_EQ(MQRC_NONE, g.rc);
        EXPECT_EQ(k.type, g.md.MsgType);
        EXPECT_EQ(k.feedback, g.md.Feedback);
        EXPECT_EQ(k.persistence, g.md.Persistence);
        EXPECT_EQ(0, std::memcmp(g.md.Format, "MQSTR   ", 8));
        EXPECT_EQ(MQMF_NONE, g.md.MsgFlags);
    }
}

// A put without context leaves the context fields blank (the accounting
// token zero, the application type "no context"), in the message and in the
// caller's descriptor, whatever the caller had in them; the default context
// names the user, the program and the time of the put.
TEST_F(Delivery, NoContextClearsWhatTheCallerSet)
{
    // Every context field checked below gets a value first, so finding it blank proves that the
    // put cleared it.
    MQMD md = md2();
    std::memcpy(md.UserIdentifier, "someone", 7);
    md.AccountingToken[0] = 7;
    std::memcpy(md.ApplIdentityData, "ident", 5);
    md.PutApplType = MQAT_UNIX;
    std::memcpy(md.PutApplName, "caller", 6);
    std::memcpy(md.PutDate, "20240305", 8);
    std::memcpy(md.PutTime, "10111200", 8);
    std::memcpy(md.ApplOriginData, "orig", 4);
    ASSERT_EQ(MQRC_NONE, c().put(out_, "anonymous", MQPMO_NO_SYNCPOINT | MQPMO_NO_CONTEXT, &md));
    auto g = c().get(in_, 0);
    ASSERT_EQ(MQRC_NONE, g.rc);
    EXPECT_EQ("anonymous", g.data);
    // Blank means spaces over the full width of the field; a field of zero bytes does not pass.
    auto blank = [](const MQCHAR* f, size_t n) { return std::string(f, n) == std::string(n, ' '); };
    for (const MQMD* m : {&md, &g.md}) {
        EXPECT_TRUE(blank(m->UserIdentifier, MQ_USER_ID_LENGTH));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->AccountingToken), MQ_ACCOUNTING_TOKEN_LENGTH),
                  std::string(MQ_ACCOUNTING_TOKEN_LENGTH, '\0'));
        EXPECT_TRUE(blank(m->ApplIdentityData, MQ_APPL_IDENTITY_DATA_LENGTH));
        EXPECT_EQ(MQAT_NO_CONTEXT, m->PutApplType);
        EXPECT_TRUE(blank(m->PutApplName, MQ_PUT_APPL_NAME_LENGTH));
        EXPECT_TRUE(blank(m->PutDate, MQ_PUT_DATE_LENGTH));
        EXPECT_TRUE(blank(m->PutTime, MQ_PUT_TIME_LENGTH));
        EXPECT_TRUE(blank(m->ApplOriginData, MQ_APPL_ORIGIN_DATA_LENGTH));
    }

    // With no descriptor and no context option given, this put takes the default context.
    ASSERT_EQ(MQRC_NONE, c().put(out_, "named", MQPMO_NO_SYNCPOINT));
    g = c().get(in_, 0);
    ASSERT_EQ(MQRC_NONE, g.rc);
    EXPECT_EQ(MQAT_UNIX, g.md.PutApplType);
    // User, program and date depend on where and when the test runs, so the checks ask no more
    // than that they are filled in.
    EXPECT_FALSE(blank(g.md.UserIdentifier, MQ_USER_ID_LENGTH));
    EXPECT_FALSE(blank(g.md.PutApplName, MQ_PUT_APPL_NAME_LENGTH));
    EXPECT_FALSE(blank(g.md.PutDate, MQ_PUT_DATE_LENGTH));
}

} // namespace
