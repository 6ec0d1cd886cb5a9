// The helpers against a seeded centre work folder, in-process: parameter
// readers and their defaults, serial numbers, the bank and participant
// checks, certificate names and the bank under test's privileges, the
// account checks against reported accounts and earlier inquiries, the MAC
// information and the fund-pool signature, custodian banks, the batch
// netting state, queue lookups, SendMsg (body file, full queue, message
// record), the day's batch counter, the batch window and calendar, fee and
// corporation checks, the agreement archive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "vorn2/MQAgent.h"
#include "vorn2/QOR836.h"
#include "vorn2/QOR863.h"
#include "vorn2/SysRefDataSvr.h"
#include "vorn2/apppub.h"
#include "vorn_test/CentreFixture.h"
#include "zub.h"

using namespace vorn::test;

namespace {

// Runs one helper call and turns its outcome into text that can be compared: "" when it returns
// normally, otherwise the error code, a blank and the error text, as in "1071 机构[X]未登记". The blank
// keeps a refusal from ever looking like a pass. Other exception types are not caught here and
// fail the test in the usual gtest way.
std::string Refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CQORSException& e) {
        return std::string(e.GetErrCode()) + " " + static_cast<const char*>(e.GetErrInfo());
    }
    return "";
}

// Gives each test its own centre, queue agent and database connection. Tests rename and empty
// tables and mostly leave them so, which works because SetUp builds a new CentreWork each time.
// Within one test the order of statements matters, since a renamed table stays gone for the calls
// that follow.
class AppPubDb : public ::testing::Test {
protected:
    // The capture starts first so that whatever the centre, the connection and the agent write to
    // standard error is caught as well. A failed ASSERT here skips the test body, but TearDown
    // still runs, so it has to cope with an agent that was not created.
    void SetUp() override
    {
        ::testing::internal::CaptureStderr();
        centre = std::make_unique<CentreWork>();
        centre->applyEnv();
        // The helpers take no connection argument; they work on the one held by zub::GlobalData,
        // so it has to be open before a test calls them.
        ASSERT_NE(nullptr, zub::GlobalData::dbConn(centre->db().name(), "qors", "qors"))
            << zub::GlobalData::lastConnectError();
        agent = std::make_unique<vorn2::MQAgent>();
        ASSERT_EQ(0, agent->Init(CentreWork::kQmgr));
    }
    // The agent goes before the connection is closed, and the centre, a member, is destroyed only
    // with the fixture, after both of its users are gone.
    void TearDown() override
    {
        // Fetching the text also ends the capture. gtest allows one standard error capture at a
        // time, so without this call the next test's SetUp would abort.
        stderrText = ::testing::internal::GetCapturedStderr();
        agent.reset();
        zub::GlobalData::closeDbConn();
    }
    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }
    // Commits the helpers' connection. Sql() goes through centre->db() instead, so a test that
    // wants to read back with Sql() what a helper has written without committing must call this
    // first.
    void Commit() { zub::GlobalData::dbConn("", "", "")->commit(); }

    std::unique_ptr<CentreWork> centre;
    std::unique_ptr<vorn2::MQAgent> agent;
    std::string stderrText;
};

// Three rounds over the parameter rows: the values as seeded, values with blanks around them to
// show which readers trim, and rows removed to show which readers have a default and which refuse.
TEST_F(AppPubDb, ParametersAndTheirDefaults)
{
    CString no;
    vorn2::GetDSFCenterNo(no);
    EXPECT_STREQ(no, kCentreNo);
    EXPECT_STREQ(vorn2::GetCurNetNo(), "1");
    EXPECT_STREQ(vorn2::GetLastNetNo(), "0");
    EXPECT_EQ(vorn2::GetSysParamAsInt("215"), 10000);
    // The previous day's readers trim and do not cut; the MIV number is the
    // centre number as stored.
    Sql("UPDATE SYSPARM SET PARMVALUE=' 2024010199 ' WHERE CODE='011';"
        "UPDATE SYSPARM SET PARMVALUE=' 1 ' WHERE CODE='019';"
        "UPDATE SYSPARM SET PARMVALUE=' 99900000000000' WHERE CODE='000'");
    CString prev, flag;
    vorn2::GetPreWorkDate(prev);
    EXPECT_STREQ(prev, "2024010199");
    vorn2::GetPreDateRecvFlag(flag);
    EXPECT_STREQ(flag, "1");
    EXPECT_STREQ(vorn2::GetMIVBankNo(), " 99900000000000");
    // Row 000 now starts with a blank. GetMIVBankNo hands it back as stored, while this reader
    // still yields the plain centre number, so the two are not interchangeable although they read
    // the same row.
    vorn2::GetDSFCenterNo(no);
    EXPECT_STREQ(no, kCentreNo);

    // The rows with defaults, removed: the defaults; a missing row without
    // one is refused with the lookup's result 1.
    Sql("UPDATE SYSPARM SET PARMVALUE=' 7' WHERE CODE='004';"
        "DELETE FROM SYSPARM WHERE CODE IN ('211','212','213','214','215','216','217','218','000','011','019')");
    // One CString serves all the string defaults in turn; each expected value differs from the one
    // before it, so a reader that left its output alone would be noticed.
    CString s;
    vorn2::GetBatStartTime(s);
    EXPECT_STREQ(s, "170000");
    vorn2::GetBatEndTime(s);
    EXPECT_STREQ(s, "235959");
    vorn2::GetBatTransTime(s);
    EXPECT_STREQ(s, "000000");
    vorn2::GetDayMaxBatNum(s);
    EXPECT_STREQ(s, "0");
    EXPECT_EQ(vorn2::GetBatBusiMaxNum(), 20000);
    EXPECT_EQ(vorn2::GetQueryValidate(), 30);
    EXPECT_EQ(vorn2::GetRejectValidDate(), 10);
    EXPECT_EQ(vorn2::GetProcQuitDays(), 30);
    // Row 004 was changed but not removed, so this shows the stored value coming back with its
    // leading blank and not a default.
    EXPECT_STREQ(vorn2::GetCurNetNo(), " 7");
    EXPECT_EQ(Refusal([&] { vorn2::GetDSFCenterNo(no); }), "1601 参数表查找中心行号出错,错误码[1]");
    // GetSysParam and GetMIVBankNo refuse with the same generic text naming the code, while the
    // readers with their own wording, such as GetDSFCenterNo, do not name it.
    EXPECT_EQ(Refusal([] { vorn2::GetSysParam("000"); }), "1601 获取系统参数[000]失败,错误码[1]");
    EXPECT_EQ(Refusal([] { vorn2::GetMIVBankNo(); }), "1601 获取系统参数[000]失败,错误码[1]");
    // The marker shows that a refused lookup leaves the caller's output as it was. GetBankDN
    // behaves differently for a blank name, as its own test shows.
    prev = "keep";
    EXPECT_EQ(Refusal([&] { vorn2::GetPreWorkDate(prev); }), "1601 参数表查找前一工作日出错,错误码[1]");
    EXPECT_STREQ(prev, "keep");
    EXPECT_EQ(Refusal([&] { vorn2::GetPreDateRecvFlag(flag); }),
              "1601 参数表查找是否接收前一工作日回执标志出错,错误码[1]");
    // The centre's date row was not among those removed, so the comparison still runs against
    // 20240102: the next day is refused and the same day passes.
    EXPECT_EQ(Refusal([] { vorn2::CheckMsgWorkDate("20240103"); }), "1002 工作日期[20240103]与中心[20240102]不一致");
    EXPECT_EQ(Refusal([] { vorn2::CheckMsgWorkDate("20240102"); }), "");
}

// The serial number is the work date, the bank number and a zero-filled counter drawn from the
// database sequence message_seq. The counter's width depends on the length of the bank number.
TEST_F(AppPubDb, SerialNumbersFromTheSequence)
{
    // setval marks 56 as already used, so the next draw gives 57. Each successful call below uses
    // up one number, hence 58 in the second result.
    Sql("SELECT setval('message_seq', 56)");
    CString seq = "previous";
    vorn2::GenMsgSeqNo("102100000001", "20240102", seq);
    // A 12-digit bank number gets a 12-digit counter: 8 + 12 + 12 = 32 characters.
    EXPECT_STREQ(seq, "20240102102100000001000000000057");
    vorn2::GenMsgSeqNo("10210000000001", "20240102", seq);
    // A 14-digit bank number gets a 10-digit counter, 8 + 14 + 10, which again makes 32.
    EXPECT_STREQ(seq, "20240102102100000000010000000058");
    vorn2::GenMsgSeqNo("1021000000001", "20240102", seq);
    // The length is not padded out to 32 for other bank numbers: 13 digits also get the 10-digit
    // counter, so 8 + 13 + 10 = 31.
    EXPECT_EQ(seq.GetLength(), 31);
    // With the sequence gone the draw fails and the call is refused. The length checked afterwards
    // is still 31, so the previous number was neither cleared nor half overwritten.
    Sql("ALTER SEQUENCE message_seq RENAME TO message_seq_gone");
    EXPECT_EQ(Refusal([&] { vorn2::GenMsgSeqNo("102100000001", "20240102", seq); }).substr(0, 4), "1601");
    EXPECT_EQ(seq.GetLength(), 31);
}

// One row of a table of checks. The check runs inside Refusal(), and it may hold EXPECTs of its
// own, so a row with "" can prove the returned value as well as the absence of a refusal. The name
// is printed when the row fails. The refusal is a bare pointer, so text built at run time must
// outlive the table.
struct CheckCase {
    const char* name;
    std::function<void()> check;
    const char* refusal;  // "" passes
};

TEST_F(AppPubDb, BankAndParticipantChecks)
{
    // Bank 03 takes no part in the collection-and-payment business; bank 02
    // is logged out here; participant 2 is not logged in (seed).
    Sql("UPDATE BNKINFO SET LOGINSTATUS='01' WHERE BNKNO='10310000000002';"
        "UPDATE BNKINFO SET BNKTYPE=NULL WHERE BNKNO='10210000000001'");
    // Many rows are told apart by which refusal comes out. The row with blanks around both
    // addresses ends in 1203, not logged in, which shows that the addresses were trimmed and found
    // equal before the login was asked. An extra leading zero, in contrast, makes the addresses
    // differ. The rows with a blank inside the printed brackets belong to lookups that use the
    // number untrimmed: GetAgencyType reports [ 20010000000001], IsBank reports [X] for " X ".
    const CheckCase cases[] = {
        {"agency of a bank", [] { EXPECT_TRUE(vorn2::GetAgencyType(kBankUnderTest)); }, ""},
        {"agency of a participant", [] { EXPECT_FALSE(vorn2::GetAgencyType("20010000000001")); }, ""},
        {"agency untrimmed", [] { vorn2::GetAgencyType(" 20010000000001"); }, "1099 不存在此[ 20010000000001]机构或银行"},
        {"IsBank trims", [] { EXPECT_FALSE(vorn2::IsBank(" 20010000000001 ")); }, ""},
        {"IsBank unknown", [] { vorn2::IsBank(" X "); }, "1071 机构[X]未登记"},
        {"flow", [] { EXPECT_STREQ(vorn2::GetBankFlow(kBankUnderTest, "20010000000001"), "10"); }, ""},
        {"flow empty", [] { vorn2::GetBankFlow("", "X"); }, "1099 SendBankNo或RecvBankNo为空"},
        {"FT type missing row", [] { int n = 0; vorn2::GetFTBankType(kThirdBank, n); EXPECT_EQ(n, 9); }, ""},
        {"bank type", [] { int n = 5; vorn2::GetBankType(kCentreNo, n); EXPECT_EQ(n, 1); }, ""},
        {"bank type unknown", [] { int n; vorn2::GetBankType("X", n); }, "1201 清算行[X]不存在"},
        {"valid/login", [] {
             // These two answer with numbers and do not refuse. An unknown bank is 10 for
             // CheckBankIsvalid and -1 for CheckBankIsLogin; the bank logged out above gives 1
             // from the latter.
             EXPECT_EQ(vorn2::CheckBankIsvalid(kCentreNo), 20);
             EXPECT_EQ(vorn2::CheckBankIsvalid("X"), 10);
             EXPECT_EQ(vorn2::CheckBankIsLogin("X"), -1);
             EXPECT_EQ(vorn2::CheckBankIsLogin(kSecondBank), 1);
         }, ""},
        {"src ok, addresses trimmed", [] { vorn2::CheckSrcBankStat(" 10310000000002", "10310000000002 ", false); },
         "1203 发起清算行[10310000000002]未登录"},
        {"src address differs", [] { vorn2::CheckSrcBankStat(kBankUnderTest, "010210000000001", false); },
         "1515 发起行[10210000000001]与报文头源地址[010210000000001]不一致"},
        {"src is centre", [] { vorn2::CheckSrcBankStat(kCentreNo, kCentreNo, false); }, "1008 发起清算行为中心行号"},
        {"src not direct (empty BNKTYPE)", [] { vorn2::CheckSrcBankStat(kBankUnderTest, kBankUnderTest, true); },
         "1217 发起清算行[10210000000001]非直连行"},
        {"src not joined", [] { vorn2::CheckSrcBankStat(kThirdBank, kThirdBank, false); },
         "1217 发起清算行[10410000000003]未加入代收付系统"},
        {"dst login not asked", [] { vorn2::CheckDstBankStat(kSecondBank, kSecondBank, false, false); }, ""},
        {"dst login asked", [] { vorn2::CheckDstBankStat(kSecondBank, kSecondBank, false, true); },
         "1203 接收清算行[10310000000002]未登录"},
        {"dst address", [] { vorn2::CheckDstBankStat(kSecondBank, "X", false, false); },
         "1516 接收行[10310000000002]与报文头目的地址[X]不一致"},
        {"gain never asks login", [] { vorn2::CheckGainBankStat(kSecondBank, false); }, ""},
        {"gain empty", [] { vorn2::CheckGainBankStat("  ", false); }, "1512 收款清算行号为空"},
        {"src or part: participant", [] { EXPECT_FALSE(vorn2::CheckSrcBankOrPartStat("20010000000001", "20010000000001", true)); }, ""},
        {"src or part: participant not logged in", [] { vorn2::CheckSrcBankOrPartStat("20010000000002", "20010000000002", true); },
         "1203 发起机构[20010000000002]未登录"},
        {"dst or part: unknown", [] { vorn2::CheckDstBankOrPartStat("X", "X", true); }, "1201 接受机构[X]不存在"},
        {"dst or part: not joined is 1217", [] { vorn2::CheckDstBankOrPartStat(kThirdBank, kThirdBank, false); },
         "1217 接受机构[10410000000003]未加入代收付系统"},
        {"privileges of other banks pass", [] { vorn2::ChkInitPriv(kSecondBank, "999"); vorn2::ChkAcptPriv(kSecondBank, "999"); }, ""},
    };
    // The rows share one database state and change nothing in it, so their order is free and a
    // failing row does not stop the rest.
    for (const CheckCase& c : cases)
        EXPECT_EQ(Refusal(c.check), c.refusal) << c.name;
}

// Covers the trimmed certificate name and the right to send and to receive per business code. The
// privilege checks are run for the bank under test, because for other banks they pass even with an
// unknown code.
TEST_F(AppPubDb, CertificateNamesAndPrivilegesOfTheBankUnderTest)
{
    // The three statements prepare a name with blanks around it, a name of nothing but blanks, and
    // a business code whose row exists but is marked '1' in AVAILTAG. The last makes the receiving
    // check refuse 871, whereas 863 is refused for sending because it has no row.
    Sql("UPDATE BNKINFO SET PUBKEYCERT='  CN=BANK02  ' WHERE BNKNO='10310000000002';"
        "UPDATE BNKINFO SET PUBKEYCERT='   ' WHERE BNKNO='10410000000003';"
        "INSERT INTO BNKTRANS (BNKNO, TRANSCODE, AVAILTAG) VALUES ('10210000000001', '871', '1')");
    // The code alone is longer than 255 bytes, so the cut falls among its x characters and the
    // closing words of the refusal are lost. The cut applies to the text without its error code,
    // which is why "1061 " is put in front after substr. Both strings are declared before the
    // table because a row keeps a pointer into longText.
    const std::string code(300, 'x');
    // The privilege texts are cut at 255 bytes.
    const std::string longText = "1061 " + ("清算行[10210000000001]业务码[" + code + "]无发送权限").substr(0, 255);
    // A missing bank and a bank with a blank name are different refusals, 1201 and 1099, so a
    // caller can tell an unknown number from an incomplete registration.
    const CheckCase cases[] = {
        {"DN", [] { CString dn; vorn2::GetBankDN(kBankUnderTest, dn); EXPECT_STREQ(dn, "CN=BANK01"); }, ""},
        {"DN trimmed", [] { CString dn; vorn2::GetBankDN(kSecondBank, dn); EXPECT_STREQ(dn, "CN=BANK02"); }, ""},
        {"DN of blanks", [] { CString dn; vorn2::GetBankDN(kThirdBank, dn); }, "1099 银行[10410000000003]数字证书DN不存在"},
        {"DN unknown", [] { CString dn = "keep"; vorn2::GetBankDN("X", dn); }, "1201 清算行[X]不存在"},
        {"may send", [] { vorn2::ChkInitPriv(kBankUnderTest, "001"); vorn2::ChkAcptPriv(kBankUnderTest, "001"); }, ""},
        {"no row to send", [] { vorn2::ChkInitPriv(kBankUnderTest, "863"); },
         "1061 清算行[10210000000001]业务码[863]无发送权限"},
        {"not available to receive", [] { vorn2::ChkAcptPriv(kBankUnderTest, "871"); },
         "1218 清算行[10210000000001]无该业务接收权限"},
        {"long code cut", [&] { vorn2::ChkInitPriv(kBankUnderTest, code.c_str()); }, longText.c_str()},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(Refusal(c.check), c.refusal) << c.name;
    // GetBankDN stores the trimmed name before it finds it empty, so "keep" is replaced although
    // the call is refused. A caller must not count on its old value after this refusal.
    CString dn = "keep";
    Refusal([&] { vorn2::GetBankDN(kThirdBank, dn); });
    EXPECT_STREQ(dn, "");  // the trimmed, empty name stays

    // A table that cannot be read gives result -1 and code 1601, unlike a row that is merely
    // absent, which gave 1061 above. BNKTRANS goes first and BNKINFO later, so each refusal can be
    // traced to one table.
    Sql("ALTER TABLE BNKTRANS RENAME TO BNKTRANS_GONE");
    EXPECT_EQ(Refusal([] { vorn2::ChkInitPriv(kBankUnderTest, "001"); }),
              "1601 获取清算行[10210000000001]业务码[001]发送权限失败,错误码[-1]");
    EXPECT_EQ(Refusal([] { vorn2::ChkAcptPriv(kBankUnderTest, "001"); }),
              "1601 获取清算行[10210000000001]接收权限出错,业务码[001],错误码[-1]");
    Sql("ALTER TABLE BNKINFO RENAME TO BNKINFO_GONE");
    EXPECT_EQ(Refusal([] { CString dn; vorn2::GetBankDN(kBankUnderTest, dn); }),
              "1601 myBnkInfo.findByPK()失败,bankno=[10210000000001],返回码[-1]");
}

// A flow has four digits: the first two are the payer's side and the last two the payee's. "1200"
// is payer side 12 and payee side 00. Which half a check reads, and whether that side calls for a
// lookup, decides most of the outcomes below.
TEST_F(AppPubDb, AccountChecksOverReportedAccountsAndInquiries)
{
    // Seed: corporate FTE110001000002 (in order) and 110001000000009 (closed)
    // at the bank under test, personal 6222000000000001 (in order) there.
    Sql("INSERT INTO NEW_PERSONACCT (BANKNO, ACCT, ACCTSTATUS) VALUES ('10210000000001', 'NRA9', '01');"
        "INSERT INTO ACTINQINFO (WRKDATE, SNODENO, SNDEQ, BANKCODE, ACCOUNT, PROCSTATE) VALUES "
        "('20240102', '10210000000001', 'Q1', '10310000000002', 'FTE2', '0000'),"
        "('20240102', '10210000000001', 'Q2', '10310000000002', 'FTE2', '1001'),"
        "('20240102', '10210000000001', 'Q3', '10310000000002', 'FTE2', NULL);"
        "INSERT INTO MFLOW_TRANSCODE_REL (MFLOW, TRANSCODE) VALUES ('1100', '011');"
        "INSERT INTO INTERNATION_BANKINFO (BANKNO, BANKNAME) VALUES ('90000000000001', '境外银行')");
    const char* const payNotReported = "1008 自贸区业务付款账号为FT账号或NRA账号时必须先报送至中心";
    const char* const payBadState = "1008 付款账号在中心的账号状态不正确";
    const char* const recvNotReported = "1008 自贸区业务收款账号为FT账号或NRA账号时必须先报送至中心";
    const char* const recvBadState = "1008 收款账号在中心的账号状态不正确";
    using AcctCheck = void (*)(CString, CString, CString);
    struct AcctCase {
        AcctCheck check;
        const char* acct;
        const char* bank;
        const char* flow;
        const char* refusal;
    };
    // Sides 11, 12, 13, 21, 22 and 31 are looked up; 00, 41, 99 and a side of one character are
    // not, so an unknown account passes there. CheckDBAcct reads the payer's half: "2200" is
    // refused and "0022" passes. The account must be reported for that very bank, which is why
    // FTE110001000002 counts as not reported at the second bank. An account that is found but
    // closed gets the other text, about its state.
    const AcctCase accts[] = {
        {vorn2::CheckDBPayAcctForSK, "none", kBankUnderTest, "0011", ""},  // side 00 is never looked up
        {vorn2::CheckDBPayAcctForSK, "none", kBankUnderTest, "4100", ""},
        {vorn2::CheckDBPayAcctForSK, "none", kBankUnderTest, "9900", ""},
        {vorn2::CheckDBPayAcctForSK, "none", kBankUnderTest, "1", ""},     // a side of one character
        {vorn2::CheckDBPayAcctForSK, "none", kBankUnderTest, "1100", payNotReported},
        {vorn2::CheckDBPayAcctForSK, "FTE110001000002", kBankUnderTest, "1100", ""},
        {vorn2::CheckDBPayAcctForSK, "FTE110001000002", kSecondBank, "1200", payNotReported},
        {vorn2::CheckDBPayAcctForSK, "6222000000000001", kBankUnderTest, "3100", ""},  // personal only
        {vorn2::CheckDBPayAcctForSK, "110001000000009", kBankUnderTest, "1300", payBadState},
        {vorn2::CheckDBPayAcctForSK, "NRA9", kBankUnderTest, "2100", payBadState},
        {vorn2::CheckDBAcct, "none", kBankUnderTest, "2200", payNotReported},
        {vorn2::CheckDBAcct, "FTE110001000002", kBankUnderTest, "2200", ""},
        {vorn2::CheckDBAcct, "none", kBankUnderTest, "0022", ""},
        {vorn2::CheckDBRecvAcctForSK, "none", kBankUnderTest, "1100", ""},
        {vorn2::CheckDBRecvAcctForSK, "none", kBankUnderTest, "0041", ""},
        {vorn2::CheckDBRecvAcctForSK, "none", kBankUnderTest, "0031", recvNotReported},
        {vorn2::CheckDBRecvAcctForSK, "6222000000000001", kBankUnderTest, "0011", ""},
        {vorn2::CheckDBRecvAcctForSK, "110001000000009", kBankUnderTest, "0012", recvBadState},
        {vorn2::CheckDBRecvAcctForSK, "NRA9", kBankUnderTest, "0022", recvBadState},
    };
    // The flow is printed with the account because the same account appears with several flows and
    // different results.
    for (const AcctCase& c : accts)
        EXPECT_EQ(Refusal([&] { c.check(c.acct, c.bank, c.flow); }), c.refusal) << c.acct << " " << c.flow;

    // One call of CheckIsQueryAcct. The last argument, needAcct, forces the search for the earlier
    // inquiry even when the payee's side would not ask for it: "1100" with serial "none" passes
    // with false and is refused with true.
    struct InqCase {
        const char* flow;
        const char* seq;
        const char* date;
        const char* bank;
        const char* acct;
        bool needAcct;
        const char* refusal;
    };
    // The date is part of the key, so Q1 under 20240103 is not found. Of the three seeded states
    // '0000' passes, while '1001' and NULL are both refused as not successful. The account is
    // compared exactly: "FTE2 " with a trailing blank differs from the inquiry's "FTE2".
    const InqCase inqs[] = {
        {"1100", "none", "20240102", kSecondBank, "FTE2", false, ""},  // payee side 00: no lookup
        {"1100", "Q1", "20240102", kSecondBank, "FTE2", true, ""},
        {"1100", "none", "20240102", kSecondBank, "FTE2", true, "1099 无法找到匹配的查询流水"},
        {"0041", "Q1", "20240102", kSecondBank, "FTE2", false, ""},
        {"0011", "none", "20240102", kSecondBank, "FTE2", false, "1099 无法找到匹配的查询流水"},
        {"0011", "Q1", "20240103", kSecondBank, "FTE2", false, "1099 无法找到匹配的查询流水"},
        {"0031", "Q2", "20240102", kSecondBank, "FTE2", false, "1099 原查询记录状态不是成功"},
        {"0031", "Q3", "20240102", kSecondBank, "FTE2", false, "1099 原查询记录状态不是成功"},
        {"0012", "Q1", "20240102", kThirdBank, "FTE2", false, "1099 接收行行号与原查询记录不一致"},
        {"0012", "Q1", "20240102", kSecondBank, "FTE2 ", false, "1099 收款人账号与原查询记录不一致"},
    };
    // The call takes the date before the serial number, the reverse of the order in the table
    // rows. The bank under test is passed as the sender because the seeded inquiries carry its
    // number in SNODENO.
    for (const InqCase& c : inqs)
        EXPECT_EQ(Refusal([&] { vorn2::CheckIsQueryAcct(c.flow, c.date, c.seq, kBankUnderTest, c.bank, c.acct,
                                                        c.needAcct); }),
                  c.refusal)
            << c.flow << " " << c.seq;

    // Side 41 requires that side's bank to be listed in INTERNATION_BANKINFO. For "4100" this is
    // the payer's bank, the fourth argument, and for "0041" the payee's, the fifth. The opposite
    // bank is not asked: the first cross-border row passes although the second bank is not in the
    // list.
    const CheckCase others[] = {
        {"flow allowed", [] { vorn2::CheckTransType("1100", "011"); }, ""},
        {"flow not allowed", [] { vorn2::CheckTransType("1100", "012"); }, "1008 找不到与该业务对应的资金流向"},
        {"payer cross-border", [] { vorn2::CheckMFlowAcct("4100", "X", "6222", "90000000000001", kSecondBank); }, ""},
        {"payer not cross-border", [] { vorn2::CheckMFlowAcct("4100", "X", "6222", kSecondBank, ""); },
         "1008 付款人清算行非跨境银行"},
        {"payee not cross-border", [] { vorn2::CheckMFlowAcct("0041", "6222", "X", "", kSecondBank); },
         "1008 收款人清算行非跨境银行"},
    };
    for (const CheckCase& c : others)
        EXPECT_EQ(Refusal(c.check), c.refusal) << c.name;

    // A table that cannot be read: each lookup's own "1601".
    struct FailCase {
        const char* table;
        std::function<void()> check;
        const char* refusal;
    };
    // Each row picks arguments that reach the table being removed. The personal table, for
    // instance, needs an account that the corporate table does not hold, and the inquiry table
    // needs a payee side that is looked up.
    const FailCase fails[] = {
        {"NEW_CORPACCT", [] { vorn2::CheckDBPayAcctForSK("FTE110001000002", kBankUnderTest, "1100"); },
         "1601 查找对公账号表失败"},
        {"NEW_PERSONACCT", [] { vorn2::CheckDBRecvAcctForSK("6222000000000001", kBankUnderTest, "0011"); },
         "1601 查找对私账号表失败"},
        {"ACTINQINFO", [] { vorn2::CheckIsQueryAcct("0011", "20240102", "Q1", kBankUnderTest, kSecondBank, "FTE2",
                                                    false); },
         "1601 查询帐户查询信息表失败"},
        {"MFLOW_TRANSCODE_REL", [] { vorn2::CheckTransType("1100", "011"); }, "1601 查询资金流向与报文代码关系表失败"},
        {"INTERNATION_BANKINFO", [] { vorn2::CheckMFlowAcct("0041", "6222", "X", "", "90000000000001"); },
         "1601 查找跨境银行行号表INTERNATION_BANKINFO失败"},
    };
    for (const FailCase& c : fails) {
        // The table is put back within the same pass. The next pass reuses the name GONE, so a
        // table left under it would make that rename fail, and the next check might also need the
        // table just tested.
        Sql(std::string("ALTER TABLE ") + c.table + " RENAME TO GONE");
        EXPECT_EQ(Refusal(c.check), c.refusal) << c.table;
        Sql(std::string("ALTER TABLE GONE RENAME TO ") + c.table);
    }
}

// Three lookups yield the same four values: type, main key, backup key and certificate.
// GetBankMacInfo reads BNKINFO, the other two DSF_TCBNKMQINFO. Those two differ in the flag that
// picks the certificate, TC_ZIPCODE or ZJC_ZIPCODE: exactly '0' selects BANK_PUBKEYCERT, and other
// values, NULL included, select KELD_PUBKEYCERT.
TEST_F(AppPubDb, MacInformationAndTheFundPoolSignature)
{
    // Bank 1 signs with the MAC device under keys 3 and 4, its own
    // certificate on the special-participant channel and the other one on
    // the fund-pool channel; bank 2 does nothing (type 2); bank 3 has no
    // usable type. In BNKINFO bank 2 is type 1 (the first digit of "12").
    // The fund-pool channel reads DSF_TCBNKMQINFO alone: bank 4, a type 1
    // in BNKINFO with no fund-pool row, has no fund-pool MAC information,
    // and bank 5, a type 1 with a fund-pool row and no BNKINFO row, has.
    Sql("INSERT INTO DSF_TCBNKMQINFO (BANKNO, TC_ZIPCODE, ZJC_ZIPCODE, MAININDEX, BACKUPINDEX, MACTYPE, "
        "BANK_PUBKEYCERT, KELD_PUBKEYCERT) VALUES "
        "('10210000000001', '0', '1', 3, 4, ' 1', 'CN=OWN1', 'CN=KELD1'),"
        "('10310000000002', '1', '0 ', 5, 6, '2x', 'CN=OWN2', 'CN=KELD2'),"
        "('10410000000003', NULL, '0', NULL, NULL, 'a', 'CN=OWN3', 'CN=KELD3'),"
        "('10610000000005', '1', '0', 11, 12, '1', 'CN=OWN5', 'CN=KELD5');"
        "UPDATE BNKINFO SET MACTYPE='12', MAININDEX=7, BACKUPINDEX=8 WHERE BNKNO='10310000000002';"
        "UPDATE BNKINFO SET MACTYPE=NULL WHERE BNKNO='10410000000003';"
        "INSERT INTO BNKINFO (BNKNO, BNKTYPE, BNKSTATUS, LOGINSTATUS, MACTYPE, MAININDEX, BACKUPINDEX, PUBKEYCERT) "
        "VALUES ('10510000000004', '0', '00', '00', '1', 9, 10, 'CN=BANK04')");
    const char* kBankOnly = "10510000000004";
    const char* kFundPoolOnly = "10610000000005";
    using MacLookup = void (*)(const CString&, int&, int&, int&, CString&);
    // The four outputs are folded into one string for comparison, so "1|3|4|CN=OWN1" means type 1,
    // main key 3, backup key 4 and that certificate.
    struct MacCase {
        MacLookup lookup;
        const char* no;
        const char* info;  // type|main|backup|certificate, when it passes
        const char* refusal;
    };
    // The type is the first digit after leading blanks: ' 1' gives 1, '2x' gives 2 and '12' gives
    // 1, while 'a' and NULL give 0. NULL key numbers also come out as 0. For the first bank
    // TC_ZIPCODE '0' leads to CN=OWN1 and ZJC_ZIPCODE '1' to CN=KELD1. An empty number is refused
    // as empty, 1512, and not as unknown, 1201.
    const MacCase cases[] = {
        {vorn2::GetBankMacInfo, kSecondBank, "1|7|8|CN=BANK02", ""},
        {vorn2::GetBankMacInfo, kThirdBank, "0|0|0|CN=BANK03", ""},
        {vorn2::GetBankMacInfo, "X", "", "1201 清算行[X]不存在"},
        {vorn2::GetBankMacInfo, "", "", "1512 清算行号为空"},
        {vorn2::GetTCBankMacInfo, kBankUnderTest, "1|3|4|CN=OWN1", ""},
        {vorn2::GetZJCBankMacInfo, kBankUnderTest, "1|3|4|CN=KELD1", ""},
        {vorn2::GetTCBankMacInfo, kSecondBank, "2|5|6|CN=KELD2", ""},
        {vorn2::GetZJCBankMacInfo, kSecondBank, "2|5|6|CN=KELD2", ""},  // "0 " is not "0"
        {vorn2::GetZJCBankMacInfo, kThirdBank, "0|0|0|CN=OWN3", ""},
        {vorn2::GetTCBankMacInfo, kThirdBank, "0|0|0|CN=KELD3", ""},
        {vorn2::GetZJCBankMacInfo, "20010000000001", "", "1201 清算行[20010000000001]不存在"},
        {vorn2::GetTCBankMacInfo, "", "", "1512 清算行号为空"},
        {vorn2::GetBankMacInfo, kBankOnly, "1|9|10|CN=BANK04", ""},
        {vorn2::GetZJCBankMacInfo, kBankOnly, "", "1201 清算行[10510000000004]不存在"},
        {vorn2::GetBankMacInfo, kFundPoolOnly, "", "1201 清算行[10610000000005]不存在"},
        {vorn2::GetZJCBankMacInfo, kFundPoolOnly, "1|11|12|CN=OWN5", ""},
    };
    for (const MacCase& c : cases) {
        // The starting values -1 and "keep" do not occur among the expected results, so an output
        // that a passing lookup failed to set would show up.
        int type = -1, nMain = -1, backup = -1;
        CString key = "keep";
        EXPECT_EQ(Refusal([&] { c.lookup(c.no, type, nMain, backup, key); }), c.refusal) << c.no;
        // After a refusal the outputs are not compared; callers should not rely on them.
        if (!*c.refusal) {
            EXPECT_EQ(std::to_string(type) + "|" + std::to_string(nMain) + "|" + std::to_string(backup) + "|" +
                          static_cast<const char*>(key),
                      c.info)
                << c.no;
        }
    }

    // With the switch on the fund-pool signature follows the MAC type: the
    // device's signature (empty from this device), nothing, or the mark.
    vorn2::SysRefDataSvr srd(true, 0);
    // The sign and check calls below are not handed srd. The switch set through it still governs
    // them, because they read the same shared reference data.
    ASSERT_NE(srd.m_pSysRefData, nullptr);
    srd.m_pSysRefData->m_szSjlEnable = '1';
    struct SignCase {
        const char* no;
        const char* sig;
        const char* refusal;
    };
    // "keep" separates a signature left alone from one that was cleared. Type 1 stores the
    // device's answer, which is empty here, type 2 does not touch the string, and type 0 stores
    // the mark. A refused bank leaves the string as it was.
    const SignCase signs[] = {
        {kBankUnderTest, "", ""},
        {kSecondBank, "keep", ""},
        {kThirdBank, "不做加签", ""},
        {"X", "keep", "1201 清算行[X]不存在"},
        {kBankOnly, "keep", "1201 清算行[10510000000004]不存在"},
        {kFundPoolOnly, "", ""},
    };
    for (const SignCase& c : signs) {
        CString sig = "keep";
        EXPECT_EQ(Refusal([&] { vorn2::CSignPub::instance()->AddZJCSign(c.no, "text", sig, true); }), c.refusal)
            << c.no;
        EXPECT_STREQ(sig, c.sig) << c.no;
    }
    // The check follows the same lookup: a bank it cannot find (one in
    // BNKINFO alone too), or no number, is refused whatever the signature;
    // a known bank's signature passes (this device accepts every MAC).
    const SignCase checks[] = {
        {kBankUnderTest, "", ""},
        {kSecondBank, "", ""},
        {kThirdBank, "", ""},
        {"X", "", "1201 清算行[X]不存在"},
        {"", "", "1512 清算行号为空"},
        {kBankOnly, "", "1201 清算行[10510000000004]不存在"},
        {kFundPoolOnly, "", ""},
    };
    // Each call passes the fixed signature "A1B2"; the table's sig field plays no part in the
    // check, and the rows differ in the bank number and the refusal alone.
    for (const SignCase& c : checks)
        EXPECT_EQ(Refusal([&] { vorn2::CSignPub::instance()->CheckZJCSign(c.no, "text", "A1B2", true); }), c.refusal)
            << c.no;
    // Off: nothing is looked up.
    srd.m_pSysRefData->m_szSjlEnable = '0';
    CString sig = "keep";
    // "X" was refused while the switch was on. That it passes now, with the signature unchanged,
    // shows that the switch is tested before the bank is looked up.
    EXPECT_EQ(Refusal([&] { vorn2::CSignPub::instance()->AddZJCSign("X", "text", sig, true); }), "");
    EXPECT_STREQ(sig, "keep");

    int type, nMain, backup;
    CString key;
    // Both refusals below have the same wording, so the table each lookup reads is shown by the
    // order of the renames: BNKINFO is still in place when the first one fails. The texts are
    // compared exactly, and their full-width comma and the blank before 返回码 differ from
    // GetBankDN's otherwise similar text.
    Sql("ALTER TABLE DSF_TCBNKMQINFO RENAME TO DSF_TCBNKMQINFO_GONE");
    EXPECT_EQ(Refusal([&] { vorn2::GetTCBankMacInfo(kBankUnderTest, type, nMain, backup, key); }),
              "1601 myBnkInfo.findByPK()失败，bankno=[10210000000001], 返回码[-1]");
    Sql("ALTER TABLE BNKINFO RENAME TO BNKINFO_GONE");
    EXPECT_EQ(Refusal([&] { vorn2::GetBankMacInfo(kBankUnderTest, type, nMain, backup, key); }),
              "1601 myBnkInfo.findByPK()失败，bankno=[10210000000001], 返回码[-1]");
}

// GetOrganSettInfo uses its bank argument in both directions. Empty on entry, it asks for the
// default custodian bank and is filled in; otherwise it names the bank that must be registered for
// the organisation.
TEST_F(AppPubDb, CustodianBanksAndNettingState)
{
    CString bank, acct, name;
    double limit = -1;
    vorn2::GetOrganSettInfo("20010000000001", bank, acct, name, &limit);
    EXPECT_STREQ(bank, kBankUnderTest);
    EXPECT_STREQ(acct, "6222000000000001");
    // The newest default row wins; a named custodian bank must be registered.
    Sql("INSERT INTO DSF_PARTSETTACCT (TRUSTORGANNO, SETTSAPBANKNO, ACCTNO, ACCTNAME, LIMITAMT, DEFAULTFLAG, PDTIME) "
        "VALUES ('20010000000001', '10310000000002', 'A2', 'N2', 12.5, '0', TIMESTAMP '2024-01-02 00:00:00')");
    // The first call left a bank number in the variable. Without clearing it the second call would
    // look for that named bank and not for the default.
    bank = "";
    vorn2::GetOrganSettInfo("20010000000001", bank, acct, name, &limit);
    EXPECT_STREQ(bank, kSecondBank);
    EXPECT_DOUBLE_EQ(limit, 12.5);
    // A null limit pointer is accepted by callers that do not need the amount, as in the two calls
    // from here on.
    bank = kThirdBank;
    EXPECT_EQ(Refusal([&] { vorn2::GetOrganSettInfo("20010000000001", bank, acct, name, nullptr); }),
              "1101 该机构[20010000000001]没有登记此资金托管行[10410000000003]");
    bank = "";
    // The quote is part of the number looked up. The answer is the ordinary "no default bank" and
    // not a database error, so the value reaches the query as data.
    EXPECT_EQ(Refusal([&] { vorn2::GetOrganSettInfo("2001'0", bank, acct, name, nullptr); }),
              "1101 该机构[2001'0]没有默认资金托管行");

    // No netting row has been put in yet at this point, and the state then reads "00" without a
    // refusal.
    CString stat;
    vorn2::GetBatNetStat("20240102", stat);
    EXPECT_STREQ(stat, "00");
    // Of the three states, 30 and 10 close the day to new batch business and 20 leaves it open, so
    // the rule is not a simple comparison by size.
    const std::pair<const char*, const char*> states[] = {
        {"30", "1008 批量业务已轧差，不接收新业务"}, {"10", "1008 批量业务已轧差，不接收新业务"}, {"20", ""}};
    for (const auto& [state, refusal] : states) {
        // The old row is removed first so that each pass finds a single row for the day.
        Sql("DELETE FROM DSF_BATNETSTATUS; INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '" +
            std::string(state) + "')");
        vorn2::GetBatNetStat("20240102", stat);
        EXPECT_STREQ(stat, state);
        EXPECT_EQ(Refusal([] { vorn2::ChkDayBatNetStat("20240102"); }), refusal) << state;
    }
}

// The lookups differ in the table they read first, in what they fall back on, in whether they
// trim, and in the code and wording of the refusal. The prepared rows hold blank and NULL queue
// names because those are where the lookups part ways.
TEST_F(AppPubDb, QueueLookups)
{
    Sql("UPDATE DSF_PARTINFO SET FILEQUENAME='  ' WHERE PARTNO='20010000000002';"
        "INSERT INTO DSF_BNKMQINFO (BANKNO, QUENAME, FILEQUENAME) VALUES ('10410000000099', ' ', NULL);"
        "UPDATE BNKINFO SET FILEQUENQME='  ' WHERE BNKNO='10410000000003'");
    using Lookup = void (*)(const char*, CString&);
    // The queue is compared when the refusal is "", so for refused rows it is merely a filler.
    struct QueCase {
        Lookup lookup;
        const char* no;
        const char* queue;    // when it passes
        const char* refusal;
    };
    // One row can pass or fail depending on the reader. The blank QUENAME of 10410000000099 is
    // refused by GetQueName, which trims, and returned as " " by GetTCQueName. The blank file
    // queue of the third bank is refused by GetZtoJZJCFLQueName and returned by
    // GetZtoJDWGRFLQueName. For an unknown number GetTCFileQueName answers 1218 and
    // GetZtoJDWGRQueName 1099 with the same words.
    const QueCase cases[] = {
        {vorn2::GetFileQueName, kBankUnderTest, "QORBNK01FQ", ""},
        {vorn2::GetQueName, kSecondBank, "QORBNK02Q", ""},
        {vorn2::GetFileQueName, "20010000000001", "", "1218 清算行[20010000000001]二期文件MQ队列未配置"},
        {vorn2::GetTCFileQueName, "20010000000001", "QORTC01FQ", ""},
        {vorn2::GetZtoJTCFileQueName, "20010000000001", "QORTC01FQ", ""},
        {vorn2::GetZtoJTCQueName, kCentreNo, "QORCENTERQ", ""},
        {vorn2::GetTCFileQueName, "X", "", "1218 不存在此[X]机构或银行"},
        {vorn2::GetZtoJDWGRQueName, "X", "", "1099 不存在此[X]机构或银行"},
        {vorn2::GetZtoJDWGRQueName, "20010000000001", "QORTC01Q", ""},
        {vorn2::GetQueName, "10410000000099", "", "1218 清算行[10410000000099]二期普通MQ队列未配置"},
        {vorn2::GetTCQueName, "10410000000099", " ", ""},  // untrimmed: blanks are a name
        {vorn2::GetTCFileQueName, "10410000000099", "", "1218 清算行[10410000000099]二期文件MQ队列未配置"},
        {vorn2::GetTCFileQueName, "20010000000002", "  ", ""},
        {vorn2::GetZtoJZJCQueName, "X", "", "1218 清算行[X]资金池业务普通MQ队列未配置"},
        {vorn2::GetZtoJZJCFLQueName, kBankUnderTest, "QORBNK01FQ", ""},
        {vorn2::GetZtoJZJCFLQueName, "20010000000001", "", "1218 清算行[20010000000001]资金池业务文件MQ队列未配置"},
        {vorn2::GetZtoJZJCFLQueName, kThirdBank, "", "1218 清算行[10410000000003]二期文件MQ队列未配置"},
        {vorn2::GetZtoJDWGRFLQueName, kSecondBank, "QORBNK02FQ", ""},
        {vorn2::GetZtoJDWGRFLQueName, "20010000000001", "", "1218 清算行[20010000000001]单位个人业务文件MQ队列未配置"},
        {vorn2::GetZtoJDWGRFLQueName, kThirdBank, "  ", ""},  // untrimmed
    };
    for (const QueCase& c : cases) {
        // A new empty string for each row keeps a queue name found by one lookup from passing as
        // the result of the next.
        CString q = "";
        EXPECT_EQ(Refusal([&] { c.lookup(c.no, q); }), c.refusal) << c.no;
        if (!*c.refusal) {
            EXPECT_STREQ(q, c.queue) << c.no;
        }
    }
    // A failure of the first table never falls back.
    Sql("ALTER TABLE DSF_BNKMQINFO RENAME TO DSF_BNKMQINFO_GONE");
    CString q;
    // The same call found QORTC01FQ above. A missing row there lets the search go on, but an
    // unreadable table ends it with 1601.
    EXPECT_EQ(Refusal([&] { vorn2::GetTCFileQueName("20010000000001", q); }).substr(0, 4), "1601");
    // These two readers word a missing queue differently, yet report an unreadable BNKINFO with
    // the same text.
    Sql("ALTER TABLE BNKINFO RENAME TO BNKINFO_GONE");
    EXPECT_EQ(Refusal([&] { vorn2::GetZtoJZJCFLQueName(kBankUnderTest, q); }),
              "1601 清算行[10210000000001]获取文件队列名失败,错误码[-1]");
    EXPECT_EQ(Refusal([&] { vorn2::GetZtoJDWGRFLQueName(kBankUnderTest, q); }),
              "1601 清算行[10210000000001]获取文件队列名失败,错误码[-1]");
}

// A batch total with a body file, as the totals senders build it.
void Fill836(vorn2::CQOR836& m, const std::string& dst, const char* seq)
{
    // These fields come before the body file is opened because the file repeats some of them: the
    // test below finds the work date, the serial number and the receiving bank in its first block.
    m.m_strQORCode = "836";
    m.m_cSubSysID = 'S';
    m.m_strScrAddr = kCentreNo;
    m.m_strDstAddr = dst.c_str();
    m.m_strMsgID = "Msg24010212000000042";
    m.m_strWorkDateH = "20240102";
    m.m_cPriLevel = '9';
    m.m_strSendTime = "20240102120000";
    m.m_strWorkDate = "20240102";
    m.m_strSeqNo = seq;
    m.m_strRecvSapBank = dst.c_str();
    // Opening the body file provides m_strMsgBodyFilePath, which is not assigned here and is
    // needed at the end. The summary and the tail then follow in file order, and the finished file
    // is attached to the message last.
    m.OpenMsgBodyFile();
    m.WriteMsgBodySummary(0);
    m.WriteMsgBodyTail();
    m.SetFileFlag(1);
    // A failed ASSERT leaves this function and not the test that called it, so the test carries on
    // and fails at its first use of the message.
    ASSERT_EQ(m.SetBodyFilePath(m.m_strMsgBodyFilePath), 0);
}

// A settlement to the bank under test, without a body file.
void Fill863(vorn2::CQOR863& m, const char* seq)
{
    // No body file is opened and no file flag is set, so the serial number travels in the message
    // text. That is what lets the test find the message in MESSAGE_RECORD by a search for the
    // serial number.
    m.m_strQORCode = "863";
    m.m_cSubSysID = 'S';
    m.m_strScrAddr = kCentreNo;
    m.m_strDstAddr = kBankUnderTest;
    m.m_strMsgID = "Msg24010212000000043";
    m.m_strWorkDateH = "20240102";
    m.m_cPriLevel = '9';
    m.m_strSendTime = "20240102120000";
    m.m_strSeqNo = seq;
    m.m_strWorkDate = "20240102";
    m.m_strSendSapBank = kCentreNo;
    m.m_strRecvSapBank = kBankUnderTest;
    m.m_strPreSendNode = "20010000000001";
    m.m_strPreSeqNo = "B1";
    m.m_strPreQorCode = "861";
    m.m_strPayMoneyBankNo = kBankUnderTest;
    m.m_strCorpAcct = "6222000000000001";
    m.m_strCorpName = "结算户";
    m.m_strFinanceType = "1";
    m.m_strCurSym = "CNY";
    m.m_strMoney = "1250";
}

// Follows a message from the argument checks through the queue to the message record, then the put
// that fails because the queue is full or unknown.
TEST_F(AppPubDb, SendMsgPutsRecordsAndReportsAFullQueue)
{
    {
        // The folder for large messages is set in the shared reference data before a body file is
        // built. The inner block releases this handle before messages are sent; the setting stays
        // for the code that reads it.
        vorn2::SysRefDataSvr srd(true, 0);
        ASSERT_NE(srd.m_pSysRefData, nullptr);
        const std::string big = centre->file("big");
        // The field holds the path padded with blanks and without a terminating zero. Filling it
        // with blanks first also wipes the tail of a longer path that was there before.
        memset(srd.m_pSysRefData->m_szBigMsgPath, ' ', sizeof srd.m_pSysRefData->m_szBigMsgPath);
        memcpy(srd.m_pSysRefData->m_szBigMsgPath, big.data(), big.size());
    }
    // The three calls show the order of the checks: agent, queue name, message. The first has all
    // three wrong and reports the agent; the second still has an empty queue name and a null
    // message and reports the queue name.
    EXPECT_EQ(Refusal([] { vorn2::SendMsg(nullptr, "", nullptr); }), "2999 传入的指针[pMqAgent]为空");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "", nullptr); }), "2999 传入的队列名为空");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "Q", nullptr); }), "2999 传入的指针[pMsg]为空");

    vorn2::CQOR836 m;
    Fill836(m, kBankUnderTest, "SEQ836A");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "QORBNK01FQ", &m); }), "");
    const MqMessage got = centre->get("QORBNK01FQ", 5);
    ASSERT_TRUE(got.got);
    // The message code stands at offset 11 of the text, in the head.
    EXPECT_EQ(got.text.substr(11, 3), "836");
    EXPECT_EQ(got.file, "{2::WD0:20240102:CLZ:SEQ836A:RBN:10210000000001:DTN:0}");
    // Its serial number travels in the body file, so the text holds no CLZ
    // and nothing is recorded; an 863 to the bank under test carries its
    // CLZ in the text and is recorded (and committed).
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MESSAGE_RECORD"), "0");
    vorn2::CQOR863 settle;
    Fill863(settle, "SEQ863A");
    vorn2::SendMsg(agent.get(), "QORBNK01Q", &settle);
    EXPECT_TRUE(centre->get("QORBNK01Q", 5).got);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE MSGCONTENT LIKE '%SEQ863A%'"), "1");

    // The centre's own ordinary queue is never offered to the record.
    vorn2::CQOR836 own;
    // Both kinds of message go to the centre's queue so that the absence of a record can be blamed
    // on the queue: the 863 is of the kind that was recorded a few lines above.
    Fill836(own, kBankUnderTest, "SEQ836B");
    vorn2::SendMsg(agent.get(), "QORCENTERQ", &own);
    vorn2::CQOR863 ownSettle;
    Fill863(ownSettle, "SEQ863B");
    vorn2::SendMsg(agent.get(), "QORCENTERQ", &ownSettle);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE MSGCONTENT LIKE '%SEQ863B%'"), "0");

    // A full queue is 1751; an unknown queue 2999 with the agent's reason.
    centre->mqadmin({"define", CentreWork::kQmgr, "FULLQ", "--maxdepth", "0"});
    // FULLQ was defined with a depth of 0, so it refuses the very first message and no filling is
    // needed.
    vorn2::CQOR836 full;
    Fill836(full, kSecondBank, "SEQ836C");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "FULLQ", &full); }), "1751 接收方队列已满");
    // rfind with position 0 tests whether the text starts with this prefix. The rest is the
    // agent's own reason, which is left open. The same message object is used again after the
    // refused put.
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "NOSUCHQ", &full); }).rfind("2999 发送报文到队列[NOSUCHQ],出错信息[", 0),
              0u);

    // The record's failure after the put is traced, not thrown.
    Sql("DELETE FROM BNKINFO WHERE BNKNO='99900000000000'");
    vorn2::CQOR836 late;
    Fill836(late, kBankUnderTest, "SEQ836D");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "QORBNK01FQ", &late); }), "");
    EXPECT_TRUE(centre->get("QORBNK01FQ", 5).got);
}

// Covers the counter of the day's batch items, the window and calendar for batch business, the day
// difference and the day's batch number.
TEST_F(AppPubDb, DayBatchCounterAndWindow)
{
    // Row 214 holds the day's limit and row 209 the count so far.
    Sql("UPDATE SYSPARM SET PARMVALUE='100' WHERE CODE='214'; UPDATE SYSPARM SET PARMVALUE='99' WHERE CODE='209'");
    // The limit is held against the count before the addition: 99 is below 100, so 5 more are
    // taken and the count ends at 104. A batch can therefore carry the day past its limit, and the
    // next one, even of a single item, is refused.
    vorn2::CheckDayBatCnt(5);
    // The helper leaves the commit to its caller. Without it the read below would still show 99.
    Commit();
    EXPECT_EQ(Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='209'"), "104");
    Sql("INSERT INTO CALENDAR (WORKDATE, PROP) VALUES ('20240106', '0'), ('20240107', '1')");
    // The refusal rolls back the caller's pending work with it.
    vorn2::GetSysParam("000");
    EXPECT_EQ(Refusal([] { vorn2::CheckDayBatCnt(1); }), "1008 超过系统设置日批量业务最大笔数");
    EXPECT_EQ(Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='209'"), "104");

    // The whole day is the window: only the calendar speaks.
    Sql("UPDATE SYSPARM SET PARMVALUE='000000' WHERE CODE='211'; UPDATE SYSPARM SET PARMVALUE='235959' WHERE CODE='212'");
    ::testing::internal::CaptureStdout();
    // A day with PROP '0' is a holiday and is refused. PROP '1' and a day without a calendar row
    // both pass, so a calendar that does not reach far enough does not block business.
    EXPECT_EQ(Refusal([] { vorn2::CheckBatTime("20240106"); }), "1008 工作日期为节假日，不接收批量业务");
    EXPECT_EQ(Refusal([] { vorn2::CheckBatTime("20240107"); }), "");
    EXPECT_EQ(Refusal([] { vorn2::CheckBatTime("20240108"); }), "");
    // A window of one second that is not now (the end lower than the start,
    // so across midnight, both ends 23:59:60 and 00:00:00 excluded).
    Sql("UPDATE SYSPARM SET PARMVALUE='240000' WHERE CODE='211'; UPDATE SYSPARM SET PARMVALUE='-' WHERE CODE='212'");
    // The date is the holiday refused with 1008 above. Now 2056 comes out, so the time window is
    // tested before the calendar.
    EXPECT_EQ(Refusal([] { vorn2::CheckBatTime("20240106"); }), "2056 非批量业务处理时间");
    // The printed ends read 000000 and 235959 although the rows hold 240000 and '-', so this line
    // does not show the parameters as stored. The call also ends the capture that was opened
    // before the first calendar check.
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("批量业务发起开始时间[000000],结束时间[235959],当前时间["),
              std::string::npos);

    char d1[] = "20240301", d2[] = "20240228", d3[] = "20230229", d4[] = "2024030";
    // The result is the first date minus the second, in days: from 28 February to 1 March 2024 it
    // is 2, since that year has a 29 February, and swapping the arguments changes the sign.
    EXPECT_EQ(vorn2::DateDiff(d1, d2), 2);
    EXPECT_EQ(vorn2::DateDiff(d2, d1), -2);
    // 1900 is the answer for a date that cannot be used, whichever argument it is: a day that does
    // not exist (29 February 2023), a string of seven digits, or a null pointer.
    EXPECT_EQ(vorn2::DateDiff(d3, d1), 1900);
    EXPECT_EQ(vorn2::DateDiff(d1, d4), 1900);
    EXPECT_EQ(vorn2::DateDiff(nullptr, d1), 1900);
    Sql("DELETE FROM DSF_BPAYDETAIL");
    // With the table empty the result is 0 and there is no refusal; the quote inside the date does
    // not break the query.
    EXPECT_EQ(vorn2::GetDayBatNum("2024'0102"), 0u);
}

// Covers the fee and corporation lookups, the blacklist, the currency symbol and the copying of
// client agreements to the archive table.
TEST_F(AppPubDb, FeeCorporationAndAgreementArchive)
{
    Sql("INSERT INTO DSF_ALLFEEITEMS (FEECODE, FEENAME, FEETYPE) VALUES ('F1', '水费', '1');"
        "INSERT INTO DSF_FEETRANS (FEECODE, TRANSCODE) VALUES ('F1', 'T1');"
        "INSERT INTO DSF_CORPBINFO (CORPCODE, CORPNAME) VALUES ('C1', '自来水公司');"
        "INSERT INTO DSF_CORPBLACK (CORPCODE, CORPNAME) VALUES ('C9', '黑名单公司')");
    // The checks treat blanks differently. CheckFeeTransIsValid trims, so " F1 " matches and "  "
    // counts as empty. The currency check ignores case but not blanks: "cny" passes and "CNY " is
    // refused. The corporation "C1'" is reported as having no such fee item, an ordinary refusal
    // and not a database error.
    const CheckCase cases[] = {
        {"fee type", [] { EXPECT_STREQ(vorn2::GetFeeItemType("F1"), "1"); }, ""},
        {"fee missing", [] { vorn2::GetFeeItemType("F2"); }, "2004 费项代码不存在"},
        {"fee trans", [] { vorn2::CheckFeeTransIsValid(" F1 ", "T1"); }, ""},
        {"fee trans blank", [] { vorn2::CheckFeeTransIsValid("  ", ""); }, "1512 费项代码为空"},
        {"fee trans pair", [] { vorn2::CheckFeeTransIsValid("F1", "T2"); }, "1008 费项代码(F1)和业务种类(T2)不匹配"},
        {"corp name", [] { CString n; vorn2::GetCorpName("C1", n); EXPECT_STREQ(n, "自来水公司"); }, ""},
        {"corp unknown", [] { CString n; vorn2::GetCorpName("C2", n); }, "1008 代收企业未入网登记"},
        {"black", [] { vorn2::CheckCorpBlack("C9"); }, "1008 该企业暂不允许做此业务"},
        {"not black", [] { vorn2::CheckCorpBlack("C1"); }, ""},
        {"corp fee missing", [] { double d = 1; vorn2::CheckCorpFeeInfo("C1'", "F1", "", d); }, "2004 企业费项未登记"},
        {"currency", [] { vorn2::CheckMoneySymbIsValid("cny"); }, ""},
        {"currency blank", [] { vorn2::CheckMoneySymbIsValid("CNY "); }, "1016 货币符号[CNY ]非法"},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(Refusal(c.check), c.refusal) << c.name;

    // Two agreements that differ in number, account and limit are set up, so that the archive
    // shows whether the condition picked one or took both.
    Sql("INSERT INTO DSF_CLIENTPACT (PACTNO, PACTTYPE, CORPCODE, FEECODE, PAYSAPBANK, PAYACCTNO, PAYLMT) VALUES "
        "('P1', '1', 'C1', 'F1', '10210000000001', 'A1', 10), ('P2', '1', 'C1', 'F1', '10210000000001', 'A2', 20)");
    // The argument is a complete where clause that becomes part of the statement. It has to use
    // the alias C for the agreement table, and callers must hand in text of their own making.
    EXPECT_EQ(vorn2::InsertDropClient("where C.PACTNO='P1'"), 0);
    // A condition that matches nothing is not refused and adds no row.
    vorn2::InsertDropClient("where C.PACTNO='none'");
    Commit();
    // P2 stayed out of the archive, and the limit entered as 10 reads 10.00 because the column
    // keeps two decimals.
    EXPECT_EQ(Sql("SELECT PACTNO || '|' || PAYLMT FROM DSF_DROPCLIENTPACT"), "P1|10.00");
    // A clause the database cannot parse is refused with 1601. The comparison stops after the
    // opening bracket, since what follows varies.
    EXPECT_EQ(Refusal([] { vorn2::InsertDropClient("where nonsense ("); }).substr(0, 6), "1601 [");
}

} // namespace
