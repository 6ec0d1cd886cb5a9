// Every statement of a handling: the receiver held before each statement it
// sends for the message (the kill-point shim's "stmt:N") and its session
// ended there while it goes on.
#include <csignal>
#include <string>
#include <vector>

#include "HandlerCrossTexts.h"
#include "KillFixture.h"
#include "KillTexts.h"

namespace credit_test {
namespace {

// Every statement of a handling: the receiver held before each statement it
// sends for the message (the shim's "stmt:N", from the receive record to
// the last outbox row's delete) and its session ended there while it goes
// on. Before the handling's first commit the loss costs its whole unit:
// nothing of it stands, its text goes whole to the exception queue and the
// receiver ends with 1 -- no bank is told a failure, no failure row is
// written. Between units of work the statement is run again on a new
// connection and the handling goes on. After a commit the receiver
// finishes what is owed as left work. Whichever way, it ends as a run
// without a loss ends it, each message once in identity.
struct StatementSweep {
    const char* name = "";
    std::string setupSql{};
    std::string text{};
    std::string rowSql{};     // the business rows; "" before the first commit
    std::string rows{};       // ... as a run without a loss leaves them
    QueueContents queues{};
    int nStatements = 0;      // the statements the handling sends, its final commit last
};

struct StatementCase {
    const StatementSweep* sweep;
    int nStatement;
};

void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.sweep->name << " at statement " << c.nStatement; }

class StatementKillTest : public KillFixture, public ::testing::WithParamInterface<StatementCase> {};

TEST_P(StatementKillTest, ALossAtAnyStatementIsNoFailure)
{
    const StatementSweep& t = *GetParam().sweep;
    if (!t.setupSql.empty())
        Rows(t.setupSql);
    const std::string stopAt = "stmt:" + std::to_string(GetParam().nStatement);
    ASSERT_NO_FATAL_FAILURE(HoldAt(stopAt.c_str(), {t.text, ""}));
    // The sweep's last statement is the handling's final commit, not one of
    // the receiver's at rest.
    if (GetParam().nStatement == t.nStatements) {
        EXPECT_NE(std::string::npos, inbounder.err().find("killpoint: before [COMMIT]")) << inbounder.err();
    }
    ASSERT_NO_FATAL_FAILURE(EndSession("Inbounder_1"));
    ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
    Feed({});

    const QueueContents got = DistinctByQueue();
    const std::string rows = Rows(t.rowSql);
    if (rows.empty()) {
        // Nothing of it was committed: not taken as handled.
        EXPECT_EQ(1, InbounderExit()) << TraceLog();
        EXPECT_EQ(QueueContents{}, got);
        const vorn::test::MqMessage parked = centre->get(kExptQueue);
        EXPECT_TRUE(parked.got);
        EXPECT_EQ(t.text, parked.text);
        EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM MSG_OUTBOX"));
        EXPECT_EQ("", Rows("SELECT LOGCODE, LOGNOTE FROM SYSLOG"));
    } else {
        EXPECT_TRUE(InbounderRuns()) << TraceLog();
        EXPECT_EQ(t.rows, rows);
        EXPECT_EQ(t.queues, got);
        ExpectNothingLeft();
    }
    EXPECT_EQ(std::string::npos, TraceLog().find("捕捉到未知异常")) << TraceLog();
}

const StatementSweep kSweeps[] = {
    StatementSweep{.name = "Return003", .setupSql = kReturnedCredit, .text = CreditText("003", B1, B2),
                   .rowSql = kReturnRow, .rows = kAnsweredAt1,
                   .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}},
                   .nStatements = 42},
    StatementSweep{.name = "Return013", .setupSql = kReturnedFtCredit, .text = CreditText("013", B1, B2),
                   .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM FTCREDITBACKINFO", .rows = "00|0000|" + kAutoOk,
                   .queues = {{kQueue01, {k099Received, ReceiptLine("099", B2, "0000", kAutoOk)}}},
                   .nStatements = 42},
    // With their transaction natures, written before the business row in
    // its unit of work.
    StatementSweep{.name = "Credit011", .text = CreditText("011", B1, B2, {{"72C", kTwoNatures}}),
                   .rowSql = kFtRowAndNatures,
                   .rows = "011|00|0000|" + kAutoOk + "|1\nN|A00001|||1\nN|B00002|||2",
                   .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}},
                   .nStatements = 39},
    StatementSweep{.name = "Credit017", .text = CreditText("017", B2, B1, {{"72C", kTwoNatures}}),
                   .rowSql = kFtRowAndNatures, .rows = "017|01|||0\nN|A00001|||1\nN|B00002|||2",
                   .queues = {{kQueue01, {ForwardLine("017", B2, B1)}}, {kQueue02, {k099Received}}},
                   .nStatements = 30},
    // With its cross-border particulars, written after the business row.
    StatementSweep{.name = "Cross031", .text = CrossText("031", B1, B2),
                   .rowSql = kFtRowAndParticulars,
                   .rows = "031|00|0000|" + kAutoOk + "|1\nK|031|||",
                   .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}},
                   .nStatements = 38}};

std::vector<StatementCase> EveryStatement()
{
    std::vector<StatementCase> cases;
    for (const StatementSweep& sweep : kSweeps)
        for (int n = 1; n <= sweep.nStatements; ++n)
            cases.push_back({&sweep, n});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SessionEnded, StatementKillTest, ::testing::ValuesIn(EveryStatement()),
                         [](const ::testing::TestParamInfo<StatementCase>& info) {
                             return std::string(info.param.sweep->name) + "AtStatement" +
                                    std::to_string(info.param.nStatement);
                         });

void PrintTo(const StatementSweep& t, std::ostream* os) { *os << t.name; }

class StatementCountTest : public KillFixture, public ::testing::WithParamInterface<StatementSweep> {};

// Held one past the sweep's last statement, the receiver is not held before
// the handling has ended as a run without a loss ends it: the sweep leaves
// no statement of the handling out.
TEST_P(StatementCountTest, NoStatementIsLeftOut)
{
    const StatementSweep& t = GetParam();
    if (!t.setupSql.empty())
        Rows(t.setupSql);
    inbounder.stop();
    vorn::test::Env env = centre->env();
    env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
    env["KILL_STOP_AT"] = "stmt:" + std::to_string(t.nStatements + 1);
    inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, env, centre->path(), false);
    centre->put(vorn::test::CentreWork::kRecvQueue, t.text);
    size_t nMessages = 0;
    for (const auto& [queue, lines] : t.queues)
        nMessages += lines.size();
    // The last statement is the commit of the outbox rows' delete.
    EXPECT_TRUE(vorn::test::waitFor(
        [&] {
            size_t nOut = 0;
            for (const char* queue : {kQueue01, kQueue02, kQueue03})
                nOut += static_cast<size_t>(centre->depth(queue));
            return nOut == nMessages && Rows("SELECT COUNT(*) FROM MSG_OUTBOX") == "0" && Rows(t.rowSql) == t.rows;
        },
        30))
        << TraceLog();
}

INSTANTIATE_TEST_SUITE_P(Sweep, StatementCountTest, ::testing::ValuesIn(kSweeps),
                         [](const ::testing::TestParamInfo<StatementSweep>& info) { return std::string(info.param.name); });

} // namespace
} // namespace credit_test
