// The free-trade-zone credit handler (011) end to end: checks for every
// sender while the check flag is on, the transaction-nature list of the
// additional field, the business in FTCREDITREMITINFO, the answer in the
// receiving bank's place before the commit and the receipt 099 after it.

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
    "SELECT SNODENO, RNODENO, PROCSTATE, ERRCODE, ERRDESC, DNETNO, MFLOW, "
    "(SELECT string_agg(FLOWNO || ':' || TRANSTYPE || ':' || MONEY || ':' || TRANSCODE, ',' ORDER BY FLOWNO) "
    "FROM FTTRANSTYPELST) FROM FTCREDITREMITINFO WHERE TRANSCODE = '011'";
const std::string kNatures = "A00001000000000010000B00002000000000020050";
const std::string kReceived = ReceiptLine("099", C, "0001", "已收妥/已转发");
const std::string kAutoOk = "自动应答:业务处理成功";
const std::string kNoReply = "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '011';";

class Credit011Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Credit011Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road, Credit011Test,
    ::testing::Values(
        // Answered in the receiving bank's name first, the centre's receipt
        // after the commit; one nature row per 21-character group.
        HandlerCase{.name = "AnsweredWithItsNatureList",
                    .texts = {CreditText("011", B1, B2, {{"72C", kNatures}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|00|0000|" + kAutoOk + "|1|4141|1:A00001:100.00:011,2:B00002:200.50:011",
                    .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), kReceived}}},
                    .msgRecord = {"011|1|" + B1, "099|0|" + C, "099|0|" + B2}},
        HandlerCase{.name = "ToBankUnderTestForwarded",
                    .texts = {CreditText("011", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|01|||0|4141|",
                    .queues = {{kQueue01, {ForwardLine("011", B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"011|0|" + B2}},
        // The process name stays the handler's own after a 017 was handled.
        HandlerCase{.name = "BadNatureListRefusedUnderItsOwnName",
                    .texts = {CreditText("017", B2, B3, {{"CLZ", "777"}}), CreditText("011", B2, B3, {{"72C", "A00001000000000010"}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|10|1008|被拒绝-附加域不满足6位交易性质+15位交易金额规则|0|4141|",
                    .queues = {{kQueue02,
             {ReceiptLine("099", B3, "0000", kAutoOk), kReceived,
             ReceiptLine("099", C, "1099", "附加域不满足6位交易性质+15位交易金额规则")}}},
                    .syslog = {"011|1099|0|[" + B2 + "][123]附加域不满足6位交易性质+15位交易金额规则"}},
        HandlerCase{.name = "DuplicateMetByTheNatureList",
                    .setupSql = kNoReply,
                    .texts = {CreditText("011", B2, B3, {{"72C", kNatures}}), CreditText("011", B2, B3, {{"72C", kNatures}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|01|||0|4141|1:A00001:100.00:011,2:B00002:200.50:011",
                    .queues = {{kQueue02, {kReceived, ReceiptLine("099", C, "1001", "重票")}}},
                    .syslog = {"011|1001|0|[" + B2 + "][123]重票"}},
        HandlerCase{.name = "FtPayeeKindNeedsACounterBusiness",
                    .texts = {CreditText("011", B1, B2, {{"AEF", "4111"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|10|1008|被拒绝-收款人账号为自贸区和NRA账号,必须校验收款人账号|0|4111|",
                    .queues = {{kQueue01, {ReceiptLine("099", C, "1008", "收款人账号为自贸区和NRA账号,必须校验收款人账号")}}},
                    .syslog = {"011|1008|0|[" + B1 + "][123]收款人账号为自贸区和NRA账号,必须校验收款人账号"},
                    .msgRecord = {"011|1|" + B1, "099|0|" + C}},
        // The check flag alone runs the checks, whoever sends.
        HandlerCase{.name = "CheckFlagRunsTheChecksForAnySender",
                    .texts = {CreditText("011", B2, B3, {{"CUN", "USD"}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|10|1008|被拒绝-货币符号非法|0|4141|",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1016", "货币符号非法")}}},
                    .syslog = {"011|1016|0|[" + B2 + "][123]货币符号非法"}},
        HandlerCase{.name = "NoChecksForAnotherSenderWhileTheFlagIsOff",
                    .setupSql = kNoReply + "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';",
                    .texts = {CreditText("011", B2, B3, {{"CUN", "USD"}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|01|||0|4141|",
                    .queues = {{kQueue02, {kReceived}}}},
        // Without the field checks a body naming the bank under test under
        // another header destination is refused, never forwarded there.
        HandlerCase{.name = "UncheckedHeaderDestinationNotTheReceiver",
                    .setupSql = "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';",
                    .texts = {CreditText("011", B2, B3, {{"RBN", B1}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|10|1008|被拒绝-接收行与目的地址不一致|0|4141|",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "接收行与目的地址不一致")}}},
                    .syslog = {"011|1099|0|[" + B2 + "][123]接收行与目的地址不一致"}}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
