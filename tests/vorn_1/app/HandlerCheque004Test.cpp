// The cheque fund-hold handler (004) end to end: answers in place, forwards,
// each of its thirteen checks, the work date, a duplicate, a failed forward
// and a failed answer, with the DSF_CHECK row, every queue, the SYSLOG and
// MESSAGE_RECORD rows.

#include "HandlerCreditFixture.h"
#include "HandlerDebitTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
const std::string kRowSql =
    "SELECT SUBDATE, SENDSAPBANK, RECVSAPBANK, STATUS, ERRCODE, ERRDESC, ANSTIME IS NOT NULL, CHECKMONEY, "
    "PAYPASS LIKE '$pbkdf2-sha256$%' FROM DSF_CHECK WHERE SEQNO = '123'";
const std::string kReceived = "009|" + C + "|0001|已收妥/已转发";
const std::string kAutoOk = "自动应答:业务处理成功";

std::string Cheque(const std::string& from, const std::string& to, const TagOverrides& over = {})
{
    return DebitText("004", from, to, over);
}

std::string Row(const std::string& from, const std::string& to, const std::string& state, const std::string& code,
                const std::string& desc, const std::string& answered, const std::string& money = "123.45",
                const std::string& date = "20240102")
{
    return date + "|" + from + "|" + to + "|" + state + "|" + code + "|" + desc + "|" + answered + "|" + money +
           "|t";
}

std::string Bank(const std::string& bank, const std::string& set)
{
    return "UPDATE BNKINFO SET " + set + " WHERE BNKNO = '" + bank + "';";
}

// A refusal of the checks of a request from the bank under test to the
// second bank: a row "10" with "1008" and the text, the receipt "1008".
HandlerCase Refused(const std::string& name, const std::string& setup, const TagOverrides& over,
                    const std::string& code, const std::string& text, const std::string& money = "123.45",
                    const std::string& headerFrom = B1)
{
    const std::string to = over.count("RBN") ? over.at("RBN") : B2;
    const bool own = headerFrom == B1;
    return HandlerCase{name, setup, {Cheque(headerFrom, B2, over)}, kRowSql,
                       Row(B1, to, "10", "1008", text, "f", money),
                       {{own ? kQueue01 : kQueue03, {"009|" + C + "|1008|" + text}}},
                       {"004|" + code + "|0|[" + headerFrom + "][123]" + text},
                       own ? std::vector<std::string>{"004|1|" + B1, "009|0|" + C} : std::vector<std::string>{}};
}

class Cheque004Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Cheque004Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road, Cheque004Test,
    ::testing::Values(
        // To another bank: answered in its place; the amount in currency units.
        HandlerCase{"AnsweredOk", "", {Cheque(B1, B2)}, kRowSql, Row(B1, B2, "00", "0000", kAutoOk, "t"),
                    {{kQueue01, {kReceived, "009|" + B2 + "|0000|" + kAutoOk}}}, {},
                    {"004|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        // An answer that refuses the hold leaves it failed, not answered.
        HandlerCase{"AnsweredOtherCode",
                    "UPDATE AUTOREPLY_SET SET RETURNCODE = '8001', RETURNINFO = '账户余额不足' WHERE TRANSCODE = '004'",
                    {Cheque(B1, B2)}, kRowSql, Row(B1, B2, "11", "8001", "账户余额不足", "t"),
                    {{kQueue01, {kReceived, "009|" + B2 + "|8001|账户余额不足"}}}, {},
                    {"004|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{"ReplyFlagOff", "UPDATE AUTOREPLY_SET SET REPLYFLAG = 'N' WHERE TRANSCODE = '004'",
                    {Cheque(B1, B2)}, kRowSql, Row(B1, B2, "01", "0001", "已收妥/已转发", "f"),
                    {{kQueue01, {kReceived}}}, {}, {"004|1|" + B1, "009|0|" + C}},
        // A failed answer undoes only itself: logged, no answer, still "01".
        HandlerCase{"AnswerUpdateFails",
                    "CREATE FUNCTION refuse_update() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$BEGIN RAISE EXCEPTION 'update refused'; END$$; CREATE TRIGGER refuse_update BEFORE UPDATE "
                    "ON DSF_CHECK FOR EACH ROW EXECUTE FUNCTION refuse_update();",
                    {Cheque(B1, B2)}, kRowSql, Row(B1, B2, "01", "0001", "已收妥/已转发", "f"),
                    {{kQueue01, {kReceived}}}, {"004|-1|9|[" + B1 + "][123]更新支票圈存表失败"},
                    {"004|1|" + B1, "009|0|" + C}},
        // To the bank under test: forwarded; no checks for this sender.
        HandlerCase{"ToBankUnderTestForwarded", "", {Cheque(B2, B1, {{"32A", "-1"}})}, kRowSql,
                    Row(B2, B1, "01", "0001", "已收妥/已转发", "f", "-0.01"),
                    {{kQueue01, {ForwardLine("004", B2, B1)}}, {kQueue02, {kReceived}}}, {}, {"004|0|" + B2}},
        HandlerCase{"ForwardFails", Bank(B1, "QUENAME = 'NOSUCHQ'"), {Cheque(B2, B1)}, kRowSql,
                    Row(B2, B1, "11", "1099", "发送失败", "f"),
                    {{kQueue02, {kReceived, "009|" + C + "|1099|转发报文至接收行出错"}}},
                    {"004|1099|9|[" + B2 + "][00000000000000000000000000000123]转发报文至接收行出错"}, {}},
        // The thirteen checks, in their order.
        Refused("NegativeAmount", "", {{"32A", "-100"}}, "1008", "[-100]金额非法(金额必须大于等于零)", "-1.00"),
        Refused("SenderNotInForce", Bank(B1, "BNKSTATUS = '01'"), {}, "1099", "发起行未生效"),
        Refused("SenderLoggedOut", Bank(B1, "LOGINSTATUS = '01'"), {}, "1041", "发起行未登录"),
        Refused("SenderNotSource", "", {{"SBN", B1}}, "1099", "发起行与源地址不一致", "123.45", B3),
        Refused("SenderIndirect", Bank(B1, "ZIPCODE = '1'"), {}, "1217", "间连行不能发起支票圈存业务"),
        Refused("ReceiverUnknown", "", {{"RBN", kUnknownBank}}, "1099", "找不到接收行的信息"),
        Refused("ReceiverNotInForce", Bank(B2, "BNKSTATUS = '01'"), {}, "1099", "接收行未生效"),
        Refused("ReceiverLoggedOut", Bank(B2, "LOGINSTATUS = '01'"), {}, "1099", "接收行未登录"),
        Refused("ReceiverIndirect", Bank(B2, "ZIPCODE = '2'"), {}, "1218", "间连行不能接收支票圈存业务"),
        Refused("ReceiverNotDestination", "", {{"RBN", B3}}, "1099", "接收行与目的地址不一致"),
        // The previous work date: a row "10" under that date, receipt "1008".
        HandlerCase{"PreviousWorkDate", "", {Cheque(B2, B1, {{"WD0", "20240101"}})},
                    "SELECT SUBDATE, WORKDATE, STATUS, ERRCODE, ERRDESC FROM DSF_CHECK",
                    "20240101|20240102|10|1008|工作日期不一致--[msg=20240101][sysparm=20240102]",
                    {{kQueue02, {"009|" + C + "|1008|工作日期不一致--[msg=20240101][sysparm=20240102]"}}},
                    {"004|1002|0|[" + B2 + "][123]工作日期不一致--[msg=20240101][sysparm=20240102]"}, {}},
        HandlerCase{"Duplicate", "", {Cheque(B1, B2), Cheque(B1, B2)}, kRowSql,
                    Row(B1, B2, "00", "0000", kAutoOk, "t"),
                    {{kQueue01, {kReceived, "009|" + B2 + "|0000|" + kAutoOk, "009|" + C + "|1001|重票"}}},
                    {"004|1001|0|[" + B1 + "][123]重票", DuplicateRecordLog("004", B1, kSeq32)}, {"004|1|" + B1, "009|0|" + C, "009|0|" + C, "009|0|" + B2}}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
