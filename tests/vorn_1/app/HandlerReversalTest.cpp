// The debit reversal handlers (006, 016) end to end: a debit 123 from the
// second bank to the bank under test (DEBITINFO, or FTDEBITINFO for 016)
// waiting in "01", and its sender's reversal 321; each case checks the
// debit's state, the reversal row, every queue and the message record.

#include "HandlerCreditFixture.h"
#include "HandlerDebitTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;

struct Kind {
    std::string type, debitTable, table, receipt, oldType;
};
const Kind k006 = {"006", "DEBITINFO", "CCANDET", "009", "002"};
const Kind k016 = {"016", "FTDEBITINFO", "FTCCANDET", "099", "012"};

// The debit from `from` to `to` in `state`.
std::string Debit(const Kind& k, const std::string& state = "01", const std::string& from = B2,
                  const std::string& to = B1)
{
    return "INSERT INTO " + k.debitTable +
           " (SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE, PAYERACC, PAYERNAME, PAYEROPENBKCODE, RECVACC, "
           "RECVNAME, MONEY" + (k.type == "016" ? ", TRANSCODE" : "") + ") VALUES ('20240102', '" + from +
           "', '123', '" + to + "', '" + state + "', '6222000011112222', '张三', '" + to +
           "', '6222000033334444', '李四', 123.45" + (k.type == "016" ? ", '012'" : "") + ");";
}

// The debit's state, then the reversal rows.
std::string RowSql(const Kind& k)
{
    return "SELECT 'debit', PROCSTATE FROM " + k.debitTable +
           " UNION ALL SELECT SUBDATE || '|' || TRANSCODE || '|' || SBNKNO || '|' || SNODESEQ || '|' || NETNO || "
           "'|' || SUBTIME || '|' || OTRANSCODE || '|' || OSUBDATE || '|' || OBNKNO || '|' || OASEQ || '|' || "
           "OTRNMONEY || '|' || (CDTIME = CURRENT_DATE) || '|' || (PDTIME = CURRENT_DATE), PSTATUS FROM " +
           k.table;
}

std::string Rows(const Kind& k, const std::string& debitState, const std::string& reversal,
                 const std::string& sender = B2, const std::string& payer = B1, const std::string& oldType = "",
                 const std::string& money = "123.45")
{
    std::string rows = debitState.empty() ? "" : "debit|" + debitState;
    if (!reversal.empty()) {
        if (!rows.empty())
            rows += "\n";
        rows += "20240102|" + k.type + "|" + sender + "|321|1|120000|" + (oldType.empty() ? k.oldType : oldType) +
                "|20240102|" + payer + "|123|" + money + "|true|true|" + reversal;
    }
    return rows;
}

std::string Reversal(const Kind& k, const TagOverrides& over = {}, const std::string& from = B2,
                     const std::string& to = B1, char outForm = ' ')
{
    return DebitText(k.type, from, to, over, outForm);
}

std::string ReceiptTo(const Kind& k, const std::string& code, const std::string& text)
{
    return k.receipt + "|" + C + "|" + code + "|" + text;
}

std::string Forwarded(const Kind& k, const std::string& from = B2)
{
    return k.type + "|" + from + "||00000000000000000000000000000321";
}

HandlerCase Matched(const Kind& k)
{
    return HandlerCase{.name = "Matched" + k.type,
                       .setupSql = Debit(k),
                       .texts = {Reversal(k)},
                       .rowSql = RowSql(k),
                       .rows = Rows(k, "12", "00"),
                       .queues = {{kQueue01, {Forwarded(k)}}, {kQueue02, {ReceiptTo(k, "0005", "冲正成功")}}},
                       .msgRecord = {k.type + "|0|" + B2}};
}

HandlerCase Again(const Kind& k)
{
    return HandlerCase{.name = "SameAgain" + k.type,
                       .setupSql = Debit(k),
                       .texts = {Reversal(k), Reversal(k)},
                       .rowSql = RowSql(k),
                       .rows = Rows(k, "12", "00"),
                       .queues = {{kQueue01, {Forwarded(k)}},
                                  {kQueue02,
                                   {ReceiptTo(k, "0005", "冲正成功"),
                                    ReceiptTo(k, "1008", "被拒绝--处理状态不正确, 匹配审核失败")}}},
                       .msgRecord = {k.type + "|0|" + B2}};
}

// A refusal by the match: the reversal recorded "10", the debit untouched.
HandlerCase Mismatch(const Kind& k, const std::string& name, const std::string& debitState,
                     const TagOverrides& over, const std::string& text)
{
    // The reversal row keeps what the reversal said.
    auto said = [&](const std::string& tag, const std::string& dflt) {
        auto it = over.find(tag);
        return it == over.end() ? dflt : it->second;
    };
    const std::string money = said("32A", "12345") == "12346" ? "123.46" : "123.45";
    return HandlerCase{.name = name + k.type,
                       .setupSql = Debit(k, debitState),
                       .texts = {Reversal(k, over)},
                       .rowSql = RowSql(k),
                       .rows = Rows(k, debitState, "10", B2, said("OSB", B1), said("02B", ""), money),
                       .queues = {{kQueue02, {ReceiptTo(k, "1008", "被拒绝--" + text)}}}};
}

class ReversalTest : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ReversalTest, HandlesTheCase)
{
    RunCase(GetParam());
}

std::vector<HandlerCase> Cases()
{
    std::vector<HandlerCase> all;
    for (const Kind& k : {k006, k016}) {
        const std::string acct = k.type == "016" ? "OSM" : "OSA";
        const std::string recvAcct = k.type == "016" ? "ORM" : "ORA";
        all.push_back(Matched(k));
        all.push_back(Again(k));
        all.push_back(Mismatch(k, "OldTypeNotDebit", "01", {{"02B", "003"}}, "原交易QOR编码不正确, 匹配审核失败"));
        all.push_back(Mismatch(k, "DebitAnswered", "00", {}, "原业务状态为已成功"));
        all.push_back(Mismatch(k, "DebitFailed", "11", {}, "原业务状态为已失败"));
        all.push_back(Mismatch(k, "PayerAccount", "01", {{acct, "6222000099999999"}}, "原付款人账户不一致, 匹配审核失败"));
        all.push_back(Mismatch(k, "PayerName", "01", {{"OPR", "王五"}}, "原付款人姓名不一致, 匹配审核失败"));
        all.push_back(Mismatch(k, "PayerBranchAbsent", "01", {{"OPO", "-"}},
                               "原付款人开户行(A/C with Bank)不一致, 匹配审核失败"));
        // The debit's receiving bank must be the reversal's payer bank (016's
        // bank checks, on with the flag, find the header's receiver first).
        const bool checked = k.type == "016";
        all.push_back(Mismatch(k, "PayerBankNotReceiver", "01", {{"OSB", B3}},
                               checked ? "报文头接收行和报文体接收行不一致"
                                       : "原付款人开户行(A/C with Bank)不一致, 匹配审核失败"));
        all.push_back(Mismatch(k, "PayeeAccount", "01", {{recvAcct, "6222000099999999"}},
                               "原收款人账户不一致, 匹配审核失败"));
        all.push_back(Mismatch(k, "PayeeName", "01", {{"OPE", "王五"}}, "原收款人姓名不一致, 匹配审核失败"));
        all.push_back(Mismatch(k, "Amount", "01", {{"32A", "12346"}}, "金额不一致, 匹配审核失败"));
        // No such debit: a failure of the lookup's kind.
        all.push_back(HandlerCase{.name = "NoDebit" + k.type,
                                  .texts = {Reversal(k)},
                                  .rowSql = RowSql(k),
                                  .rows = Rows(k, "", "10"),
                                  .queues = {{kQueue02, {ReceiptTo(k, "1099", "数据库失败--找不到匹配的借记记录")}}}});
        // Only the debit's own sender may reverse it: the third bank naming
        // the second bank's debit, and the second bank's name in a message
        // the third bank sent.
        HandlerCase foreign{.name = "ForeignSender" + k.type,
                            .setupSql = Debit(k),
                            .texts = {Reversal(k, {{"ORB", B2}}, B3)},
                            .rowSql = RowSql(k),
                            .rows = Rows(k, "01", "10", B3),
                            .queues = {{kQueue03, {ReceiptTo(k, "1008", "被拒绝--原收款行行号不一致, 匹配审核失败")}}}};
        all.push_back(foreign);
        HandlerCase header{.name = "HeaderNotSender" + k.type,
                           .setupSql = Debit(k),
                           .texts = {Reversal(k, {{"SBN", B2}, {"ORB", B2}}, B3)},
                           .rowSql = RowSql(k),
                           .rows = Rows(k, "01", "10"),
                           .queues = {{kQueue03, {ReceiptTo(k, "1008", checked ? "被拒绝--报文头发起行和报文体发起行不一致"
                                                                               : "被拒绝--原收款行行号不一致, 匹配审核失败")}}}};
        all.push_back(header);
    }
    // The bank under test's own free-trade-zone reversal: its bank checks run
    // with the check flag off, and it is not forwarded.
    all.push_back(HandlerCase{.name = "OwnNotForwarded016",
                              .setupSql = Debit(k016, "01", B1, B2) + "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';",
                              .texts = {Reversal(k016, {}, B1, B2)},
                              .rowSql = RowSql(k016),
                              .rows = Rows(k016, "12", "00", B1, B2),
                              .queues = {{kQueue01, {ReceiptTo(k016, "0005", "冲正成功")}}},
                              .msgRecord = {"016|1|" + B1, "099|0|" + C}});
    // ... and its bank checks refuse a sender that is not logged in.
    all.push_back(HandlerCase{.name = "OwnChecked016",
                              .setupSql = Debit(k016, "01", B1, B2) + "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';"
                                              "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B1 + "';",
                              .texts = {Reversal(k016, {}, B1, B2)},
                              .rowSql = RowSql(k016),
                              .rows = Rows(k016, "01", "10", B1, B2),
                              .queues = {{kQueue01, {ReceiptTo(k016, "1008", "被拒绝--商业银行未登录，不能发起业务")}}},
                              .msgRecord = {"016|1|" + B1, "099|0|" + C}});
    // With the checks off, 016's own match finds the debit's receiver is not
    // the reversal's payer bank.
    {
        HandlerCase c = Mismatch(k016, "PayerBankNotReceiverUnchecked", "01", {{"OSB", B3}},
                                 "原付款人开户行(A/C with Bank)不一致, 匹配审核失败");
        c.setupSql += "UPDATE SYSPARM SET PARMVALUE = '0' WHERE CODE = '222';";
        all.push_back(c);
    }
    // The out-form '@' answers on the free-trade-zone path.
    all.push_back(HandlerCase{.name = "OutFormAt016",
                              .setupSql = Debit(k016),
                              .texts = {Reversal(k016, {}, B2, B1, '@')},
                              .rowSql = RowSql(k016),
                              .rows = Rows(k016, "12", "00"),
                              .queues = {{kQueue01, {Forwarded(k016)}}, {kQueue02, {ReceiptTo(k016, "0005", "冲正成功")}}},
                              .msgRecord = {"016|0|" + B2}});
    // A failed update of the debit: nothing of the reversal stays but its
    // refused row; the sender hears the failure (a database failure is
    // answered "1601").
    for (const Kind& k : {k006, k016}) {
        const std::string text =
            k.type == "016" ? "更新借记表失败[sqlcode = -1]" : "update refused";
        all.push_back(HandlerCase{.name = "DebitUpdateFails" + k.type,
                                  .setupSql = Debit(k) + "CREATE FUNCTION refuse_update() RETURNS trigger LANGUAGE plpgsql AS "
                                                         "$$BEGIN RAISE EXCEPTION 'update refused'; END$$; CREATE TRIGGER refuse_update BEFORE "
                                                         "UPDATE ON " + k.debitTable + " FOR EACH ROW EXECUTE FUNCTION refuse_update();",
                                  .texts = {Reversal(k)},
                                  .rowSql = RowSql(k),
                                  .rows = Rows(k, "01", "10"),
                                  .queues = {{kQueue02, {ReceiptTo(k, "1601", text)}}}});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Reverse, ReversalTest, ::testing::ValuesIn(Cases()), HandlerCaseName());

} // namespace
} // namespace credit_test
