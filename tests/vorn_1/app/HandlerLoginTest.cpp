// The login (501) and logout (503) handlers end to end: the login state by
// the bank's state and password, the password kept only as its salted
// digest (a new one, and a legacy clear one upgraded by its login), and the
// answer 502 / 504 with its code, previous work date and netting session.

#include "HandlerCreditFixture.h"
#include "ServiceTexts.h"

#include "vorn_test/support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace credit_test {
namespace {

using vorn::test::CentreWork;
using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, C = kCentreNo, U = kUnknownBank;
const std::string kSeeded = "$pbkdf2-sha256$100000$D+0cl3A0NVlwioPVC10TTA$/r9XW5NQCBsRrxbrgpmXbKJBL9ZRNrNnst7vVhBdntc";
// B1's state, whether PASSWD is a digest, whether it is still the seeded one.
const std::string kRowSql = "SELECT LOGINSTATUS, PASSWD LIKE '$pbkdf2-sha256$%', PASSWD = '" + kSeeded +
                            "' FROM BNKINFO WHERE BNKNO = '" + B1 + "'";

std::string State(const std::string& s) { return "UPDATE BNKINFO SET LOGINSTATUS = '" + s + "' WHERE BNKNO = '" + B1 + "';"; }
std::string Login(const TagOverrides& over = {}, const std::string& from = B1)
{
    return ServiceText("501", from, C, over);
}
std::string Logout(const TagOverrides& over = {}) { return ServiceText("503", B1, C, over); }
std::string A502(const std::string& code, const std::string& bank = B1)
{
    return "502|" + bank + "|" + code + "|20240101|1";
}
std::string A504(const std::string& code) { return "504|" + B1 + "|" + code; }

HandlerCase Case(const std::string& name, const std::string& setup, std::vector<std::string> texts,
                 const std::string& rows, std::vector<std::string> answers, std::vector<std::string> record)
{
    HandlerCase c{.name = name, .setupSql = setup, .texts = std::move(texts), .rowSql = kRowSql, .rows = rows};
    if (!answers.empty())
        c.queues = {{kQueue01, std::move(answers)}};
    c.msgRecord = std::move(record);
    return c;
}

// The answers carry no sequence number and the logout none either: only
// the logins are recorded.
const std::vector<std::string> kLoginRecord = {"501|1|" + B1};
const std::vector<std::string> kLogoutRecord = {};

class LoginTest : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(LoginTest, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Login, LoginTest,
    ::testing::Values(
        Case("LoggedOutBankLogsIn", State("01"), {Login()}, "00|t|t", {A502("0000")}, kLoginRecord),
        Case("LoggedInBankWritesNothing", "", {Login()}, "00|t|t", {A502("0000")}, kLoginRecord),
        Case("ForcedOffRefusedNewPasswordNotKept", State("02"), {Login({{"LPN", "newpass1"}})}, "02|t|t",
             {A502("1999")}, kLoginRecord),
        Case("WrongPasswordRefused", State("01"), {Login({{"LPW", "87654321"}})}, "01|t|t", {A502("1099")},
             kLoginRecord),
        // After a change only the new password works.
        Case("NewPasswordStoredAsItsDigest", "",
             {Login({{"LPN", "newpass1"}}), Login({{"CLZ", "2"}}), Login({{"CLZ", "3"}, {"LPW", "newpass1"}})},
             "00|t|f", {A502("0000"), A502("1099"), A502("0000")},
             {"501|1|" + B1, "501|1|" + B1, "501|1|" + B1}),
        // A password kept in clear outside the system is upgraded by its
        // login, and works on.
        Case("ClearLegacyPasswordUpgraded",
             "UPDATE BNKINFO SET PASSWD = 'legacy99', LOGINSTATUS = '01' WHERE BNKNO = '" + B1 + "';",
             {Login({{"LPW", "legacy99"}}), Login({{"CLZ", "2"}, {"LPW", "legacy99"}})}, "00|t|f",
             {A502("0000"), A502("0000")}, {"501|1|" + B1, "501|1|" + B1}),
        Case("HeaderSenderOtherThanBodyRefused", State("01"), {Login({{"SBN", B2}})}, "01|t|t",
             {A502("1099", B2)}, kLoginRecord),
        Case("OtherWorkDateRefused", State("01"), {Login({{"WD0", "20240101"}})}, "01|t|t", {A502("1002")},
             kLoginRecord),
        Case("BankNotInForceRefused", "UPDATE BNKINFO SET BNKSTATUS = '01' WHERE BNKNO = '" + B1 + "';", {Login()},
             "00|t|t", {A502("1099")}, kLoginRecord),
        // An unknown bank is refused; its answer has no queue and is only
        // logged.
        Case("UnknownBankRefusedAnswerOnlyLogged", "", {Login({}, U)}, "00|t|t", {}, {}),
        // Rows written by hand through a UTF-8 psql, each beside its
        // control: a character with no GBK form in the remark of the work
        // date, or in every column of the parameter and bank rows that a
        // person edits (names, remarks, addresses, contacts, notes), is no
        // part of a login, which goes on as with 中 there.
        Case("WorkDateRemarkOfNoGbkFormLogsIn",
             State("01") + "UPDATE SYSPARM SET REMARK = 'note ' || chr(128512) WHERE CODE = '010';", {Login()},
             "00|t|t", {A502("0000")}, kLoginRecord),
        Case("WorkDateRemarkOfAHanziLogsIn",
             State("01") + "UPDATE SYSPARM SET REMARK = 'note ' || chr(20013) WHERE CODE = '010';", {Login()},
             "00|t|t", {A502("0000")}, kLoginRecord),
        Case("PersonsColumnsOfNoGbkFormLogIn", State("01") + vorn::test::PersonsColumnsSql("chr(128512)"),
             {Login({{"LPN", "newpass1"}}), Login({{"CLZ", "2"}, {"LPW", "newpass1"}})}, "00|t|f",
             {A502("0000"), A502("0000")}, {"501|1|" + B1, "501|1|" + B1}),
        Case("PersonsColumnsOfAHanziLogIn", State("01") + vorn::test::PersonsColumnsSql("chr(20013)"),
             {Login({{"LPN", "newpass1"}}), Login({{"CLZ", "2"}, {"LPW", "newpass1"}})}, "00|t|f",
             {A502("0000"), A502("0000")}, {"501|1|" + B1, "501|1|" + B1})),
    HandlerCaseName());

INSTANTIATE_TEST_SUITE_P(
    Logout, LoginTest,
    ::testing::Values(Case("LoggedInBankLogsOut", "", {Logout()}, "01|t|t", {A504("0000")}, kLogoutRecord),
                      Case("LoggedOutBankWritesNothing", State("01"), {Logout()}, "01|t|t", {A504("0000")},
                           kLogoutRecord),
                      Case("ForcedOffBankStaysOff", State("02"), {Logout()}, "02|t|t", {A504("0000")},
                           kLogoutRecord),
                      Case("HeaderSenderOtherThanBodyRefused", "", {Logout({{"SND", B2}})}, "00|t|t",
                           {"504|" + B2 + "|1099"}, kLogoutRecord),
                      Case("OtherWorkDateRefused", "", {Logout({{"WD0", "20240101"}})}, "00|t|t", {A504("1002")},
                           kLogoutRecord),
                      Case("PersonsColumnsOfNoGbkFormLogOut", vorn::test::PersonsColumnsSql("chr(128512)"),
                           {Logout()}, "01|t|t", {A504("0000")}, kLogoutRecord),
                      Case("PersonsColumnsOfAHanziLogOut", vorn::test::PersonsColumnsSql("chr(20013)"), {Logout()},
                           "01|t|t", {A504("0000")}, kLogoutRecord)),
    HandlerCaseName());

using LoginSecrets = CreditCentreTest;

// The passwords never stand in clear in a trace, a log or a message record.
TEST_F(LoginSecrets, PasswordsStayMasked)
{
    Feed({Login({{"LPN", "newpass1"}}), Login({{"CLZ", "2"}, {"LPW", "newpass1"}})});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Drain(kQueue01), (std::vector<std::string>{A502("0000"), A502("0000")}));
    const std::string logs = TraceLog() + centre->logText("") + inbounder.out() + inbounder.err() +
                             Rows("SELECT string_agg(MSGCONTENT, '') FROM MESSAGE_RECORD") +
                             Rows("SELECT PASSWD FROM BNKINFO");
    for (const char* secret : {"12345678", "newpass1"})
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
    EXPECT_NE(logs.find(":LPW:***"), std::string::npos);
}

// A login whose tag block holds a blank or any byte before its first tag,
// as the bank sent it: the handler reads the password as the codec
// does (a wrong one, so 1099), and it stands in clear in no trace, receive
// log, output, message record or system log; the plain block (the control)
// is masked as before.
TEST_F(LoginSecrets, PasswordsStayMaskedWhateverStandsBeforeTheFirstTag)
{
    // The text with `bytes` between "{2:" and its first tag, its length
    // field made right.
    const auto BeforeFirstTag = [](std::string text, const std::string& bytes) {
        text.insert(text.find("{2:") + 3, bytes);
        char len[8];
        std::snprintf(len, sizeof len, "%06zu", text.size());
        return text.replace(4, 6, len);
    };
    const struct {
        std::string before, secret;
    } rows[] = {{"", "PLAINPW1"}, {" ", "SECRETPW"}, {"X", "ANYBYTE1"}, {"\xd6\xd0", "GBKBYTE1"}};
    std::vector<std::string> texts;
    for (const auto& row : rows)
        texts.push_back(BeforeFirstTag(Login({{"LPW", row.secret}}), row.before));
    Feed(texts);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Drain(kQueue01), std::vector<std::string>(texts.size(), A502("1099")));
    const std::string trace = TraceLog(), logs = centre->logText("");
    const std::string stored = Rows("SELECT string_agg(MSGCONTENT, '') FROM MESSAGE_RECORD") +
                               Rows("SELECT string_agg(LOGNOTE, '') FROM SYSLOG");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.secret);
        for (const std::string* where : {&trace, &logs, &stored})
            EXPECT_EQ(where->find(row.secret), std::string::npos) << *where;
        EXPECT_EQ(inbounder.out().find(row.secret), std::string::npos) << inbounder.out();
        EXPECT_EQ(inbounder.err().find(row.secret), std::string::npos);
        EXPECT_NE(trace.find(row.before + ":SBN:" + B1 + ":CLZ:1:WD0:20240102:LPW:********}"), std::string::npos)
            << trace;
    }
}

// Every file under the folder, joined.
std::string FilesUnder(const std::string& folder)
{
    std::string out;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            out += vorn::test::readFile(it->path().string());
    return out;
}

// What each refusal for a byte that is not GBK shows of the text: the bytes
// between "不是GBK字符[" and the next ']'.
std::vector<std::string> ShownOfRefusals(const std::string& where)
{
    const std::string kOpen = "不是GBK字符[";
    std::vector<std::string> shown;
    for (size_t at = where.find(kOpen); at != std::string::npos; at = where.find(kOpen, at + 1)) {
        const size_t from = at + kOpen.size();
        shown.push_back(where.substr(from, where.find(']', from) - from));
    }
    return shown;
}

// A login whose password holds a byte that is not GBK, at every offset of
// each password tag's value, in the text and in its attached body file, and
// a text no handler reads with such a password: each is refused as badly
// formed, the refusal naming where the byte lies and showing the bytes from
// it on as the mask shows them. No answer, system log, message record,
// trace, log, output or queue store shows a byte of a password. The
// controls: a plain password shows nowhere, and a plain tag's byte that is
// not GBK is shown as it was, the password after it masked.
TEST_F(LoginSecrets, RefusalsShowNoByteOfAPassword)
{
    // No byte of it stands elsewhere in what the centre shows of a refusal.
    const std::string kSecret = "qwmyzjkv";
    const std::string kTags[] = {"LPW", "LPN", "PPD"};
    int nSeq = 0;
    // A text's tags: the password tags, `tag` first with its value's byte at
    // `at` made \x80 (none with `tag` empty), after a plain tag of value
    // `plain`; each text its own sequence number, so each is recorded.
    const auto tags = [&](const std::string& tag, size_t at, const std::string& plain = "abc") {
        std::string out = ":SBN:" + B1 + ":CLZ:" + std::to_string(++nSeq) + ":WD0:20240102:RMK:" + plain;
        std::vector<std::string> order = {tag};
        for (const std::string& t : kTags)
            if (t != tag)
                order.push_back(t);
        for (const std::string& t : order) {
            if (t.empty())
                continue;
            std::string value = kSecret;
            if (t == tag)
                value[at] = '\x80';
            out += ":" + t + ":" + value;
        }
        return out;
    };
    // Puts the text with its tag block as the attached file.
    int nAttached = 0;
    const auto putAttached = [&](const std::string& whole) {
        const size_t from = whole.find("{2:"), tail = whole.find("{C:");
        const std::string attach = centre->file("tmp/body" + std::to_string(++nAttached) + ".mbd");
        vorn::test::writeFile(attach, whole.substr(from, tail - from));
        std::string text = whole.substr(0, from) + "{F:/sender/body.mbd}" + whole.substr(tail);
        char len[8];
        std::snprintf(len, sizeof len, "%06zu", text.size());
        centre->put(CentreWork::kRecvQueue, text.replace(4, 6, len), attach);
    };
    size_t nRefused = 0;
    for (const std::string& tag : kTags) {
        for (size_t at = 0; at < kSecret.size(); ++at) {
            centre->put(CentreWork::kRecvQueue, vorn::test::MessageText("501", B1, C, tags(tag, at)));
            putAttached(vorn::test::MessageText("501", B1, C, tags(tag, at)));
            centre->put(CentreWork::kRecvQueue, vorn::test::MessageText("998", B1, C, tags(tag, at)));
            nRefused += 3;
        }
    }
    centre->put(CentreWork::kRecvQueue, vorn::test::MessageText("501", B1, C, tags("", 0, "abc\x81")));
    putAttached(vorn::test::MessageText("501", B1, C, tags("", 0, "abc\x81")));
    nRefused += 2;
    Feed({Login({{"LPW", "PLAINPW1"}})});
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> answers;
    const std::vector<std::string> told = Drain(kQueue01, &answers);
    EXPECT_EQ(told.size(), nRefused + 1);
    EXPECT_EQ(told.back(), A502("1099"));
    std::string answered;
    for (const std::string& a : answers)
        answered += a + "\n";
    const std::string syslog = Rows("SELECT string_agg(LOGNOTE, E'\\n') FROM SYSLOG");
    const struct {
        const char* name;
        std::string text;
    } places[] = {
        {"answers", answered},
        {"SYSLOG", syslog},
        {"MESSAGE_RECORD", Rows("SELECT string_agg(MSGCONTENT, E'\\n') FROM MESSAGE_RECORD")},
        {"trace", TraceLog()},
        {"logs", centre->logText("")},
        {"output", inbounder.out() + inbounder.err()},
        // It keeps the texts it was given as they came, passwords and all.
        {"queue store", FilesUnder(centre->file("mq"))},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        const std::vector<std::string> shown = ShownOfRefusals(place.text);
        EXPECT_GE(shown.size(), place.name == std::string("queue store") ? 0 : nRefused);
        for (const std::string& bytes : shown)
            EXPECT_EQ(bytes.find_first_of(kSecret + "\x80"), std::string::npos) << bytes;
        if (place.name == std::string("queue store"))
            continue;
        EXPECT_EQ(place.text.find("\\x80"), std::string::npos);
        EXPECT_EQ(place.text.find("PLAINPW1"), std::string::npos);
        for (size_t at = 0; at + 3 <= kSecret.size(); ++at)
            EXPECT_EQ(place.text.find(kSecret.substr(at, 3)), std::string::npos) << kSecret.substr(at, 3);
    }
    // Each refusal once in the system log; the plain tag's byte as before.
    EXPECT_EQ(ShownOfRefusals(syslog).size(), nRefused) << syslog;
    const std::vector<std::string> shown = ShownOfRefusals(syslog);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "\\x81:LPW:**"), 2) << syslog;
}

} // namespace
} // namespace credit_test
