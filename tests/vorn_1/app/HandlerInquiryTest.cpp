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

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo, U = kUnknownBank;
// "I|inquirer|number|queried|ANSTAG" per inquiry, "A|replier|inquirer|number|text" per reply.
const std::string kBooksSql =
    "SELECT 'I', INQBNKNO, IBOOKNO, RBNKNO, ANSTAG FROM INQBOOK UNION ALL "
    "SELECT 'A', RBNKNO, BIBNKNO, BIBOOKNO, ANSCONT FROM ANSBOOK ORDER BY 1, 2, 3, 4, 5";
const std::string kAuto = "自动应答:查询已受理";
const std::string kNoCheck = "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';";
// B2's open inquiry number 1 to B1.
const std::string kOpenInquiry =
    "INSERT INTO INQBOOK (TRANSCODE, INQDATE, INQBNKNO, IBOOKNO, RBNKNO, ANSTAG) VALUES "
    "('201', '20240102', '" + B2 + "', '1', '" + B1 + "', '1');";

std::string Inq(const std::string& from, const std::string& to, const std::string& tag)
{
    return "I|" + from + "|1|" + to + "|" + tag;
}
std::string Ans(const std::string& from, const std::string& to, const std::string& text)
{
    return "A|" + from + "|" + to + "|1|" + text;
}
std::string Reply(const std::string& from, const std::string& to, const std::string& text)
{
    return "202|" + from + "|" + to + "|" + text;
}

class InquiryTest : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(InquiryTest, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road, InquiryTest,
    ::testing::Values(
        HandlerCase{"SimulatedBankAnsweredByTheCentre", "", {ServiceText("201", B1, B2)},
                    kBooksSql, Ans(C, B1, kAuto) + "\n" + Inq(B1, B2, "0"),
                    {{kQueue01, {Reply(B2, B1, kAuto)}}}, {}, {"201|1|" + B1, "202|0|" + C}},
        HandlerCase{"NoAutomaticReplyLeavesItOpen",
                    "UPDATE AUTOREPLY_SET SET REPLYFLAG = 'N' WHERE TRANSCODE = '201';",
                    {ServiceText("201", B1, B2)}, kBooksSql, Inq(B1, B2, "1"), {}, {}, {"201|1|" + B1}},
        HandlerCase{"NoAutomaticReplyRowLeavesItOpen", "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '201';",
                    {ServiceText("201", B1, B2)}, kBooksSql, Inq(B1, B2, "1"), {}, {}, {"201|1|" + B1}},
        HandlerCase{"ToBankUnderTestForwardedAndClosedByItsReply", "",
                    {ServiceText("201", B2, B1), ServiceText("202", B1, B2)},
                    kBooksSql, Ans(B1, B2, "已查复") + "\n" + Inq(B2, B1, "0"),
                    {{kQueue01, {"201|" + B2 + "|" + B1 + "|00000000000000000000000000000001"}}}, {},
                    {"201|0|" + B2, "202|1|" + B1}},
        HandlerCase{"ReplyToBankUnderTestForwarded", kOpenInquiry, {ServiceText("202", B2, B1, {{"ASE", "9"}})},
                    kBooksSql, "A|" + B2 + "|" + B1 + "|9|已查复\n" + Inq(B2, B1, "1"),
                    {{kQueue01, {Reply(B2, B1, "已查复")}}}, {}, {"202|0|" + B2}},
        // Only the queried bank's reply closes an inquiry.
        HandlerCase{"ReplyOfAnotherBankDoesNotClose", kOpenInquiry, {ServiceText("202", B3, B2)},
                    kBooksSql, Ans(B3, B2, "已查复") + "\n" + Inq(B2, B1, "1"), {}, {}, {}},
        HandlerCase{"DuplicateInquiryAnsweredWithoutARow", "",
                    {ServiceText("201", B1, B2), ServiceText("201", B1, B2)},
                    kBooksSql, Ans(C, B1, kAuto) + "\n" + Ans(C, B1, "重票") + "\n" + Inq(B1, B2, "0"),
                    {{kQueue01, {Reply(B2, B1, kAuto), Reply(C, B1, "重票")}}}, {}, {"201|1|" + B1, "202|0|" + C, "202|0|" + C}},
        HandlerCase{"DuplicateReplyNeitherRecordedNorAnswered", kOpenInquiry,
                    {ServiceText("202", B1, B2), ServiceText("202", B1, B2)},
                    kBooksSql, Ans(B1, B2, "已查复") + "\n" + Inq(B2, B1, "0"), {}, {}, {"202|1|" + B1}},
        HandlerCase{"HeaderSenderOtherThanBodyRefused", "", {ServiceText("201", B1, B2, {{"SBN", B3}})},
                    kBooksSql, Ans(C, B3, "报文头发起行和报文体发起行不一致") + "\n" + Inq(B3, B2, "0"),
                    {{kQueue01, {Reply(C, B3, "报文头发起行和报文体发起行不一致")}}}, {}, {"201|1|" + B1, "202|0|" + C}},
        // Unknown banks are refusals: the receiver goes on.
        HandlerCase{"UnknownSenderRecordedAnswerOnlyLogged", "", {ServiceText("201", U, B2)},
                    kBooksSql, Ans(C, U, "查找行号失败,无此记录") + "\n" + Inq(U, B2, "0"), {}, {}, {}},
        HandlerCase{"UnknownReceiverRefusedWhileChecking", "", {ServiceText("201", B1, U)},
                    kBooksSql, Ans(C, B1, "查找行号失败,无此记录") + "\n" + Inq(B1, U, "0"),
                    {{kQueue01, {Reply(C, B1, "查找行号失败,无此记录")}}}, {}, {"201|1|" + B1, "202|0|" + C}},
        HandlerCase{"UnknownReceiverAnsweredWithoutChecks", kNoCheck, {ServiceText("201", B1, U)},
                    kBooksSql, Ans(C, B1, kAuto) + "\n" + Inq(B1, U, "0"),
                    {{kQueue01, {Reply(U, B1, kAuto)}}}, {}, {"201|1|" + B1, "202|0|" + C}},
        HandlerCase{"UnknownReplierRecordedNotAnswered", kOpenInquiry, {ServiceText("202", U, B2)},
                    kBooksSql, Ans(U, B2, "已查复") + "\n" + Inq(B2, B1, "1"), {}, {}, {}},
        // A database failure of a check: recorded, answered, then queued.
        HandlerCase{"PrivilegeTableUnreadableQueued", "ALTER TABLE BNKTRANS RENAME TO BNKTRANS_AWAY;",
                    {ServiceText("201", B1, B2)},
                    kBooksSql, Ans(C, B1, "查询商行业务权限表失败[sqlcode = -1]") + "\n" + Inq(B1, B2, "0"),
                    {{kQueue01, {Reply(C, B1, "查询商行业务权限表失败[sqlcode = -1]")}},
                     {kExptQueue, {"201|" + B1 + "|" + B2 + "|1"}}}, {}, {"201|1|" + B1, "202|0|" + C}, 1},
        // An automatic reply without its code ends the receiver.
        HandlerCase{"AutomaticReplyWithoutCodeQueued",
                    "UPDATE AUTOREPLY_SET SET RETURNCODE = NULL WHERE TRANSCODE = '201';",
                    {ServiceText("201", B1, B2)}, kBooksSql, Inq(B1, B2, "1"),
                    {{kExptQueue, {"201|" + B1 + "|" + B2 + "|1"}}}, {}, {"201|1|" + B1}, 1}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
