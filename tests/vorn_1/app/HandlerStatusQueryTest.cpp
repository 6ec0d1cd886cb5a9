// The business status query handler (207) end to end over the eight tables
// it reads: each state's result code, a missing row, a TRANSCODE that is not
// the queried type, a type it does not know, and askers who may not know
// the state (not a party of the business, not logged in).

#include "HandlerCreditFixture.h"
#include "ServiceTexts.h"

#include <sstream>

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

// Strings at namespace scope are initialised in the order written, so these must stay above
// kCheque, which is built from B1 and B2.
const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;

// B1's business 456 of 20240101 to B2 in `table`, in `state`.
std::string Business(const std::string& table, const std::string& state, const std::string& transCode = "")
{
    // An empty transCode leaves the column out of both lists; "017" adds ", TRANSCODE" to the
    // names and ", '017'" to the values, so the two always match in length.
    const std::string cols = transCode.empty() ? "" : ", TRANSCODE";
    const std::string vals = transCode.empty() ? "" : ", '" + transCode + "'";
    // ERRCODE is 8001 whatever the state, so an answer with another code shows that the handler
    // did not simply copy the row.
    return "INSERT INTO " + table + " (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE, ERRCODE, ERRDESC" + cols +
           ") VALUES ('20240101', '20240101', '" + B1 + "', '456', '" + B2 + "', '" + state +
           "', '8001', '原因说明'" + vals + ");";
}
// DSF_CHECK has its own column names, so Business cannot build this row.
const std::string kCheque =
    "INSERT INTO DSF_CHECK (SEQNO, WORKDATE, SENDSAPBANK, RECVSAPBANK, STATUS, ERRCODE, ERRDESC) VALUES "
    "('456', '20240101', '" + B1 + "', '" + B2 + "', '00', '0000', '交易成功');";

std::string Query(const std::string& type, const std::string& from = B1)
{
    // OBN stays B1, the sender of the business, whoever asks: Query("001", B2) is the receiver
    // asking about B1's business.
    return ServiceText("207", from, C, {{"02B", type}, {"OBN", B1}});
}
std::string Found(const std::string& state, const std::string& code, const std::string& remark = "原因说明")
{
    // The second field is the QST; Found("01", "0001") gives "208|1|01|0001|原因说明".
    return "208|1|" + state + "|" + code + "|" + remark;
}
// A resent answer also has 3 in the second field but keeps the state it found, so state 99 is what
// marks a refusal here.
const std::string kRefused = "208|3|99|0000|";

HandlerCase Case(const std::string& name, const std::string& setup, const std::string& text,
                 const std::string& to, const std::string& answer)
{
    // The row check is a constant that holds by itself; these cases are judged by their queues and
    // message records.
    HandlerCase c{.name = name, .setupSql = setup, .texts = {text}, .rowSql = "SELECT 1"};
    c.rows = "1";
    // An answer to B1's queue expects both the 207 and the 208 on record, and one to another queue
    // leaves the record list empty. With no answer, only the 207 is expected.
    if (!answer.empty()) {
        c.queues = {{to, {answer}}};
        c.msgRecord = to == kQueue01 ? std::vector<std::string>{"207|1|" + B1, "208|0|" + C}
                                     : std::vector<std::string>{};
    } else if (to == kQueue01) {
        c.msgRecord = {"207|1|" + B1};
    }
    return c;
}

class StatusQueryTest : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(StatusQueryTest, HandlesTheCase)
{
    RunCase(GetParam());
}

// The stored 8001 comes back for 00 and 11, while 01 gives 0001 and 10 gives 1099. State 09
// depends on the table: 0009 from FTDEBITINFO, but the stored 8001 from FTCREDITBACKINFO.
INSTANTIATE_TEST_SUITE_P(
    Tables, StatusQueryTest,
    ::testing::Values(
        Case("CreditAnswered", Business("CREDITINFO", "00"), Query("001"), kQueue01, Found("00", "8001")),
        Case("CreditForwarded", Business("CREDITINFO", "01"), Query("001"), kQueue01, Found("01", "0001")),
        Case("CreditRefused", Business("CREDITINFO", "10"), Query("001"), kQueue01, Found("10", "1099")),
        Case("RemittanceFailed", Business("CREDITREMITINFO", "11"), Query("007"), kQueue01, Found("11", "8001")),
        Case("Debit", Business("DEBITINFO", "00"), Query("002"), kQueue01, Found("00", "8001")),
        Case("CreditReturn", Business("CREDITBACKINFO", "01"), Query("003"), kQueue01, Found("01", "0001")),
        Case("ChequeFundHold", kCheque, Query("004"), kQueue01, Found("00", "0000", "交易成功")),
        Case("FreeTradeZoneRemittance", Business("FTCREDITREMITINFO", "00", "017"), Query("017"), kQueue01,
             Found("00", "8001")),
        Case("FreeTradeZoneDebitUnderReview", Business("FTDEBITINFO", "09", "012"), Query("012"), kQueue01,
             Found("09", "0009")),
        Case("FreeTradeZoneReturnUnderReview", Business("FTCREDITBACKINFO", "09", "013"), Query("013"), kQueue01,
             Found("09", "8001")),
        Case("ReceiverOfTheBusinessMayAsk", Business("CREDITINFO", "00"), Query("001", B2), kQueue02,
             Found("00", "8001"))),
    HandlerCaseName());

// A missing row, a row stored as 022 when 012 is asked for, and an unreadable table all get the
// same refusal, as do askers with no right to know. Type 009 differs: it gets no 208 at all, so
// its expected answer is empty.
INSTANTIATE_TEST_SUITE_P(
    Refusals, StatusQueryTest,
    ::testing::Values(
        Case("NoSuchBusiness", "", Query("001"), kQueue01, kRefused),
        Case("StoredUnderAnotherType", Business("FTDEBITINFO", "00", "022"), Query("012"), kQueue01, kRefused),
        Case("TypeWithoutATableNotAnswered", "", Query("009"), kQueue01, ""),
        Case("AskerNotAPartyRefused", Business("CREDITINFO", "00"), Query("001", B3), kQueue03, kRefused),
        Case("AskerNotLoggedInRefused",
             Business("CREDITINFO", "00") + "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B1 + "';",
             Query("001"), kQueue01, kRefused),
        Case("BusinessTableUnreadableRefused", "ALTER TABLE CREDITINFO RENAME TO CREDITINFO_AWAY;", Query("001"),
             kQueue01, kRefused)),
    HandlerCaseName());

// The answer cannot be sent (the asker's queue does not exist): it is sent
// once more with QST "3", still carrying the state, code and remark found.
// Each attempt shows its text on Inbounder's standard error.
class StatusQueryResendTest : public CreditCentreTest {};

TEST_F(StatusQueryResendTest, ResendKeepsWhatTheLookupFound)
{
    // Only B1's queue name is changed, so the lookup still succeeds and just the sending of the
    // answer fails.
    Rows(Business("CREDITINFO", "00") + "UPDATE BNKINFO SET QUENAME = 'NOSUCHQ' WHERE BNKNO = '" + B1 + "';");
    Feed({Query("001")});
    // A fatal failure inside a helper ends only that helper, so it has to be checked for here.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(InbounderRuns());
    const std::string kShown = "strMsg = ";
    std::vector<std::string> attempts;
    std::istringstream err(inbounder.err());
    // Keeps the lines that start with the prefix and have 208 at offset 11 of the message text,
    // then cuts the prefix off before summarising.
    for (std::string line; std::getline(err, line);)
        if (line.rfind(kShown, 0) == 0 && line.compare(kShown.size() + 11, 3, "208") == 0)
            attempts.push_back(Summary(line.substr(kShown.size())));
    // Order matters: the first attempt has QST 1, the second 3, and the other fields are equal.
    EXPECT_EQ(attempts, (std::vector<std::string>{Found("00", "8001"), "208|3|00|8001|原因说明"}));
    EXPECT_EQ(DrainAll(), QueueContents{});
}

} // namespace
} // namespace credit_test
