// The free-trade-zone debit handler (012) end to end: the account inquiry it
// must match, when its checks run, its receipts 099, the answer in the
// receiving bank's place two seconds after the acknowledgement, and the
// forward to the bank under test.

#include "HandlerCreditFixture.h"
#include "HandlerDebitTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
// The answer's time against the row's recording time (PDTIME).
const std::string kRowSql =
    "SELECT SNODENO, RNODENO, TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, MFLOW, CESSIONFLAG, "
    "ANSTIME - PDTIME >= INTERVAL '2 seconds' FROM FTDEBITINFO WHERE SNDEQ = '123'";
const std::string kReceived = "099|" + C + "|0001|已收妥/已转发";
const std::string kAutoOk = "自动应答:业务处理成功";

// The sender's inquiry 123 of today about the payer account at `bank`.
std::string Inquiry(const std::string& sender, const std::string& bank, const std::string& state = "0",
                    const std::string& account = "6222000011112222")
{
    return "INSERT INTO ACTINQINFO (WRKDATE, SNODENO, SNDEQ, BANKCODE, ACCOUNT, PROCSTATE) VALUES ('20240102', '" +
           sender + "', '123', '" + bank + "', '" + account + "', '" + state + "');";
}

std::string Debit(const std::string& from, const std::string& to, const TagOverrides& over = {})
{
    return DebitText("012", from, to, over);
}

// Checks on (the seeded flag "1"): a debit from the second to the third bank.
HandlerCase Refused(const std::string& name, const std::string& setup, const TagOverrides& over,
                    const std::string& code, const std::string& text)
{
    return HandlerCase{.name = name,
                       .setupSql = setup,
                       .texts = {Debit(B2, B3, over)},
                       .rowSql = kRowSql,
                       .rows = B2 + "|" + B3 + "|012|10|1008|被拒绝-" + text + "|4141|" +
                                   (over.count("FLG") ? over.at("FLG") : "1") + "|",
                       .queues = {{kQueue02, {"099|" + C + "|" + code + "|" + text}}},
                       .syslog = {"012|" + code + "|0|[" + B2 + "][123]" + text}};
}

class Debit012Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Debit012Test, HandlesTheCase)
{
    RunCase(GetParam());
}

const std::string kFlagOff = "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';";

INSTANTIATE_TEST_SUITE_P(
    Road, Debit012Test,
    ::testing::Values(
        // The inquiry found the account: answered in the receiver's place,
        // both receipts 099, the answer at least 2 s after the first.
        HandlerCase{.name = "MatchesInquiryAnswered",
                    .setupSql = Inquiry(B2, B3),
                    .texts = {Debit(B2, B3)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|012|00|0000|" + kAutoOk + "|4141|1|t",
                    .queues = {{kQueue02, {kReceived, "099|" + B3 + "|0000|" + kAutoOk}}}},
        Refused("NoInquiry", "", {}, "1099", "无法找到匹配的查询流水"),
        Refused("InquiryNotFound", Inquiry(B2, B3, "1"), {}, "1099", "原查询记录状态不是成功"),
        Refused("InquiryOtherBank", Inquiry(B2, B1), {}, "1099", "接收行行号与原查询记录不一致"),
        Refused("InquiryOtherAccount", Inquiry(B2, B3, "0", "FTN0000"), {}, "1099", "付款人账号与原查询记录不一致"),
        Refused("ForeignCurrency", Inquiry(B2, B3), {{"CUN", "USD"}}, "1016", "货币符号非法"),
        Refused("EndorsementFlag", Inquiry(B2, B3), {{"FLG", "0"}}, "1099", "借记业务背书转让标志目前只允许为‘否 ’"),
        // A free-trade-zone payer account is what this message is for.
        HandlerCase{.name = "FreeTradeZoneAccountAccepted",
                    .setupSql = Inquiry(B2, B3, "0", "FTE6222"),
                    .texts = {Debit(B2, B3, {{"51C", "FTE6222"}})},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|012|00|0000|" + kAutoOk + "|4141|1|t",
                    .queues = {{kQueue02, {kReceived, "099|" + B3 + "|0000|" + kAutoOk}}}},
        // Checks off and another sender: no inquiry needed.
        HandlerCase{.name = "FlagOffNoChecks",
                    .setupSql = kFlagOff,
                    .texts = {Debit(B2, B3)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B3 + "|012|00|0000|" + kAutoOk + "|4141|1|t",
                    .queues = {{kQueue02, {kReceived, "099|" + B3 + "|0000|" + kAutoOk}}}},
        // Checks off, but the sender is the bank under test: checked.
        HandlerCase{.name = "FlagOffOwnChecked",
                    .setupSql = kFlagOff,
                    .texts = {Debit(B1, B3)},
                    .rowSql = kRowSql,
                    .rows = B1 + "|" + B3 + "|012|10|1008|被拒绝-无法找到匹配的查询流水|4141|1|",
                    .queues = {{kQueue01, {"099|" + C + "|1099|无法找到匹配的查询流水"}}},
                    .syslog = {"012|1099|0|[" + B1 + "][123]无法找到匹配的查询流水"},
                    .msgRecord = {"012|1|" + B1, "099|0|" + C}},
        // Another day than the work date: refused 1012.
        HandlerCase{.name = "OtherWorkDate",
                    .texts = {Debit(B2, B3, {{"WD0", "20240101"}})},
                    .rowSql = "SELECT SUBDATE, PROCSTATE, ERRCODE FROM FTDEBITINFO",
                    .rows = "20240101|10|1008",
                    .queues = {{kQueue02, {"099|" + C + "|1012|工作日期不一致--[msg=20240101][sysparm=20240102]"}}},
                    .syslog = {"012|1012|0|[" + B2 + "][123]工作日期不一致--[msg=20240101][sysparm=20240102]"}},
        // To the bank under test: forwarded on the free-trade-zone path.
        HandlerCase{.name = "ToBankUnderTestForwarded",
                    .setupSql = Inquiry(B2, B1),
                    .texts = {Debit(B2, B1)},
                    .rowSql = kRowSql,
                    .rows = B2 + "|" + B1 + "|012|01|||4141|1|",
                    .queues = {{kQueue01, {ForwardLine("012", B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"012|0|" + B2}}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
