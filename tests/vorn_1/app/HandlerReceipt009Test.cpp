// The business receipt handler (009) end to end: Inbounder fed through its
// receive queue with the second bank's receipt for a business the bank under
// test sent it (456, recorded in "01"); each case checks the settled row,
// every queue, the SYSLOG and MESSAGE_RECORD rows and Inbounder's exit.

#include "HandlerCreditFixture.h"
#include "HandlerDebitTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;

// Where each answered type keeps its business.
struct Business {
    std::string type, table, dateCol, senderCol, seqCol, receiverCol, stateCol, rowSql;
};

std::string RowSql(const std::string& table, const std::string& cols)
{
    return "SELECT " + cols + " FROM " + table;
}

const Business kCredit = {"001", "CREDITINFO", "SUBDATE", "SNODENO", "SNDEQ", "RNODENO", "PROCSTATE",
                          RowSql("CREDITINFO", "PROCSTATE, REVEQ, ERRCODE, ERRDESC, DNETNO")};
const Business kRemit = {"007", "CREDITREMITINFO", "SUBDATE", "SNODENO", "SNDEQ", "RNODENO", "PROCSTATE",
                         RowSql("CREDITREMITINFO", "PROCSTATE, REVEQ, ERRCODE, ERRDESC, DNETNO")};
const Business kDebit = {"002", "DEBITINFO", "SUBDATE", "SNODENO", "SNDEQ", "RNODENO", "PROCSTATE",
                         RowSql("DEBITINFO", "PROCSTATE, REVEQ, ERRCODE, ERRDESC, DNETNO")};
const Business kReturn = {"003", "CREDITBACKINFO", "SUBDATE", "SNODENO", "SNDEQ", "RNODENO", "PROCSTATE",
                          RowSql("CREDITBACKINFO", "PROCSTATE, REVEQ, ERRCODE, ERRDESC, DNETNO")};
// The cheque keeps no session; both its times are stamped.
const Business kCheque = {"004", "DSF_CHECK", "WORKDATE", "SENDSAPBANK", "SEQNO", "RECVSAPBANK", "STATUS",
                          RowSql("DSF_CHECK", "STATUS, RECVSEQ, ERRCODE, ERRDESC, ANSTIME IS NOT NULL AND "
                                              "PDTIME > TIMESTAMP '2000-01-01'")};

// Business 456 from the bank under test to the second bank, in state.
std::string Seed(const Business& b, const std::string& state = "01", const std::string& date = "20240102")
{
    return "INSERT INTO " + b.table + " (" + b.dateCol + ", " + b.senderCol + ", " + b.seqCol + ", " +
           b.receiverCol + ", " + b.stateCol + ") VALUES ('" + date + "', '" + B1 + "', '456', '" + B2 + "', '" +
           state + "');";
}

std::string Receipt(const TagOverrides& over = {}, const std::string& from = B2)
{
    return DebitText("009", from, B1, over);
}

// The row as it stays when the receipt is refused ("": none).
std::string Untouched(const Business& b, const std::string& state = "01")
{
    return state.empty() ? "" : state + (b.type == "004" ? "||||f" : "||||");
}

std::string Settled(const Business& b, const std::string& state, const std::string& code,
                    const std::string& remark, const std::string& session = "1")
{
    return state + "|789|" + code + "|" + remark + "|" + (b.type == "004" ? "t" : session);
}

const std::string kForwarded = "009|" + B2 + "|0000|处理成功";

// A refusal: the row untouched, the error receipt to the sender, a general
// log row.
HandlerCase Refused(const std::string& name, const Business& b, const std::string& setup,
                    const TagOverrides& over, const std::string& text, const std::string& from = B2,
                    const std::string& state = "01")
{
    const std::string queue = from == B3 ? kQueue03 : kQueue02;
    return HandlerCase{.name = name,
                       .setupSql = setup,
                       .texts = {Receipt(over, from)},
                       .rowSql = b.rowSql,
                       .rows = Untouched(b, state),
                       .queues = {{queue, {"009|" + C + "|1099|" + text}}},
                       .syslog = {"009|1099|0|[" + from + "][789]" + text}};
}

HandlerCase SettledOk(const Business& b)
{
    return HandlerCase{.name = "Settles" + b.type,
                       .setupSql = Seed(b),
                       .texts = {Receipt({{"02B", b.type}})},
                       .rowSql = b.rowSql,
                       .rows = Settled(b, "00", "0000", "处理成功"),
                       .queues = {{kQueue01, {kForwarded}}},
                       .msgRecord = {"009|0|" + B2}};
}

class Receipt009Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Receipt009Test, HandlesTheCase)
{
    RunCase(GetParam());
}

const std::string kFailUpdate =
    "CREATE FUNCTION refuse_update() RETURNS trigger LANGUAGE plpgsql AS "
    "$$BEGIN RAISE EXCEPTION 'update refused'; END$$; "
    "CREATE TRIGGER refuse_update BEFORE UPDATE ON DEBITINFO FOR EACH ROW EXECUTE FUNCTION refuse_update();";

INSTANTIATE_TEST_SUITE_P(
    Settle, Receipt009Test,
    ::testing::Values(
        SettledOk(kCredit), SettledOk(kRemit), SettledOk(kDebit), SettledOk(kReturn), SettledOk(kCheque),
        // A bank return code other than "0000" settles the business as failed.
        HandlerCase{.name = "Code8001",
                    .setupSql = Seed(kDebit),
                    .texts = {Receipt({{"02B", "002"}, {"C42", "8001"}, {"72A", "-"}})},
                    .rowSql = kDebit.rowSql,
                    .rows = "11|789|8001||1",
                    .queues = {{kQueue01, {"009|" + B2 + "|8001|"}}},
                    .msgRecord = {"009|0|" + B2}},
        HandlerCase{.name = "Code8399WithRemark",
                    .setupSql = Seed(kCheque),
                    .texts = {Receipt({{"02B", "004"}, {"C42", "8399"}, {"72A", "账户冻结"}})},
                    .rowSql = kCheque.rowSql,
                    .rows = Settled(kCheque, "11", "8399", "账户冻结"),
                    .queues = {{kQueue01, {"009|" + B2 + "|8399|账户冻结"}}},
                    .msgRecord = {"009|0|" + B2}},
        Refused("Code8399WithoutRemark", kDebit, Seed(kDebit), {{"02B", "002"}, {"C42", "8399"}, {"72A", "-"}},
                "返回码为其它时附言必填"),
        Refused("CodeNotOfABank", kDebit, Seed(kDebit), {{"02B", "002"}, {"C42", "1234"}}, "返回码非银行类返回码"),
        Refused("CodeOfThreeDigits", kDebit, Seed(kDebit), {{"02B", "002"}, {"C42", "000"}}, "返回码不是4位"),
        // The previous work date, while its receipts are still taken: the
        // previous session ("006" holds 0).
        HandlerCase{.name = "PreviousDayOpen",
                    .setupSql = Seed(kDebit, "01", "20240101"),
                    .texts = {Receipt({{"02B", "002"}, {"WD0", "20240101"}})},
                    .rowSql = kDebit.rowSql,
                    .rows = Settled(kDebit, "00", "0000", "处理成功", "0"),
                    .queues = {{kQueue01, {kForwarded}}},
                    .msgRecord = {"009|0|" + B2}},
        Refused("PreviousDayClosed",
                kDebit, Seed(kDebit, "01", "20240101") + "UPDATE SYSPARM SET PARMVALUE = '1' WHERE CODE = '019';",
                {{"02B", "002"}, {"WD0", "20240101"}}, "不允许接收上一工作日业务"),
        Refused("NeitherWorkDate", kDebit, Seed(kDebit), {{"02B", "002"}, {"WD0", "20231231"}}, "工作日期不一致"),
        Refused("DebitReversed", kDebit, Seed(kDebit, "12"), {{"02B", "002"}}, "该笔借记已冲正", B2, "12"),
        Refused("DebitAnswered", kDebit, Seed(kDebit, "00"), {{"02B", "002"}}, "该笔借记状态不是已转发", B2, "00"),
        Refused("ReturnRefused", kReturn, Seed(kReturn), {{"02B", "003"}, {"C42", "8001"}}, "贷记退汇不能拒绝"),
        Refused("UnknownAnsweredType", kDebit, Seed(kDebit), {{"02B", "006"}}, "无法识别的原交易码"),
        Refused("NoSuchBusiness", kDebit, "", {{"02B", "002"}}, "找不到对应的原交易记录", B2, ""),
        // Only the bank that received the business may settle it.
        Refused("FromAnotherBank", kDebit, Seed(kDebit), {{"02B", "002"}}, "找不到对应的原交易记录", B3),
        // Forwarded only to a direct bank.
        HandlerCase{.name = "IndirectSenderNotForwarded",
                    .setupSql = Seed(kDebit) + "UPDATE BNKINFO SET BNKTYPE = '1' WHERE BNKNO = '" + B1 + "';",
                    .texts = {Receipt({{"02B", "002"}})},
                    .rowSql = kDebit.rowSql,
                    .rows = Settled(kDebit, "00", "0000", "处理成功")},
        // The row is committed before the forward; its failure is logged only
        // (the forward has written the receipt's sequence number out in full).
        HandlerCase{.name = "ForwardFailsAfterCommit",
                    .setupSql = Seed(kDebit) + "UPDATE BNKINFO SET QUENAME = 'NOSUCHQ' WHERE BNKNO = '" + B1 + "';",
                    .texts = {Receipt({{"02B", "002"}})},
                    .rowSql = kDebit.rowSql,
                    .rows = Settled(kDebit, "00", "0000", "处理成功"),
                    .syslog = {"009|1099|9|[" + B2 + "][00000000000000000000000000000789]转发报文至接收行出错"}},
        // The forward's bank row cannot be read once the row is settled (the
        // settling update takes the bank table away): no missing bank, but a
        // database failure of the receipt, on record, and the receipt on the
        // exception queue, which ends Inbounder.
        HandlerCase{.name = "ForwardLookupFailsAfterCommit",
                    .setupSql = Seed(kDebit) +
                                "CREATE FUNCTION hide_banks() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$BEGIN ALTER TABLE BNKINFO RENAME TO BNKINFO_GONE; RETURN NEW; END$$; "
                                "CREATE TRIGGER hide_banks AFTER UPDATE ON DEBITINFO FOR EACH ROW "
                                "EXECUTE FUNCTION hide_banks();",
                    .texts = {Receipt({{"02B", "002"}})},
                    .rowSql = kDebit.rowSql,
                    .rows = Settled(kDebit, "00", "0000", "处理成功"),
                    .queues = {{kExptQueue, {kForwarded}}},
                    .syslog = {"009|-001|9|[" + B2 + "][789]查找接收行信息失败"},
                    .exitCode = 1},
        // A failed update: rolled back, answered 1601, logged (committed),
        // and the receipt goes to the exception queue, which ends Inbounder.
        HandlerCase{.name = "UpdateFails",
                    .setupSql = Seed(kDebit) + kFailUpdate,
                    .texts = {Receipt({{"02B", "002"}})},
                    .rowSql = kDebit.rowSql,
                    .rows = Untouched(kDebit),
                    .queues = {{kQueue02, {"009|" + C + "|1601|更新借记表失败"}}, {kExptQueue, {kForwarded}}},
                    .syslog = {"009|-001|9|[" + B2 + "][789]更新借记表失败"},
                    .exitCode = 1}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
