// A handling's COMMIT whose answer the receiver cannot read: its session
// ends once the server has carried the COMMIT out (the kill-point shim's
// "commit-made"), beside the same COMMIT lost before the server made it
// (held before it, the session ended there). The receiver learns from the
// database which it was. Made, it is a commit like any other: the handling
// is finished once, never parked, and the receiver goes on. Not made, the
// unit is lost: a handling that had committed nothing of itself and sent
// nothing is parked whole on the exception queue (the receiver ends with
// 1) and nothing of its business stands; one whose earlier commit stands
// is finished once as left work; one with a message out or a commit made
// but nothing to resume (a service answer sent before its record, a
// refusal) is over -- never parked, so nothing of it is done twice. A
// refusal is put only once the refused row it reports is committed.
#include <csignal>
#include <string>
#include <tuple>

#include "HandlerCrossTexts.h"
#include "HandlerDebitTexts.h"
#include "KillFixture.h"
#include "ServiceTexts.h"

namespace credit_test {
namespace {

// What the same commit lost before the server made it leaves.
enum class NotMade {
    kParked,    // nothing of the handling stands: parked whole, exit 1
    kFinished,  // an earlier commit stands: finished once as left work
    kOver,      // a message of it is out, nothing to resume: over, not parked
};

struct LostCommitCase {
    const char* name = "";
    const char* commit = "";   // TEXT:N: the first COMMIT after the Nth statement holding TEXT
    NotMade notMade = NotMade::kParked;
    std::string setupSql{};
    std::string text{};
    bool bFile = false;        // a 001 from the second bank whose body travels in a file
    std::string rowSql{};
    std::string rows{};        // as a run without a loss leaves them
    std::string parkedRows{};  // parked: the business as it stood before
    QueueContents queues{};    // each bank's messages in identity, in order
    std::string syslog{};      // as a run without a loss leaves it
    // Over: what of it is not made (a message's record, a log row) is
    // missing; the messages out are those of a run without a loss.
    std::string overSyslog{};
};

void PrintTo(const LostCommitCase& c, std::ostream* os) { *os << c.name; }

enum class Lost { kMade, kNotMade };

class LostCommitTest : public KillFixture, public ::testing::WithParamInterface<std::tuple<LostCommitCase, Lost>> {
protected:
    // The case's text, with its file when it has one.
    Transfer TextOf(const LostCommitCase& c)
    {
        if (!c.bFile)
            return {c.text, ""};
        KillCase k;
        k.sender = B2;
        k.receiver = B1;
        k.bFile = true;
        return TransferOf(k);
    }
};

TEST_P(LostCommitTest, TheDatabaseSaysWhetherTheCommitWasMade)
{
    const auto& [c, lost] = GetParam();
    if (!c.setupSql.empty())
        Rows(c.setupSql);
    const Transfer transfer = TextOf(c);
    if (lost == Lost::kMade) {
        StartAt(std::string("commit-made:") + c.commit, transfer);
        Feed({});
        EXPECT_NE(std::string::npos, inbounder.err().find("killpoint: COMMIT made, its answer lost")) << inbounder.err();
    } else {
        ASSERT_NO_FATAL_FAILURE(HoldAt((std::string("before-commit:") + c.commit).c_str(), transfer));
        ASSERT_NO_FATAL_FAILURE(EndSession("Inbounder_1"));
        ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
        Feed({});
    }

    if (lost == Lost::kNotMade && c.notMade == NotMade::kParked) {
        EXPECT_EQ(1, InbounderExit()) << TraceLog();
        const vorn::test::MqMessage parked = centre->get(kExptQueue);
        EXPECT_TRUE(parked.got);
        EXPECT_EQ(Identity(transfer.text), Identity(parked.text));
        EXPECT_EQ(transfer.body, parked.file);
        EXPECT_EQ(c.parkedRows, Rows(c.rowSql));
        EXPECT_EQ(QueueContents{}, DistinctByQueue());
        EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM MSG_OUTBOX"));
        EXPECT_EQ("", Rows("SELECT LOGCODE, LOGNOTE FROM SYSLOG"));
        return;
    }
    // Made, finished as left work or over: never parked, the receiver goes
    // on, every message once under its first identity (a repeat is the
    // first one's bytes), and a row answered only with its answer out.
    EXPECT_TRUE(InbounderRuns()) << TraceLog();
    EXPECT_EQ(c.rows, Rows(c.rowSql));
    EXPECT_EQ(c.queues, DistinctByQueue()) << TraceLog();
    const bool bOver = lost == Lost::kNotMade && c.notMade == NotMade::kOver;
    ExpectNothingLeft(bOver ? c.overSyslog : c.syslog);
    if (bOver) {
        EXPECT_NE(std::string::npos, TraceLog().find("报文处理中数据库连接中断,已发出或已提交的处理不再重做")) << TraceLog();
    }
    EXPECT_EQ(std::string::npos, TraceLog().find("捕捉到未知异常")) << TraceLog();
}

const std::string kAutoOk = "自动应答:业务处理成功";
const std::string k009Received = "009|" + C + "|0001|已收妥/已转发";
const std::string k099Received = "099|" + C + "|0001|已收妥/已转发";
const std::string kCreditRow = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ = '123'";
const std::string kAnsweredRow = "00|0000|" + kAutoOk + "|1";
const std::string kInquiryRows = "SELECT 'I', INQBNKNO, IBOOKNO, RBNKNO, ANSTAG FROM INQBOOK UNION ALL "
                                 "SELECT 'A', RBNKNO, BIBNKNO, BIBOOKNO, ANSCONT FROM ANSBOOK ORDER BY 1, 2";
const std::string kRefusedInquiryRows =
    "A|" + C + "|" + B1 + "|1|查找行号失败,无此记录\nI|" + B1 + "|1|" + kUnknownBank + "|0";
const std::string kRefusedInquiryReply = "202|" + C + "|" + B1 + "|查找行号失败,无此记录";
const std::string kSettledCredit = "INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE) VALUES "
                                   "('20240102', '" + B1 + "', '456', '" + B2 + "', '01');";
const std::string kLoginRow = "SELECT LOGINSTATUS FROM BNKINFO WHERE BNKNO = '" + B1 + "'";
const std::string kFreeRow = "SELECT SNDBNKNO, SEQNO, RBNKNO, RECVFLAG FROM FREEINFO";
const std::string kFtRefusedRow = "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC FROM FTCREDITREMITINFO";

const LostCommitCase kCases[] = {
    // The transfer answered in the receiving bank's place: the received
    // message's record (the reception), the business row with the
    // acknowledgement, and the answer.
    LostCommitCase{.name = "Credit001AnsweredItsRecord", .commit = "INSERT INTO MESSAGE_RECORD:1",
                   .text = CreditText("001", B1, B2), .rowSql = kCreditRow, .rows = kAnsweredRow,
                   .queues = {{kQueue01, {kReceived, kAnswered}}}},
    LostCommitCase{.name = "Credit001AnsweredItsRow", .commit = "INSERT INTO CREDITINFO:1",
                   .text = CreditText("001", B1, B2), .rowSql = kCreditRow, .rows = kAnsweredRow,
                   .queues = {{kQueue01, {kReceived, kAnswered}}}},
    LostCommitCase{.name = "Credit001AnsweredItsAnswer", .commit = "CREDITINFO SET:1", .notMade = NotMade::kFinished,
                   .text = CreditText("001", B1, B2), .rowSql = kCreditRow, .rows = kAnsweredRow,
                   .queues = {{kQueue01, {kReceived, kAnswered}}}},
    // Forwarded to the bank under test: the row with the acknowledgement and
    // the forward; the same with the body in a file, which leaves after
    // that commit.
    LostCommitCase{.name = "Credit001ForwardedItsRow", .commit = "INSERT INTO CREDITINFO:1",
                   .text = CreditText("001", B2, B1), .rowSql = kCreditRow, .rows = "01|||",
                   .queues = {{kQueue01, {ForwardLine("001", B2, B1)}}, {kQueue02, {kReceived}}}},
    LostCommitCase{.name = "Credit001WithAFileItsRow", .commit = "INSERT INTO CREDITINFO:1", .bFile = true,
                   .rowSql = kCreditRow, .rows = "01|||",
                   .queues = {{kQueue01, {"001|||"}}, {kQueue02, {kReceived}}}},
    // Refused (its receiving bank unknown): the refused row, then the
    // refusal sent before its record and its system-log row.
    LostCommitCase{.name = "Credit001RefusedItsRow", .commit = "INSERT INTO CREDITINFO:1",
                   .text = CreditText("001", B1, kUnknownBank),
                   .rowSql = "SELECT PROCSTATE FROM CREDITINFO WHERE SNDEQ = '123'", .rows = "10",
                   .queues = {{kQueue01, {ReceiptLine("009", C, "1099", "找不到接收行的信息")}}},
                   .syslog = "1099|[" + B1 + "][123]找不到接收行的信息"},
    LostCommitCase{.name = "Credit001RefusedTheRefusalsRecord", .commit = "INSERT INTO MESSAGE_RECORD:2",
                   .notMade = NotMade::kOver, .text = CreditText("001", B1, kUnknownBank),
                   .rowSql = "SELECT PROCSTATE FROM CREDITINFO WHERE SNDEQ = '123'", .rows = "10",
                   .queues = {{kQueue01, {ReceiptLine("009", C, "1099", "找不到接收行的信息")}}},
                   .syslog = "1099|[" + B1 + "][123]找不到接收行的信息"},
    // The credits that record their refused row in the unit of work the
    // refusal's own record or system-log row would commit: the row is
    // committed before the refusal is put, so a loss at that commit sends
    // nothing and parks the text whole, and a loss after the put leaves the
    // row standing (over, its later records the loss's).
    LostCommitCase{.name = "Credit011RefusedItsRow", .commit = "INSERT INTO FTCREDITREMITINFO:1",
                   .text = CreditText("011", B1, B2, {{"CUN", "USD"}}), .rowSql = kFtRefusedRow,
                   .rows = "011|10|1008|被拒绝-货币符号非法",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .syslog = "1016|[" + B1 + "][123]货币符号非法"},
    LostCommitCase{.name = "Credit011RefusedTheRefusalsRecord", .commit = "INSERT INTO MESSAGE_RECORD:2",
                   .notMade = NotMade::kOver, .text = CreditText("011", B1, B2, {{"CUN", "USD"}}),
                   .rowSql = kFtRefusedRow, .rows = "011|10|1008|被拒绝-货币符号非法",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .syslog = "1016|[" + B1 + "][123]货币符号非法"},
    LostCommitCase{.name = "Credit011RefusedItsLogRow", .commit = "INSERT INTO SYSLOG:1", .notMade = NotMade::kOver,
                   .text = CreditText("011", B1, B2, {{"CUN", "USD"}}), .rowSql = kFtRefusedRow,
                   .rows = "011|10|1008|被拒绝-货币符号非法",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .syslog = "1016|[" + B1 + "][123]货币符号非法"},
    // Another bank's: its refusal has no record of its own, and the system-log
    // row's is the next commit.
    LostCommitCase{.name = "Credit011OfAnotherBankRefusedItsLogRow", .commit = "INSERT INTO SYSLOG:1",
                   .notMade = NotMade::kOver, .text = CreditText("011", B2, B3, {{"CUN", "USD"}}),
                   .rowSql = kFtRefusedRow, .rows = "011|10|1008|被拒绝-货币符号非法",
                   .queues = {{kQueue02, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .syslog = "1016|[" + B2 + "][123]货币符号非法"},
    LostCommitCase{.name = "Remit007RefusedItsRow", .commit = "INSERT INTO CREDITREMITINFO:1",
                   .text = CreditText("007", B1, B2, {{"CEF", "01"}}),
                   .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM CREDITREMITINFO",
                   .rows = "10|1008|被拒绝-贷记转汇业务的业务种类错误",
                   .queues = {{kQueue01, {ReceiptLine("009", C, "1099", "贷记转汇业务的业务种类错误")}}},
                   .syslog = "1099|[" + B1 + "][123]贷记转汇业务的业务种类错误"},
    LostCommitCase{.name = "Credit017RefusedItsRow", .commit = "INSERT INTO FTCREDITREMITINFO:1",
                   .text = CreditText("017", B1, B2, {{"CEF", "01"}}), .rowSql = kFtRefusedRow,
                   .rows = "017|10|1008|被拒绝-自贸区贷记转汇业务的业务种类错误",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1099", "自贸区贷记转汇业务的业务种类错误")}}},
                   .syslog = "1099|[" + B1 + "][123]自贸区贷记转汇业务的业务种类错误"},
    // With its cross-border particulars: both rows in the commit.
    LostCommitCase{.name = "Cross031RefusedItsRows", .commit = "INSERT INTO KJTRANSTYPELST:1",
                   .text = CrossText("031", B1, B2, {{"CUN", "USD"}}),
                   .rowSql = kFtRefusedRow + " UNION ALL SELECT 'K', TRANSCODE, NULL, NULL FROM KJTRANSTYPELST",
                   .rows = "031|10|1008|被拒绝-货币符号非法\nK|031||",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .syslog = "1016|[" + B1 + "][123]货币符号非法"},
    LostCommitCase{.name = "Cross037RefusedItsRows", .commit = "INSERT INTO KJTRANSTYPELST:1",
                   .text = CrossText("037", B1, B2, {{"CUN", "USD"}}),
                   .rowSql = kFtRefusedRow + " UNION ALL SELECT 'K', TRANSCODE, NULL, NULL FROM KJTRANSTYPELST",
                   .rows = "037|10|1008|被拒绝-货币符号非法\nK|037||",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .syslog = "1016|[" + B1 + "][123]货币符号非法"},
    // The business receipt: the settlement with its pass-on.
    LostCommitCase{.name = "Receipt009ItsSettlement", .commit = "CREDITINFO SET:1", .setupSql = kSettledCredit,
                   .text = DebitText("009", B2, B1, {{"02B", "001"}}),
                   .rowSql = "SELECT PROCSTATE, REVEQ, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO",
                   .rows = "00|789|0000|处理成功|1", .parkedRows = "01||||",
                   .queues = {{kQueue01, {"009|" + B2 + "|0000|处理成功"}}}},
    // The inquiry answered in the queried bank's place: its book rows with
    // its reply, then the inquiry marked answered.
    LostCommitCase{.name = "Inquiry201ItsRows", .commit = "INSERT INTO INQBOOK:1", .text = ServiceText("201", B1, B2),
                   .rowSql = kInquiryRows,
                   .rows = "A|" + C + "|" + B1 + "|1|自动应答:查询已受理\nI|" + B1 + "|1|" + B2 + "|0",
                   .queues = {{kQueue01, {"202|" + B2 + "|" + B1 + "|自动应答:查询已受理"}}}},
    LostCommitCase{.name = "Inquiry201ItsAnswerMark", .commit = "INQBOOK SET:1", .notMade = NotMade::kFinished,
                   .text = ServiceText("201", B1, B2), .rowSql = kInquiryRows,
                   .rows = "A|" + C + "|" + B1 + "|1|自动应答:查询已受理\nI|" + B1 + "|1|" + B2 + "|0",
                   .queues = {{kQueue01, {"202|" + B2 + "|" + B1 + "|自动应答:查询已受理"}}}},
    // The inquiry to an unknown bank: the refused inquiry's row commits
    // with its reply's ANSBOOK row, then the reply is put and recorded.
    LostCommitCase{.name = "Inquiry201RefusedItsRows", .commit = "INSERT INTO ANSBOOK:1",
                   .text = ServiceText("201", B1, kUnknownBank), .rowSql = kInquiryRows,
                   .rows = kRefusedInquiryRows, .queues = {{kQueue01, {kRefusedInquiryReply}}}},
    LostCommitCase{.name = "Inquiry201RefusedTheRepliesRecord", .commit = "INSERT INTO MESSAGE_RECORD:2",
                   .notMade = NotMade::kOver, .text = ServiceText("201", B1, kUnknownBank), .rowSql = kInquiryRows,
                   .rows = kRefusedInquiryRows, .queues = {{kQueue01, {kRefusedInquiryReply}}}},
    // The status query: its reply is put before its record, the only
    // commit of the handling.
    LostCommitCase{.name = "StatusQuery207ItsRepliesRecord", .commit = "INSERT INTO MESSAGE_RECORD:2",
                   .notMade = NotMade::kOver,
                   .setupSql = "INSERT INTO CREDITINFO (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE, ERRCODE, "
                               "ERRDESC) VALUES ('20240101', '20240101', '" + B1 + "', '456', '" + B2 +
                               "', '00', '8001', '原因说明');",
                   .text = ServiceText("207", B1, C, {{"02B", "001"}, {"OBN", B1}}),
                   .rowSql = "SELECT COUNT(*) FROM MESSAGE_RECORD WHERE QORCODE = '207'", .rows = "1",
                   .queues = {{kQueue01, {"208|1|00|8001|原因说明"}}}},
    // The other types that commit their business before they send: the
    // business row's commit with their first message.
    LostCommitCase{.name = "Debit002ItsRow", .commit = "INSERT INTO DEBITINFO:1", .text = DebitText("002", B1, B2),
                   .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM DEBITINFO WHERE SNDEQ = '123'",
                   .rows = kAnsweredRow, .queues = {{kQueue01, {k009Received, "009|" + B2 + "|0000|" + kAutoOk}}}},
    LostCommitCase{.name = "Reversal006ItsRow", .commit = "INSERT INTO CCANDET:1",
                   .setupSql = "INSERT INTO DEBITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE, PAYERACC, "
                               "PAYERNAME, PAYEROPENBKCODE, RECVACC, RECVNAME, MONEY) VALUES ('20240102', '" + B2 +
                               "', '123', '" + B1 + "', '01', '6222000011112222', '张三', '" + B1 +
                               "', '6222000033334444', '李四', 123.45);",
                   .text = DebitText("006", B2, B1),
                   .rowSql = "SELECT PROCSTATE FROM DEBITINFO UNION ALL SELECT PSTATUS FROM CCANDET", .rows = "12\n00",
                   .parkedRows = "01",
                   .queues = {{kQueue01, {"006|" + B2 + "||00000000000000000000000000000321"}},
                              {kQueue02, {"009|" + C + "|0005|冲正成功"}}}},
    LostCommitCase{.name = "Credit011ItsRow", .commit = "INSERT INTO FTCREDITREMITINFO:1",
                   .text = CreditText("011", B1, B2),
                   .rowSql = "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITREMITINFO",
                   .rows = "011|00|0000|" + kAutoOk + "|1",
                   .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}}},
    LostCommitCase{.name = "Credit011ItsAcknowledgement", .commit = "FTCREDITREMITINFO SET:1",
                   .notMade = NotMade::kFinished, .text = CreditText("011", B1, B2),
                   .rowSql = "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITREMITINFO",
                   .rows = "011|00|0000|" + kAutoOk + "|1",
                   .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}}},
    LostCommitCase{.name = "AccountInquiry101ItsRow", .commit = "INSERT INTO ACTINQINFO:1",
                   .text = ServiceText("101", B1, C, {{"RBN", B1}}),
                   .rowSql = "SELECT SNODENO, SNDEQ, BANKCODE, PROCSTATE FROM ACTINQINFO", .rows = B1 + "|1|" + B1 + "|0",
                   .queues = {{kQueue01, {"102|0|" + B1 + "|1|测试企业一"}}}},
    LostCommitCase{.name = "Reply202ItsRow", .commit = "INSERT INTO ANSBOOK:1",
                   .setupSql = "INSERT INTO INQBOOK (TRANSCODE, INQDATE, INQBNKNO, IBOOKNO, RBNKNO, ANSTAG) "
                               "VALUES ('201', '20240102', '" + B1 + "', '1', '" + B2 + "', '1');",
                   .text = ServiceText("202", B2, B1), .rowSql = kInquiryRows,
                   .rows = "A|" + B2 + "|" + B1 + "|1|已查复\nI|" + B1 + "|1|" + B2 + "|0",
                   .parkedRows = "I|" + B1 + "|1|" + B2 + "|1",
                   .queues = {{kQueue01, {"202|" + B2 + "|" + B1 + "|已查复"}}}},
    LostCommitCase{.name = "FreeFormat209ItsRow", .commit = "INSERT INTO FREEINFO:1", .text = ServiceText("209", B1, B2),
                   .rowSql = kFreeRow, .rows = B1 + "|1|" + B2 + "|0", .queues = {{kQueue02, {"209|" + B1}}}},
    LostCommitCase{.name = "Login501ItsLogin", .commit = "BNKINFO SET:1",
                   .setupSql = "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B1 + "';",
                   .text = ServiceText("501", B1, C), .rowSql = kLoginRow, .rows = "00", .parkedRows = "01",
                   .queues = {{kQueue01, {"502|" + B1 + "|0000|20240101|1"}}}},
    LostCommitCase{.name = "Receipt999ItsSettlement", .commit = "FREEINFO SET:1",
                   .setupSql = "INSERT INTO FREEINFO (TRANSCODE, SNDDATE, SNDBNKNO, SEQNO, RBNKNO, INFOTYPE, "
                               "INFOCONT, RECVFLAG) VALUES ('209', '20240102', '" + B2 + "', '1', '" + B1 +
                               "', '1', '通知', '0');",
                   .text = ServiceText("999", B1, B2), .rowSql = kFreeRow, .rows = B2 + "|1|" + B1 + "|1",
                   .parkedRows = B2 + "|1|" + B1 + "|0", .queues = {{kQueue02, {"999|209|" + B2 + "|0000|"}}}},
};

INSTANTIATE_TEST_SUITE_P(LostCommit, LostCommitTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(Lost::kMade, Lost::kNotMade)),
                         [](const ::testing::TestParamInfo<std::tuple<LostCommitCase, Lost>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Lost::kMade ? "_Made" : "_NotMade");
                         });

// A made COMMIT whose outcome the database cannot tell (the commit mark's
// table renamed while the receiver waits to connect again) ends the
// receiver as a kill at that moment would, with the data-access layer's own
// status and nothing of the handling acted on; the receiver started again
// as Warden would finishes the handling once, as after a kill after the
// row's commit.
TEST_F(KillFixture, ACommitWhoseOutcomeTheDatabaseCannotTellEndsTheReceiverAsAKill)
{
    const std::string db = Rows("SELECT current_database()");
    inbounder.stop();
    vorn::test::Env env = centre->env();
    env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
    env["KILL_STOP_AT"] = "commit-made:INSERT INTO CREDITINFO:1";
    inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, env, centre->path(), false);
    ASSERT_TRUE(vorn::test::waitFor([&] { return Rows("SELECT COUNT(*)" + SessionsOf("Inbounder_1")) == "1"; }, 30));
    // Its session stands; a new one waits until the mark is unreadable.
    Rows("ALTER DATABASE " + db + " CONNECTION LIMIT 0");
    const std::string text = CreditText("001", B1, B2);
    centre->put(vorn::test::CentreWork::kRecvQueue, text);
    ASSERT_TRUE(vorn::test::waitFor(
        [&] { return inbounder.err().find("killpoint: COMMIT made, its answer lost") != std::string::npos; }, 60))
        << TraceLog();
    Rows("ALTER TABLE zub_commit_mark RENAME TO zub_commit_mark_away");
    Rows("ALTER DATABASE " + db + " CONNECTION LIMIT -1");
    ASSERT_TRUE(vorn::test::waitFor([&] { return !InbounderRuns(); }, 60)) << TraceLog();
    EXPECT_EQ(75, InbounderExit()) << TraceLog();
    EXPECT_NE(std::string::npos, inbounder.err().find("the database cannot tell whether it was made"))
        << inbounder.err();
    EXPECT_EQ("01|||", Rows(kCreditRow));
    EXPECT_EQ(QueueContents{}, DistinctByQueue());
    Rows("ALTER TABLE zub_commit_mark_away RENAME TO zub_commit_mark");

    inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, centre->env(), centre->path(), false);
    Feed({});
    EXPECT_TRUE(InbounderRuns()) << TraceLog();
    EXPECT_EQ(kAnsweredRow, Rows(kCreditRow));
    EXPECT_EQ((QueueContents{{kQueue01, {kReceived, kAnswered}}}), DistinctByQueue());
    EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM MSG_OUTBOX"));
    EXPECT_FALSE(centre->get(kExptQueue).got);
}

} // namespace
} // namespace credit_test
