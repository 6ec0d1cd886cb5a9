// The free-trade-zone credit remittance handler (017) end to end: the
// business kind must be "02"; the answer in place comes before the commit
// and the receipt 099 after it; a failed forward leaves the row failed.

#include "HandlerCreditFixture.h"
#include "HandlerCreditTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
// RunCase compares the whole result of this query with the case's rows text, so a case must leave
// exactly one 017 business. The filter is on TRANSCODE because 011 businesses are kept in the same
// table.
const std::string kRowSql =
    "SELECT SNODENO, RNODENO, PROCSTATE, ERRCODE, ERRDESC, DNETNO, RECVOPENBKNAME FROM FTCREDITREMITINFO "
    "WHERE TRANSCODE = '017'";
// Built from C, so it has to stay below that constant: namespace-scope objects of one source file
// are initialised in the order they are written.
const std::string kReceived = ReceiptLine("099", C, "0001", "已收妥/已转发");

// WithParamInterface supplies the HandlerCase that GetParam returns; CreditCentreTest starts a new
// Inbounder for each of them.
class Credit017Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Credit017Test, HandlesTheCase)
{
    RunCase(GetParam());
}

// The texts of a queue are compared in order, which is how the answer before the commit shows: for
// B2 to B3, kQueue02 must hold B3's 099 with 1234 first and the centre's 0001 second. That reply
// code leaves the row at 10, with DNETNO 1. When the forward fails, the sender gets the 1099
// receipt alone, without a 0001. Fields left out are compared too, so a case without syslog or
// msgRecord expects no such rows.
INSTANTIATE_TEST_SUITE_P(
    Road, Credit017Test,
    ::testing::Values(
        HandlerCase{.name = "AnsweredInPlaceWithOtherCode",
                    .setupSql = "UPDATE AUTOREPLY_SET SET RETURNCODE = '1234', RETURNINFO = '账户冻结' WHERE TRANSCODE = '017'",
                    .texts = {CreditText("017", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|10|1234|账户冻结|1|某银行",
                    .queues = {{kQueue02, {ReceiptLine("099", B3, "1234", "账户冻结"), kReceived}}}},
        HandlerCase{.name = "BusinessKindOtherThan02Refused",
                    .texts = {CreditText("017", B1, B2, {{"CEF", "01"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|10|1008|被拒绝-自贸区贷记转汇业务的业务种类错误|0|某银行",
                    .queues = {{kQueue01, {ReceiptLine("099", C, "1099", "自贸区贷记转汇业务的业务种类错误")}}},
                    .syslog = {"017|1099|0|[" + B1 + "][123]自贸区贷记转汇业务的业务种类错误"},
                    .msgRecord = {"017|1|" + B1, "099|0|" + C}},
        HandlerCase{.name = "ToBankUnderTestForwarded",
                    .texts = {CreditText("017", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|01|||0|某银行",
                    .queues = {{kQueue01, {ForwardLine("017", B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"017|0|" + B2}},
        HandlerCase{.name = "FailedForwardKeepsTheRow",
                    .setupSql = "UPDATE BNKINFO SET QUENAME = 'NOSUCHQUEUE' WHERE BNKNO = '" + B1 + "'",
                    .texts = {CreditText("017", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|11|1099|发送失败|0|某银行",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "转发报文至接收行出错")}}},
                    .syslog = {"017|1099|9|[" + B2 + "][" + kSeq32 + "]转发报文至接收行出错"}},
        // Without the field checks a body naming the bank under test under
        // another header destination is refused, never forwarded there.
        HandlerCase{.name = "UncheckedHeaderDestinationNotTheReceiver",
                    .setupSql = "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222'",
                    .texts = {CreditText("017", B2, B3, {{"RBN", B1}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|10|1008|被拒绝-接收行与目的地址不一致|0|某银行",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "接收行与目的地址不一致")}}},
                    .syslog = {"017|1099|0|[" + B2 + "][123]接收行与目的地址不一致"}}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
