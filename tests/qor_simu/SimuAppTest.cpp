// The simulator tree's application layer: CQorsLib's checks and services,
// and the destination node and MQ transport as QOR_SIMU builds them (Init
// by bank makes nothing; a send records no message).
#include "../vorn_1/entity/EntityTest.h"
#include "../vorn_1/qormsg/SampleTexts.h"

#include "CommuNode.h"
#include "ExcpPlus.h"
#include "QOR999.h"
#include "SysRefDataSvr.h"
#include "TranException.h"
#include "TransLibPlus.h"
#include "qorslib.h"

#include <cstdlib>
#include <functional>
#include <memory>

using namespace vorn::test;

namespace {

// The copy takes GetLength() bytes instead of stopping at a NUL, so a string that carries extra
// bytes after its visible text does not compare equal to a plain literal.
std::string Str(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

// The code and text of the CTranException an operation throws ("" when none).
std::pair<std::string, std::string> Refusal(const std::function<void()>& op)
{
    // CTranException and types derived from it become a pair; an exception of another type leaves
    // this helper and fails the running test, so it cannot pass for a refusal.
    try {
        op();
    } catch (CTranException& e) {
        return {Str(e.GetErrCode()), Str(e.GetErrInfo())};
    }
    return {"", ""};
}

TEST(QorsLib, PaddingToALength)
{
    struct Case {
        const char* in;
        int length;
        bool zeros;
        const char* out;
    };
    // Padding never shortens: "1234567" with length 6 keeps its seven characters. "123" to 6 gains
    // three zeros in front, and "ab" to 4 gains two blanks behind.
    const Case cases[] = {
        {"123", 6, true, "000123"}, {"1234567", 6, true, "1234567"}, {"", 3, true, "000"},
        {"ab", 4, false, "ab  "},   {"abcd", 4, false, "abcd"},
    };
    CQorsLib lib;
    for (const Case& c : cases) {
        // Both pad calls change their argument in place, so each case needs its own string, which
        // is read back afterwards.
        CString s(c.in);
        if (c.zeros)
            lib.leftZero(s, c.length);
        else
            lib.rightSpace(s, c.length);
        EXPECT_EQ(Str(s), c.out) << c.in;
    }
}

TEST(QorsLib, WorkDateComparesTheFirstEightBytes)
{
    CQorsLib lib;
    CString work("20240305");
    CString longer("20240305XYZ");
    EXPECT_EQ(Refusal([&] { lib.check_wrkdate(work, longer); }).first, "");
    CString other("20240306");
    auto r = Refusal([&] { lib.check_wrkdate(work, other); });
    EXPECT_EQ(r.first, "1002");
    // The text names the second argument first and the current work date last, so swapping the two
    // arguments would still give 1002 but the wrong sentence.
    EXPECT_EQ(r.second, "工作日期[20240306]非当前工作日[20240305]");
}

using SimuAppTest = entity_test::DbTest;

TEST_F(SimuAppTest, BankChecksFillTheSideBeforeTheStatusTests)
{
    // One object serves every call here because the queue names are its state: later checks look
    // at what the earlier ones left behind.
    CQorsLib lib;
    CString missing("99999999999999");
    auto r = Refusal([&] { lib.check_bank(missing, '1'); });
    EXPECT_EQ(r.first, "1201");
    EXPECT_EQ(r.second, "行号[99999999999999]不存在");
    // A bank that is not found leaves the name of the sending queue as it was, which at this point
    // is still empty.
    EXPECT_EQ(Str(lib.getSendQuename()), "");

    CString bank("10310000000002");
    EXPECT_EQ(Refusal([&] { lib.check_bank(bank, '1'); }).first, "");
    EXPECT_EQ(Str(lib.getSendQuename()), "QORBNK02Q");
    EXPECT_EQ(Str(lib.getSendFQuename()), "QORBNK02FQ");

    db.psql("UPDATE bnkinfo SET loginstatus = '01' WHERE bnkno = '10410000000003'");
    CString loggedOut("10410000000003");
    r = Refusal([&] { lib.check_bank(loggedOut, '2'); });
    EXPECT_EQ(r.first, "1203");
    EXPECT_EQ(r.second, "行号[10410000000003]未登录");
    // The check refused with 1203, yet the receiving queue is known: the names are stored as soon
    // as the row is read. Side '1' fills the send names and side '2' the receive names.
    EXPECT_EQ(Str(lib.getRecvQuename()), "QORBNK03Q");
    EXPECT_EQ(Str(lib.getSendQuename()), "QORBNK02Q"); // the other side untouched

    // loginstatus is still '01' from the step above, so both statuses are now bad. Getting 1202
    // and not 1203 shows that bnkstatus is tested first.
    db.psql("UPDATE bnkinfo SET bnkstatus = '01' WHERE bnkno = '10410000000003'");
    EXPECT_EQ(Refusal([&] { lib.check_bank(loggedOut, '2'); }).first, "1202");
}

TEST_F(SimuAppTest, PrivilegeRefusalsNameTheSide)
{
    // Rows already held for these two keys are removed, so the availtag values inserted next are
    // the ones the checks read: '0' allows the business, '1' closes it.
    db.psql("DELETE FROM bnktrans WHERE bnkno IN ('10310000000002', '10410000000003') AND transcode = '001'");
    db.psql("INSERT INTO bnktrans (bnkno, transcode, availtag) VALUES "
            "('10310000000002', '001', '0'), ('10410000000003', '001', '1')");
    CQorsLib lib;
    CString code("001");
    CString open("10310000000002"), closed("10410000000003"), none("99999999999999");
    EXPECT_EQ(Refusal([&] { lib.check_bprivilege(open, code, '1'); }).first, "");
    auto r = Refusal([&] { lib.check_bprivilege(closed, code, '1'); });
    EXPECT_EQ(r.first, "1217");
    EXPECT_EQ(r.second, "行号[10410000000003]不能进行[001]业务");
    EXPECT_EQ(Refusal([&] { lib.check_bprivilege(closed, code, '2'); }).first, "1218");
    // A bank with no privilege row is refused with the same code as a closed one, so the code
    // alone does not tell the two apart.
    EXPECT_EQ(Refusal([&] { lib.check_bprivilege(none, code, '1'); }).first, "1217");
}

// Gives each test a queue manager QM with the single queue QORBNK02Q under a directory of its own,
// and points the library at it through the environment. A test that needs another queue defines it
// itself.
class SimuSendTest : public entity_test::DbTest {
protected:
    void SetUp() override
    {
        entity_test::DbTest::SetUp();
        root_ = work.mkdir("mq");
        setenv("MQ_ROOT", root_.c_str(), 1);
        setenv("MQ_DEFAULT_QMGR", "QM", 1);
        setenv("QORSLOGPATH", work.mkdir("log").c_str(), 1);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its queue.
        ASSERT_EQ(Admin({"create", "QM"}).exitCode, 0);
        ASSERT_EQ(Admin({"define", "QM", "QORBNK02Q"}).exitCode, 0);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process; left in place, these values would reach
        // the tests that run later in the same program.
        unsetenv("MQ_ROOT");
        unsetenv("MQ_DEFAULT_QMGR");
        unsetenv("QORSLOGPATH");
        entity_test::DbTest::TearDown();
    }
    ProcResult Admin(const std::vector<std::string>& args)
    {
        return runProgram("mqadmin", args, {{"MQ_ROOT", root_}});
    }
    std::string root_;
};

TEST_F(SimuSendTest, Send999PutsTheReceiptAndRecordsNothing)
{
    CQorsLib lib;
    lib.Send999("20240305", "123", "001", "20240304", "MSGOLD", "99900000000000", "10310000000002",
                "QORBNK02Q", "0000", "成功");
    ProcResult got = Admin({"get", "QM", "QORBNK02Q"});
    ASSERT_EQ(got.exitCode, 0) << got.err;
    // The three-digit message type stands at offsets 11 to 13 of the text. The exit code is
    // asserted first because substr throws when the output is shorter than 11 characters.
    EXPECT_EQ(got.out.substr(11, 3), "999");
    EXPECT_NE(got.out.find(":C42:0000"), std::string::npos) << got.out;
    EXPECT_NE(got.out.find("MSGOLD"), std::string::npos) << got.out;
    EXPECT_EQ(db.psql("SELECT count(*) FROM message_record"), "0");

    // An unreachable queue: a level-5 trace line and a normal return. (The
    // receipt's index made the configuration memory; trace up to level 9.)
    {
        SysRefDataSvr srd(true, 1);
        SysRefData* p = srd.LockSysRefData();
        ASSERT_NE(p, nullptr);
        p->m_nTraceLevel = 9;
        srd.UnlockSysRefData();
    }
    testing::internal::CaptureStderr();
    // SetUp defined no NOSUCHQ, so the put must fail. The call stands outside a try block on
    // purpose: an exception leaving Send999 would fail the test.
    lib.Send999("20240305", "123", "001", "20240304", "MSGOLD", "99900000000000", "10310000000002",
                "NOSUCHQ", "0000", "成功");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("catch Exception e.code =[9301]"), std::string::npos) << err;
}

// The free-trade-zone file sends take the queue from FTBNKMQINFO, never
// the bank's own file queue in BNKINFO: the huge send by the row's key, the
// single send by the zone-2 rows of the destination.
TEST_F(SimuSendTest, FreeTradeFileSendsUseTheFtbnkmqinfoQueue)
{
    ASSERT_EQ(Admin({"define", "QM", "QORFT02FQ"}).exitCode, 0);
    // The bank's own file queue exists as well, so a message sent the wrong way would arrive there
    // and be found by the last check.
    ASSERT_EQ(Admin({"define", "QM", "QORBNK02FQ"}).exitCode, 0);
    db.psql("UPDATE ftbnkmqinfo SET filequename = 'QORFT02FQ', zipcode = '2' WHERE bankno = '10310000000002'");
    CTransLibPlus lib("001", true, nullptr);
    testing::internal::CaptureStdout();
    std::unique_ptr<CBaseQOR> msg(CBaseQOR::FromString(SampleMessage("999").c_str(), 0));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(msg, nullptr);
    msg->m_strDstAddr = "10310000000002";
    testing::internal::CaptureStderr();
    lib.SendFTHugeMsg(msg.get(), 0, nullptr);
    lib.SingleFTSendMsg(msg.get(), 0, nullptr);
    // Outside zone 2 the single send finds no row and sends nothing.
    db.psql("UPDATE ftbnkmqinfo SET zipcode = '1' WHERE bankno = '10310000000002'");
    lib.SingleFTSendMsg(msg.get(), 0, nullptr);
    testing::internal::GetCapturedStderr();
    // A get takes the message off the queue. Three sends with one skipped therefore give two
    // successful gets, and the third get must fail.
    for (int i = 0; i < 2; ++i) {
        ProcResult got = Admin({"get", "QM", "QORFT02FQ"});
        ASSERT_EQ(got.exitCode, 0) << i << got.err;
        EXPECT_EQ(got.out.substr(11, 3), "999") << i;
    }
    EXPECT_NE(Admin({"get", "QM", "QORFT02FQ"}).exitCode, 0);
    EXPECT_NE(Admin({"get", "QM", "QORBNK02FQ"}).exitCode, 0);
}

TEST_F(SimuSendTest, NodeInitByBankMakesNoTransport)
{
    CCommuNode node;
    EXPECT_NO_THROW(node.Init("99999999999999")); // no BNKINFO row: nothing raised
    EXPECT_NO_THROW(node.InitFt("10310000000002"));
    EXPECT_EQ(node.GetComm(), nullptr);
    CQOR999 msg;
    try {
        // The absent transport shows up only here: both Init calls stay quiet and the send raises
        // 8000. ADD_FAILURE covers a normal return, which the catch block alone would let pass.
        node.SendMsg(&msg);
        ADD_FAILURE() << "no exception";
    } catch (CCommuException& e) {
        EXPECT_EQ(Str(e.GetErrCode()), "8000");
        EXPECT_EQ(Str(e.GetErrInfo()), "通讯节点没有正常初始化(m_pComm==NULL)");
    }
}

} // namespace
