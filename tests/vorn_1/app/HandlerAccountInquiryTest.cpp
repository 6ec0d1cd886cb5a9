// The account inquiry handler (101) end to end: the centre's answer 102 from
// its account tables and the account's bank, one ACTINQINFO row per inquiry
// ("0" answered, "2" failed, "0002" answered but not sent).

#include "HandlerCreditFixture.h"
#include "HandlerDebitTexts.h"
#include "ServiceTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

// Feeds 101 texts to the handler and states what each must leave behind: the ACTINQINFO row, the
// lines on the reply queues, the SYSLOG lines and the message records. ServiceText builds a
// request from a sender, a receiver and tag overrides, RunCase of the fixture plays a case, and
// Answer, Failed and kRecord spell the expectations that recur. A separate test reads the
// statement trace instead, to see how the account reaches the lookup. The bank constants are
// shared by both, and U stands for a sender the centre does not know.
const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo, U = kUnknownBank;
const std::string P = "20010000000001";  // a special participant
// Serial, bank, account length (35 blanks when failed), state.
const std::string kRowSql = "SELECT SNODENO, SNDEQ, BANKCODE, LENGTH(ACCOUNT), PROCSTATE FROM ACTINQINFO";
// BANKCODE of a failed inquiry: blanks to the full width of a bank number, which has 14 digits
// like P.
const std::string kBlank14(14, ' ');
const std::string kCorp = "110001000000001";

// Joins the parts of a 102 line with bars. The defaults leave the last three empty, so a refusal,
// Answer("2"), is "102|2|||", while a found account fills in its bank, type and name.
std::string Answer(const std::string& code, const std::string& bank = "", const std::string& type = "",
                   const std::string& name = "")
{
    return "102|" + code + "|" + bank + "|" + type + "|" + name;
}
// The row of a refused inquiry with serial 1. The account sent is not kept in it: the closed
// account has 15 characters, yet the row's length is 35. The sender is the one in the body, so the
// case whose SBN is overridden with B2 expects Failed(B2) although its header names B1.
std::string Failed(const std::string& from = B1) { return from + "|1|" + kBlank14 + "|35|2"; }

// Records of one answered or refused exchange with the bank under test: its 101 carries "1" and
// the centre's 102 carries "0". A repeated inquiry adds no further records, only duplicate lines
// in the SYSLOG.
const std::vector<std::string> kRecord = {"101|1|" + B1, "102|0|" + C};

// Takes its cases as parameters, so a new one needs only an entry in the list below and no new
// test body.
class AccountInquiryTest : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(AccountInquiryTest, HandlesTheCase)
{
    RunCase(GetParam());
}

// A field left out of a case stays empty, so account type "3" expects no row and no queue line.
// The fourth part of a row is the length of the stored account: O'NEIL-1 gives 8, which shows that
// the quote was kept. The second account there, ONEIL-1 at B3, is a decoy: a lookup that dropped
// the quote would answer with B3 instead of B2. The answer's type is "1" for an ordinary bank, "2"
// once the bank's ZIPCODE is '2' and "3" for P. The debit case overrides CLZ with 123 because its
// 012 must carry the same sequence number.
INSTANTIATE_TEST_SUITE_P(
    Road, AccountInquiryTest,
    ::testing::Values(
        HandlerCase{.name = "CorporateAccountOfANamedBank",
                    .texts = {ServiceText("101", B1, C, {{"RBN", B1}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|1|" + B1 + "|15|0",
                    .queues = {{kQueue01, {Answer("0", B1, "1", "测试企业一")}}},
                    .msgRecord = kRecord},
        HandlerCase{.name = "PersonalAccountWithoutABank",
                    .texts = {ServiceText("101", B1, C, {{"50C", "6222000000000002"}, {"ACT", "2"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|1|" + B2 + "|16|0",
                    .queues = {{kQueue01, {Answer("0", B2, "1", "李四")}}},
                    .msgRecord = kRecord},
        HandlerCase{.name = "AccountOfAnIndirectBank",
                    .setupSql = "UPDATE BNKINFO SET ZIPCODE = '2' WHERE BNKNO = '" + B2 + "';",
                    .texts = {ServiceText("101", B1, C, {{"50C", "210001000000001"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|1|" + B2 + "|15|0",
                    .queues = {{kQueue01, {Answer("0", B2, "2", "测试企业二")}}},
                    .msgRecord = kRecord},
        HandlerCase{.name = "AccountOfASpecialParticipant",
                    .setupSql = "INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTNAME, ACCTSTATUS) VALUES ('" + P +
                                "', 'P0001', '参与者账户', '00');",
                    .texts = {ServiceText("101", B1, C, {{"50C", "P0001"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|1|" + P + "|5|0",
                    .queues = {{kQueue01, {Answer("0", P, "3", "参与者账户")}}},
                    .msgRecord = kRecord},
        // Without a bank the account is looked up as it was sent, a quote
        // and all.
        HandlerCase{.name = "AccountWithAQuoteLookedUpAsSent",
                    .setupSql = "INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTNAME, ACCTSTATUS) VALUES ('" + B2 +
                                "', 'O''NEIL-1', '引号企业', '00'), ('" + B3 + "', 'ONEIL-1', '无引号企业', '00');",
                    .texts = {ServiceText("101", B1, C, {{"50C", "O'NEIL-1"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|1|" + B2 + "|8|0",
                    .queues = {{kQueue01, {Answer("0", B2, "1", "引号企业")}}},
                    .msgRecord = kRecord},
        HandlerCase{.name = "ClosedAccountRefused",
                    .texts = {ServiceText("101", B1, C, {{"50C", "110001000000009"}})},
                    .rowSql = kRowSql,
                    .rows = Failed(),
                    .queues = {{kQueue01, {Answer("2")}}},
                    .msgRecord = kRecord},
        HandlerCase{.name = "UnknownAccountRefused",
                    .texts = {ServiceText("101", B1, C, {{"50C", "999"}})},
                    .rowSql = kRowSql,
                    .rows = Failed(),
                    .queues = {{kQueue01, {Answer("2")}}},
                    .msgRecord = kRecord},
        HandlerCase{.name = "AccountTypeThreeNeitherAnsweredNorRecorded",
                    .texts = {ServiceText("101", B1, C, {{"ACT", "3"}})},
                    .rowSql = kRowSql,
                    .msgRecord = {"101|1|" + B1}},
        HandlerCase{.name = "RepeatedInquiryAnsweredAgainOneRow",
                    .texts = {ServiceText("101", B1, C), ServiceText("101", B1, C)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|1|" + B1 + "|15|0",
                    .queues = {{kQueue01, {Answer("0", B1, "1", "测试企业一"), Answer("0", B1, "1", "测试企业一")}}},
                    .syslog = {DuplicateRecordLog("101", B1, "1"), DuplicateRecordLog("102", C, std::string(31, '0') + "1", '0')},
                    .msgRecord = kRecord},
        HandlerCase{.name = "OtherWorkDateRefused",
                    .texts = {ServiceText("101", B1, C, {{"WD0", "20240101"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|1|" + kBlank14 + "|35|2",
                    .queues = {{kQueue01, {Answer("2")}}},
                    .msgRecord = kRecord},
        HandlerCase{.name = "HeaderSenderOtherThanBodyRefused",
                    .texts = {ServiceText("101", B1, C, {{"SBN", B2}})},
                    .rowSql = kRowSql,
                    .rows = Failed(B2),
                    .queues = {{kQueue01, {Answer("2")}}},
                    .msgRecord = kRecord},
        // An unknown sender is refused; its answer has nowhere to go and is
        // only logged: the receiver goes on.
        HandlerCase{.name = "UnknownSenderRecordedNotAnswered",
                    .texts = {ServiceText("101", U, C)},
                    .rowSql = kRowSql,
                    .rows = Failed(U)},
        // The inquiry a free-trade-zone debit needs: the 012 of the same
        // date, sender and sequence number, against the same account at the
        // same bank, passes its inquiry check and is answered.
        HandlerCase{.name = "InquiryOpensTheWayForTheDebit",
                    .setupSql = "INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTNAME, ACCTSTATUS) VALUES ('" + B3 +
                                "', '6222000011112222', '付款企业', '00');",
                    .texts = {ServiceText("101", B2, C, {{"CLZ", "123"}, {"RBN", B3}, {"50C", "6222000011112222"}}),
                              DebitText("012", B2, B3)},
                    .rowSql = "SELECT PROCSTATE, ERRCODE FROM FTDEBITINFO WHERE SNDEQ = '123'",
                    .rows = "00|0000",
                    .queues = {{kQueue02,
                                {Answer("0", B3, "1", "付款企业"), "099|" + C + "|0001|已收妥/已转发",
                                 "099|" + B3 + "|0000|自动应答:业务处理成功"}}}},
        // The answer cannot be sent: the answered row says so.
        HandlerCase{.name = "AnswerNotSentMarked",
                    .setupSql = "UPDATE BNKINFO SET QUENAME = 'NOSUCHQ' WHERE BNKNO = '" + B1 + "';",
                    .texts = {ServiceText("101", B1, C)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|1|" + B1 + "|15|0002",
                    .msgRecord = {"101|1|" + B1}}),
    HandlerCaseName());

// The account of an inquiry without a bank is a bound value of the
// lookup, never part of its text, a quote and all.
class AccountInquiryTraceTest : public CreditCentreTest {};

TEST_F(AccountInquiryTraceTest, AccountWithoutABankIsBound)
{
    // The doubled quote is SQL escaping, so the stored account is O'NEIL-1. The row must exist
    // before the feed, since the trace is expected to report one row found.
    Rows("INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTNAME, ACCTSTATUS) VALUES ('" + B2 +
         "', 'O''NEIL-1', '引号企业', '00')");
    // Has to come before the feed, or the lookup would be missing from the trace.
    TraceStatements();
    // The overrides name an account but no RBN, which leads to the lookup by account alone.
    Feed({ServiceText("101", B1, C, {{"50C", "O'NEIL-1"}})});
    // A fatal assertion inside a helper returns only from that helper; this check ends the test as
    // well, so a failed feed is not followed by misleading queue and trace failures.
    ASSERT_FALSE(HasFatalFailure());
    // The answer proves that the traced lookup found the account, quote included, at B2.
    EXPECT_EQ(Drain(kQueue01), std::vector<std::string>{Answer("0", B2, "1", "引号企业")});
    const std::string trace = StatementTrace();
    // (The trace shows a bound text quoted, its quotes doubled.)
    EXPECT_NE(trace.find(" FROM NEW_CORPACCT WHERE ACCT = :1 [0='O''NEIL-1'] -> 1 row(s)"), std::string::npos)
        << trace;
    // The search text includes "ACCT = " because the quoted account by itself also appears among
    // the bound values in brackets. Only a statement with the account written into its condition
    // would match.
    EXPECT_EQ(trace.find("ACCT = 'O''NEIL-1'"), std::string::npos) << trace;
}

} // namespace
} // namespace credit_test
