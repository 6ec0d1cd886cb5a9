// The inquiry (201) and reply (202) handlers end to end: inquiries to a
// simulated bank answered by the centre from AUTOREPLY_SET, inquiries to the
// bank under test forwarded and closed by its reply, refused inquiries
// recorded answered and answered from the centre, replies recorded and
// forwarded only to the bank under test.

#include "HandlerCreditFixture.h"
#include "ServiceTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

// Feeds inquiry and reply texts to the receiver and compares what they leave behind: the INQBOOK
// and ANSBOOK rows, the messages on each bank's queue, the system log, the message record and the
// exit code. Every scenario is one HandlerCase in the table at the end, and a single parameterised
// test hands it to RunCase. The expected lines are put together by the small builders Inq, Ans and
// Reply from these bank numbers. The numbers must stay above kOpenInquiry, which joins B1 and B2
// into its SQL while the file's constants are initialised in order of definition.
const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo, U = kUnknownBank;
// "I|inquirer|number|queried|ANSTAG" per inquiry, "A|replier|inquirer|number|text" per reply.
const std::string kBooksSql =
    "SELECT 'I', INQBNKNO, IBOOKNO, RBNKNO, ANSTAG FROM INQBOOK UNION ALL "
    "SELECT 'A', RBNKNO, BIBNKNO, BIBOOKNO, ANSCONT FROM ANSBOOK ORDER BY 1, 2, 3, 4, 5";
// Expected both in ANSCONT and in the message to the inquirer, but under different senders: the
// book row names the centre as replier, while the 202 on the queue speaks for the queried bank.
// For B1 asking B2 that is Ans(C, B1, kAuto) beside Reply(B2, B1, kAuto). Refusals name the centre
// in both places.
const std::string kAuto = "自动应答:查询已受理";
// The closing newline belongs to the stored text, so the expected rows of the failed forward hold
// an empty line between the answer and the inquiry. The queue name has to match the one that
// case's setup writes into BNKINFO.
const std::string kNotSent = "发送报文到[QMCENTRE][NOSUCHQ]出错[打开Queue(NOSUCHQ)失败(出错代码:2085)]\n";
// With this setting an inquiry from B1 to the unknown bank gets the automatic reply; the same text
// under the seeded setting is refused because the bank number is not found.
const std::string kNoCheck = "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';";
// B2's open inquiry number 1 to B1.
const std::string kOpenInquiry =
    "INSERT INTO INQBOOK (TRANSCODE, INQDATE, INQBNKNO, IBOOKNO, RBNKNO, ANSTAG) VALUES "
    "('201', '20240102', '" + B2 + "', '1', '" + B1 + "', '1');";

// The number is fixed at 1, so only inquiries with that number can be expected through this. Tag
// "1" means still open and "0" answered, which includes answered by a refusal: Inq(B1, U, "0") is
// the row of a refused inquiry.
std::string Inq(const std::string& from, const std::string& to, const std::string& tag)
{
    return "I|" + from + "|1|" + to + "|" + tag;
}
// The replier comes first, so the banks stand the other way round than in Inq: B1's inquiry
// Inq(B1, B2, "0") is matched by Ans(C, B1, text). In the expected rows these lines go before the
// inquiries, because kBooksSql sorts 'A' ahead of 'I'; two answers to one inquiry differ only in
// the last sort column, the text. A reply with another number, such as the 9 in
// ReplyToBankUnderTestForwarded, needs its line written out.
std::string Ans(const std::string& from, const std::string& to, const std::string& text)
{
    return "A|" + from + "|" + to + "|1|" + text;
}
// A queue line carries no inquiry number, so which inquiry a reply belongs to is checked through
// the ANSBOOK row alone.
std::string Reply(const std::string& from, const std::string& to, const std::string& text)
{
    return "202|" + from + "|" + to + "|" + text;
}

// Several cases rename a table, add a constraint or change seeded rows, and none of them puts this
// back, so each relies on the base fixture for a fresh starting state.
class InquiryTest : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(InquiryTest, HandlesTheCase)
{
    RunCase(GetParam());
}

// An exit code of 1 is expected just where the text also lands on kExptQueue. With BNKTRANS
// unreadable the inquirer has been answered by then and the tag is "0"; without a RETURNCODE
// nobody was answered and it stays "1". When header and body disagree, the rows and the refusal
// name the body's sender B3, yet the refusal arrives on kQueue01, the queue of B1, which sent the
// text. A repeated inquiry adds no second 'I' row but does add an answer row and a reply, hence
// two 202 records; a repeated reply leaves only its system log line.
INSTANTIATE_TEST_SUITE_P(
    Road, InquiryTest,
    ::testing::Values(
        HandlerCase{.name = "SimulatedBankAnsweredByTheCentre",
                    .texts = {ServiceText("201", B1, B2)},
                    .rowSql = kBooksSql,
                    .rows = Ans(C, B1, kAuto) + "\n" + Inq(B1, B2, "0"),
                    .queues = {{kQueue01, {Reply(B2, B1, kAuto)}}},
                    .msgRecord = {"201|1|" + B1, "202|0|" + C}},
        HandlerCase{.name = "NoAutomaticReplyLeavesItOpen",
                    .setupSql = "UPDATE AUTOREPLY_SET SET REPLYFLAG = 'N' WHERE TRANSCODE = '201';",
                    .texts = {ServiceText("201", B1, B2)},
                    .rowSql = kBooksSql,
                    .rows = Inq(B1, B2, "1"),
                    .msgRecord = {"201|1|" + B1}},
        HandlerCase{.name = "NoAutomaticReplyRowLeavesItOpen",
                    .setupSql = "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '201';",
                    .texts = {ServiceText("201", B1, B2)},
                    .rowSql = kBooksSql,
                    .rows = Inq(B1, B2, "1"),
                    .msgRecord = {"201|1|" + B1}},
        HandlerCase{.name = "ToBankUnderTestForwardedAndClosedByItsReply",
                    .texts = {ServiceText("201", B2, B1), ServiceText("202", B1, B2)},
                    .rowSql = kBooksSql,
                    .rows = Ans(B1, B2, "已查复") + "\n" + Inq(B2, B1, "0"),
                    .queues = {{kQueue01, {"201|" + B2 + "|" + B1 + "|00000000000000000000000000000001"}}},
                    .msgRecord = {"201|0|" + B2, "202|1|" + B1}},
        HandlerCase{.name = "ReplyToBankUnderTestForwarded",
                    .setupSql = kOpenInquiry,
                    .texts = {ServiceText("202", B2, B1, {{"ASE", "9"}})},
                    .rowSql = kBooksSql,
                    .rows = "A|" + B2 + "|" + B1 + "|9|已查复\n" + Inq(B2, B1, "1"),
                    .queues = {{kQueue01, {Reply(B2, B1, "已查复")}}},
                    .msgRecord = {"202|0|" + B2}},
        // The forward fails: the inquiry is answered by the centre.
        HandlerCase{.name = "ForwardFailedAnsweredByTheCentre",
                    .setupSql = "UPDATE BNKINFO SET QUENAME = 'NOSUCHQ' WHERE BNKNO = '" + B1 + "';",
                    .texts = {ServiceText("201", B2, B1)},
                    .rowSql = kBooksSql,
                    .rows = Ans(C, B2, kNotSent) + "\n" + Inq(B2, B1, "0"),
                    .queues = {{kQueue02, {Reply(C, B2, kNotSent)}}}},
        // Only the queried bank's reply closes an inquiry.
        HandlerCase{.name = "ReplyOfAnotherBankDoesNotClose",
                    .setupSql = kOpenInquiry,
                    .texts = {ServiceText("202", B3, B2)},
                    .rowSql = kBooksSql,
                    .rows = Ans(B3, B2, "已查复") + "\n" + Inq(B2, B1, "1")},
        HandlerCase{.name = "DuplicateInquiryAnsweredWithoutARow",
                    .texts = {ServiceText("201", B1, B2), ServiceText("201", B1, B2)},
                    .rowSql = kBooksSql,
                    .rows = Ans(C, B1, kAuto) + "\n" + Ans(C, B1, "重票") + "\n" + Inq(B1, B2, "0"),
                    .queues = {{kQueue01, {Reply(B2, B1, kAuto), Reply(C, B1, "重票")}}},
                    .syslog = {DuplicateRecordLog("201", B1, "1")},
                    .msgRecord = {"201|1|" + B1, "202|0|" + C, "202|0|" + C}},
        HandlerCase{.name = "DuplicateReplyNeitherRecordedNorAnswered",
                    .setupSql = kOpenInquiry,
                    .texts = {ServiceText("202", B1, B2), ServiceText("202", B1, B2)},
                    .rowSql = kBooksSql,
                    .rows = Ans(B1, B2, "已查复") + "\n" + Inq(B2, B1, "0"),
                    .syslog = {DuplicateRecordLog("202", B1, "7")},
                    .msgRecord = {"202|1|" + B1}},
        HandlerCase{.name = "HeaderSenderOtherThanBodyRefused",
                    .texts = {ServiceText("201", B1, B2, {{"SBN", B3}})},
                    .rowSql = kBooksSql,
                    .rows = Ans(C, B3, "报文头发起行和报文体发起行不一致") + "\n" + Inq(B3, B2, "0"),
                    .queues = {{kQueue01, {Reply(C, B3, "报文头发起行和报文体发起行不一致")}}},
                    .msgRecord = {"201|1|" + B1, "202|0|" + C}},
        // Unknown banks are refusals: the receiver goes on.
        HandlerCase{.name = "UnknownSenderRecordedAnswerOnlyLogged",
                    .texts = {ServiceText("201", U, B2)},
                    .rowSql = kBooksSql,
                    .rows = Ans(C, U, "查找行号失败,无此记录") + "\n" + Inq(U, B2, "0")},
        HandlerCase{.name = "UnknownReceiverRefusedWhileChecking",
                    .texts = {ServiceText("201", B1, U)},
                    .rowSql = kBooksSql,
                    .rows = Ans(C, B1, "查找行号失败,无此记录") + "\n" + Inq(B1, U, "0"),
                    .queues = {{kQueue01, {Reply(C, B1, "查找行号失败,无此记录")}}},
                    .msgRecord = {"201|1|" + B1, "202|0|" + C}},
        // The refused inquiry's row is committed with its reply's; a reply
        // row that cannot be written leaves the inquiry recorded, and the
        // reply still goes.
        HandlerCase{.name = "UnknownReceiverRecordedThoughItsReplyRowFails",
                    .setupSql = "ALTER TABLE ANSBOOK ADD CONSTRAINT ANSBOOK_REFUSED "
                                "CHECK (ANSCONT <> '查找行号失败,无此记录');",
                    .texts = {ServiceText("201", B1, U)},
                    .rowSql = kBooksSql,
                    .rows = Inq(B1, U, "0"),
                    .queues = {{kQueue01, {Reply(C, B1, "查找行号失败,无此记录")}}},
                    .msgRecord = {"201|1|" + B1, "202|0|" + C}},
        HandlerCase{.name = "UnknownReceiverAnsweredWithoutChecks",
                    .setupSql = kNoCheck,
                    .texts = {ServiceText("201", B1, U)},
                    .rowSql = kBooksSql,
                    .rows = Ans(C, B1, kAuto) + "\n" + Inq(B1, U, "0"),
                    .queues = {{kQueue01, {Reply(U, B1, kAuto)}}},
                    .msgRecord = {"201|1|" + B1, "202|0|" + C}},
        HandlerCase{.name = "UnknownReplierRecordedNotAnswered",
                    .setupSql = kOpenInquiry,
                    .texts = {ServiceText("202", U, B2)},
                    .rowSql = kBooksSql,
                    .rows = Ans(U, B2, "已查复") + "\n" + Inq(B2, B1, "1")},
        // A database failure of a check: recorded, answered, then queued.
        HandlerCase{.name = "PrivilegeTableUnreadableQueued",
                    .setupSql = "ALTER TABLE BNKTRANS RENAME TO BNKTRANS_AWAY;",
                    .texts = {ServiceText("201", B1, B2)},
                    .rowSql = kBooksSql,
                    .rows = Ans(C, B1, "查询商行业务权限表失败[sqlcode = -1]") + "\n" + Inq(B1, B2, "0"),
                    .queues = {{kQueue01, {Reply(C, B1, "查询商行业务权限表失败[sqlcode = -1]")}},
                        {kExptQueue, {"201|" + B1 + "|" + B2 + "|1"}}},
                    .msgRecord = {"201|1|" + B1, "202|0|" + C},
                    .exitCode = 1},
        // An automatic reply without its code ends the receiver.
        HandlerCase{.name = "AutomaticReplyWithoutCodeQueued",
                    .setupSql = "UPDATE AUTOREPLY_SET SET RETURNCODE = NULL WHERE TRANSCODE = '201';",
                    .texts = {ServiceText("201", B1, B2)},
                    .rowSql = kBooksSql,
                    .rows = Inq(B1, B2, "1"),
                    .queues = {{kExptQueue, {"201|" + B1 + "|" + B2 + "|1"}}},
                    .msgRecord = {"201|1|" + B1},
                    .exitCode = 1}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
