// The free-trade-zone credit return handler (013) end to end: checks while
// the check flag is on or for the bank under test's returns, the match
// against the 011 or 017 it returns (its TRANSCODE included), receipts 099,
// the free-trade-zone forward, the answer in place after 2 seconds.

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
    "SELECT SNODENO, RNODENO, TRANSCODE, PREQORCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITBACKINFO "
    "ORDER BY SNDEQ";
const std::string kReceived = ReceiptLine("099", C, "0001", "已收妥/已转发");
const std::string kAutoOk = "自动应答:业务处理成功";
const std::string kNoReply = "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '013';";

// The free-trade-zone business `type` of 20240101, sequence number 456, from
// `from` to `to`, answered ("00").
std::string FtCredit(const std::string& type, const std::string& from, const std::string& to)
{
    return "INSERT INTO FTCREDITREMITINFO (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, PAYERACC, "
           "PAYERNAME, MONEY, CURTYPE, PROCSTATE) VALUES ('20240101', '20240101', '" + from + "', '456', '" + to +
           "', '" + type + "', '6222000011112222', '张三', 123.45, 'CNY', '00');";
}

class Credit013Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Credit013Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road, Credit013Test,
    ::testing::Values(
        HandlerCase{.name = "MatchingReturnAnswered",
                    .setupSql = FtCredit("011", B2, B1),
                    .texts = {CreditText("013", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|013|011|00|0000|" + kAutoOk + "|1",
                    .queues = {{kQueue01, {kReceived, ReceiptLine("099", B2, "0000", kAutoOk)}}},
                    .msgRecord = {"013|1|" + B1, "099|0|" + C, "099|0|" + B2}},
        HandlerCase{.name = "ReturnedTypeOtherThanStoredRefused",
                    .setupSql = FtCredit("017", B2, B1),
                    .texts = {CreditText("013", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|013|011|10|1008|被拒绝--原交易QOR编码不正确, 匹配审核失败|0",
                    .queues = {{kQueue01, {ReceiptLine("099", C, "1008", "被拒绝--原交易QOR编码不正确, 匹配审核失败")}}},
                    .msgRecord = {"013|1|" + B1, "099|0|" + C}},
        // The check flag alone runs the checks for another bank's return.
        HandlerCase{.name = "CheckFlagRunsTheChecksForAnySender",
                    .setupSql = FtCredit("011", B3, B2),
                    .texts = {CreditText("013", B2, B3, {{"051", "20240102"}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|013|011|10|1008|被拒绝--系统不接受当天发起退汇业务|0",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1008", "被拒绝--系统不接受当天发起退汇业务")}}}},
        HandlerCase{.name = "NoChecksForAnotherSenderWhileTheFlagIsOff",
                    .setupSql = FtCredit("011", B3, B2) + kNoReply + "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';",
                    .texts = {CreditText("013", B2, B3, {{"051", "20240102"}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|013|011|01|||0",
                    .queues = {{kQueue02, {kReceived}}}},
        // Only the credit's receiver may return it, checked or not.
        HandlerCase{.name = "ReturnByAnotherThanTheReceiverRefused",
                    .setupSql = FtCredit("011", B1, B2) + "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';",
                    .texts = {CreditText("013", B3, B1)},
                    .rowSql = kRowSql,
                    .rows = B3 + "|" + B1 + "|013|011|10|1008|被拒绝--退汇发起行与贷记接收行不一致, 匹配审核失败|0",
                    .queues = {{kQueue03,
             {ReceiptLine("099", C, "1008", "被拒绝--退汇发起行与贷记接收行不一致, 匹配审核失败")}}}},
        HandlerCase{.name = "ReturnToBankUnderTestForwarded",
                    .setupSql = FtCredit("011", B1, B2),
                    .texts = {CreditText("013", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|013|011|01|||0",
                    .queues = {{kQueue01, {ForwardLine("013", B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"013|0|" + B2}},
        // A forward that cannot be put leaves the return failed ("11") and
        // tells the sender; when even that mark cannot be written the row
        // stays as accepted and the sender is told all the same.
        HandlerCase{.name = "FailedForwardMarksTheReturn",
                    .setupSql = FtCredit("011", B1, B2) + "UPDATE BNKINFO SET QUENAME = 'NOSUCHQUEUE' WHERE BNKNO = '" + B1 + "'",
                    .texts = {CreditText("013", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|013|011|11|||0",
                    .queues = {{kQueue02, {kReceived, ReceiptLine("099", C, "1099", "发送失败")}}}},
        HandlerCase{.name = "FailedForwardWhoseMarkFails",
                    .setupSql = FtCredit("011", B1, B2) + "UPDATE BNKINFO SET QUENAME = 'NOSUCHQUEUE' WHERE BNKNO = '" + B1 +
                                "';" + UpdatesFail("FTCREDITBACKINFO"),
                    .texts = {CreditText("013", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|013|011|01|||0",
                    .queues = {{kQueue02, {kReceived, ReceiptLine("099", C, "1099", "发送失败")}}}},
        // A failed read of the returned credit is a database failure, not a
        // refusal: the row "11", the receipt "1099", the exception queue.
        HandlerCase{.name = "FailedReadOfTheCredit",
                    .setupSql = FtCredit("011", B3, B2) + "ALTER TABLE FTCREDITREMITINFO RENAME TO FTCREDIT_GONE;",
                    .texts = {CreditText("013", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|013|011|11|1099|数据库失败--从贷记表查询失败|0",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "数据库失败--从贷记表查询失败")}},
                               {kExptQueue, {ForwardLine("013", B2, B3)}}},
                    .exitCode = 1}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
