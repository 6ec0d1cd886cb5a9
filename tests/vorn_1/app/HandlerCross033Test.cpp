// The cross-border credit return handler (033) end to end: the match
// against the 031 or 037 it returns (FTCREDITREMITINFO and the payer name of
// its KJTRANSTYPELST row), one standing return per credit, receipts 099, the
// forward to the bank under test, the answer in place, the header addresses
// and the returner on the unchecked road, and a failed read that is a
// database failure, not a refusal.

#include "HandlerCreditFixture.h"
#include "HandlerCrossTexts.h"

#include <sstream>

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
const std::string kRowSql =
    "SELECT concat(SNDEQ, '|', SNODENO, '|', RNODENO, '|', TRANSCODE, '|', PREQORCODE, '|', PROCSTATE, '|', "
    "ERRCODE, '|', ERRDESC, '|', DNETNO) FROM FTCREDITBACKINFO ORDER BY SNDEQ";
const std::string kReceived = ReceiptLine("099", C, "0001", "已收妥/已转发");
const std::string kAutoOk = "自动应答:业务处理成功";
const std::string kNoReply = "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '033';";
const std::string kChecksOff = "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';";

// An earlier return (sequence number 122) of the default credit, from B2 to
// B3, in `state`.
std::string EarlierReturn(const std::string& state)
{
    return "INSERT INTO FTCREDITBACKINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, PREQORCODE, OLDSNODENO, "
           "OLDWRKDATE, OLDSNDEQ, PROCSTATE, DNETNO) VALUES ('20240102', '" + B2 + "', '122', '" + B3 +
           "', '033', '031', '" + B3 + "', '20240101', '456', '" + state + "', 0);";
}

// A return from B2 of the credit B3 sent it, refused by the match: the row
// "10" with "1008" and the reason, the same in the receipt.
HandlerCase Refused(const std::string& name, const std::string& setupSql, const TagOverrides& over,
                    const std::string& reason)
{
    const std::string oldType = over.count("02B") ? over.at("02B") : "031";
    const std::string text = "被拒绝--" + reason;
    return HandlerCase{.name = "Refused" + name,
                       .setupSql = setupSql,
                       .texts = {CrossText("033", B2, B3, over)},
                       .rowSql = kRowSql,
                       .rows = "123|" + B2 + "|" + B3 + "|033|" + oldType + "|10|1008|" + text + "|0",
                       .queues = {{kQueue02, {ReceiptLine("099", C, "1008", text)}}}};
}

class Cross033Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Cross033Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road, Cross033Test,
    ::testing::Values(
        HandlerCase{.name = "ReturnOfACreditAnswered",
                    .setupSql = CrossCredit("031", B2, B1),
                    .texts = {CrossText("033", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "123|" + B1 + "|" + B2 + "|033|031|00|0000|" + kAutoOk + "|1",
                    .queues = {{kQueue01, {kReceived, ReceiptLine("099", B2, "0000", kAutoOk)}}},
                    .msgRecord = {"033|1|" + B1, "099|0|" + C, "099|0|" + B2}},
        // A failed answer update undoes only itself: the return stays
        // received and no answer is sent.
        HandlerCase{.name = "FailedAnswerUpdateSendsNoAnswer",
                    .setupSql = CrossCredit("031", B2, B1) + UpdatesFail("FTCREDITBACKINFO"),
                    .texts = {CrossText("033", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "123|" + B1 + "|" + B2 + "|033|031|01|||0",
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {"033|1|" + B1, "099|0|" + C}},
        HandlerCase{.name = "ReturnOfAReRemittanceAnswered",
                    .setupSql = CrossCredit("037", B3, B2),
                    .texts = {CrossText("033", B2, B3, {{"02B", "037"}})},
                    .rowSql = kRowSql,
                    .rows = "123|" + B2 + "|" + B3 + "|033|037|00|0000|" + kAutoOk + "|1",
                    .queues = {{kQueue02, {kReceived, ReceiptLine("099", B3, "0000", kAutoOk)}}}},
        HandlerCase{.name = "ReturnToBankUnderTestForwarded",
                    .setupSql = CrossCredit("031", B1, B2),
                    .texts = {CrossText("033", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = "123|" + B2 + "|" + B1 + "|033|031|01|||0",
                    .queues = {{kQueue01, {ForwardLine("033", B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"033|0|" + B2}},
        // The return stays recorded; the sender holds "0001", then "1099".
        HandlerCase{.name = "FailedForwardMarksTheReturn",
                    .setupSql = CrossCredit("031", B1, B2) + "UPDATE BNKINFO SET QUENAME = 'QORNOSUCHQ' WHERE BNKNO = '" +
                                B1 + "';",
                    .texts = {CrossText("033", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = "123|" + B2 + "|" + B1 + "|033|031|11|||0",
                    .queues = {{kQueue02, {kReceived, ReceiptLine("099", C, "1099", "发送失败")}}}},
        Refused("SenderNotLoggedIn",
                CrossCredit("031", B3, B2) + "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B2 + "';", {},
                "商业银行未登录，不能发起业务"),
        Refused("ReceiverWithoutPrivilege",
                CrossCredit("031", B3, B2) + "DELETE FROM BNKTRANS WHERE BNKNO = '" + B3 + "' AND TRANSCODE = '033';",
                {}, "接收清算行不允许接收该业务"),
        // The same return sent again after its first was refused meets the
        // key of its refused row: answered "1001" "重票", the row as it was.
        HandlerCase{.name = "RefusedReturnResent",
                    .setupSql = CrossCredit("031", B3, B2) + kNoReply,
                    .texts = {CrossText("033", B2, B3, {{"32A", "12346"}}), CrossText("033", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "123|" + B2 + "|" + B3 + "|033|031|10|1008|被拒绝--金额不一致, 匹配审核失败|0",
                    .queues = {{kQueue02,
                                {ReceiptLine("099", C, "1008", "被拒绝--金额不一致, 匹配审核失败"),
                                 ReceiptLine("099", C, "1001", "重票")}}}},
        // A text that misses a mandatory tag is refused as badly formed:
        // the format-error notice to its sender and the parse failure on
        // record; no row, no receipt.
        HandlerCase{.name = "MalformedTextNoticed",
                    .setupSql = CrossCredit("031", B3, B2),
                    .texts = {CrossText("033", B2, B3, {{"OLZ", "-"}})},
                    .rowSql = kRowSql,
                    .queues = {{kQueue02, {"209|" + C}}},
                    .syslog = {"SS0033|1501|9|[" + B2 +
                               "][]解析错误-报文标识号为[MSG00000000000000001][缺少TAG(OLZ)]"}},
        Refused("ReturnedTypeNotCrossBorder", CrossCredit("031", B3, B2), {{"02B", "011"}},
                "原交易QOR编码不正确, 匹配审核失败"),
        Refused("CreditNotFound", CrossCredit("031", B3, B2), {{"OLZ", "999"}}, "找不到匹配的贷记记录"),
        Refused("StoredTypeOtherThanNamed", CrossCredit("037", B3, B2), {}, "原交易QOR编码不正确, 匹配审核失败"),
        Refused("CreditReceivedByAnotherBank", CrossCredit("031", B3, B1), {},
                "退汇发起行与贷记接收行不一致, 匹配审核失败"),
        Refused("CreditNotAnsweredYet", CrossCredit("031", B3, B2, "01"), {}, "原业务状态不是已成功"),
        Refused("PayerAccount", CrossCredit("031", B3, B2), {{"CQ2", "6222000099999999"}},
                "原付款人账户不一致, 匹配审核失败"),
        Refused("Amount", CrossCredit("031", B3, B2), {{"32A", "12346"}}, "金额不一致, 匹配审核失败"),
        Refused("Currency", CrossCredit("031", B3, B2), {{"CUN", "USD"}}, "货币符号不一致, 匹配审核失败"),
        Refused("ParticularsMissing", CrossCredit("031", B3, B2) + "DELETE FROM KJTRANSTYPELST;", {},
                "无法Kjtranstypelst表中对应的明细"),
        Refused("PayerNameOfTheParticulars",
                CrossCredit("031", B3, B2) + "UPDATE KJTRANSTYPELST SET PAYERNAME = '王五';", {},
                "原付款人姓名不一致, 匹配审核失败"),
        Refused("NegativeAmount", CrossCredit("031", B3, B2), {{"32A", "-100"}},
                "[-100]金额非法(金额必须大于等于零)"),
        Refused("ReturnOnTheCreditsOwnDate", CrossCredit("031", B3, B2), {{"051", "20240102"}},
                "系统不接受当天发起退汇业务"),
        // One return of a credit may stand: a second is answered and not
        // recorded while the first is received or answered ...
        HandlerCase{.name = "SecondReturnWhileTheFirstIsReceived",
                    .setupSql = CrossCredit("031", B3, B2) + EarlierReturn("01"),
                    .texts = {CrossText("033", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "122|" + B2 + "|" + B3 + "|033|031|01|||0",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "该笔贷记已经退汇成功或已转发退汇")}}}},
        HandlerCase{.name = "SecondReturnWhileTheFirstIsAnswered",
                    .setupSql = CrossCredit("031", B3, B2) + EarlierReturn("00"),
                    .texts = {CrossText("033", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "122|" + B2 + "|" + B3 + "|033|031|00|||0",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "该笔贷记已经退汇成功或已转发退汇")}}}},
        // ... and accepted once the first was refused or failed.
        HandlerCase{.name = "SecondReturnAfterTheFirstWasRefused",
                    .setupSql = CrossCredit("031", B3, B2) + EarlierReturn("10") + kNoReply,
                    .texts = {CrossText("033", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "122|" + B2 + "|" + B3 + "|033|031|10|||0\n123|" + B2 + "|" + B3 + "|033|031|01|||0",
                    .queues = {{kQueue02, {kReceived}}}},
        HandlerCase{.name = "SecondReturnAfterTheFirstFailed",
                    .setupSql = CrossCredit("031", B3, B2) + EarlierReturn("11") + kNoReply,
                    .texts = {CrossText("033", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "122|" + B2 + "|" + B3 + "|033|031|11|||0\n123|" + B2 + "|" + B3 + "|033|031|01|||0",
                    .queues = {{kQueue02, {kReceived}}}},
        // Without the checks only the credit's receiver may return it ...
        HandlerCase{.name = "UncheckedReturnByAnotherThanTheReceiver",
                    .setupSql = CrossCredit("031", B1, B2) + kChecksOff,
                    .texts = {CrossText("033", B3, B1)},
                    .rowSql = kRowSql,
                    .rows = "123|" + B3 + "|" + B1 + "|033|031|10|1008|被拒绝--退汇发起行与贷记接收行不一致, "
                                                       "匹配审核失败|0",
                    .queues = {{kQueue03,
                                {ReceiptLine("099", C, "1008", "被拒绝--退汇发起行与贷记接收行不一致, 匹配审核失败")}}}},
        // ... and the body's banks must be the header's addresses, so that
        // the forward reaches the bank the routing chose.
        HandlerCase{.name = "UncheckedHeaderDestinationNotTheReceiver",
                    .setupSql = CrossCredit("031", B1, B2) + kChecksOff,
                    .texts = {CrossText("033", B2, B3, {{"RBN", B1}})},
                    .rowSql = kRowSql,
                    .rows = "123|" + B2 + "|" + B1 + "|033|031|10|1008|被拒绝--接收行与目的地址不一致|0",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1008", "被拒绝--接收行与目的地址不一致")}}}},
        HandlerCase{.name = "UncheckedReturnRecorded",
                    .setupSql = kChecksOff + kNoReply,
                    .texts = {CrossText("033", B2, B3, {{"051", "20240102"}, {"32A", "1"}})},
                    .rowSql = kRowSql,
                    .rows = "123|" + B2 + "|" + B3 + "|033|031|01|||0",
                    .queues = {{kQueue02, {kReceived}}}},
        // A failed read of the returned credit or of its particulars is a
        // database failure: the row "11", the receipt "1099", the exception
        // queue.
        HandlerCase{.name = "FailedReadOfTheCredit",
                    .setupSql = CrossCredit("031", B3, B2) + "ALTER TABLE FTCREDITREMITINFO RENAME TO FTCREDIT_GONE;",
                    .texts = {CrossText("033", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "123|" + B2 + "|" + B3 + "|033|031|11|1099|数据库失败--从贷记表查询失败|0",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "数据库失败--从贷记表查询失败")}},
                               {kExptQueue, {ForwardLine("033", B2, B3)}}},
                    .exitCode = 1},
        HandlerCase{.name = "FailedReadOfTheParticulars",
                    .setupSql = CrossCredit("031", B3, B2) + "ALTER TABLE KJTRANSTYPELST RENAME TO KJ_GONE;",
                    .texts = {CrossText("033", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "123|" + B2 + "|" + B3 + "|033|031|11|1099|数据库失败--查询Kjtranstypelst表失败|0",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "数据库失败--查询Kjtranstypelst表失败")}},
                               {kExptQueue, {ForwardLine("033", B2, B3)}}},
                    .exitCode = 1}),
    HandlerCaseName());

class Cross033TraceTest : public CreditCentreTest {};

// With the signature switch on, the signature step shows both banks' MAC
// types on standard output (a type 1 of either bank with its own line) and
// traces each bank's signature state; nothing is verified or signed. Every
// row names all the MAC-type lines and all the signature-state traces it
// shows, so a line or a trace that belongs to another pair of types is a
// failure too.
struct MacCase {
    const char* name;
    const char* senderMac;
    const char* receiverMac;
    std::vector<std::string> shown;   // every standard-output line naming a MAC type, in order
    std::vector<std::string> traced;  // which of kSignatureStates the trace holds
};

// The signature-state traces: the sender's (verify) first, then the
// receiver's (sign).
const std::vector<std::string> kSignatureStates = {"核押通过！", "不进行核押(核签)！", "重新加押完成",
                                                   "不进行加押(加签)！"};

class Cross033MacTest : public CreditCentreTest, public ::testing::WithParamInterface<MacCase> {};

TEST_P(Cross033MacTest, SignatureStepShowsTheMacTypes)
{
    const MacCase& c = GetParam();
    vorn::test::writeFile(centre->configFile(), vorn::test::readFile(centre->configFile()) + "SjlEnable=1\n");
    centre->loadConfig();
    Rows(CrossCredit("031", B3, B2) + kNoReply + "UPDATE BNKINFO SET MACTYPE = '" + c.senderMac +
         "' WHERE BNKNO = '" + B2 + "'; UPDATE BNKINFO SET MACTYPE = '" + c.receiverMac + "' WHERE BNKNO = '" + B3 +
         "';");
    Feed({CrossText("033", B2, B3)});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Drain(kQueue02), std::vector<std::string>{kReceived});
    std::vector<std::string> shown;
    std::istringstream out(inbounder.out());
    for (std::string line; std::getline(out, line);)
        if (line.find("macType") != std::string::npos)
            shown.push_back(line);
    EXPECT_EQ(shown, c.shown);
    const std::string trace = TraceLog();
    std::vector<std::string> traced;
    for (const std::string& state : kSignatureStates)
        if (trace.find(state) != std::string::npos)
            traced.push_back(state);
    EXPECT_EQ(traced, c.traced) << trace;
}

INSTANTIATE_TEST_SUITE_P(
    Cross033TraceTest, Cross033MacTest,
    ::testing::Values(MacCase{"SenderOfTypeOne", "1", "2",
                              {"--1---------------src_macType=[1]", "-----------------dest_macType=[2]"},
                              {"核押通过！"}},
                      MacCase{"ReceiverOfTypeOne", "2", "1",
                              {"-----------------dest_macType=[1]", "--2---------------dest_macType=[1]"},
                              {"重新加押完成"}},
                      MacCase{"BothOfTypeOne", "1", "1",
                              {"--1---------------src_macType=[1]", "-----------------dest_macType=[1]",
                               "--2---------------dest_macType=[1]"},
                              {"核押通过！", "重新加押完成"}},
                      // Type 2 has no line of its own and no signature-state trace.
                      MacCase{"BothOfTypeTwo", "2", "2", {"-----------------dest_macType=[2]"}, {}},
                      MacCase{"NeitherSigns", "0", "0",
                              {"-----------------dest_macType=[0]"},
                              {"不进行核押(核签)！", "不进行加押(加签)！"}}),
    [](const ::testing::TestParamInfo<MacCase>& info) { return std::string(info.param.name); });

// The earlier returns of the credit are looked up with the return's values
// bound, never written into the statement.

TEST_F(Cross033TraceTest, EarlierReturnsLookedUpWithBoundValues)
{
    Rows(CrossCredit("031", B3, B2) + EarlierReturn("10") + kNoReply);
    TraceStatements();
    Feed({CrossText("033", B2, B3)});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Drain(kQueue02), std::vector<std::string>{kReceived});
    const std::string trace = StatementTrace();
    EXPECT_NE(trace.find(" FROM FTCREDITBACKINFO WHERE OLDWRKDATE=:1 AND OLDSNODENO=:2 AND OLDSNDEQ=:3 "
                         "[0='20240101', 1='" + B3 + "', 2='456'] -> 1 row(s)"),
              std::string::npos)
        << trace;
}

} // namespace
} // namespace credit_test
