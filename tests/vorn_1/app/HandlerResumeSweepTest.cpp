// The resume cut at every statement of its own. The first receiver is
// killed in a handling once the handling has committed; the next one is
// held before the Nth statement it sends from its start (the shim's
// "pstmt:N": its take-over, its puts again and their records, its resumer,
// the end of the handling and the delete of its rows) and cut there: its
// session ended while it goes on, or killed, and then the one after it --
// the resume of a resume -- held at its own Nth statement and its session
// ended there. The receiver whose session ended finishes the handling once
// connected again. Wherever the cuts fall, no receiver aborts or takes a
// failure road: what the resume had not made durable stays owed and the
// next run finishes it, each bank gets each message once under its first
// identity (a repeat is the first one's bytes), the business rows are as a
// run without a cut leaves them, and nothing is left.
#include <csignal>
#include <string>
#include <tuple>
#include <vector>

#include "HandlerDebitTexts.h"
#include "KillFixture.h"
#include "ServiceTexts.h"

namespace credit_test {
namespace {

const std::string kAutoOk = "自动应答:业务处理成功";
const std::string kCreditRow = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ = '123'";
const std::string kBookRows = "SELECT 'I', INQBNKNO, IBOOKNO, RBNKNO, ANSTAG FROM INQBOOK UNION ALL "
                              "SELECT 'A', RBNKNO, BIBNKNO, BIBOOKNO, ANSCONT FROM ANSBOOK ORDER BY 1, 2";

struct ResumeSweep {
    const char* name = "";
    std::string setupSql{};
    std::string text{};
    const char* firstStop = "";  // the first receiver is killed there
    std::string rowSql{};        // the business rows ...
    std::string rows{};          // ... as a run without a cut leaves them
    QueueContents queues{};      // each bank's messages in identity, in order
    int nStatements = 0;         // the resume's statements from the start, the commit of its rows' delete last
};

// How the resume is cut at its statement: its session ended there (it
// finishes the handling itself), or killed there and the next one's
// session ended at its own statement of that number.
enum class ResumeCut { kSessionEnded, kKilledThenSessionEnded };

struct ResumeCutCase {
    const ResumeSweep* sweep;
    int nStatement;
    ResumeCut cut;
};

void PrintTo(const ResumeCutCase& c, std::ostream* os)
{
    *os << c.sweep->name << " at statement " << c.nStatement
        << (c.cut == ResumeCut::kSessionEnded ? ", its session ended" : ", killed, then its session ended");
}

class ResumeSweepFixture : public KillFixture {
protected:
    // The first receiver killed in the handling, its session gone.
    void LeaveTheHandling(const ResumeSweep& s)
    {
        if (!s.setupSql.empty())
            Rows(s.setupSql);
        ASSERT_NO_FATAL_FAILURE(HoldAt(s.firstStop, {s.text, ""}));
        ASSERT_NO_FATAL_FAILURE(KillHeld());
    }

    // Kills the receiver held and waits until the server has let its
    // session go, so the next one takes its rows over at once.
    void KillHeld()
    {
        inbounder.stop(SIGKILL);
        ASSERT_TRUE(vorn::test::waitFor([&] { return Rows("SELECT COUNT(*)" + SessionsOf("Inbounder_1")) == "0"; }, 30));
    }

    void StartReceiver(const vorn::test::Env& env)
    {
        inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, env, centre->path(), false);
    }

    // Starts a receiver held before the Nth statement it sends from its
    // start; true once it is held there, false when it finished what was
    // left first (a resume with less left to do than N statements) -- it is
    // then replaced by one without the shim, which is never held later.
    bool ResumeHeldAt(int nStatement)
    {
        vorn::test::Env env = centre->env();
        env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
        env["KILL_STOP_AT"] = "pstmt:" + std::to_string(nStatement);
        StartReceiver(env);
        bool bHeld = false;
        EXPECT_TRUE(vorn::test::waitFor(
            [&] {
                bHeld = Stopped(inbounder.pid());
                return bHeld || Rows("SELECT COUNT(*) FROM MSG_OUTBOX") == "0";
            },
            60))
            << TraceLog();
        if (!bHeld) {
            inbounder.stop(SIGKILL);
            StartReceiver(centre->env());
        }
        return bHeld;
    }

    // Ends the held receiver's session and lets it go on.
    void EndSessionAndGoOn()
    {
        ASSERT_NO_FATAL_FAILURE(EndSession("Inbounder_1"));
        ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
    }

    // What a run without a cut leaves, each message once in identity, and
    // no trace of an exception nothing expected. With bOnce, no message was
    // put twice either: no receiver was killed, and one that lost its
    // session knows what it put.
    void ExpectFinishedOnce(const ResumeSweep& s, bool bOnce = false)
    {
        EXPECT_TRUE(vorn::test::waitFor([&] { return Rows("SELECT COUNT(*) FROM MSG_OUTBOX") == "0"; }, 30))
            << TraceLog();
        EXPECT_EQ(s.rows, Rows(s.rowSql));
        size_t nRepeats = 0;
        EXPECT_EQ(s.queues, DistinctByQueue(&nRepeats)) << TraceLog();
        if (bOnce) {
            EXPECT_EQ(0u, nRepeats) << TraceLog();
        }
        ExpectNothingLeft();
        EXPECT_EQ(std::string::npos, TraceLog().find("捕捉到未知异常")) << TraceLog();
    }
};

class ResumeSweepTest : public ResumeSweepFixture, public ::testing::WithParamInterface<ResumeCutCase> {};

TEST_P(ResumeSweepTest, TheHandlingStaysOwedAndIsFinishedOnce)
{
    const ResumeSweep& s = *GetParam().sweep;
    const int n = GetParam().nStatement;
    ASSERT_NO_FATAL_FAILURE(LeaveTheHandling(s));

    ASSERT_TRUE(ResumeHeldAt(n)) << TraceLog();
    if (GetParam().cut == ResumeCut::kKilledThenSessionEnded) {
        ASSERT_NO_FATAL_FAILURE(KillHeld());
        // The resume of that resume, cut at its own Nth statement (unless
        // it has fewer left to send).
        if (ResumeHeldAt(n)) {
            ASSERT_NO_FATAL_FAILURE(EndSessionAndGoOn());
        }
    } else {
        ASSERT_NO_FATAL_FAILURE(EndSessionAndGoOn());
    }
    ASSERT_NO_FATAL_FAILURE(Feed({}));
    EXPECT_TRUE(InbounderRuns()) << TraceLog() << inbounder.err();
    ExpectFinishedOnce(s, GetParam().cut == ResumeCut::kSessionEnded);
}

const std::string k009Received = "009|" + C + "|0001|已收妥/已转发";

// The 001 from the bank under test answered in the receiving bank's place
// (its acknowledgement left: put again, then the answer built), and from
// the second bank forwarded to it (the acknowledgement and the forward
// left: both put again, nothing built); the return 003 answered in place
// (its acknowledgement left; the answer's update and staging in one
// commit); the reversal 006 (its forward left: put again, then the receipt
// to the sender built); the business receipt 009 (its pass-on committed with
// the settlement: put again, nothing built); the inquiry 201 answered in the
// queried bank's place (its reply on record, read back and sent). The
// counts end with the commit of the rows' delete.
const ResumeSweep kSweeps[] = {
    ResumeSweep{.name = "Credit001Answered", .text = CreditText("001", B1, B2),
                .firstStop = "commit:INSERT INTO CREDITINFO:1", .rowSql = kCreditRow,
                .rows = "00|0000|" + kAutoOk + "|1", .queues = {{kQueue01, {kReceived, kAnswered}}},
                .nStatements = 31},
    ResumeSweep{.name = "Credit001Forwarded", .text = CreditText("001", B2, B1),
                .firstStop = "commit:INSERT INTO CREDITINFO:1", .rowSql = kCreditRow, .rows = "01|||",
                .queues = {{kQueue01, {ForwardLine("001", B2, B1)}}, {kQueue02, {kReceived}}}, .nStatements = 25},
    ResumeSweep{.name = "Return003", .setupSql = kReturnedCredit, .text = CreditText("003", B1, B2),
                .firstStop = "commit:INSERT INTO CREDITBACKINFO:1", .rowSql = kReturnRow,
                .rows = "00|0000|" + kAutoOk + "|1",
                .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}}, .nStatements = 33},
    ResumeSweep{.name = "Reversal006",
                .setupSql = "INSERT INTO DEBITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE, PAYERACC, PAYERNAME, "
                            "PAYEROPENBKCODE, RECVACC, RECVNAME, MONEY) VALUES ('20240102', '" + B2 + "', '123', '" +
                            B1 + "', '01', '6222000011112222', '张三', '" + B1 +
                            "', '6222000033334444', '李四', 123.45);",
                .text = DebitText("006", B2, B1), .firstStop = "commit:INSERT INTO CCANDET:1",
                .rowSql = "SELECT PROCSTATE FROM DEBITINFO UNION ALL SELECT PSTATUS FROM CCANDET", .rows = "12\n00",
                .queues = {{kQueue01, {"006|" + B2 + "||00000000000000000000000000000321"}},
                           {kQueue02, {"009|" + C + "|0005|冲正成功"}}},
                .nStatements = 29},
    ResumeSweep{.name = "Receipt009",
                .setupSql = "INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE) VALUES "
                            "('20240102', '" + B1 + "', '456', '" + B2 + "', '01');",
                .text = DebitText("009", B2, B1, {{"02B", "001"}}), .firstStop = "commit:CREDITINFO SET:1",
                .rowSql = "SELECT PROCSTATE, REVEQ, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO",
                .rows = "00|789|0000|处理成功|1", .queues = {{kQueue01, {"009|" + B2 + "|0000|处理成功"}}},
                .nStatements = 19},
    ResumeSweep{.name = "Inquiry201", .text = ServiceText("201", B1, B2), .firstStop = "commit:INSERT INTO ANSBOOK:1",
                .rowSql = kBookRows,
                .rows = "A|" + C + "|" + B1 + "|1|自动应答:查询已受理\nI|" + B1 + "|1|" + B2 + "|0",
                .queues = {{kQueue01, {"202|" + B2 + "|" + B1 + "|自动应答:查询已受理"}}}, .nStatements = 21},
};

std::vector<ResumeCutCase> EveryStatement()
{
    std::vector<ResumeCutCase> cases;
    for (const ResumeSweep& s : kSweeps)
        for (int n = 1; n <= s.nStatements; ++n)
            for (ResumeCut cut : {ResumeCut::kSessionEnded, ResumeCut::kKilledThenSessionEnded})
                cases.push_back({&s, n, cut});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sweep, ResumeSweepTest, ::testing::ValuesIn(EveryStatement()),
                         [](const ::testing::TestParamInfo<ResumeCutCase>& info) {
                             return std::string(info.param.sweep->name) + "AtStatement" +
                                    std::to_string(info.param.nStatement) +
                                    (info.param.cut == ResumeCut::kSessionEnded ? "_SessionEnded"
                                                                                : "_KilledThenSessionEnded");
                         });

// The sweep leaves no statement of the resume out: held before its last,
// the resume is before the commit of its rows' delete; started with its
// hold one past it, it has finished the handling as a run without a cut
// does before it is ever held. (Each from the handling the first receiver
// left: a resume of a resume killed before that commit has messages to put
// again that the first had not, each with its own commit.)
struct ResumeCount {
    const ResumeSweep* sweep;
    bool bOnePast;
};

void PrintTo(const ResumeCount& c, std::ostream* os) { *os << c.sweep->name << (c.bOnePast ? " one past" : ""); }

class ResumeCountTest : public ResumeSweepFixture, public ::testing::WithParamInterface<ResumeCount> {};

TEST_P(ResumeCountTest, NoStatementOfTheResumeIsLeftOut)
{
    const ResumeSweep& s = *GetParam().sweep;
    ASSERT_NO_FATAL_FAILURE(LeaveTheHandling(s));
    if (GetParam().bOnePast) {
        EXPECT_FALSE(ResumeHeldAt(s.nStatements + 1)) << TraceLog();
    } else {
        ASSERT_TRUE(ResumeHeldAt(s.nStatements)) << TraceLog();
        EXPECT_NE(std::string::npos, inbounder.err().find("killpoint: before [COMMIT]")) << inbounder.err();
        EXPECT_NE("0", Rows("SELECT COUNT(*) FROM MSG_OUTBOX"));
        ASSERT_NO_FATAL_FAILURE(KillHeld());
        StartReceiver(centre->env());
    }
    ExpectFinishedOnce(s);
}

std::vector<ResumeCount> EverySweepAndOnePast()
{
    std::vector<ResumeCount> cases;
    for (const ResumeSweep& s : kSweeps)
        for (const bool bOnePast : {false, true})
            cases.push_back({&s, bOnePast});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sweep, ResumeCountTest, ::testing::ValuesIn(EverySweepAndOnePast()),
                         [](const ::testing::TestParamInfo<ResumeCount>& info) {
                             return std::string(info.param.sweep->name) + (info.param.bOnePast ? "OnePast" : "");
                         });

} // namespace
} // namespace credit_test
