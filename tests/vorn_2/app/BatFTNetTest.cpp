// The fixed-time batch netting in-process on a seeded centre: one date with
// every detail state the run moves, bank and participant batches (all
// succeeded, partly failed, without details), a stand-in netting procedure
// that records its calls; then the failures: a full receipt queue, details
// behind a receipt that cannot be read, a bank without file queue, a
// participant without default custodian bank, a database lost in the run.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vorn2/BatFTNet.h"
#include "vorn2/MQAgent.h"
#include "vorn2/SysRefDataSvr.h"
#include "vorn2/StrUtil.h"
#include "vorn2/apppub.h"
#include "BatNetSeed.h"
#include "vorn_test/CentreFixture.h"
#include "zub.h"

using namespace vorn::test;

namespace {

class BatFTNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::testing::internal::CaptureStderr();
        centre = std::make_unique<CentreWork>();
        centre->applyEnv();
        centre->defineQueue("QORTC01FQ");
        {
            vorn2::SysRefDataSvr srd(true, 0);
            ASSERT_NE(srd.m_pSysRefData, nullptr);
            big = centre->file("big");
            memset(srd.m_pSysRefData->m_szBigMsgPath, ' ', sizeof srd.m_pSysRefData->m_szBigMsgPath);
            memcpy(srd.m_pSysRefData->m_szBigMsgPath, big.data(), big.size());
        }
        Sql("CREATE TABLE NETCALLS (D VARCHAR(8), N INTEGER); GRANT ALL ON NETCALLS TO qors;");
        Sql(vorn2_test::kBatNetSeed);
        ASSERT_NE(nullptr, zub::GlobalData::dbConn(centre->db().name(), "qors", "qors"))
            << zub::GlobalData::lastConnectError();
        agent = std::make_unique<vorn2::MQAgent>();
        ASSERT_EQ(0, agent->Init(CentreWork::kQmgr));
    }
    void TearDown() override
    {
        // Kept beside the work folder for a failed case.
        writeFile(centre->file("stderr.log"), err + ::testing::internal::GetCapturedStderr());
        err.clear();
        net.reset();
        agent.reset();
        zub::GlobalData::closeDbConn();
    }
    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }
    // One run as Opsdesk makes it, on the test's one object: the code it
    // threw, "left " and the failure it left for the caller, "escaped " and
    // any other exception, or "" for a good end.
    std::string Run(int nNetNo = 5)
    {
        if (!net)
            net = std::make_unique<vorn2::CBatFTNet>(agent.get());
        net->SetWorkDateNetNo("20240102", nNetNo);
        ::testing::internal::CaptureStdout();
        std::string code;
        try {
            net->DoSelfWork();
            CString strCode, strText;
            if (net->LastFailure(strCode, strText))
                code = "left " + std::string(strCode) + " " + static_cast<const char*>(strText);
        } catch (const CQORSException& e) {
            code = std::string(e.GetErrCode()) + " " + static_cast<const char*>(e.GetErrInfo());
        } catch (const std::exception& e) {
            code = std::string("escaped ") + e.what();
        }
        ::testing::internal::GetCapturedStdout();
        return code;
    }
    // Everything the test wrote to standard error so far (the run's trace).
    const std::string& Stderr()
    {
        err += ::testing::internal::GetCapturedStderr();
        ::testing::internal::CaptureStderr();
        return err;
    }
    std::string State() { return Sql("SELECT BATNETSTATUS FROM DSF_BATNETSTATUS WHERE WORKDATE='20240102'"); }

    // The netting procedure replaced by one that records its calls.
    void RecordNetCalls()
    {
        Sql("DROP PROCEDURE IF EXISTS dsf_bat_net;"
            "CREATE PROCEDURE dsf_bat_net(p_date varchar, p_no integer, INOUT p_code varchar, "
            "INOUT p_desc varchar) LANGUAGE plpgsql AS $$ BEGIN INSERT INTO NETCALLS VALUES (p_date, p_no); "
            "p_code := '0000'; p_desc := 'ok'; END $$");
    }

    std::unique_ptr<CentreWork> centre;
    std::unique_ptr<vorn2::MQAgent> agent;
    std::unique_ptr<vorn2::CBatFTNet> net;
    std::string big;
    std::string err;
};

using vorn2_test::Line;

TEST_F(BatFTNetTest, NetsReportsAndSettlesADate)
{
    RecordNetCalls();
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(State(), "10");
    // Detail states: the default outcomes, the netted stamped with 5.
    EXPECT_EQ(Sql("SELECT SEQNO||'|'||STATUS||'|'||NETSTAT||'|'||COALESCE(RETCODE,'')||'|'||COALESCE(ERRDESC,'')||'|'"
                  "||COALESCE(BNETNO::text,'') FROM DSF_BPAYDETAIL ORDER BY SEQNO"),
              "S1|00|00|0000|轧差默认成功|5\nS2|11|01|1810|轧差默认失败|\nS3|00|00|0000|成功|5");
    EXPECT_EQ(Sql("SELECT SNDEQ||'|'||PROSTATE||'|'||NETSTATE||'|'||COALESCE(ERRCODE,'')||'|'||"
                  "COALESCE(REVNETNO::text,'') FROM DSF_PARTBTRANS_LST ORDER BY SNDEQ"),
              "L1|00|00|1810|5\nL2|11|01|1101|\nL3|00|00|0000|5");
    // Batch figures.
    EXPECT_EQ(Sql("SELECT PID||'|'||SUCCDETCNT||'|'||SUCCMONEY||'|'||STATUS||'|'||NETSTAT||'|'||BNETNO||'|'||ERRCODE"
                  "||'|'||(BACKMSG IS NOT NULL)||'|'||COALESCE(LENGTH(RECVSEQ),0) FROM DSF_BTRANS ORDER BY PID"),
              "B1|2|40.00|00|00|5|0000|true|32\nB2|0|0.00|00|00|5|0000|false|0");
    EXPECT_EQ(Sql("SELECT BATCHNO||'|'||SUCCNUM||'|'||SUCCAMT||'|'||PROSTATE||'|'||NETSTATE||'|'||REVNETNO||'|'||"
                  "(BACKMSG IS NOT NULL) FROM DSF_PARTBTRANS_CL ORDER BY BATCHNO"),
              "P1|1|10.00|00|00|5|true\nP3|1|5.00|00|00|5|true");

    // The 819 to the bank's file queue, its body the batch's lines.
    const MqMessage m819 = centre->get("QORBNK01FQ", 5);
    ASSERT_TRUE(m819.got);
    EXPECT_EQ(m819.text.substr(11, 3), "819");
    const std::string seq819 = Sql("SELECT RECVSEQ FROM DSF_BTRANS WHERE PID='B1'");
    const std::string head = "{2::CLZ:" + seq819 + ":051:20240102:RBN:10210000000001:PID:B1:CDZ:3:CMM:6000:CDN:2:"
                             "CEM:4000:DF2:";
    EXPECT_EQ(m819.file.substr(0, head.size()), head);
    EXPECT_EQ(m819.file.size(), head.size() + 3 * 72 + 1);
    for (const std::string& l : {Line(1, "0000", "轧差默认成功"), Line(2, "1810", "轧差默认失败"), Line(3, "0000", "成功")})
        EXPECT_NE(m819.file.find(l), std::string::npos) << l;
    EXPECT_EQ(Sql("SELECT BACKMSG FROM DSF_BTRANS WHERE PID='B1'"), m819.text);
    EXPECT_EQ(centre->depth("QORBNK02FQ"), 0);  // B2: no details, no receipt

    // P1: the failed 20.00 settled on the run's number, 863 to the
    // participant's custodian bank; 867s to the senders' file queues.
    EXPECT_EQ(Sql("SELECT SNODENO||'|'||RNODENO||'|'||QORCODE||'|'||BANKFLOW||'|'||ORGNLSNODENO||'|'||ORGNLSNDEQ||'|'||"
                  "ORGNLQORCODE||'|'||PAYERSAPBANK||'|'||PAYERACCTNO||'|'||MONEY||'|'||PROSTATE||'|'||NETSTATE||'|'||"
                  "NETNO||'|'||REVNETNO||'|'||SAPSTATE FROM DSF_PARTSTRANS"),
              "99900000000000|10210000000001|863|0X|20010000000001|P1|871|10210000000001|6222000000000001|20.00|00|"
              "00|5|5|01");
    const MqMessage m863 = centre->get("QORBNK01Q", 5);
    ASSERT_TRUE(m863.got);
    EXPECT_EQ(m863.text.substr(11, 3), "863");
    EXPECT_NE(m863.text.find(":32A:2000:"), std::string::npos);
    EXPECT_NE(m863.text.find(":OLZ:P1:"), std::string::npos);
    const MqMessage m867 = centre->get("QORTC01FQ", 5);
    ASSERT_TRUE(m867.got);
    EXPECT_NE(m867.file.find(":PID:P1:CDZ:2:CMM:3000:CDN:1:CEM:1000:DF2:"), std::string::npos);
    EXPECT_NE(m867.file.find(Line(2, "1101", "账户不符")), std::string::npos);
    const MqMessage m867b = centre->get("QORBNK03FQ", 5);
    ASSERT_TRUE(m867b.got);
    EXPECT_NE(m867b.file.find(":PID:P3:CDZ:1:CMM:500:CDN:1:CEM:500:DF2:"), std::string::npos);
    EXPECT_EQ(centre->depth("QORBNK03Q"), 0);  // a bank's batch gets no settlement

    EXPECT_EQ(Sql("SELECT D||'|'||N FROM NETCALLS"), "20240102|5");

    // Again: "30" and back to "10", nothing reported twice, the procedure
    // called again.
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(State(), "10");
    EXPECT_FALSE(centre->get("QORBNK01FQ", 0).got);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NETCALLS"), "2");
}

// A receipt that meets a full queue leaves its whole batch waiting (nothing
// of it committed, whether or not the settlement's 863 goes to the bank
// under test, whose message record commits), while the run still calls the
// netting procedure; the next run nets it once: over both runs one
// receipt, one settlement row and one 863. A full 863 queue fails the batch
// alike, after its 867 has left: the next run sends that 867 again.
TEST_F(BatFTNetTest, AFullReceiptQueueLeavesItsBatchForTheNextRun)
{
    struct FullCase {
        const char* name;
        const char* full;     // the receipt's queue, full in the first run
        const char* sql;      // before the first run
        const char* batch;    // the batch left waiting
        const char* waiting;  // its state, figures and receipt text
        const char* que863;   // where P1's settlement goes
        int n867;             // P1's 867s over both runs
    };
    const char* const bank = "SELECT NETSTAT||'|'||STATUS||'|'||COALESCE(SUCCDETCNT::text,'')||'|'||(BACKMSG IS NULL) "
                             "FROM DSF_BTRANS WHERE PID='B1'";
    const char* const part = "SELECT NETSTATE||'|'||PROSTATE||'|'||COALESCE(SUCCNUM::text,'')||'|'||(BACKMSG IS NULL) "
                             "FROM DSF_PARTBTRANS_CL WHERE BATCHNO='P1'";
    const FullCase cases[] = {
        {"819", "QORBNK01FQ", "SELECT 1", "B1", bank, "QORBNK01Q", 1},
        {"867, custodian the bank under test", "QORTC01FQ", "SELECT 1", "P1", part, "QORBNK01Q", 1},
        {"867, custodian another bank", "QORTC01FQ",
         "UPDATE DSF_PARTSETTACCT SET SETTSAPBANKNO='10310000000002'", "P1", part, "QORBNK02Q", 1},
        {"863", "QORBNK01Q", "SELECT 1", "P1", part, "QORBNK01Q", 2},
    };
    for (const FullCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordNetCalls();
        Sql(c.sql);
        centre->mqadmin({"delete", CentreWork::kQmgr, c.full});
        centre->mqadmin({"define", CentreWork::kQmgr, c.full, "--maxdepth", "0"});
        EXPECT_EQ(Run(), std::string("left 1751 接收方队列已满,批量[") + c.batch + "]未轧差");
        EXPECT_EQ(State(), "20");
        EXPECT_EQ(Sql(c.waiting), "01|20||true");
        if (c.batch[0] == 'P') {
            EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_PARTSTRANS"), "0");
            EXPECT_EQ(centre->depth(c.que863), 0);
        }
        // The other batches netted and reported.
        EXPECT_EQ(Sql("SELECT STRING_AGG(PID, ',' ORDER BY PID) FROM DSF_BTRANS WHERE NETSTAT='00'") + "|" +
                      Sql("SELECT STRING_AGG(BATCHNO, ',' ORDER BY BATCHNO) FROM DSF_PARTBTRANS_CL WHERE NETSTATE='00'"),
                  c.batch[0] == 'B' ? "B2|P1,P3" : "B1,B2|P3");
        EXPECT_EQ(Sql("SELECT D||'|'||N FROM NETCALLS"), "20240102|5");

        centre->mqadmin({"delete", CentreWork::kQmgr, c.full});
        centre->defineQueue(c.full);
        EXPECT_EQ(Run(), "");
        EXPECT_EQ(State(), "10");
        EXPECT_EQ(Sql(c.waiting).substr(0, 6), "00|00|");
        // Over both runs: one of each receipt, one settlement, one 863; a
        // receipt sent twice (its batch undone after the put) both times
        // under one serial number and message id.
        for (const char* queue : {"QORBNK01FQ", "QORTC01FQ", "QORBNK03FQ", c.que863}) {
            std::set<std::string> ids;
            for (int n = strcmp(queue, "QORTC01FQ") == 0 ? c.n867 : 1; n > 0; --n) {
                const MqMessage m = centre->get(queue, 5);
                EXPECT_TRUE(m.got) << queue;
                ids.insert(vorn2_test::MessageIds(m.text, m.file));
            }
            EXPECT_FALSE(centre->get(queue, 0).got) << queue;
            EXPECT_EQ(ids.size(), 1u) << queue;
        }
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_PARTSTRANS"), "1");
        EXPECT_EQ(Sql("SELECT MONEY FROM DSF_PARTSTRANS"), "20.00");
        TearDown();
        SetUp();
    }
}

// A run in a process of its own (its own connection and MQ agent), as
// Opsdesk's 102 and Pactguard's timed run are: the exit status 0 for a
// normal end.
pid_t RunInChild(const std::string& dbName)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    int rc = 1;
    try {
        if (zub::GlobalData::dbConn(dbName, "qors", "qors") != nullptr) {
            vorn2::MQAgent a;
            if (a.Init(CentreWork::kQmgr) == 0) {
                vorn2::CBatFTNet net(&a);
                net.SetWorkDateNetNo("20240102", 5);
                net.DoSelfWork();
                rc = 0;
            }
        }
    } catch (...) {
        rc = 2;
    }
    _exit(rc);
}

TEST_F(BatFTNetTest, OverlappingRunsReportEachBatchOnce)
{
    agent.reset();
    zub::GlobalData::closeDbConn();
    // A session holds both waiting batches, so the two runs meet at them.
    BackgroundProcess holder;
    ASSERT_TRUE(centre->db().hold(holder,
                                  "SELECT 1 FROM DSF_BTRANS WHERE PID='B1' FOR UPDATE; "
                                  "SELECT 1 FROM DSF_PARTBTRANS_CL WHERE BATCHNO='P1' FOR UPDATE",
                                  120));
    const pid_t a = RunInChild(centre->db().name());
    const pid_t b = RunInChild(centre->db().name());
    ASSERT_TRUE(waitFor([&] { return centre->db().lockWaiters() >= 2; }, 30));
    centre->db().endHolds(120);
    int sa = -1, sb = -1;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    EXPECT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    EXPECT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
    EXPECT_EQ(State(), "10");
    // One 819, one 867 and one 863 (a message with its body file counts its
    // segments in the depth, so they are taken one by one).
    for (const char* queue : {"QORBNK01FQ", "QORTC01FQ", "QORBNK01Q"}) {
        EXPECT_TRUE(centre->get(queue, 5).got) << queue;
        EXPECT_FALSE(centre->get(queue, 0).got) << queue;
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_PARTSTRANS"), "1");
    // Whichever run netted a batch, no reservation of it is left.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MSGID_RESERVE"), "0");
}

TEST_F(BatFTNetTest, TheProcedureSumsTheNettedItemsOnceAndAgain)
{
    const char* sums = "SELECT BNKCODE||'|'||TRANSCODE||'|'||CNUM||'|'||CMONEY||'|'||DNUM||'|'||DMONEY FROM %s "
                       "WHERE NETWRKDATE='20240102' AND NETNO=5 ORDER BY BNKCODE, TRANSCODE";
    char q1[512], q2[512];
    snprintf(q1, sizeof q1, sums, "BNETRESDET");
    snprintf(q2, sizeof q2, sums, "DSF_PARTBNETRESDET");
    // A row of another netting and a first-tree row of the same netting stay.
    Sql("INSERT INTO BNETRESDET VALUES ('20240102', 4, '10210000000001', '807', 9, 9, 9, 9),"
        "('20240102', 5, '10210000000001', '001', 1, 1, 1, 1)");
    const std::string bank = std::string("10210000000001|001|1|1.00|1|1.00\n") + vorn2_test::kBankSums;
    const std::string part = vorn2_test::kPartSums;
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Run(), "");
        EXPECT_EQ(State(), "10");
        EXPECT_EQ(Sql(q1), bank) << run;
        EXPECT_EQ(Sql(q2), part) << run;
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM BNETRESDET WHERE NETNO=4"), "1");
}

// Two banks' batches netted by two runs with different numbers, as a 102
// for the session before and one for the next: the bank details' figures of
// both batches land in the netting results once across both sessions,
// whichever road the first run left by after it stamped the details: the
// bank under test's file queue full (its batch left to the second run), the
// second bank's file queue named but not defined (the run fails "2999" after
// it has netted and reported B1), or a good end.
TEST_F(BatFTNetTest, ABatchLeftWaitingIsSummedOnceAcrossRuns)
{
    const char* const sums =
        "SELECT BNKCODE||'|'||TRANSCODE||'|'||SUM(CNUM)||'|'||SUM(CMONEY)||'|'||SUM(DNUM)||'|'||SUM(DMONEY) "
        "FROM BNETRESDET WHERE NETWRKDATE='20240102' AND TRANSCODE IN ('807','808','809') "
        "GROUP BY BNKCODE, TRANSCODE ORDER BY BNKCODE, TRANSCODE";
    // B1's 807 and 809 and B3's 809, each once: a credit of the receiver,
    // a debit of the sender.
    const char* const want = "10210000000001|807|0|0.00|1|10.00\n"
                             "10210000000001|809|1|7.00|1|30.00\n"
                             "10310000000002|807|1|10.00|0|0.00\n"
                             "10310000000002|809|1|30.00|1|7.00";
    struct Case {
        const char* name;
        const char* full;   // a file queue full in the first run, or nullptr
        const char* bad;    // the file queue name that replaces the second bank's, or nullptr
        const char* first;  // how the first run ends (a prefix)
    };
    const Case cases[] = {
        {"819 queue full", "QORBNK01FQ", nullptr, "left 1751 接收方队列已满,批量[B1]未轧差"},
        {"file queue naming no queue", nullptr, "QORBNK02XQ", "2999 发送报文到队列[QORBNK02XQ],出错信息["},
        {"room on every queue", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("INSERT INTO DSF_BTRANS (PID, WORKDATE, SENDSAPBANK, QORCODE, DETAILCNT, TOTALMONEY, STATUS, NETSTAT) "
            "VALUES ('B3', '20240102', '10310000000002', '809', 1, 7, '20', '01');"
            "INSERT INTO DSF_BPAYDETAIL (SEQNO, WORKDATE, SENDSAPBANK, RECVSAPBANK, QORCODE, PID, DETAILNO, MONEY, "
            "STATUS, NETSTAT) VALUES ('S4', '20240102', '10310000000002', '10210000000001', '809', 'B3', 1, 7, "
            "'01', '01')");
        if (c.full) {
            centre->mqadmin({"delete", CentreWork::kQmgr, c.full});
            centre->mqadmin({"define", CentreWork::kQmgr, c.full, "--maxdepth", "0"});
        }
        if (c.bad)
            Sql(std::string("UPDATE DSF_BNKMQINFO SET FILEQUENAME='") + c.bad + "' WHERE BANKNO='10310000000002'");
        const std::string first = Run(2);
        EXPECT_EQ(first.substr(0, strlen(c.first)), c.first) << first;
        EXPECT_EQ(first.empty(), *c.first == '\0') << first;
        EXPECT_EQ(State(), *c.first == '\0' ? "10" : "20");
        if (c.full) {
            centre->mqadmin({"delete", CentreWork::kQmgr, c.full});
            centre->defineQueue(c.full);
        }
        if (c.bad)
            Sql("UPDATE DSF_BNKMQINFO SET FILEQUENAME='QORBNK02FQ' WHERE BANKNO='10310000000002'");
        EXPECT_EQ(Run(3), "");
        EXPECT_EQ(State(), "10");
        EXPECT_EQ(Sql("SELECT STRING_AGG(PID||'|'||NETSTAT, ',' ORDER BY PID) FROM DSF_BTRANS WHERE PID<>'B2'"),
                  "B1|00,B3|00");
        for (const char* queue : {"QORBNK01FQ", "QORBNK02FQ"}) {
            EXPECT_TRUE(centre->get(queue, 5).got) << queue;
            EXPECT_FALSE(centre->get(queue, 0).got) << queue;
        }
        EXPECT_EQ(Sql(sums), want);
        TearDown();
        SetUp();
    }
}

// The details behind a receipt's body cannot be read (a time the framework
// cannot convert; the success figures do not read it): the receipt's own
// failure, as "2999", and its batch stays waiting without a receipt; each
// failed run still sums the details it stamped.
TEST_F(BatFTNetTest, UnreadableDetailsFailTheReceiptAndLeaveTheBatchWaiting)
{
    RecordNetCalls();
    Sql("UPDATE DSF_BPAYDETAIL SET ASKTIME='infinity' WHERE PID='B1'");
    EXPECT_EQ(Run(), "2999 bpaydetail.fetch--异常,返回码[-1]");
    EXPECT_EQ(State(), "20");
    EXPECT_EQ(Sql("SELECT NETSTAT||'|'||(BACKMSG IS NULL) FROM DSF_BTRANS WHERE PID='B1'"), "01|true");
    EXPECT_FALSE(centre->get("QORBNK01FQ", 0).got);

    Sql("UPDATE DSF_BPAYDETAIL SET ASKTIME=NULL; DELETE FROM DSF_BATNETSTATUS;"
        "UPDATE DSF_PARTBTRANS_LST SET PRINTTIME='infinity' WHERE BATCHNO='P1'");
    EXPECT_EQ(Run(), "2999 bpaydetail.startQuery--异常,返回码[-1][ batchno='P1' and wrkdate='20240102' and "
                     "snodeno='20010000000001']");
    EXPECT_EQ(State(), "20");
    EXPECT_EQ(Sql("SELECT NETSTATE||'|'||PROSTATE||'|'||(BACKMSG IS NULL) FROM DSF_PARTBTRANS_CL WHERE BATCHNO='P1'"),
              "01|20|true");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_PARTSTRANS"), "0");
    EXPECT_FALSE(centre->get("QORTC01FQ", 0).got);
    EXPECT_TRUE(centre->get("QORBNK01FQ", 5).got);  // B1 netted and reported this time
    EXPECT_EQ(Sql("SELECT STRING_AGG(D||'|'||N, ',') FROM NETCALLS"), "20240102|5,20240102|5");
}

TEST_F(BatFTNetTest, FailuresRecordTwentyAndTellTheCaller)
{
    struct FailCase {
        const char* name;
        const char* sql;
        const char* thrown;  // "" a normal end
        const char* code;    // prefix of what is thrown, or "left " and what is left
        const char* calls;   // the netting procedure's calls that stayed
    };
    // Every road after the stamp sums the stamped details under the run's
    // number and keeps the sums, whatever the caller is told.
    const FailCase cases[] = {
        {"bank without file queue", "DELETE FROM DSF_BNKMQINFO WHERE BANKNO='10210000000001'", "2999",
         "2999 清算行[10210000000001]二期文件MQ队列未配置", "20240102|5"},
        {"participant without default custodian bank", "DELETE FROM DSF_PARTSETTACCT", "",
         "left 1101 该机构[20010000000001]没有默认资金托管行", "20240102|5"},
        {"unknown sender", "UPDATE DSF_PARTBTRANS_CL SET SNODENO='X1' WHERE BATCHNO='P1';"
                           "UPDATE DSF_PARTBTRANS_LST SET SNODENO='X1' WHERE BATCHNO='P1'", "",
         "left 1099 不存在此[X1]机构或银行", "20240102|5"},
        {"failing procedure", "DROP PROCEDURE IF EXISTS dsf_bat_net; CREATE PROCEDURE dsf_bat_net(p_date varchar, p_no integer, INOUT p_code "
                              "varchar, INOUT p_desc varchar) LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'x'; END $$",
         "2999", "2999 日期[20240102]的批量业务轧差失败[-1]", ""},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordNetCalls();
        Sql(c.sql);
        const std::string thrown = Run();
        EXPECT_EQ(thrown.substr(0, strlen(c.code)), c.code);
        EXPECT_EQ(State(), "20");
        EXPECT_EQ(Sql("SELECT COALESCE(STRING_AGG(D||'|'||N, ','), '') FROM NETCALLS"), c.calls);
        Sql("DELETE FROM DSF_BATNETSTATUS");
        TearDown();
        SetUp();
    }
}

// The database gone for good in the middle of a run (its connection ended,
// no new one of its role let in): the cause is traced, each step of the
// failure road that fails in turn is traced in its order (the netting
// procedure only once the details are stamped), and the caller gets the
// run's own exception; the date keeps the state it had. At a COMMIT, whose
// outcome must be known before the run goes on, the run waits for the
// database (the wait in the statement trace); let in again, it learns that
// the commit was not made and takes the same road on its new session.
TEST_F(BatFTNetTest, ALostDatabaseEndsTheRunWithItsOwnException)
{
    struct Case {
        const char* name;
        const char* sql;  // ends the run's connection at the point
        const char* thrown;
        const char* traced;  // the cause
        const char* state;
        bool summed;         // the failure road tries the netting procedure
        bool atCommit = false;  // the loss meets a COMMIT: let in again once the run waits
    };
    const Case cases[] = {
        {"in the netting procedure",
         "DROP PROCEDURE IF EXISTS dsf_bat_net; CREATE PROCEDURE dsf_bat_net(p_date varchar, p_no integer, "
         "INOUT p_code varchar, INOUT p_desc varchar) LANGUAGE plpgsql AS $$ BEGIN "
         "PERFORM pg_terminate_backend(pg_backend_pid()); END $$",
         "2999 日期[20240102]的批量业务轧差失败[-1][]", "捕获到异常[1601][日期[20240102]的批量业务轧差失败[-1][]]",
         "30", true},
        {"at the commit of the mark",
         "CREATE FUNCTION gone() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$;"
         "CREATE CONSTRAINT TRIGGER gone AFTER INSERT ON DSF_BATNETSTATUS DEFERRABLE INITIALLY DEFERRED "
         "FOR EACH ROW EXECUTE FUNCTION gone()",
         "9000 unknown error", "catch unknown exception", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string db = "\"" + centre->db().name() + "\"";
        Sql(c.sql);
        const std::string statements = centre->file("statements.trace");
        if (c.atCommit) {
            // The connection traces its statements, so the wait is seen.
            setenv("ZUB_SQL_TRACE", statements.c_str(), 1);
            zub::GlobalData::closeDbConn();
            ASSERT_NE(nullptr, zub::GlobalData::dbConn(centre->db().name(), "qors", "qors"));
            unsetenv("ZUB_SQL_TRACE");
        }
        Sql("ALTER DATABASE " + db + " CONNECTION LIMIT 0");
        std::thread back;
        if (c.atCommit) {
            back = std::thread([&] {
                waitFor([&] { return readFile(statements).find("waiting for the database") != std::string::npos; }, 60);
                Sql("ALTER DATABASE " + db + " CONNECTION LIMIT -1");
            });
        }
        const std::string thrown = Run();
        if (back.joinable())
            back.join();
        Sql("ALTER DATABASE " + db + " CONNECTION LIMIT -1");
        EXPECT_EQ(thrown, c.thrown);
        const std::string& trace = Stderr();
        const size_t cause = trace.find(c.traced);
        EXPECT_NE(cause, std::string::npos) << trace;
        // Let in again, the run rolls back on its new session.
        std::vector<const char*> steps;
        if (!c.atCommit)
            steps.push_back("BatFixedTNet:数据库回滚出错[");
        if (c.summed)
            steps.push_back("BatFixedTNet:批量业务轧差出错[");
        steps.push_back("BatFixedTNet:更新轧差状态出错[");
        size_t at = cause;
        for (const char* step : steps) {
            at = trace.find(step, at);
            ASSERT_NE(at, std::string::npos) << step << "\n" << trace;
            ++at;
        }
        EXPECT_EQ(trace.find("BatFixedTNet:批量业务轧差出错[") != std::string::npos, c.summed);
        EXPECT_EQ(State(), c.state);
        TearDown();
        SetUp();
    }
}

} // namespace
