// The helpers against a seeded centre work folder, in-process: parameter
// readers and their defaults, serial numbers, the bank and participant
// checks, custodian banks, the batch netting state, queue lookups, SendMsg
// (body file, full queue, message record), the day's batch counter, the
// batch window and calendar, fee and corporation checks, the agreement
// archive.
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

std::string Refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CQORSException& e) {
        return std::string(e.GetErrCode()) + " " + static_cast<const char*>(e.GetErrInfo());
    }
    return "";
}

class AppPubDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::testing::internal::CaptureStderr();
        centre = std::make_unique<CentreWork>();
        centre->applyEnv();
        ASSERT_NE(nullptr, zub::GlobalData::dbConn(centre->db().name(), "qors", "qors"))
            << zub::GlobalData::lastConnectError();
        agent = std::make_unique<vorn2::MQAgent>();
        ASSERT_EQ(0, agent->Init(CentreWork::kQmgr));
    }
    void TearDown() override
    {
        stderrText = ::testing::internal::GetCapturedStderr();
        agent.reset();
        zub::GlobalData::closeDbConn();
    }
    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }
    void Commit() { zub::GlobalData::dbConn("", "", "")->commit(); }

    std::unique_ptr<CentreWork> centre;
    std::unique_ptr<vorn2::MQAgent> agent;
    std::string stderrText;
};

TEST_F(AppPubDb, ParametersAndTheirDefaults)
{
    CString no;
    vorn2::GetDSFCenterNo(no);
    EXPECT_STREQ(no, kCentreNo);
    EXPECT_STREQ(vorn2::GetCurNetNo(), "1");
    EXPECT_STREQ(vorn2::GetLastNetNo(), "0");
    EXPECT_EQ(vorn2::GetSysParamAsInt("215"), 10000);

    // The rows with defaults, removed: the defaults; a missing row without
    // one is refused with the lookup's result 1.
    Sql("UPDATE SYSPARM SET PARMVALUE=' 7' WHERE CODE='004';"
        "DELETE FROM SYSPARM WHERE CODE IN ('211','212','213','214','215','216','217','218','000')");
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
    EXPECT_STREQ(vorn2::GetCurNetNo(), " 7");
    EXPECT_EQ(Refusal([&] { vorn2::GetDSFCenterNo(no); }), "1601 参数表查找中心行号出错,错误码[1]");
    EXPECT_EQ(Refusal([] { vorn2::GetSysParam("000"); }), "1601 获取系统参数[000]失败,错误码[1]");
    EXPECT_EQ(Refusal([] { vorn2::CheckMsgWorkDate("20240103"); }), "1002 工作日期[20240103]与中心[20240102]不一致");
    EXPECT_EQ(Refusal([] { vorn2::CheckMsgWorkDate("20240102"); }), "");
}

TEST_F(AppPubDb, SerialNumbersFromTheSequence)
{
    Sql("SELECT setval('message_seq', 56)");
    CString seq = "previous";
    vorn2::GenMsgSeqNo("102100000001", "20240102", seq);
    EXPECT_STREQ(seq, "20240102102100000001000000000057");
    vorn2::GenMsgSeqNo("10210000000001", "20240102", seq);
    EXPECT_STREQ(seq, "20240102102100000000010000000058");
    vorn2::GenMsgSeqNo("1021000000001", "20240102", seq);
    EXPECT_EQ(seq.GetLength(), 31);
    Sql("ALTER SEQUENCE message_seq RENAME TO message_seq_gone");
    EXPECT_EQ(Refusal([&] { vorn2::GenMsgSeqNo("102100000001", "20240102", seq); }).substr(0, 4), "1601");
    EXPECT_EQ(seq.GetLength(), 31);
}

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
    for (const CheckCase& c : cases)
        EXPECT_EQ(Refusal(c.check), c.refusal) << c.name;
}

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
    bank = "";
    vorn2::GetOrganSettInfo("20010000000001", bank, acct, name, &limit);
    EXPECT_STREQ(bank, kSecondBank);
    EXPECT_DOUBLE_EQ(limit, 12.5);
    bank = kThirdBank;
    EXPECT_EQ(Refusal([&] { vorn2::GetOrganSettInfo("20010000000001", bank, acct, name, nullptr); }),
              "1101 该机构[20010000000001]没有登记此资金托管行[10410000000003]");
    bank = "";
    EXPECT_EQ(Refusal([&] { vorn2::GetOrganSettInfo("2001'0", bank, acct, name, nullptr); }),
              "1101 该机构[2001'0]没有默认资金托管行");

    CString stat;
    vorn2::GetBatNetStat("20240102", stat);
    EXPECT_STREQ(stat, "00");
    const std::pair<const char*, const char*> states[] = {
        {"30", "1008 批量业务已轧差，不接收新业务"}, {"10", "1008 批量业务已轧差，不接收新业务"}, {"20", ""}};
    for (const auto& [state, refusal] : states) {
        Sql("DELETE FROM DSF_BATNETSTATUS; INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '" +
            std::string(state) + "')");
        vorn2::GetBatNetStat("20240102", stat);
        EXPECT_STREQ(stat, state);
        EXPECT_EQ(Refusal([] { vorn2::ChkDayBatNetStat("20240102"); }), refusal) << state;
    }
}

TEST_F(AppPubDb, QueueLookups)
{
    Sql("UPDATE DSF_PARTINFO SET FILEQUENAME='  ' WHERE PARTNO='20010000000002';"
        "INSERT INTO DSF_BNKMQINFO (BANKNO, QUENAME, FILEQUENAME) VALUES ('10410000000099', ' ', NULL)");
    using Lookup = void (*)(const char*, CString&);
    struct QueCase {
        Lookup lookup;
        const char* no;
        const char* queue;    // when it passes
        const char* refusal;
    };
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
    };
    for (const QueCase& c : cases) {
        CString q = "";
        EXPECT_EQ(Refusal([&] { c.lookup(c.no, q); }), c.refusal) << c.no;
        if (!*c.refusal) {
            EXPECT_STREQ(q, c.queue) << c.no;
        }
    }
    // A failure of the first table never falls back.
    Sql("ALTER TABLE DSF_BNKMQINFO RENAME TO DSF_BNKMQINFO_GONE");
    CString q;
    EXPECT_EQ(Refusal([&] { vorn2::GetTCFileQueName("20010000000001", q); }).substr(0, 4), "1601");
}

// A batch total with a body file, as the totals senders build it.
void Fill836(vorn2::CQOR836& m, const std::string& dst, const char* seq)
{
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
    m.OpenMsgBodyFile();
    m.WriteMsgBodySummary(0);
    m.WriteMsgBodyTail();
    m.SetFileFlag(1);
    ASSERT_EQ(m.SetBodyFilePath(m.m_strMsgBodyFilePath), 0);
}

// A settlement to the bank under test, without a body file.
void Fill863(vorn2::CQOR863& m, const char* seq)
{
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

TEST_F(AppPubDb, SendMsgPutsRecordsAndReportsAFullQueue)
{
    {
        vorn2::SysRefDataSvr srd(true, 0);
        ASSERT_NE(srd.m_pSysRefData, nullptr);
        const std::string big = centre->file("big");
        memset(srd.m_pSysRefData->m_szBigMsgPath, ' ', sizeof srd.m_pSysRefData->m_szBigMsgPath);
        memcpy(srd.m_pSysRefData->m_szBigMsgPath, big.data(), big.size());
    }
    EXPECT_EQ(Refusal([] { vorn2::SendMsg(nullptr, "", nullptr); }), "2999 传入的指针[pMqAgent]为空");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "", nullptr); }), "2999 传入的队列名为空");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "Q", nullptr); }), "2999 传入的指针[pMsg]为空");

    vorn2::CQOR836 m;
    Fill836(m, kBankUnderTest, "SEQ836A");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "QORBNK01FQ", &m); }), "");
    const MqMessage got = centre->get("QORBNK01FQ", 5);
    ASSERT_TRUE(got.got);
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
    Fill836(own, kBankUnderTest, "SEQ836B");
    vorn2::SendMsg(agent.get(), "QORCENTERQ", &own);
    vorn2::CQOR863 ownSettle;
    Fill863(ownSettle, "SEQ863B");
    vorn2::SendMsg(agent.get(), "QORCENTERQ", &ownSettle);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE MSGCONTENT LIKE '%SEQ863B%'"), "0");

    // A full queue is 1751; an unknown queue 2999 with the agent's reason.
    centre->mqadmin({"define", CentreWork::kQmgr, "FULLQ", "--maxdepth", "0"});
    vorn2::CQOR836 full;
    Fill836(full, kSecondBank, "SEQ836C");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "FULLQ", &full); }), "1751 接收方队列已满");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "NOSUCHQ", &full); }).rfind("2999 发送报文到队列[NOSUCHQ],出错信息[", 0),
              0u);

    // The record's failure after the put is traced, not thrown.
    Sql("DELETE FROM BNKINFO WHERE BNKNO='99900000000000'");
    vorn2::CQOR836 late;
    Fill836(late, kBankUnderTest, "SEQ836D");
    EXPECT_EQ(Refusal([&] { vorn2::SendMsg(agent.get(), "QORBNK01FQ", &late); }), "");
    EXPECT_TRUE(centre->get("QORBNK01FQ", 5).got);
}

TEST_F(AppPubDb, DayBatchCounterAndWindow)
{
    Sql("UPDATE SYSPARM SET PARMVALUE='100' WHERE CODE='214'; UPDATE SYSPARM SET PARMVALUE='99' WHERE CODE='209'");
    vorn2::CheckDayBatCnt(5);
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
    EXPECT_EQ(Refusal([] { vorn2::CheckBatTime("20240106"); }), "1008 工作日期为节假日，不接收批量业务");
    EXPECT_EQ(Refusal([] { vorn2::CheckBatTime("20240107"); }), "");
    EXPECT_EQ(Refusal([] { vorn2::CheckBatTime("20240108"); }), "");
    // A window of one second that is not now (the end lower than the start,
    // so across midnight, both ends 23:59:60 and 00:00:00 excluded).
    Sql("UPDATE SYSPARM SET PARMVALUE='240000' WHERE CODE='211'; UPDATE SYSPARM SET PARMVALUE='-' WHERE CODE='212'");
    EXPECT_EQ(Refusal([] { vorn2::CheckBatTime("20240106"); }), "2056 非批量业务处理时间");
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("批量业务发起开始时间[000000],结束时间[235959],当前时间["),
              std::string::npos);

    char d1[] = "20240301", d2[] = "20240228", d3[] = "20230229", d4[] = "2024030";
    EXPECT_EQ(vorn2::DateDiff(d1, d2), 2);
    EXPECT_EQ(vorn2::DateDiff(d2, d1), -2);
    EXPECT_EQ(vorn2::DateDiff(d3, d1), 1900);
    EXPECT_EQ(vorn2::DateDiff(d1, d4), 1900);
    EXPECT_EQ(vorn2::DateDiff(nullptr, d1), 1900);
    Sql("DELETE FROM DSF_BPAYDETAIL");
    EXPECT_EQ(vorn2::GetDayBatNum("2024'0102"), 0u);
}

TEST_F(AppPubDb, FeeCorporationAndAgreementArchive)
{
    Sql("INSERT INTO DSF_ALLFEEITEMS (FEECODE, FEENAME, FEETYPE) VALUES ('F1', '水费', '1');"
        "INSERT INTO DSF_FEETRANS (FEECODE, TRANSCODE) VALUES ('F1', 'T1');"
        "INSERT INTO DSF_CORPBINFO (CORPCODE, CORPNAME) VALUES ('C1', '自来水公司');"
        "INSERT INTO DSF_CORPBLACK (CORPCODE, CORPNAME) VALUES ('C9', '黑名单公司')");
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

    Sql("INSERT INTO DSF_CLIENTPACT (PACTNO, PACTTYPE, CORPCODE, FEECODE, PAYSAPBANK, PAYACCTNO, PAYLMT) VALUES "
        "('P1', '1', 'C1', 'F1', '10210000000001', 'A1', 10), ('P2', '1', 'C1', 'F1', '10210000000001', 'A2', 20)");
    EXPECT_EQ(vorn2::InsertDropClient("where C.PACTNO='P1'"), 0);
    vorn2::InsertDropClient("where C.PACTNO='none'");
    Commit();
    EXPECT_EQ(Sql("SELECT PACTNO || '|' || PAYLMT FROM DSF_DROPCLIENTPACT"), "P1|10.00");
    EXPECT_EQ(Refusal([] { vorn2::InsertDropClient("where nonsense ("); }).substr(0, 6), "1601 [");
}

} // namespace
