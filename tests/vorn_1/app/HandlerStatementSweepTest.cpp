// Every statement of a handling, for every handled type of the type table:
// the receiver held before each statement it sends for the message (the
// kill-point shim's "stmt:N", counted from the receive log's sync: the
// receive record, the handling, its end, the final commit last) and its
// session ended there while it goes on.
//
// A text goes to the exception queue only while nothing of its handling
// has left (a message put) and nothing of it stands committed: a loss then
// costs the unit it meets, nothing of the handling stands, the text goes
// whole to the exception queue and the receiver ends with 1 -- no bank is
// told a failure, no failure row is written. A statement that meets the
// loss between units of work is run again on a new connection and the
// handling goes on. Once the handling has committed, the receiver finishes
// what is owed as left work; once a reply is out that goes before anything
// of the handling is committed (the status query answers, then records its
// answer), the text is not parked either: the reply went once, and the
// receiver goes on. Whichever way, it ends as a run without a loss ends
// it, each message once in identity.
//
// Every handled type's refusal (or not-found answer) is swept too, from the
// statement that records the refused business on: a refusal leaves only
// once the row it reports is committed, so a loss before that commit parks
// the text whole with nothing sent, and from then on the row stands and
// the refusal goes out once. A loss after the refusal's put may leave the
// handling over without its system-log row, never without its row.
#include <csignal>
#include <string>
#include <vector>

#include "HandlerCrossTexts.h"
#include "HandlerDebitTexts.h"
#include "KillFixture.h"
#include "KillTexts.h"
#include "ServiceTexts.h"

namespace credit_test {
namespace {

struct StatementSweep {
    const char* name = "";
    std::string setupSql{};
    std::string text{};
    std::string rowSql{};     // the rows the handling writes ("": none of its own)
    std::string rows{};       // ... as a run without a loss leaves them
    std::string untouched{};  // ... as they read while nothing of the handling stands
    QueueContents queues{};
    int nStatements = 0;      // the statements the handling sends, its final commit last
    // The first statement before which something of the handling has left
    // or stands committed (its first commit's next, or the next after the
    // put of a reply that goes before anything is committed): held there or
    // later, the text is never parked.
    int nBegun = 0;
    int nFirst = 1;              // the first statement swept
    bool bEndsWithCommit = true; // the last statement swept is the final commit
    std::string syslog{};        // the system-log rows a run without a loss writes
    // The first statement after the refusal's put: held there or later, the
    // handling may be over without its system-log row (0: no such put).
    int nOver = 0;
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
    const int n = GetParam().nStatement;
    if (!t.setupSql.empty())
        Rows(t.setupSql);
    const std::string stopAt = "stmt:" + std::to_string(n);
    ASSERT_NO_FATAL_FAILURE(HoldAt(stopAt.c_str(), {t.text, ""}));
    // The sweep's last statement is the handling's final commit, not one of
    // the receiver's at rest.
    if (n == t.nStatements && t.bEndsWithCommit) {
        EXPECT_NE(std::string::npos, inbounder.err().find("killpoint: before [COMMIT]")) << inbounder.err();
    }
    ASSERT_NO_FATAL_FAILURE(EndSession("Inbounder_1"));
    ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
    Feed({});

    const QueueContents got = DistinctByQueue();
    const std::string rows = t.rowSql.empty() ? "" : Rows(t.rowSql);
    // Before the handling has begun to leave, the loss may have cost the
    // unit it met (nothing of the handling stands, nothing went out) or
    // have been ridden out between units; from then on it is never parked.
    const bool bParked = n < t.nBegun && got.empty() && rows == t.untouched;
    if (bParked) {
        EXPECT_EQ(1, InbounderExit()) << TraceLog();
        const vorn::test::MqMessage parked = centre->get(kExptQueue);
        EXPECT_TRUE(parked.got);
        EXPECT_EQ(t.text, parked.text);
        EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM MSG_OUTBOX"));
        EXPECT_EQ("", Rows("SELECT LOGCODE, LOGNOTE FROM SYSLOG"));
    } else {
        EXPECT_TRUE(InbounderRuns()) << TraceLog();
        EXPECT_EQ(t.rows, rows);
        EXPECT_EQ(t.queues, got);
        // Over after the refusal's put: its row stands and it went once;
        // its system-log row may be the loss's.
        if (t.nOver != 0 && n >= t.nOver && Rows("SELECT COUNT(*) FROM SYSLOG") == "0")
            ExpectNothingLeft();
        else
            ExpectNothingLeft(t.syslog);
    }
    EXPECT_EQ(std::string::npos, TraceLog().find("捕捉到未知异常")) << TraceLog();
}

// What the status query below asks about: the bank under test's credit
// 456 of 20240101 to the second bank, answered.
const std::string kQueriedCredit =
    "INSERT INTO CREDITINFO (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE, ERRCODE, ERRDESC) VALUES "
    "('20240101', '20240101', '" + B1 + "', '456', '" + B2 + "', '00', '8001', '原因说明');";

const StatementSweep kSweeps[] = {
    // The credit transfer answered in the receiving bank's place, and
    // forwarded to the bank under test.
    StatementSweep{.name = "Credit001Answered", .text = CreditText("001", B1, B2), .rowSql = kCreditRow,
                   .rows = kAnsweredAt1, .queues = {{kQueue01, {kReceived, kAnswered}}},
                   .nStatements = 37, .nBegun = 25},
    StatementSweep{.name = "Credit001Forwarded", .text = CreditText("001", B2, B1), .rowSql = kCreditRow,
                   .rows = "01|||", .queues = {{kQueue01, {ForwardLine("001", B2, B1)}}, {kQueue02, {kReceived}}},
                   .nStatements = 22, .nBegun = 21},
    StatementSweep{.name = "Debit002", .text = DebitText("002", B1, B2), .rowSql = kDebitRow, .rows = kAnsweredAt1,
                   .queues = {{kQueue01, {k009Received, "009|" + B2 + "|0000|" + kAutoOk}}},
                   .nStatements = 37, .nBegun = 25},
    StatementSweep{.name = "Return003", .setupSql = kReturnedCredit, .text = CreditText("003", B1, B2),
                   .rowSql = kReturnRow, .rows = kAnsweredAt1,
                   .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}},
                   .nStatements = 42, .nBegun = 28},
    StatementSweep{.name = "Cheque004", .text = DebitText("004", B1, B2), .rowSql = kChequeRow,
                   .rows = "00|0000|" + kAutoOk, .queues = {{kQueue01, {k009Received, "009|" + B2 + "|0000|" + kAutoOk}}},
                   .nStatements = 32, .nBegun = 21},
    // The second bank reverses its debit: forwarded, then the receipt.
    StatementSweep{.name = "Reversal006", .setupSql = ReversedDebit("DEBITINFO", "", ""),
                   .text = DebitText("006", B2, B1), .rowSql = ReversalRows("DEBITINFO", "CCANDET"),
                   .rows = "12\n00", .untouched = "01",
                   .queues = {{kQueue01, {"006|" + B2 + "||00000000000000000000000000000321"}},
                              {kQueue02, {"009|" + C + "|0005|冲正成功"}}},
                   .nStatements = 31, .nBegun = 20},
    StatementSweep{.name = "Remit007", .text = CreditText("007", B1, B2), .rowSql = kRemitRow, .rows = kAnsweredAt1,
                   .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}},
                   .nStatements = 37, .nBegun = 25},
    // The second bank's receipt for a credit the bank under test sent it:
    // settled, then passed on.
    StatementSweep{.name = "Receipt009", .setupSql = kCreditSent, .text = DebitText("009", B2, B1, {{"02B", "001"}}),
                   .rowSql = kSettledCreditRow, .rows = "00|789|0000|处理成功|1", .untouched = "01||||",
                   .queues = {{kQueue01, {"009|" + B2 + "|0000|处理成功"}}},
                   .nStatements = 21, .nBegun = 20},
    // With their transaction natures, written before the business row in
    // its unit of work.
    StatementSweep{.name = "Credit011", .text = CreditText("011", B1, B2, {{"72C", kTwoNatures}}),
                   .rowSql = kFtRowAndNatures,
                   .rows = "011|00|0000|" + kAutoOk + "|1\nN|A00001|||1\nN|B00002|||2",
                   .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}},
                   .nStatements = 39, .nBegun = 21},
    StatementSweep{.name = "Return013", .setupSql = kReturnedFtCredit, .text = CreditText("013", B1, B2),
                   .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM FTCREDITBACKINFO", .rows = "00|0000|" + kAutoOk,
                   .queues = {{kQueue01, {k099Received, ReceiptLine("099", B2, "0000", kAutoOk)}}},
                   .nStatements = 42, .nBegun = 28},
    StatementSweep{.name = "Reversal016", .setupSql = ReversedDebit("FTDEBITINFO", ", TRANSCODE", ", '012'"),
                   .text = DebitText("016", B2, B1), .rowSql = ReversalRows("FTDEBITINFO", "FTCCANDET"),
                   .rows = "12\n00", .untouched = "01",
                   .queues = {{kQueue01, {"016|" + B2 + "||00000000000000000000000000000321"}},
                              {kQueue02, {"099|" + C + "|0005|冲正成功"}}},
                   .nStatements = 33, .nBegun = 23},
    StatementSweep{.name = "Credit017", .text = CreditText("017", B2, B1, {{"72C", kTwoNatures}}),
                   .rowSql = kFtRowAndNatures, .rows = "017|01|||0\nN|A00001|||1\nN|B00002|||2",
                   .queues = {{kQueue01, {ForwardLine("017", B2, B1)}}, {kQueue02, {k099Received}}},
                   .nStatements = 30, .nBegun = 22},
    // With its cross-border particulars, written after the business row.
    StatementSweep{.name = "Cross031", .text = CrossText("031", B1, B2), .rowSql = kFtRowAndParticulars,
                   .rows = "031|00|0000|" + kAutoOk + "|1\nK|031|||",
                   .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}},
                   .nStatements = 38, .nBegun = 20},
    StatementSweep{.name = "Cross037", .text = CrossText("037", B2, B1), .rowSql = kFtRow, .rows = "037|01|||0",
                   .queues = {{kQueue01, {ForwardLine("037", B2, B1)}}, {kQueue02, {k099Received}}},
                   .nStatements = 29, .nBegun = 21},
    // The free-trade-zone receipt for a cross-border credit the bank under
    // test sent: settled, then passed on.
    StatementSweep{.name = "Receipt099", .setupSql = kCrossSent, .text = CrossText("099", B2, B1, {{"02B", "031"}}),
                   .rowSql = kFtRow, .rows = "031|00|||1", .untouched = "031|01|||0",
                   .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", "处理成功")}}},
                   .nStatements = 22, .nBegun = 21},
    StatementSweep{.name = "AccountInquiry101", .text = ServiceText("101", B1, C, {{"RBN", B1}}),
                   .rowSql = "SELECT SNODENO, SNDEQ, BANKCODE, PROCSTATE FROM ACTINQINFO",
                   .rows = B1 + "|1|" + B1 + "|0", .queues = {{kQueue01, {"102|0|" + B1 + "|1|测试企业一"}}},
                   .nStatements = 26, .nBegun = 24},
    // The inquiry the centre answers in the queried bank's place.
    StatementSweep{.name = "Inquiry201", .text = ServiceText("201", B1, B2), .rowSql = kInquiryRows,
                   .rows = "A|" + C + "|" + B1 + "|1|自动应答:查询已受理\nI|" + B1 + "|1|" + B2 + "|0",
                   .queues = {{kQueue01, {"202|" + B2 + "|" + B1 + "|自动应答:查询已受理"}}},
                   .nStatements = 32, .nBegun = 22},
    StatementSweep{.name = "Reply202", .setupSql = kInquiryBooked, .text = ServiceText("202", B2, B1),
                   .rowSql = kInquiryRows, .rows = "A|" + B2 + "|" + B1 + "|1|已查复\nI|" + B1 + "|1|" + B2 + "|0",
                   .untouched = "I|" + B1 + "|1|" + B2 + "|1",
                   .queues = {{kQueue01, {"202|" + B2 + "|" + B1 + "|已查复"}}},
                   .nStatements = 19, .nBegun = 12},
    // The status query writes nothing of its own: it answers, then records
    // its answer.
    StatementSweep{.name = "StatusQuery207", .setupSql = kQueriedCredit,
                   .text = ServiceText("207", B1, C, {{"02B", "001"}, {"OBN", B1}}),
                   .queues = {{kQueue01, {"208|1|00|8001|原因说明"}}},
                   .nStatements = 13, .nBegun = 11},
    StatementSweep{.name = "FreeFormat209", .text = ServiceText("209", B1, B2), .rowSql = kFreeRow,
                   .rows = B1 + "|1|" + B2 + "|0", .queues = {{kQueue02, {"209|" + B1}}},
                   .nStatements = 19, .nBegun = 18},
    StatementSweep{.name = "Login501", .setupSql = "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B1 + "';",
                   .text = ServiceText("501", B1, C), .rowSql = kLoginRow, .rows = "00", .untouched = "01",
                   .queues = {{kQueue01, {"502|" + B1 + "|0000|20240101|1"}}},
                   .nStatements = 20, .nBegun = 19},
    StatementSweep{.name = "Logout503", .text = ServiceText("503", B1, C), .rowSql = kLoginRow, .rows = "01",
                   .untouched = "00", .queues = {{kQueue01, {"504|" + B1 + "|0000"}}},
                   .nStatements = 16, .nBegun = 15},
    StatementSweep{.name = "Receipt999", .setupSql = kNoticeSent, .text = ServiceText("999", B1, B2),
                   .rowSql = kFreeRow, .rows = B2 + "|1|" + B1 + "|1", .untouched = B2 + "|1|" + B1 + "|0",
                   .queues = {{kQueue02, {"999|209|" + B2 + "|0000|"}}},
                   .nStatements = 15, .nBegun = 14},
    // The refusals, each of the bank under test's business unless it answers
    // another bank: the refused row is recorded and committed, then the
    // refusal is put.
    StatementSweep{.name = "Refused001", .text = CreditText("001", B1, kUnknownBank), .rowSql = kCreditRow,
                   .rows = "10|1008|被拒绝-找不到接收行的信息|",
                   .queues = {{kQueue01, {ReceiptLine("009", C, "1099", "找不到接收行的信息")}}},
                   .nStatements = 22, .nBegun = 15, .nFirst = 13,
                   .syslog = "1099|[" + B1 + "][123]找不到接收行的信息", .nOver = 19},
    StatementSweep{.name = "Refused002", .text = DebitText("002", B1, kUnknownBank), .rowSql = kDebitRow,
                   .rows = "10|1008|被拒绝-找不到接收行的信息|",
                   .queues = {{kQueue01, {"009|" + C + "|1099|找不到接收行的信息"}}},
                   .nStatements = 22, .nBegun = 15, .nFirst = 13,
                   .syslog = "1099|[" + B1 + "][123]找不到接收行的信息", .nOver = 19},
    // No credit to return.
    StatementSweep{.name = "Refused003", .text = CreditText("003", B1, B2), .rowSql = kReturnRow,
                   .rows = "10|1008|被拒绝--找不到匹配的贷记记录|",
                   .queues = {{kQueue01, {ReceiptLine("009", C, "1008", "被拒绝--找不到匹配的贷记记录")}}},
                   .nStatements = 24, .nBegun = 18, .nFirst = 16, .nOver = 23},
    StatementSweep{.name = "Refused004", .text = DebitText("004", B1, kUnknownBank), .rowSql = kChequeRow,
                   .rows = "10|1008|找不到接收行的信息",
                   .queues = {{kQueue01, {"009|" + C + "|1008|找不到接收行的信息"}}},
                   .nStatements = 20, .nBegun = 13, .nFirst = 11,
                   .syslog = "1099|[" + B1 + "][123]找不到接收行的信息", .nOver = 17},
    // No debit to reverse.
    StatementSweep{.name = "Refused006", .text = DebitText("006", B2, B1),
                   .rowSql = ReversalRows("DEBITINFO", "CCANDET"), .rows = "10",
                   .queues = {{kQueue02, {"009|" + C + "|1099|数据库失败--找不到匹配的借记记录"}}},
                   .nStatements = 20, .nBegun = 12, .nFirst = 10, .bEndsWithCommit = false, .nOver = 17},
    StatementSweep{.name = "Refused007", .text = CreditText("007", B1, B2, {{"CEF", "01"}}), .rowSql = kRemitRow,
                   .rows = "10|1008|被拒绝-贷记转汇业务的业务种类错误|",
                   .queues = {{kQueue01, {ReceiptLine("009", C, "1099", "贷记转汇业务的业务种类错误")}}},
                   .nStatements = 20, .nBegun = 16, .nFirst = 11,
                   .syslog = "1099|[" + B1 + "][123]贷记转汇业务的业务种类错误", .nOver = 16},
    // A receipt for no business: the refusal reports a read, and leaves
    // with the commit of the unit that holds it.
    StatementSweep{.name = "Refused009", .text = DebitText("009", B2, B1, {{"02B", "001"}}),
                   .rowSql = kSettledCreditRow,
                   .queues = {{kQueue02, {"009|" + C + "|1099|找不到对应的原交易记录"}}},
                   .nStatements = 17, .nBegun = 15, .nFirst = 10,
                   .syslog = "1099|[" + B2 + "][789]找不到对应的原交易记录", .nOver = 15},
    StatementSweep{.name = "Refused011", .text = CreditText("011", B1, B2, {{"CUN", "USD"}}),
                   .rowSql = kFtRowAndNatures, .rows = "011|10|1008|被拒绝-货币符号非法|0",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .nStatements = 19, .nBegun = 15, .nFirst = 10,
                   .syslog = "1016|[" + B1 + "][123]货币符号非法", .nOver = 15},
    StatementSweep{.name = "Refused012", .text = DebitText("012", B1, kUnknownBank),
                   .rowSql = "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTDEBITINFO",
                   .rows = "012|10|1008|被拒绝-无法找到匹配的查询流水|",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1099", "无法找到匹配的查询流水")}}},
                   .nStatements = 20, .nBegun = 13, .nFirst = 11,
                   .syslog = "1099|[" + B1 + "][123]无法找到匹配的查询流水", .nOver = 17},
    StatementSweep{.name = "Refused013", .text = CreditText("013", B1, B2),
                   .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM FTCREDITBACKINFO",
                   .rows = "10|1008|被拒绝--找不到匹配的贷记记录",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1008", "被拒绝--找不到匹配的贷记记录")}}},
                   .nStatements = 24, .nBegun = 18, .nFirst = 16, .nOver = 23},
    StatementSweep{.name = "Refused016", .text = DebitText("016", B2, B1),
                   .rowSql = ReversalRows("FTDEBITINFO", "FTCCANDET"), .rows = "10",
                   .queues = {{kQueue02, {"099|" + C + "|1099|数据库失败--找不到匹配的借记记录"}}},
                   .nStatements = 23, .nBegun = 16, .nFirst = 14, .bEndsWithCommit = false, .nOver = 20},
    StatementSweep{.name = "Refused017", .text = CreditText("017", B1, B2, {{"CEF", "01"}}),
                   .rowSql = kFtRowAndNatures, .rows = "017|10|1008|被拒绝-自贸区贷记转汇业务的业务种类错误|0",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1099", "自贸区贷记转汇业务的业务种类错误")}}},
                   .nStatements = 19, .nBegun = 15, .nFirst = 10,
                   .syslog = "1099|[" + B1 + "][123]自贸区贷记转汇业务的业务种类错误", .nOver = 15},
    // With their cross-border particulars, committed with the refused row.
    StatementSweep{.name = "Refused031", .text = CrossText("031", B1, B2, {{"CUN", "USD"}}),
                   .rowSql = kFtRowAndParticulars, .rows = "031|10|1008|被拒绝-货币符号非法|0\nK|031|||",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .nStatements = 20, .nBegun = 16, .nFirst = 10,
                   .syslog = "1016|[" + B1 + "][123]货币符号非法", .nOver = 16},
    StatementSweep{.name = "Refused033", .text = CrossText("033", B1, B2),
                   .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM FTCREDITBACKINFO",
                   .rows = "10|1008|被拒绝--找不到匹配的贷记记录",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1008", "被拒绝--找不到匹配的贷记记录")}}},
                   .nStatements = 24, .nBegun = 18, .nFirst = 16, .nOver = 23},
    StatementSweep{.name = "Refused037", .text = CrossText("037", B1, B2, {{"CUN", "USD"}}),
                   .rowSql = kFtRowAndParticulars, .rows = "037|10|1008|被拒绝-货币符号非法|0\nK|037|||",
                   .queues = {{kQueue01, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                   .nStatements = 20, .nBegun = 16, .nFirst = 10,
                   .syslog = "1016|[" + B1 + "][123]货币符号非法", .nOver = 16},
    StatementSweep{.name = "Refused099", .text = CrossText("099", B2, B1, {{"02B", "031"}}), .rowSql = kFtRow,
                   .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "找不到对应的原交易记录")}}},
                   .nStatements = 17, .nBegun = 15, .nFirst = 10,
                   .syslog = "1099|[" + B2 + "][789]找不到对应的原交易记录", .nOver = 15},
    StatementSweep{.name = "Refused101", .text = ServiceText("101", B1, C, {{"RBN", kUnknownBank}}),
                   .rowSql = "SELECT SNODENO, SNDEQ, BANKCODE, PROCSTATE FROM ACTINQINFO",
                   .rows = B1 + "|1|              |2", .queues = {{kQueue01, {"102|2|||"}}},
                   .nStatements = 19, .nBegun = 15, .nFirst = 13, .nOver = 18},
    // The inquiry to an unknown bank: recorded with its answer in one
    // commit, then the answer is put.
    StatementSweep{.name = "Refused201", .text = ServiceText("201", B1, kUnknownBank), .rowSql = kInquiryRows,
                   .rows = "A|" + C + "|" + B1 + "|1|查找行号失败,无此记录\nI|" + B1 + "|1|" + kUnknownBank + "|0",
                   .queues = {{kQueue01, {"202|" + C + "|" + B1 + "|查找行号失败,无此记录"}}},
                   .nStatements = 20, .nBegun = 16, .nFirst = 11, .nOver = 19},
    // The status query of a credit not on record.
    StatementSweep{.name = "NotFound207", .text = ServiceText("207", B1, C, {{"02B", "001"}, {"OBN", B1}}),
                   .queues = {{kQueue01, {"208|3|99|0000|"}}}, .nStatements = 13, .nBegun = 11, .nFirst = 9,
                   .nOver = 11},
    StatementSweep{.name = "Refused209", .text = ServiceText("209", B1, kUnknownBank), .rowSql = kFreeRow,
                   .rows = B1 + "|1|" + kUnknownBank + "|1",
                   .queues = {{kQueue01, {"999|209|" + B1 + "|1099|接收行不存在"}}},
                   .nStatements = 16, .nBegun = 10, .nFirst = 8, .bEndsWithCommit = false, .nOver = 13},
    StatementSweep{.name = "Refused501", .text = ServiceText("501", B1, C, {{"LPW", "WRONGPW1"}}),
                   .rowSql = kLoginRow, .rows = "00", .untouched = "00",
                   .queues = {{kQueue01, {"502|" + B1 + "|1099|20240101|1"}}},
                   .nStatements = 15, .nBegun = 12, .nFirst = 7, .bEndsWithCommit = false, .nOver = 12}};

std::vector<StatementCase> EveryStatement()
{
    std::vector<StatementCase> cases;
    for (const StatementSweep& sweep : kSweeps)
        for (int n = sweep.nFirst; n <= sweep.nStatements; ++n)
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
    // The last statement is the handling's final commit.
    EXPECT_TRUE(vorn::test::waitFor(
        [&] {
            size_t nOut = 0;
            for (const char* queue : {kQueue01, kQueue02, kQueue03})
                nOut += static_cast<size_t>(centre->depth(queue));
            return nOut == nMessages && Rows("SELECT COUNT(*) FROM MSG_OUTBOX") == "0" &&
                   (t.rowSql.empty() || Rows(t.rowSql) == t.rows);
        },
        30))
        << TraceLog();
}

INSTANTIATE_TEST_SUITE_P(Sweep, StatementCountTest, ::testing::ValuesIn(kSweeps),
                         [](const ::testing::TestParamInfo<StatementSweep>& info) { return std::string(info.param.name); });

} // namespace
} // namespace credit_test
