// The credit remittance handler (007) end to end. The receiving bank alone
// decides: any bank but the bank under test is answered by the centre
// (always "00"), whoever sent the remittance; the bank under test gets it
// forwarded, unless it is no direct bank.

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
    "SELECT SNODENO, RNODENO, PROCSTATE, ERRCODE, ERRDESC, DNETNO, OPRTTYPE, RECVOPENBKNAME FROM CREDITREMITINFO "
    "WHERE SNDEQ = '123'";
const std::string kReceived = ReceiptLine("009", C, "0001", "已收妥/已转发");
const std::string kAutoOk = "自动应答:业务处理成功";
// Every update of the remittance table fails.
const std::string kUpdatesFail = UpdatesFail("CREDITREMITINFO");

class Credit007Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Credit007Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road, Credit007Test,
    ::testing::Values(
        // Answered in place whatever the code: the row is "00" with the code.
        HandlerCase{.name = "FromBankUnderTestAnsweredWithOtherCode",
                    .setupSql = "UPDATE AUTOREPLY_SET SET RETURNCODE = '1234', RETURNINFO = '账户已销户' WHERE TRANSCODE = '007'",
                    .texts = {CreditText("007", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|00|1234|账户已销户|1|99|某银行",
                    .queues = {{kQueue01, {kReceived, ReceiptLine("009", B2, "1234", "账户已销户")}}},
                    .msgRecord = {"007|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{.name = "BetweenOtherBanksAnsweredByTheCentre",
                    .texts = {CreditText("007", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|00|0000|" + kAutoOk + "|1|99|某银行",
                    .queues = {{kQueue02, {kReceived, ReceiptLine("009", B3, "0000", kAutoOk)}}}},
        HandlerCase{.name = "WithoutReplyRowNothingMore",
                    .setupSql = "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '007'",
                    .texts = {CreditText("007", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|01||||99|某银行",
                    .queues = {{kQueue02, {kReceived}}}},
        HandlerCase{.name = "ToBankUnderTestForwarded",
                    .texts = {CreditText("007", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|01||||99|某银行",
                    .queues = {{kQueue01, {ForwardLine("007", B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"007|0|" + B2}},
        // Checked (from the bank under test) and forwarded to itself.
        HandlerCase{.name = "FromBankUnderTestToItselfForwarded",
                    .texts = {CreditText("007", B1, B1)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B1 + "|01||||99|某银行",
                    .queues = {{kQueue01, {kReceived, ForwardLine("007", B1, B1)}}},
                    .msgRecord = {"007|0|" + B1, "007|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "ToIndirectBankUnderTestNotForwarded",
                    .setupSql = "UPDATE BNKINFO SET BNKTYPE = '1' WHERE BNKNO = '" + B1 + "'",
                    .texts = {CreditText("007", B1, B1)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B1 + "|01||||99|某银行",
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {"007|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "BusinessKindOtherThan02Refused",
                    .texts = {CreditText("007", B1, B2, {{"CEF", "01"}})},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B2 + "|10|1008|被拒绝-贷记转汇业务的业务种类错误||99|某银行",
                    .queues = {{kQueue01, {ReceiptLine("009", C, "1099", "贷记转汇业务的业务种类错误")}}},
                    .syslog = {"007|1099|0|[" + B1 + "][123]贷记转汇业务的业务种类错误"},
                    .msgRecord = {"007|1|" + B1, "009|0|" + C}},
        // A failed forward leaves the recorded row failed, not lost.
        HandlerCase{.name = "FailedForwardKeepsTheRow",
                    .setupSql = "UPDATE BNKINFO SET QUENAME = 'NOSUCHQUEUE' WHERE BNKNO = '" + B1 + "'",
                    .texts = {CreditText("007", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|11|1099|发送失败||99|某银行",
                    .queues = {{kQueue02, {kReceived, ReceiptLine("009", C, "1099", "转发报文至接收行出错")}}},
                    .syslog = {"007|1099|9|[" + B2 + "][" + kSeq32 + "]转发报文至接收行出错"}},
        // A failed answer update keeps the recorded row ("01") and sends no
        // answer: the sender is never told of an answer the row does not
        // hold.
        HandlerCase{.name = "FailedAnswerUpdateKeepsTheRow",
                    .setupSql = kUpdatesFail,
                    .texts = {CreditText("007", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|01||||99|某银行",
                    .queues = {{kQueue02, {kReceived}}},
                    .syslog = {"007|-1|9|[" + B2 + "][123]更新贷记转汇表失败"}}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
