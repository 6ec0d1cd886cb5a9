// The free-trade-zone business receipt (099) end to end: the state table of
// the answered business (credit remittance, debit, credit return; received
// or under review; "0009", "0000" or a bank's "8" code), the netting session
// of the receipt's date, every refusal, the receipt from a bank that is no
// party, the pass-on to the bank under test and its failed put, a fatal
// failure, and two receivers racing on one business.

#include <vector>

#include "HandlerCreditFixture.h"
#include "HandlerCrossTexts.h"
#include "zub.h"

namespace credit_test {
namespace {

using vorn::test::CentreWork;
using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
// The answered business of every table: type, state, code, text, session,
// receiving sequence.
const std::string kRowSql =
    "SELECT concat(TRANSCODE, '|', PROCSTATE, '|', ERRCODE, '|', ERRDESC, '|', DNETNO, '|', REVEQ) FROM ("
    "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO, REVEQ FROM FTCREDITREMITINFO UNION ALL "
    "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO, REVEQ FROM FTDEBITINFO UNION ALL "
    "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO, REVEQ FROM FTCREDITBACKINFO) AS rows ORDER BY 1";

std::string TableOf(const std::string& type)
{
    if (type == "012" || type == "022")
        return "FTDEBITINFO";
    if (type == "013" || type == "033")
        return "FTCREDITBACKINFO";
    return "FTCREDITREMITINFO";
}

// The business (sequence number 456) of `date` from `from` to `to`.
std::string Business(const std::string& type, const std::string& state, const std::string& from = B1,
                     const std::string& to = B2, const std::string& date = "20240102")
{
    return "INSERT INTO " + TableOf(type) +
           " (SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, PROCSTATE, DNETNO) VALUES ('" + date + "', '" + from +
           "', '456', '" + to + "', '" + type + "', '" + state + "', 0);";
}

std::string Row(const std::string& type, const std::string& rest)
{
    return type + "|" + rest;
}

// A receipt from B2 for the business B1 sent it, settled: the row as given,
// the receipt passed on to B1.
HandlerCase Settled(const std::string& name, const std::string& setupSql, const TagOverrides& over,
                    const std::string& row)
{
    std::string text = CrossText("099", B2, B1, over);
    const std::string code = over.count("C42") ? over.at("C42") : "0000";
    const std::string remark = over.count("72A") ? over.at("72A") : "处理成功";
    return HandlerCase{.name = name,
                       .setupSql = setupSql,
                       .texts = {text},
                       .rowSql = kRowSql,
                       .rows = row,
                       .queues = {{kQueue01, {ReceiptLine("099", B2, code, remark)}}},
                       .msgRecord = {"099|0|" + B2}};
}

// A receipt from B2 refused: the centre's 099 with the refusal, a general
// log row, the business as it was.
HandlerCase Refused(const std::string& name, const std::string& setupSql, const TagOverrides& over,
                    const std::string& row, const std::string& code, const std::string& text)
{
    return HandlerCase{.name = "Refused" + name,
                       .setupSql = setupSql,
                       .texts = {CrossText("099", B2, B1, over)},
                       .rowSql = kRowSql,
                       .rows = row,
                       .queues = {{kQueue02, {ReceiptLine("099", C, code, text)}}},
                       .syslog = {"099|" + code + "|0|[" + B2 + "][789]" + text}};
}

// The state table: remittance, debit and return, received ("01") or under
// review ("09"), answered "0009", "0000" or "8001".
std::vector<HandlerCase> StateTable()
{
    std::vector<HandlerCase> cases;
    const TagOverrides review = {{"C42", "0009"}, {"72A", "已收妥"}};
    const TagOverrides ok = {};
    const TagOverrides failed = {{"C42", "8001"}, {"72A", "账户不存在"}};
    for (const std::string t : {"031", "012"}) {
        const std::string kind = t == "031" ? "Remittance" : "Debit";
        auto with = [&](TagOverrides over) {
            over["02B"] = t;
            return over;
        };
        cases.push_back(Settled(kind + "ReceivedUnderReview", Business(t, "01"), with(review), Row(t, "09|||0|789")));
        cases.push_back(Settled(kind + "ReceivedSucceeded", Business(t, "01"), with(ok), Row(t, "00|||1|789")));
        cases.push_back(Settled(kind + "ReceivedFailed", Business(t, "01"), with(failed),
                                Row(t, "11|8001|账户不存在|1|789")));
        cases.push_back(Refused(kind + "UnderReviewAgain", Business(t, "09"), with(review), Row(t, "09|||0|"), "1099",
                                "原业务状态为已转发时才能回执已收妥、待审核"));
        cases.push_back(Settled(kind + "UnderReviewSucceeded", Business(t, "09"), with(ok), Row(t, "00|||1|789")));
        cases.push_back(Settled(kind + "UnderReviewFailed", Business(t, "09"), with(failed),
                                Row(t, "11|8001|账户不存在|1|789")));
    }
    const std::string r = "033";
    const std::string onlyOk = "自贸区贷记退汇业务只能回执'成功'";
    cases.push_back(Settled("ReturnReceivedSucceeded", Business(r, "01"), {{"02B", r}}, Row(r, "00|||1|789")));
    cases.push_back(Refused("ReturnUnderReview", Business(r, "01"), {{"02B", r}, {"C42", "0009"}},
                            Row(r, "01|||0|"), "1099", onlyOk));
    cases.push_back(Refused("ReturnFailed", Business(r, "01"), {{"02B", r}, {"C42", "8001"}}, Row(r, "01|||0|"),
                            "1099", onlyOk));
    for (const std::string code : {"0009", "0000", "8001"})
        cases.push_back(Refused("ReturnNotForwarded" + code, Business(r, "09"), {{"02B", r}, {"C42", code}},
                                Row(r, "09|||0|"), "1099", "该笔退汇状态不是已转发"));
    return cases;
}

std::vector<HandlerCase> OtherCases()
{
    const std::string credit = Business("031", "01");
    const std::string untouched = Row("031", "01|||0|");
    return {
        // A receipt of the previous work date counts in the previous session.
        Settled("PreviousDateInThePreviousSession",
                Business("031", "01", B1, B2, "20240101") + "UPDATE SYSPARM SET PARMVALUE = '4' WHERE CODE = '006';",
                {{"WD0", "20240101"}}, Row("031", "00|||4|789")),
        Refused("PreviousDateNotTaken",
                Business("031", "01", B1, B2, "20240101") + "UPDATE SYSPARM SET PARMVALUE = '1' WHERE CODE = '019';",
                {{"WD0", "20240101"}}, untouched, "1099", "不允许接收上一工作日业务"),
        Refused("OtherWorkDate", credit, {{"WD0", "20231231"}}, untouched, "1099", "工作日期不一致"),
        Refused("SenderUnknown", credit, {{"SBN", kUnknownBank}}, untouched, "1099", "找不到发起行的信息"),
        Refused("SenderNotInForce", credit + "UPDATE BNKINFO SET BNKSTATUS = '01' WHERE BNKNO = '" + B2 + "';", {},
                untouched, "1099", "发起行未生效"),
        Refused("SenderNotLoggedIn", credit + "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B2 + "';", {},
                untouched, "1041", "发起行未登录"),
        Refused("SenderNotTheSourceAddress", credit, {{"SBN", B3}}, untouched, "1099", "发起行与源地址不一致"),
        Refused("ReceiverUnknown", credit, {{"RBN", kUnknownBank}}, untouched, "1099", "找不到接收行的信息"),
        Refused("ReceiverNotInForce", credit + "UPDATE BNKINFO SET BNKSTATUS = '01' WHERE BNKNO = '" + B1 + "';", {},
                untouched, "1099", "接收行未生效"),
        Refused("ReceiverNotTheDestination", credit, {{"RBN", B3}}, untouched, "1099", "接收行与目的地址不一致"),
        Refused("SenderWithoutPrivilege",
                credit + "UPDATE BNKTRANS SET AVAILTAG = '1' WHERE BNKNO = '" + B2 + "' AND TRANSCODE = '099';", {},
                untouched, "1217", "发起清算行不允许发起该业务"),
        Refused("ReceiverWithoutPrivilege",
                credit + "DELETE FROM BNKTRANS WHERE BNKNO = '" + B1 + "' AND TRANSCODE = '099';", {}, untouched,
                "1218", "接收清算行不允许接收该业务"),
        Refused("CodeOfThreeDigits", credit, {{"C42", "800"}}, untouched, "1099", "返回码不是4位"),
        Refused("CodeOfTheCentre", credit, {{"C42", "0001"}}, untouched, "1099", "返回码非银行类返回码"),
        Refused("CodeOtherWithoutRemark", credit, {{"C42", "8399"}, {"72A", "-"}}, untouched, "1099",
                "返回码为其它时附言必填"),
        Refused("UnknownAnsweredType", credit, {{"02B", "001"}}, untouched, "1099", "无法识别的原交易码"),
        Refused("BusinessNotFound", credit, {{"OLZ", "999"}}, untouched, "1099", "找不到对应的原交易记录"),
        // Only the bank that received the business may settle it.
        HandlerCase{.name = "RefusedSenderNoParty",
                    .setupSql = credit,
                    .texts = {CrossText("099", B3, B1)},
                    .rowSql = kRowSql,
                    .rows = untouched,
                    .queues = {{kQueue03, {ReceiptLine("099", C, "1099", "找不到对应的原交易记录")}}},
                    .syslog = {"099|1099|0|[" + B3 + "][789]找不到对应的原交易记录"}},
        Refused("StoredTypeOtherThanNamed", Business("011", "01"), {}, Row("011", "01|||0|"), "1099",
                "原交易QOR编码不正确, 匹配审核失败"),
        // A 022 settles only a debit stored as 022 (such rows come from
        // outside the centre's handlers).
        Refused("Debit012Named022", Business("012", "01"), {{"02B", "022"}}, Row("012", "01|||0|"), "1099",
                "原交易QOR编码不正确, 匹配审核失败"),
        Settled("Debit022", Business("022", "01"), {{"02B", "022"}}, Row("022", "00|||1|789")),
        Settled("Return013", Business("013", "01"), {{"02B", "013"}}, Row("013", "00|||1|789")),
        Refused("ReversedDebit", Business("012", "12"), {{"02B", "012"}, {"C42", "8001"}}, Row("012", "12|||0|"),
                "1099", "该笔借记已冲正"),
        Refused("SettledRemittance", Business("031", "00"), {}, Row("031", "00|||0|"), "1099",
                "原交易状态不是已转发或已收妥、待审核"),
        Refused("FailedDebit", Business("012", "11"), {{"02B", "012"}}, Row("012", "11|||0|"), "1099",
                "该笔自贸区借记业务状态不是已转发或已收妥、待审核"),
        // Passed on only to the bank under test as a direct bank.
        HandlerCase{.name = "NotPassedOnToAnotherBank",
                    .setupSql = Business("031", "01", B3, B2),
                    .texts = {CrossText("099", B2, B3)},
                    .rowSql = kRowSql,
                    .rows = Row("031", "00|||1|789")},
        HandlerCase{.name = "NotPassedOnToAnIndirectBankUnderTest",
                    .setupSql = credit + "UPDATE BNKINFO SET BNKTYPE = '1' WHERE BNKNO = '" + B1 + "';",
                    .texts = {CrossText("099", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = Row("031", "00|||1|789")},
        // A failed put leaves the settling in place.
        HandlerCase{.name = "FailedPassOnKeepsTheSettling",
                    .setupSql = credit + "UPDATE BNKINFO SET QUENAME = 'QORNOSUCHQ' WHERE BNKNO = '" + B1 + "';",
                    .texts = {CrossText("099", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = Row("031", "00|||1|789"),
                    // The failed send wrote the sequence number back in its 32 digits.
                    .syslog = {"099|1099|9|[" + B2 + "][00000000000000000000000000000789]转发报文至接收行出错"}},
        // The bank under test unknown after the settling: the settling stays,
        // the failure is on record, the message queued.
        HandlerCase{.name = "BankUnderTestUnreadAfterTheSettling",
                    .setupSql = credit + "DELETE FROM SYSPARM WHERE CODE = '903';",
                    .texts = {CrossText("099", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = Row("031", "00|||1|789"),
                    .queues = {{kExptQueue, {ReceiptLine("099", B2, "0000", "处理成功")}}},
                    .syslog = {"099|0001|9|[" + B2 + "][789]查找系统参数表项失败,无此记录"},
                    .exitCode = 1},
        // A failed update of the business: rolled back, answered, on record,
        // queued.
        HandlerCase{.name = "FailedSettlingUpdate",
                    .setupSql = credit + UpdatesFail("FTCREDITREMITINFO"),
                    .texts = {CrossText("099", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = untouched,
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1601", "更新自贸区贷记转汇表失败")}},
                               {kExptQueue, {ReceiptLine("099", B2, "0000", "处理成功")}}},
                    .syslog = {"099|-001|9|[" + B2 + "][789]更新自贸区贷记转汇表失败"},
                    .exitCode = 1},
        // A text that misses a mandatory tag: the format-error notice to its
        // sender and the parse failure on record; nothing else.
        HandlerCase{.name = "MalformedTextNoticed",
                    .setupSql = credit,
                    .texts = {CrossText("099", B2, B1, {{"OLZ", "-"}})},
                    .rowSql = kRowSql,
                    .rows = untouched,
                    .queues = {{kQueue02, {"209|" + C}}},
                    .syslog = {"099|1501|9|[" + B2 + "][]报文标识号为[MSG00000000000000001][缺少TAG(OLZ)]"}},
        // A fatal failure keeps nothing and queues the message.
        HandlerCase{.name = "FatalFailureQueuesTheMessage",
                    .setupSql = credit + "DELETE FROM SYSPARM WHERE CODE = '004';",
                    .texts = {CrossText("099", B2, B1)},
                    .rowSql = kRowSql,
                    .rows = untouched,
                    .queues = {{kExptQueue, {ReceiptLine("099", B2, "0000", "处理成功")}}},
                    .syslog = {"099|9999|9|[][]捕捉到未知异常"},
                    .exitCode = 1},
    };
}

class Cross099Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Cross099Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(States, Cross099Test, ::testing::ValuesIn(StateTable()), HandlerCaseName());
INSTANTIATE_TEST_SUITE_P(Road, Cross099Test, ::testing::ValuesIn(OtherCases()), HandlerCaseName());

// Two receivers each take a receipt for one business while the test holds
// the business's row: both wait for its lock; once it is free one settles
// the business and the other, seeing it settled, is refused.
class Race099Test : public CreditCentreTest {};

TEST_F(Race099Test, OneSettlesTheOtherIsRefused)
{
    constexpr const char* kSecondRecvQueue = "QORRECVQ2";
    centre->defineQueue(kSecondRecvQueue);
    vorn::test::BackgroundProcess second;
    second.start("Inbounder", {kSecondRecvQueue}, centre->env(), centre->path(), false);
    Rows(Business("031", "01"));

    centre->applyEnv();
    zub::db::Connection* conn = zub::GlobalData::dbConn(centre->db().name(), "qors", "qors");
    ASSERT_NE(nullptr, conn);
    conn->execute("SELECT PROCSTATE FROM FTCREDITREMITINFO WHERE SNDEQ = '456' FOR UPDATE");

    centre->put(CentreWork::kRecvQueue, CrossText("099", B2, B1, {{"CLZ", "789"}}));
    centre->put(kSecondRecvQueue, CrossText("099", B2, B1, {{"CLZ", "790"}}));
    // Sessions of this test's database only: the server is the whole run's.
    const std::string kActivity = " FROM pg_stat_activity WHERE datname = current_database()";
    const std::string kWaiting =
        "SELECT count(*)" + kActivity + " AND wait_event_type = 'Lock' AND query LIKE '%FOR UPDATE%'";
    ASSERT_TRUE(vorn::test::waitFor([&] { return Rows(kWaiting) == "2"; }, 30, 50))
        << Rows("SELECT state, wait_event_type, query" + kActivity);
    conn->rollback();

    ASSERT_TRUE(vorn::test::waitFor(
        [&] { return centre->depth(kQueue01) + centre->depth(kQueue02) == 2; }, 30, 50));
    const std::string row = Rows(kRowSql);
    EXPECT_TRUE(row == "031|00|||1|789" || row == "031|00|||1|790") << row;
    EXPECT_EQ(std::vector<std::string>{ReceiptLine("099", B2, "0000", "处理成功")}, Drain(kQueue01));
    EXPECT_EQ(std::vector<std::string>{ReceiptLine("099", C, "1099", "原交易状态不是已转发或已收妥、待审核")},
              Drain(kQueue02));
    EXPECT_TRUE(InbounderRuns());
    EXPECT_TRUE(second.running());
    second.stop();
    zub::GlobalData::closeDbConn();
}

} // namespace
} // namespace credit_test
