// The credit transfer handler (001) end to end: Inbounder fed through its
// receive queue, one case per road of the handler, each with the CREDITINFO
// row, the SYSLOG and MESSAGE_RECORD rows and every message on every queue.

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
    "SELECT SUBDATE, SNODENO, RNODENO, PROCSTATE, ERRCODE, ERRDESC, DNETNO, ANSTIME IS NOT NULL, MONEY, NETNO "
    "FROM CREDITINFO WHERE SNDEQ = '123' ORDER BY SUBDATE";
const std::string kReceived = "009|" + C + "|0001|已收妥/已转发";
const std::string kAutoOk = "自动应答:业务处理成功";

std::string Receipt(const std::string& from, const std::string& code, const std::string& text)
{
    return ReceiptLine("009", from, code, text);
}

std::string Forwarded(const std::string& from, const std::string& to)
{
    return ForwardLine("001", from, to);
}

class Credit001Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Credit001Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road, Credit001Test,
    ::testing::Values(
        // From the bank under test: the centre answers in the receiver's place.
        HandlerCase{.name = "FromBankUnderTestAnsweredOk",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|00|0000|" + kAutoOk + "|1|t|123.45|1",
                    .queues = {{kQueue01, {kReceived, Receipt(B2, "0000", kAutoOk)}}},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{.name = "FromBankUnderTestAnsweredOtherCode",
                    .setupSql = "UPDATE AUTOREPLY_SET SET RETURNCODE = '1234', RETURNINFO = '收款人户名不符' WHERE TRANSCODE = '001'",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|10|1234|收款人户名不符|1|t|123.45|1",
                    .queues = {{kQueue01, {kReceived, Receipt(B2, "1234", "收款人户名不符")}}},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{.name = "FromBankUnderTestWithoutReply",
                    .setupSql = "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '001'",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|01||||f|123.45|1",
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C}},
        // A reply row whose flag is not "Y" answers nothing either.
        HandlerCase{.name = "FromBankUnderTestReplyFlagOff",
                    .setupSql = "UPDATE AUTOREPLY_SET SET REPLYFLAG = 'N' WHERE TRANSCODE = '001'",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|01||||f|123.45|1",
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C}},
        // A reply table that cannot be read is no missing reply: the
        // business stays recorded and acknowledged, the failure is on record
        // and the message goes to the exception queue, ending Inbounder.
        HandlerCase{.name = "FromBankUnderTestReplyTableUnreadable",
                    .setupSql = "ALTER TABLE AUTOREPLY_SET RENAME TO AUTOREPLY_SET_GONE",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|01||||f|123.45|1",
                    .queues = {{kQueue01, {kReceived}}, {kExptQueue, {"001|" + B1 + "|" + B2 + "|" + kSeq32}}},
                    .syslog = {"001|-001|9|[" + B1 + "][123]根据QORCODE有[001]查询自动回执表失败,错误码[-1]"},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C},
                    .exitCode = 1},
        // From another bank: always forwarded, checks off for that sender.
        HandlerCase{.name = "ToBankUnderTestForwarded",
                    .texts = {CreditText("001", B2, B1, {{"32A", "-1"}})},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B2 + "|" + B1 + "|01||||f|-0.01|1",
                    .queues = {{kQueue01, {Forwarded(B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"001|0|" + B2}},
        HandlerCase{.name = "BetweenOtherBanksForwarded",
                    .texts = {CreditText("001", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B2 + "|" + B3 + "|01||||f|123.45|1",
                    .queues = {{kQueue02, {kReceived}}, {kQueue03, {Forwarded(B2, B3)}}}},
        // Bank rows written by hand through a UTF-8 psql, each beside its
        // control: a character with no GBK form in a column the bank checks
        // read (the MAC type) is that bank's refusal, recorded and answered
        // as a failed read of the bank is (a sender whose own row holds it
        // is answered too: the answer reads its queue alone), and Inbounder
        // goes on with no text on the exception queue; 中 there is read as
        // written. In the columns no check reads (the banks' names,
        // addresses, contacts and notes, the parameters' names and
        // remarks) it changes nothing.
        HandlerCase{.name = "ToABankWhoseRowHasNoGbkFormRefused",
                    .setupSql = "UPDATE BNKINFO SET MACTYPE = '0' || chr(128512) WHERE BNKNO = '" + B2 + "'",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|11|1099|数据库失败-查找接收行信息失败||f|123.45|1",
                    .queues = {{kQueue01, {Receipt(C, "1601", "查找接收行信息失败")}}},
                    .syslog = {"001|-001|9|[" + B1 + "][123]查找接收行信息失败"},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "FromABankWhoseRowHasNoGbkFormRefused",
                    .setupSql = "UPDATE BNKINFO SET MACTYPE = '0' || chr(128512) WHERE BNKNO = '" + B1 + "'",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|11|1099|数据库失败-查找发起行信息失败||f|123.45|1",
                    .queues = {{kQueue01, {Receipt(C, "1601", "查找发起行信息失败")}}},
                    .syslog = {"001|-001|9|[" + B1 + "][123]查找发起行信息失败"},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "ToABankWhoseRowHasAHanziAnsweredOk",
                    .setupSql = "UPDATE BNKINFO SET BNKNAME = 'B' || chr(20013), MACTYPE = '0' || chr(20013) "
                                "WHERE BNKNO IN ('" + B1 + "', '" + B2 + "')",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|00|0000|" + kAutoOk + "|1|t|123.45|1",
                    .queues = {{kQueue01, {kReceived, Receipt(B2, "0000", kAutoOk)}}},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{.name = "BetweenBanksWhoseNamesAndNotesHaveNoGbkFormAnsweredOk",
                    .setupSql = vorn::test::PersonsColumnsSql("chr(128512)"),
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|00|0000|" + kAutoOk + "|1|t|123.45|1",
                    .queues = {{kQueue01, {kReceived, Receipt(B2, "0000", kAutoOk)}}},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{.name = "ToBankWithoutQueueFailsToForward",
                    .texts = {CreditText("001", B2, kUnknownBank)},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B2 + "|" + kUnknownBank + "|11|1099|发送失败||f|123.45|1",
                    .queues = {{kQueue02, {kReceived, Receipt(C, "1099", "转发报文至接收行出错")}}},
                    .syslog = {"001|1099|9|[" + B2 + "][123]转发报文至接收行出错"}},
        HandlerCase{.name = "DuplicateAnsweredAsSuch",
                    .texts = {CreditText("001", B2, B3), CreditText("001", B2, B3, {{"32A", "999"}})},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B2 + "|" + B3 + "|01||||f|123.45|1",
                    .queues = {{kQueue02, {kReceived, Receipt(C, "1001", "重票")}}, {kQueue03, {Forwarded(B2, B3)}}},
                    .syslog = {"001|1001|0|[" + B2 + "][123]重票"}},
        HandlerCase{.name = "RefusedAmount",
                    .texts = {CreditText("001", B1, B2, {{"32A", "-1"}})},
                    .rowSql = kRowSql,
                    .rows = "20240102|" + B1 + "|" + B2 + "|10|1008|被拒绝-[-1]金额非法(金额必须大于等于零)||f|-0.01|1",
                    .queues = {{kQueue01, {Receipt(C, "1008", "[-1]金额非法(金额必须大于等于零)")}}},
                    .syslog = {"001|1008|0|[" + B1 + "][123][-1]金额非法(金额必须大于等于零)"},
                    .msgRecord = {"001|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "OtherWorkDateRefused",
                    .texts = {CreditText("001", B2, B3, {{"WD0", "20240101"}})},
                    .rowSql = kRowSql,
                    .rows = "20240101|" + B2 + "|" + B3 +
             "|10|1008|被拒绝-工作日期不一致--[msg=20240101][sysparm=20240102]||f|123.45|1",
                    .queues = {{kQueue02, {Receipt(C, "1002", "工作日期不一致--[msg=20240101][sysparm=20240102]")}}},
                    .syslog = {"001|1002|0|[" + B2 + "][123]工作日期不一致--[msg=20240101][sysparm=20240102]"}},
        // A failure outside the exception family ends the process through
        // the exception queue, with the received text.
        HandlerCase{.name = "MissingCurrencyParameterEndsTheProcess",
                    .setupSql = "DELETE FROM SYSPARM WHERE CODE = '070'",
                    .texts = {CreditText("001", B1, B2)},
                    .rowSql = kRowSql,
                    .queues = {{kExptQueue, {"001|" + B1 + "|" + B2 + "|" + kSeq32}}},
                    .syslog = {"001|9999|9|[][]捕捉到未知异常"},
                    .msgRecord = {"001|1|" + B1},
                    .exitCode = 1}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
