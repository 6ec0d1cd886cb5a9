// The resume itself cut off: the first receiver is killed at a moment of a
// handling, the next one, which takes the handling up, is cut off at a
// moment of its resume -- killed, or its database session ended -- and a
// third run (a new receiver, or the same one once connected again)
// finishes it. However often the handling is cut, its messages are built
// once: each bank gets each message under its first identity (message id
// and serial number), a repeat is the first one's bytes, the business row
// is answered once and netted once, nothing is left in the outbox and no
// failure is logged.
#include <csignal>
#include <string>
#include <tuple>
#include <vector>

#include "KillFixture.h"

namespace credit_test {
namespace {

const std::string kAutoOk = "自动应答:业务处理成功";
const std::string k099Received = "099|" + C + "|0001|已收妥/已转发";
const std::string kCreditRow = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ = '123'";
const std::string kFtRow = "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITREMITINFO";

struct ResumeCase {
    const char* name = "";
    std::string setupSql{};       // the business the message names, where it needs one
    std::string text{};
    const char* firstStop = "";   // the first receiver is killed there
    const char* resumeStop = "";  // ... and the resume cut off there (its own statements counted)
    std::string rowSql{};         // the business row as a run without a kill leaves it
    std::string rows{};
    QueueContents queues{};       // each bank's messages in identity, in order
    bool bNetted = false;         // a 001 answered: netted once in session 1
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class ResumeKillTest : public KillFixture, public ::testing::WithParamInterface<std::tuple<ResumeCase, Cut>> {
protected:
    // Starts a receiver that stops at `stopAt` of the left work it takes up
    // first; returns once it is stopped there.
    void HoldResumeAt(const char* stopAt)
    {
        vorn::test::Env env = centre->env();
        env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
        env["KILL_STOP_AT"] = stopAt;
        inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, env, centre->path(), false);
        ASSERT_TRUE(vorn::test::waitFor([&] { return Stopped(inbounder.pid()); }, 60)) << TraceLog();
    }
};

TEST_P(ResumeKillTest, TheHandlingsMessagesAreBuiltOnce)
{
    const auto& [c, cut] = GetParam();
    if (!c.setupSql.empty())
        Rows(c.setupSql);
    ASSERT_NO_FATAL_FAILURE(HoldAt(c.firstStop, {c.text, ""}));
    inbounder.stop(SIGKILL);
    ASSERT_TRUE(vorn::test::waitFor([&] { return Rows("SELECT COUNT(*)" + SessionsOf("Inbounder_1")) == "0"; }, 30));

    ASSERT_NO_FATAL_FAILURE(HoldResumeAt(c.resumeStop));
    if (cut == Cut::kKilled) {
        inbounder.stop(SIGKILL);
        inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, centre->env(), centre->path(), false);
    } else {
        ASSERT_NO_FATAL_FAILURE(EndSession("Inbounder_1"));
        ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
    }
    ASSERT_NO_FATAL_FAILURE(Feed({}));
    EXPECT_TRUE(InbounderRuns()) << TraceLog();
    EXPECT_TRUE(vorn::test::waitFor([&] { return Rows("SELECT COUNT(*) FROM MSG_OUTBOX") == "0"; }, 30))
        << TraceLog();

    EXPECT_EQ(c.rows, Rows(c.rowSql));
    const QueueContents got = DistinctByQueue();
    EXPECT_EQ(c.queues, got) << TraceLog();
    ExpectNothingLeft();
    if (c.bNetted) {
        Rows("CALL net_bank_transcode('20240102', 1, NULL, NULL)");
        EXPECT_EQ(B1 + "|001|0|0.00|1|123.45\n" + B2 + "|001|1|123.45|0|0.00",
                  Rows("SELECT BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY FROM BNETRESDET "
                       "WHERE NETWRKDATE = '20240102' AND NETNO = 1 ORDER BY BNKCODE, TRANSCODE"));
    }
}

// The first receiver's moments: the 001's rows committed with its
// acknowledgement (and, forwarded, its forward), none of them out; its
// answer committed, not out; the free-trade-zone credit's row committed
// with its answer or forward, not out.
constexpr const char* kAfterTheRowsCommit = "commit:INSERT INTO CREDITINFO:1";
constexpr const char* kAfterTheAnswersCommit = "commit:INSERT INTO MSG_OUTBOX:3";
constexpr const char* kAfterTheFtFirstCommit = "commit:INSERT INTO MSG_OUTBOX:2";
// The resume's own moments, its statements counted from its start: the
// put again of a left message (out, not recorded yet) and its commit, the
// answer's update, the stage of the message the resume still owes, and its
// commit about to be sent or made.
constexpr const char* kPutAgain = "sql:INSERT INTO MESSAGE_RECORD:1";
constexpr const char* kAfterThePutAgain = "commit:INSERT INTO MESSAGE_RECORD:1";
constexpr const char* kTheAnswersUpdate = "sql:CREDITINFO SET:2";
// A return's answer update (its first update holds the row as it stands,
// as a 001's does).
constexpr const char* kTheReturnsAnswerUpdate = "sql:CREDITBACKINFO SET:2";
constexpr const char* kTheStage = "sql:INSERT INTO MSG_OUTBOX:1";
constexpr const char* kBeforeTheStagesCommit = "before-commit:INSERT INTO MSG_OUTBOX:1";
constexpr const char* kAfterTheStagesCommit = "commit:INSERT INTO MSG_OUTBOX:1";

// A 001 from the bank under test, answered in the receiving bank's place.
ResumeCase Answered(const char* name, const char* firstStop, const char* resumeStop)
{
    return ResumeCase{.name = name, .text = CreditText("001", B1, B2), .firstStop = firstStop,
                      .resumeStop = resumeStop, .rowSql = kCreditRow, .rows = "00|0000|" + kAutoOk + "|1",
                      .queues = {{kQueue01, {kReceived, kAnswered}}}, .bNetted = true};
}
// A 001 from the second bank, forwarded to the bank under test.
ResumeCase Forwarded(const char* name, const char* resumeStop)
{
    return ResumeCase{.name = name, .text = CreditText("001", B2, B1), .firstStop = kAfterTheRowsCommit,
                      .resumeStop = resumeStop, .rowSql = kCreditRow, .rows = "01|||",
                      .queues = {{kQueue01, {ForwardLine("001", B2, B1)}}, {kQueue02, {kReceived}}}};
}
// The bank under test returns a credit it received, 003 or the
// free-trade-zone 013, answered in the receiving bank's place: its row
// committed with its acknowledgement, not out. The answer's update commits
// with the answer's staging.
ResumeCase Return(const char* name, const char* resumeStop)
{
    return ResumeCase{.name = name, .setupSql = kReturnedCredit, .text = CreditText("003", B1, B2),
                      .firstStop = "commit:INSERT INTO CREDITBACKINFO:1", .resumeStop = resumeStop, .rowSql = kReturnRow,
                      .rows = "00|0000|" + kAutoOk + "|1", .queues = {{kQueue01, {kReceived, kAnswered}}}};
}
ResumeCase FtReturn(const char* name, const char* resumeStop)
{
    return ResumeCase{.name = name, .setupSql = kReturnedFtCredit, .text = CreditText("013", B1, B2),
                      .firstStop = "commit:INSERT INTO FTCREDITBACKINFO:1", .resumeStop = resumeStop,
                      .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITBACKINFO",
                      .rows = "00|0000|" + kAutoOk + "|1",
                      .queues = {{kQueue01, {k099Received, ReceiptLine("099", B2, "0000", kAutoOk)}}}};
}

// The free-trade-zone credits answer or forward first, with the row's
// commit, and acknowledge after it: a 011 from the bank under test
// answered in place, a 017 forwarded to it.
ResumeCase FtAnswered(const char* name, const char* resumeStop)
{
    return ResumeCase{.name = name, .text = CreditText("011", B1, B2), .firstStop = kAfterTheFtFirstCommit,
                      .resumeStop = resumeStop, .rowSql = kFtRow, .rows = "011|00|0000|" + kAutoOk + "|1",
                      .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}}};
}
ResumeCase FtForwarded(const char* name, const char* resumeStop)
{
    return ResumeCase{.name = name, .text = CreditText("017", B2, B1),
                      .firstStop = "commit:INSERT INTO FTCREDITREMITINFO:1", .resumeStop = resumeStop,
                      .rowSql = kFtRow, .rows = "017|01|||0",
                      .queues = {{kQueue01, {ForwardLine("017", B2, B1)}}, {kQueue02, {k099Received}}}};
}

const ResumeCase kResumeKills[] = {
    // The acknowledgement left: put again, then the answer.
    Answered("AckLeftThenCutAtItsPutAgain", kAfterTheRowsCommit, kPutAgain),
    Answered("AckLeftThenCutAtTheAnswersUpdate", kAfterTheRowsCommit, kTheAnswersUpdate),
    Answered("AckLeftThenCutAtTheAnswersStage", kAfterTheRowsCommit, kTheStage),
    Answered("AckLeftThenCutBeforeTheAnswersCommit", kAfterTheRowsCommit, kBeforeTheStagesCommit),
    Answered("AckLeftThenCutAfterTheAnswersCommit", kAfterTheRowsCommit, kAfterTheStagesCommit),
    // The answer left: the resume only puts it again.
    Answered("AnswerLeftThenCutAtItsPutAgain", kAfterTheAnswersCommit, kPutAgain),
    Answered("AnswerLeftThenCutAfterItsPutAgain", kAfterTheAnswersCommit, kAfterThePutAgain),
    // The acknowledgement and the forward left: both put again, nothing
    // built; cut before the forward is recorded, or once both are out and
    // the handling is about to end.
    Forwarded("BothLeftThenCutAtTheForwardsPutAgain", kPutAgain),
    Forwarded("BothLeftThenCutAfterTheForwardsPutAgain", kAfterThePutAgain),
    // A return's acknowledgement left: put again, then the answer, its
    // update and its staging in one commit.
    Return("ReturnAckLeftThenCutAtItsPutAgain", kPutAgain),
    Return("ReturnAckLeftThenCutAtTheAnswersUpdate", kTheReturnsAnswerUpdate),
    Return("ReturnAckLeftThenCutAtTheAnswersStage", kTheStage),
    Return("ReturnAckLeftThenCutBeforeTheAnswersCommit", kBeforeTheStagesCommit),
    Return("ReturnAckLeftThenCutAfterTheAnswersCommit", kAfterTheStagesCommit),
    FtReturn("FtReturnAckLeftThenCutAtTheAnswersStage", kTheStage),
    // The answer or the forward left, the acknowledgement still owed.
    FtAnswered("FtAnswerLeftThenCutAtTheAcksStage", kTheStage),
    FtAnswered("FtAnswerLeftThenCutAfterTheAcksCommit", kAfterTheStagesCommit),
    FtForwarded("FtForwardLeftThenCutAtTheAcksStage", kTheStage),
    FtForwarded("FtForwardLeftThenCutAfterTheAcksCommit", kAfterTheStagesCommit),
};

INSTANTIATE_TEST_SUITE_P(Kill, ResumeKillTest,
                         ::testing::Combine(::testing::ValuesIn(kResumeKills),
                                            ::testing::Values(Cut::kKilled, Cut::kSessionEnded)),
                         [](const ::testing::TestParamInfo<std::tuple<ResumeCase, Cut>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Cut::kKilled ? "" : "_SessionEnded");
                         });

} // namespace
} // namespace credit_test
