// The credit transfer from the bank under test, answered in the receiving
// bank's place, when the server ends Inbounder's backend while it reads the
// automatic-reply setting: the business is recorded and acknowledged
// already, so the answer must still come -- at once when a new connection
// can be had (the data-access layer runs the read again), once the database
// takes connections again when it cannot.
//
// The backend is ended exactly at that read: a session of the test holds the
// reply table locked, the test waits until Inbounder's backend waits for the
// lock, ends it, and then lets the lock go.

#include <string>

#include "HandlerCreditFixture.h"
#include "HandlerCreditTexts.h"

namespace credit_test {
namespace {

using vorn::test::BackgroundProcess;
using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::waitFor;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, C = kCentreNo;
const std::string kRowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM CREDITINFO WHERE SNDEQ = '123'";

struct LostReadCase {
    std::string name;
    bool refuseNewConnections; // the database takes no connection for a while
};

void PrintTo(const LostReadCase& c, std::ostream* os) { *os << c.name; }

class LostReplyReadTest : public CreditCentreTest, public ::testing::WithParamInterface<LostReadCase> {
protected:
    void TearDown() override
    {
        Rows("ALTER DATABASE " + centre->db().name() + " CONNECTION LIMIT -1");
        if (holder.running())
            holder.stop();
        CreditCentreTest::TearDown();
    }

    // The other sessions of the database, as the end of a query.
    std::string Others() const
    {
        return " FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
    }

    BackgroundProcess holder;
};

TEST_P(LostReplyReadTest, TheAnswerStillReachesTheBank)
{
    const LostReadCase& c = GetParam();
    const std::string db = centre->db().name();
    ASSERT_TRUE(centre->db().hold(holder, "LOCK TABLE AUTOREPLY_SET IN ACCESS EXCLUSIVE MODE", 120));

    centre->put(vorn::test::CentreWork::kRecvQueue, CreditText("001", B1, B2));
    // Inbounder's backend waits for the reply table: the business is
    // recorded and acknowledged by then.
    const std::string waiting = Others() + " AND usename = 'qors' AND wait_event_type = 'Lock' AND query ILIKE '%AUTOREPLY_SET%'";
    ASSERT_TRUE(waitFor([&] { return Rows("SELECT COUNT(*)" + waiting) == "1"; }, 30)) << TraceLog();
    EXPECT_EQ("01||", Rows(kRowSql));

    if (c.refuseNewConnections)
        Rows("ALTER DATABASE " + db + " CONNECTION LIMIT 0");
    // Inbounder's backend gone before the holder lets go, or its read
    // would go through.
    Rows("SELECT pg_terminate_backend(pid, 10000)" + waiting);
    Rows("SELECT pg_terminate_backend(pid, 10000)" + Others() + " AND query LIKE '%pg_sleep(120)%'");

    if (c.refuseNewConnections) {
        // Inbounder has met the refused connection (it says so, or, without
        // the wait, it has gone past the read); the business is not answered
        // while the database takes no connection.
        ASSERT_TRUE(waitFor(
            [&] {
                const std::string log = TraceLog();
                return log.find("数据库连接中断,等待数据库恢复") != std::string::npos ||
                       log.find("查询自动回执表失败") != std::string::npos ||
                       (centre->depth(vorn::test::CentreWork::kRecvQueue) == 0 && !InbounderRuns());
            },
            30))
            << TraceLog();
        EXPECT_EQ("01||", Rows(kRowSql));
        Rows("ALTER DATABASE " + db + " CONNECTION LIMIT -1");
    }

    // The answer comes: the row answered, the acknowledgement and the
    // receiving bank's answer on the bank under test's queue, nothing on the
    // exception queue, nothing in the system log, Inbounder still running.
    EXPECT_TRUE(waitFor([&] { return Rows(kRowSql) != "01||"; }, 30)) << TraceLog();
    Feed({});
    EXPECT_EQ("00|0000|自动应答:业务处理成功", Rows(kRowSql));
    const QueueContents expected{
        {kQueue01, {ReceiptLine("009", C, "0001", "已收妥/已转发"), ReceiptLine("009", B2, "0000", "自动应答:业务处理成功")}}};
    EXPECT_EQ(expected, DrainAll());
    EXPECT_EQ("", Rows("SELECT PRONAME, LOGCODE, LOGNOTE FROM SYSLOG"));
    EXPECT_TRUE(InbounderRuns()) << inbounder.err();
}

INSTANTIATE_TEST_SUITE_P(Lost, LostReplyReadTest,
                         ::testing::Values(LostReadCase{.name = "NewConnectionAllowed", .refuseNewConnections = false},
                                           LostReadCase{.name = "NewConnectionsRefusedForAWhile",
                                                        .refuseNewConnections = true}),
                         [](const ::testing::TestParamInfo<LostReadCase>& info) { return info.param.name; });

} // namespace
} // namespace credit_test
