// The credit return handler (003) end to end: the return matched against the
// credit it returns (checked for the bank under test's returns), recorded in
// CREDITBACKINFO and committed before the receipt, forwarded to the bank
// under test or answered in the receiving bank's place.

#include "HandlerCreditFixture.h"
#include "HandlerCreditTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
const std::string kRowSql =
    "SELECT SNODENO, RNODENO, OLDSNODENO, OLDTYPE, PROCSTATE, ERRCODE, ERRDESC, DNETNO, CONTENT "
    "FROM CREDITBACKINFO ORDER BY SNDEQ";
const std::string kContent = "0001" + std::string(56, ' ') + "退汇";
const std::string kReceived = ReceiptLine("009", C, "0001", "已收妥/已转发");
const std::string kAutoOk = "自动应答:业务处理成功";

// The credit transfer of 20240101, sequence number 456, from `from` to
// `to`, answered ("00"); its payer account is stored with trailing blanks.
std::string Credit(const std::string& from, const std::string& to)
{
    return "INSERT INTO CREDITINFO (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, PAYERACC, PAYERNAME, MONEY, CURTYPE, "
           "PROCSTATE) VALUES ('20240101', '20240101', '" + from + "', '456', '" + to +
           "', '6222000011112222  ', '张三', 123.45, 'CNY', '00');";
}

// The credit remittance of 20240101, sequence number 456, from `from` to
// `to`, answered ("00"), with the payer account `payerAcc`.
std::string Remittance(const std::string& from, const std::string& to, const std::string& payerAcc)
{
    return "INSERT INTO CREDITREMITINFO (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, PAYERACC, PAYERNAME, MONEY, "
           "CURTYPE, PROCSTATE) VALUES ('20240101', '20240101', '" + from + "', '456', '" + to + "', '" + payerAcc +
           "', '张三', 123.45, 'CNY', '00');";
}

std::string Refused(const std::string& text)
{
    return "|10|1008|被拒绝--" + text + "||" + kContent;
}

class Credit003Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Credit003Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road, Credit003Test,
    ::testing::Values(
        // The bank under test returns a credit it received: checked, matched
        // (the stored account's trailing blanks do not count), answered.
        HandlerCase{.name = "MatchingReturnAnswered",
                    .setupSql = Credit(B2, B1),
                    .texts = {CreditText("003", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|" + B2 + "|01|00|0000|" + kAutoOk + "|1|" + kContent,
                    .queues = {{kQueue01, {kReceived, ReceiptLine("009", B2, "0000", kAutoOk)}}},
                    .msgRecord = {"003|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        // A returned remittance is matched in CREDITREMITINFO, its payer
        // account as stored: trailing blanks count there.
        HandlerCase{.name = "ReturnedRemittanceMatchedAndAnswered",
                    .setupSql = Remittance(B2, B1, "6222000011112222"),
                    .texts = {CreditText("003", B1, B2, {{"02B", "007"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|" + B2 + "|02|00|0000|" + kAutoOk + "|1|" + kContent,
                    .queues = {{kQueue01, {kReceived, ReceiptLine("009", B2, "0000", kAutoOk)}}},
                    .msgRecord = {"003|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{.name = "ReturnedRemittanceWithAPaddedAccountRefused",
                    .setupSql = Remittance(B2, B1, "6222000011112222  "),
                    .texts = {CreditText("003", B1, B2, {{"02B", "007"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|" + B2 + "|02" + Refused("原付款人账户不一致, 匹配审核失败"),
                    .queues = {{kQueue01, {ReceiptLine("009", C, "1008", "被拒绝--原付款人账户不一致, 匹配审核失败")}}},
                    .msgRecord = {"003|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "AmountMismatchRefused",
                    .setupSql = Credit(B2, B1),
                    .texts = {CreditText("003", B1, B2, {{"32A", "12346"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|" + B2 + "|01" + Refused("金额不一致, 匹配审核失败"),
                    .queues = {{kQueue01, {ReceiptLine("009", C, "1008", "被拒绝--金额不一致, 匹配审核失败")}}},
                    .msgRecord = {"003|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "UnknownCreditRefused",
                    .setupSql = Credit(B2, B1),
                    .texts = {CreditText("003", B1, B2, {{"OLZ", "999"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|" + B2 + "|01" + Refused("找不到匹配的贷记记录"),
                    .queues = {{kQueue01, {ReceiptLine("009", C, "1008", "被拒绝--找不到匹配的贷记记录")}}},
                    .msgRecord = {"003|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "SameDayReturnRefused",
                    .setupSql = Credit(B2, B1),
                    .texts = {CreditText("003", B1, B2, {{"051", "20240102"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|" + B2 + "|01" + Refused("系统不接受当天发起退汇业务"),
                    .queues = {{kQueue01, {ReceiptLine("009", C, "1008", "被拒绝--系统不接受当天发起退汇业务")}}},
                    .msgRecord = {"003|1|" + B1, "009|0|" + C}},
        // A credit is returned once while its return stands.
        HandlerCase{.name = "SecondReturnRefusedWhileTheFirstStands",
                    .setupSql = Credit(B2, B1),
                    .texts = {CreditText("003", B1, B2), CreditText("003", B1, B2, {{"CLZ", "124"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|" + B2 + "|01|00|0000|" + kAutoOk + "|1|" + kContent,
                    .queues = {{kQueue01,
             {kReceived, ReceiptLine("009", B2, "0000", kAutoOk),
             ReceiptLine("009", C, "1099", "该笔贷记已经退汇成功或已转发退汇")}}},
                    .msgRecord = {"003|1|" + B1, "003|1|" + B1, "009|0|" + C, "009|0|" + C, "009|0|" + B2}},
        // Another bank's return, not checked, goes on to the bank under test.
        HandlerCase{.name = "ReturnToBankUnderTestForwarded",
                    .setupSql = Credit(B1, B2),
                    .texts = {CreditText("003", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|" + B1 + "|01|01||||" + kContent,
                    .queues = {{kQueue01, {ForwardLine("003", B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"003|0|" + B2}},
        HandlerCase{.name = "FailedForwardMarksTheReturn",
                    .setupSql = Credit(B1, B2) + "UPDATE BNKINFO SET QUENAME = 'NOSUCHQUEUE' WHERE BNKNO = '" + B1 + "'",
                    .texts = {CreditText("003", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|" + B1 + "|01|11||||" + kContent,
                    .queues = {{kQueue02, {kReceived, ReceiptLine("009", C, "1099", "发送失败")}}}},
        // A database failure records the return failed ("11", its own text),
        // answers the sender and ends the process through the exception
        // queue; the return writes no system-log row.
        HandlerCase{.name = "UnreadableCheckFlagEndsTheProcess",
                    .setupSql = Credit(B1, B2) + "DELETE FROM SYSPARM WHERE CODE = '222'",
                    .texts = {CreditText("003", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|" + B1 + "|01|11|1099|数据库失败--查找系统参数表项失败,无此记录||" + kContent,
                    .queues = {{kQueue02, {ReceiptLine("009", C, "1099", "数据库失败--查找系统参数表项失败,无此记录")}},
             {kExptQueue, {ForwardLine("003", B2, B1)}}},
                    .exitCode = 1},
        // Only the credit's receiver may return it, checked or not.
        HandlerCase{.name = "ReturnByAnotherThanTheReceiverRefused",
                    .setupSql = Credit(B1, B2),
                    .texts = {CreditText("003", B3, B1)},
                    .rowSql = kRowSql,
                    .rows = B3 + "|" + B1 + "|" + B1 + "|01" + Refused("退汇发起行与贷记接收行不一致, 匹配审核失败"),
                    .queues = {{kQueue03,
             {ReceiptLine("009", C, "1008", "被拒绝--退汇发起行与贷记接收行不一致, 匹配审核失败")}}}}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
