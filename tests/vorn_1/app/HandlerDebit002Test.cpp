// The debit handler (002) end to end: Inbounder fed through its receive
// queue, one case per road (answers in place, forwards, every refusal of
// the checks, the work date, a duplicate, a failed forward), each with the
// DEBITINFO row, every queue, the SYSLOG and MESSAGE_RECORD rows; and the
// payment password kept only as its salted digest.

#include "HandlerCreditFixture.h"
#include "HandlerDebitTexts.h"
#include "PasswordDigest.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
const std::string kRowSql =
    "SELECT SUBDATE, SNODENO, RNODENO, PROCSTATE, ERRCODE, ERRDESC, DNETNO, ANSTIME IS NOT NULL, MONEY, NETNO, "
    "ACCTTYPE FROM DEBITINFO WHERE SNDEQ = '123' ORDER BY SUBDATE";
const std::string kReceived = "009|" + C + "|0001|已收妥/已转发";
const std::string kAutoOk = "自动应答:业务处理成功";

std::string Debit(const std::string& from, const std::string& to, const TagOverrides& over = {})
{
    return DebitText("002", from, to, over);
}

std::string Row(const std::string& from, const std::string& to, const std::string& state, const std::string& code,
                const std::string& desc, const std::string& session, const std::string& answered,
                const std::string& money = "123.45", const std::string& date = "20240102",
                const std::string& acctType = "1")
{
    return date + "|" + from + "|" + to + "|" + state + "|" + code + "|" + desc + "|" + session + "|" + answered +
           "|" + money + "|1|" + acctType;
}

// A refusal of the checks of a debit from the bank under test to the second
// bank: a row "10" ("1008", "被拒绝-" + the text), the error receipt with the
// refusal's own code, a general log row.
HandlerCase Refused(const std::string& name, const std::string& setup, const TagOverrides& over,
                    const std::string& code, const std::string& text, const std::string& money = "123.45")
{
    // The row keeps what the debit said.
    auto said = [&](const std::string& tag, const std::string& dflt) {
        auto it = over.find(tag);
        return it == over.end() ? dflt : (it->second == "-" ? "" : it->second);
    };
    return HandlerCase{.name = name,
                       .setupSql = setup,
                       .texts = {Debit(B1, B2, over)},
                       .rowSql = kRowSql,
                       .rows = Row(B1, said("RBN", B2), "10", "1008", "被拒绝-" + text, "", "f", money, "20240102",
                                   said("ACT", "1")),
                       .queues = {{kQueue01, {"009|" + C + "|" + code + "|" + text}}},
                       .syslog = {"002|" + code + "|0|[" + B1 + "][123]" + text},
                       .msgRecord = {"002|1|" + B1, "009|0|" + C}};
}

class Debit002Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Debit002Test, HandlesTheCase)
{
    RunCase(GetParam());
}

std::string Bank(const std::string& bank, const std::string& set)
{
    return "UPDATE BNKINFO SET " + set + " WHERE BNKNO = '" + bank + "';";
}

INSTANTIATE_TEST_SUITE_P(
    Road, Debit002Test,
    ::testing::Values(
        // To another bank: answered in its place from the reply table.
        HandlerCase{.name = "AnsweredOk",
                    .texts = {Debit(B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Row(B1, B2, "00", "0000", kAutoOk, "1", "t"),
                    .queues = {{kQueue01, {kReceived, "009|" + B2 + "|0000|" + kAutoOk}}},
                    .msgRecord = {"002|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{.name = "AnsweredOtherCode",
                    .setupSql = "UPDATE AUTOREPLY_SET SET RETURNCODE = '8001', RETURNINFO = '账户余额不足' WHERE TRANSCODE = '002'",
                    .texts = {Debit(B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Row(B1, B2, "10", "8001", "账户余额不足", "1", "t"),
                    .queues = {{kQueue01, {kReceived, "009|" + B2 + "|8001|账户余额不足"}}},
                    .msgRecord = {"002|1|" + B1, "009|0|" + C, "009|0|" + B2}},
        HandlerCase{.name = "ReplyFlagOff",
                    .setupSql = "UPDATE AUTOREPLY_SET SET REPLYFLAG = 'N' WHERE TRANSCODE = '002'",
                    .texts = {Debit(B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Row(B1, B2, "01", "", "", "", "f"),
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {"002|1|" + B1, "009|0|" + C}},
        // A failed answer undoes only itself: logged, no answer, still "01".
        HandlerCase{.name = "AnswerUpdateFails",
                    .setupSql = "CREATE FUNCTION refuse_update() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$BEGIN RAISE EXCEPTION 'update refused'; END$$; CREATE TRIGGER refuse_update BEFORE UPDATE "
                                "ON DEBITINFO FOR EACH ROW EXECUTE FUNCTION refuse_update();",
                    .texts = {Debit(B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Row(B1, B2, "01", "", "", "", "f"),
                    .queues = {{kQueue01, {kReceived}}},
                    .syslog = {"002|-1|9|[" + B1 + "][123]更新借记表失败"},
                    .msgRecord = {"002|1|" + B1, "009|0|" + C}},
        HandlerCase{.name = "NoReplyRow",
                    .setupSql = "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '002'",
                    .texts = {Debit(B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Row(B1, B2, "01", "", "", "", "f"),
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {"002|1|" + B1, "009|0|" + C}},
        // To the bank under test: forwarded unchanged (no checks for this
        // sender: a negative amount passes).
        HandlerCase{.name = "ToBankUnderTestForwarded",
                    .texts = {Debit(B2, B1, {{"32A", "-1"}})},
                    .rowSql = kRowSql,
                    .rows = Row(B2, B1, "01", "", "", "", "f", "-0.01"),
                    .queues = {{kQueue01, {ForwardLine("002", B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {"002|0|" + B2}},
        // The bank under test to itself, not direct: checked, recorded, not
        // forwarded.
        HandlerCase{.name = "ToBankUnderTestNotDirect",
                    .setupSql = Bank(B1, "ZIPCODE = '2'"),
                    .texts = {Debit(B1, B1)},
                    .rowSql = kRowSql,
                    .rows = Row(B1, B1, "01", "", "", "", "f"),
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {"002|1|" + B1, "009|0|" + C}},
        // The checks of a debit from the bank under test, in their order.
        Refused("NegativeAmount", "", {{"32A", "-100"}}, "1008", "[-100]金额非法(金额必须大于等于零)", "-1.00"),
        Refused("ForeignCurrency", "", {{"CUN", "USD"}}, "1016", "货币符号非法"),
        Refused("NraPayerAccount", "", {{"50C", "NRA6222000011112222"}}, "1099", "收付款账号不允许是自贸区和NRA开头的账号"),
        Refused("NotCounterBusiness", "", {{"CEF", "02"}}, "1099", "借记业务类型目前只允许为柜面业务"),
        Refused("NoAccountType", "", {{"ACT", "-"}}, "1099", "柜面业务找不到收款人账户类型TAG(ACT)"),
        Refused("SenderNotInForce", Bank(B1, "BNKSTATUS = '01'"), {}, "1099", "发起行未生效"),
        Refused("SenderLoggedOut", Bank(B1, "LOGINSTATUS = '01'"), {}, "1041", "发起行未登录"),
        Refused("ReceiverUnknown", "", {{"RBN", kUnknownBank}}, "1099", "找不到接收行的信息"),
        Refused("ReceiverNotInForce", Bank(B2, "BNKSTATUS = '01'"), {}, "1099", "接收行未生效"),
        Refused("ReceiverLoggedOut", Bank(B2, "LOGINSTATUS = '01'"), {}, "1044", "接收行未登录"),
        Refused("ReceiverIndirect", Bank(B2, "ZIPCODE = '1'"), {}, "1218", "间联行不接收借记来账"),
        // An indirect receiver is refused as such before its state, login
        // and address are looked at.
        Refused("ReceiverIndirectBeforeItsStateLoginAndAddress",
                Bank(B3, "ZIPCODE = '1', BNKSTATUS = '01', LOGINSTATUS = '01'"), {{"RBN", B3}}, "1218",
                "间联行不接收借记来账"),
        Refused("ReceiverNotDestination", "", {{"RBN", B3}}, "1099", "接收行与目的地址不一致"),
        Refused("SenderWithoutPrivilege", "DELETE FROM BNKTRANS WHERE BNKNO = '" + B1 + "' AND TRANSCODE = '002'",
                {}, "1217", "发起清算行不允许发起该业务"),
        Refused("ReceiverWithoutPrivilege", "DELETE FROM BNKTRANS WHERE BNKNO = '" + B2 + "' AND TRANSCODE = '002'",
                {}, "1218", "接收清算行不允许接收该业务"),
        // The previous work date is refused before any check, for any sender.
        HandlerCase{.name = "PreviousWorkDate",
                    .texts = {Debit(B2, B1, {{"WD0", "20240101"}})},
                    .rowSql = kRowSql,
                    .rows = Row(B2, B1, "10", "1008", "被拒绝-工作日期不一致--[msg=20240101][sysparm=20240102]", "", "f",
                                "123.45", "20240101"),
                    .queues = {{kQueue02, {"009|" + C + "|1002|工作日期不一致--[msg=20240101][sysparm=20240102]"}}},
                    .syslog = {"002|1002|0|[" + B2 + "][123]工作日期不一致--[msg=20240101][sysparm=20240102]"}},
        // The same debit twice: the second is answered "重票", the first kept.
        HandlerCase{.name = "Duplicate",
                    .texts = {Debit(B1, B2), Debit(B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Row(B1, B2, "00", "0000", kAutoOk, "1", "t"),
                    .queues = {{kQueue01, {kReceived, "009|" + B2 + "|0000|" + kAutoOk, "009|" + C + "|1001|重票"}}},
                    .syslog = {"002|1001|0|[" + B1 + "][123]重票", DuplicateRecordLog("002", B1, kSeq32)},
                    .msgRecord = {"002|1|" + B1, "009|0|" + C, "009|0|" + C, "009|0|" + B2}},
        // A forward that fails: the row "11", a second receipt.
        HandlerCase{.name = "ForwardFails",
                    .setupSql = Bank(B1, "QUENAME = 'NOSUCHQ'"),
                    .texts = {Debit(B2, B1)},
                    .rowSql = kRowSql,
                    .rows = Row(B2, B1, "11", "1099", "发送失败", "", "f"),
                    .queues = {{kQueue02, {kReceived, "009|" + C + "|1099|转发报文至接收行出错"}}},
                    .syslog = {"002|1099|9|[" + B2 + "][00000000000000000000000000000123]转发报文至接收行出错"}}),
    HandlerCaseName());

// The payment password is stored only as its salted digest: two debits with
// one password hold two different digests, each of which verifies it.
TEST_F(CreditCentreTest, PaymentPasswordStoredAsSaltedDigest)
{
    Feed({Debit(B2, B3), Debit(B2, B3, {{"CLZ", "124"}})});
    const std::string stored = Rows("SELECT PAYPASSWD FROM DEBITINFO ORDER BY SNDEQ");
    const size_t nl = stored.find('\n');
    ASSERT_NE(nl, std::string::npos) << stored;
    const std::string first = stored.substr(0, nl), second = stored.substr(nl + 1);
    EXPECT_NE(first, second);
    for (const std::string& s : {first, second}) {
        EXPECT_EQ(std::string::npos, s.find(kPayPassword)) << s;
        EXPECT_TRUE(IsPasswordDigest(s.c_str())) << s;
        EXPECT_EQ(PWD_MATCH, CheckPassword(s, kPayPassword));
    }
}

} // namespace
} // namespace credit_test
