// Opsdesk's batch totals 836 in-process: nothing before the date is netted;
// then one message per bank in the business with one line per batch (a
// bank without batches gets the bare summary); a bank without file queue
// is skipped, the others still served. The special participants' totals to
// all serve the banks whatever the participants' query finds; a failed read
// of the bank table never makes a bank a participant; each sender's trace
// lines at their levels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "OpsdeskFixture.h"
#include "Totals.h"
#include "vorn2/Trace.h"

using namespace vorn::test;

namespace {

using OpsdeskTotals = opsdesk_test::OpsdeskOps;
using opsdesk_test::BatchLine;
using opsdesk_test::Field;

// The command whose messages these are: the senders reserve their
// identifiers under its key.
const std::string kCmd = "DSF_HANDWORK|1";

TEST_F(OpsdeskTotals, BatchTotalsOnceNetted)
{
    Sql("INSERT INTO DSF_BTRANS (PID, WORKDATE, SENDSAPBANK, QORCODE, DETAILCNT, TOTALMONEY, SUCCDETCNT, SUCCMONEY, "
        "STATUS, NETSTAT) VALUES ('B1', '20240102', '10210000000001', '807', 3, 60, 2, 40.5, '00', '00'),"
        "('" + std::string(32, 'P') + "', '20240102', '10210000000001', '808', 1, 1, 0, 0, '00', '00'),"
        "('B9', '20240101', '10310000000002', '807', 1, 1, 1, 1, '00', '00')");
    char date[] = "20240102", all[] = "00000000000000";
    // Not netted ("00" and "20"): nothing is sent.
    SendBatTotalInfo(agent.get(), date, all, kCmd);
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '20')");
    SendBatTotalInfo(agent.get(), date, all, kCmd);
    EXPECT_FALSE(centre->get("QORBNK01FQ", 0).got);

    Sql("UPDATE DSF_BATNETSTATUS SET BATNETSTATUS='10'");
    SendBatTotalInfo(agent.get(), date, all, kCmd);
    const MqMessage one = centre->get("QORBNK01FQ", 5);
    ASSERT_TRUE(one.got);
    EXPECT_EQ(one.text.substr(11, 3), "836");
    const std::string seq = Field(one.file, "CLZ");
    const std::string head = "{2::WD0:20240102:CLZ:" + seq + ":RBN:10210000000001:DTN:2:DET:";
    EXPECT_EQ(one.file.substr(0, head.size()), head);
    EXPECT_EQ(one.file.size(), head.size() + 2 * 91 + 1);
    EXPECT_NE(one.file.find(BatchLine("807", "B1", 3, 60, 2, 40.5)), std::string::npos);
    EXPECT_NE(one.file.find(BatchLine("808", std::string(32, 'P').c_str(), 1, 1, 0, 0)), std::string::npos);
    const MqMessage two = centre->get("QORBNK02FQ", 5);
    ASSERT_TRUE(two.got);
    EXPECT_EQ(two.file.substr(two.file.find(":RBN:")), ":RBN:10310000000002:DTN:0}");
    EXPECT_FALSE(centre->get("QORBNK03FQ", 0).got);

    // No file queue for bank 01: traced, bank 02 still served.
    Sql("DELETE FROM DSF_BNKMQINFO WHERE BANKNO='10210000000001'");
    SendBatTotalInfo(agent.get(), date, all, kCmd);
    EXPECT_FALSE(centre->get("QORBNK01FQ", 0).got);
    EXPECT_TRUE(centre->get("QORBNK02FQ", 5).got);
    // One bank outside the business: nothing, no failure.
    char three[] = "10410000000003";
    EXPECT_EQ(Refusal([&] { SendBatTotalInfo(agent.get(), date, three, kCmd); }), "");
}

TEST_F(OpsdeskTotals, NonBatchAndCustodianTotalsFromTheNettingSums)
{
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '10');"
        "INSERT INTO BNETRESDET VALUES ('20240102', 5, '10210000000001', '807', 1, 10, 0, 0),"
        "('20240102', 5, '10210000000001', '809', 0, 0, 1, 30), ('20240102', 6, '10210000000001', '809', 0, 0, 1, 2),"
        "('20240102', 5, '10210000000001', '863', 1, 20, 0, 0), ('20240102', 5, '10210000000001', '861', 5, 5, 5, 5)");
    char date[] = "20240102", all[] = "00000000000000", one[] = "10210000000001";
    SendNoBatTotal(agent.get(), date, all, kCmd);
    const MqMessage m833 = centre->get("QORBNK01FQ", 5);
    ASSERT_TRUE(m833.got);
    EXPECT_EQ(m833.text.substr(11, 3), "833");
    // 807 and 809 over both sessions; 863 and 861 are no 833 codes.
    const std::pair<const char*, const char*> tags[] = {{"051", "20240102"}, {"ECD", "10210000000001"},
        {"CUN", "CNY"}, {"DJN", "1"}, {"DJA", "1000"}, {"JJN", "2"}, {"JJA", "3200"}, {"AFL", "D"},
        {"92A", "000000000002200"}, {"DZN", "2"}};
    for (const auto& [tag, value] : tags)
        EXPECT_EQ(Field(m833.text, tag), value) << tag;
    // A bank without sums: zero totals, "C", no records.
    const MqMessage zero = centre->get("QORBNK02FQ", 5);
    ASSERT_TRUE(zero.got);
    EXPECT_EQ(Field(zero.text, "AFL"), "C");
    EXPECT_EQ(Field(zero.text, "92A"), "000000000000000");
    EXPECT_NE(zero.text.find(":DZN:0}"), std::string::npos);  // the last tag, no records

    SendBankNoBatTotal(agent.get(), date, one, kCmd);
    const MqMessage m916 = centre->get("QORBNK01FQ", 5);
    ASSERT_TRUE(m916.got);
    EXPECT_EQ(m916.text.substr(11, 3), "916");
    EXPECT_EQ(Field(m916.text, "DJA"), "2000");
    EXPECT_EQ(Field(m916.text, "JJN"), "0");
    EXPECT_EQ(Field(m916.text, "DZN"), "1");
    // A 916 for a bank outside the business fails the command.
    char three[] = "10410000000003";
    EXPECT_EQ(Refusal([&] { SendBankNoBatTotal(agent.get(), date, three, kCmd); }), "1601 bnkinfo.find--异常,返回码[1]");
}

TEST_F(OpsdeskTotals, SpecialParticipantTotalsToOneParticipant)
{
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '10');"
        "INSERT INTO DSF_PARTBNETRESDET VALUES ('20240102', 5, '20010000000001', '871', 2, 30, 0, 0),"
        "('20240102', 5, '20010000000001', '863', 9, 9, 9, 9);"
        "INSERT INTO DSF_PARTBTRANS_CL (WRKDATE, SUBDATE, BATCHNO, SNODENO, QORCODE, TOTALNUM, TOTALAMT, SUCCNUM, "
        "SUCCAMT) VALUES ('20240102', '20240102', 'P1', '20010000000001', '871', 2, 30, 1, 10)");
    char date[] = "20240102", part[] = "20010000000001";
    SendTCBatTotalInfo(agent.get(), date, part, kCmd);
    const MqMessage m919 = centre->get("QORTC01FQ", 5);
    ASSERT_TRUE(m919.got);
    EXPECT_EQ(m919.text.substr(11, 3), "919");
    EXPECT_EQ(m919.file.substr(m919.file.find(":RBN:")),
              ":RBN:20010000000001:DTN:1:DET:00000001" + BatchLine("871", "P1", 2, 30, 1, 10) + "}");
    SendTCNoBatTotal(agent.get(), date, part, kCmd);
    const MqMessage m913 = centre->get("QORTC01FQ", 5);
    ASSERT_TRUE(m913.got);
    EXPECT_EQ(m913.text.substr(11, 3), "913");
    EXPECT_EQ(Field(m913.text, "DJN"), "2");  // 871 only: 863 is no 913 code
    EXPECT_EQ(Field(m913.text, "DJA"), "3000");
    EXPECT_EQ(Field(m913.text, "DZN"), "1");
    EXPECT_FALSE(centre->get("QORBNK01FQ", 0).got);  // no bank for one participant
    char nobody[] = "X1";
    EXPECT_EQ(Refusal([&] { SendTCNoBatTotal(agent.get(), date, nobody, kCmd); }), "1099 不存在此[X1]机构或银行");
}

// A number that is a bank and a participant is a bank; when the bank table
// cannot be read, that is a failure, never "not a bank": nothing is sent,
// the participant's figures least of all.
TEST_F(OpsdeskTotals, SpecialParticipantTotalsNeverTakeAFailedBankReadForAParticipant)
{
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '10');"
        "CREATE TEMP TABLE twin AS SELECT * FROM DSF_PARTINFO WHERE PARTNO='20010000000001';"
        "UPDATE twin SET PARTNO='10310000000002';"
        "INSERT INTO DSF_PARTINFO SELECT * FROM twin;"
        "INSERT INTO DSF_PARTBNETRESDET VALUES ('20240102', 5, '10310000000002', '871', 2, 30, 0, 0);"
        "ALTER TABLE BNKINFO RENAME TO BNKINFO_GONE");
    char date[] = "20240102", both[] = "10310000000002";
    for (auto send : {SendTCNoBatTotal, SendTCBatTotalInfo})
        EXPECT_EQ(Refusal([&] { send(agent.get(), date, both, kCmd); }), "1601 查询行名行号信息表失败,错误码[-1]");
    for (const char* queue : {"QORBNK02FQ", "QORTC01FQ", "QORTC02FQ"})
        EXPECT_FALSE(centre->get(queue, 0).got) << queue;
}

// To all: the banks in the business get theirs first, whatever the
// participants' query then finds (none in effect, or a failure).
TEST_F(OpsdeskTotals, SpecialParticipantTotalsToAllServeTheBanksFirst)
{
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '10')");
    char date[] = "20240102", all[] = "00000000000000";
    using Sender = void (*)(vorn2::MQAgent*, char*, char*, const std::string&);
    struct Case {
        const char* name;
        const char* sql;
        Sender send;
        const char* type;
        const char* refusal;
    };
    const Case cases[] = {
        {"919, no participant in effect", "UPDATE DSF_PARTINFO SET STATUS='01'", SendTCBatTotalInfo, "919",
         "1601 bnkinfo.find--异常,返回码[1]"},
        {"913, no participant in effect", "UPDATE DSF_PARTINFO SET STATUS='01'", SendTCNoBatTotal, "913", ""},
        {"919, participants unreadable", "ALTER TABLE DSF_PARTINFO RENAME TO DSF_PARTINFO_GONE", SendTCBatTotalInfo,
         "919", "1601 bnkinfo.find--异常,返回码[-1]"},
        {"913, participants unreadable", "ALTER TABLE DSF_PARTINFO RENAME TO DSF_PARTINFO_GONE", SendTCNoBatTotal,
         "913", "1601 bnkinfo.find--异常,返回码[-1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(c.sql);
        EXPECT_EQ(Refusal([&] { c.send(agent.get(), date, all, kCmd); }), c.refusal);
        // As the command loop ends a command.
        zub::GlobalData::dbConn("", "", "")->rollback();
        for (const char* queue : {"QORBNK01FQ", "QORBNK02FQ"}) {
            const MqMessage m = centre->get(queue, 5);
            EXPECT_EQ(m.got ? m.text.substr(11, 3) : "none", c.type) << queue;
        }
        EXPECT_FALSE(centre->get("QORBNK03FQ", 0).got);
        EXPECT_FALSE(centre->get("QORTC01FQ", 0).got);
        Sql("ALTER TABLE IF EXISTS DSF_PARTINFO_GONE RENAME TO DSF_PARTINFO; UPDATE DSF_PARTINFO SET STATUS='00'");
    }
}

// The totals' trace lines, each at its level: written to the trace file
// at level 3, only the level-1 ones at level 1.
TEST_F(OpsdeskTotals, TraceLinesAtTheirLevels)
{
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '10');"
        "INSERT INTO BNETRESDET VALUES ('20240102', 5, '10210000000001', '861', 1, 1, 2, 2),"
        "('20240102', 5, '10210000000001', '863', 1, 20, 0, 0);"
        "INSERT INTO DSF_PARTBNETRESDET VALUES ('20240102', 5, '20010000000001', '871', 2, 30, 0, 0)");
    setenv("LOGDIR", centre->logDir().c_str(), 1);
    char date[] = "20240102", bank[] = "10210000000001", part[] = "20010000000001";
    const std::string cond = " NETWRKDATE='20240102' and BNKCODE='10210000000001' ";
    struct Line {
        std::string text;
        size_t atOne;    // how often at level 1
        size_t atThree;  // and at level 3
    };
    const Line lines[] = {
        {">>>>>>>>>>>SQL [" + cond + " GROUP BY NETWRKDATE, BNKCODE, TRANSCODE]", 1, 1},  // the 833's
        {">>>>>>>>>>>SQL [", 1, 1},                                                         // not the 913's
        {"发送队列[QORBNK01FQ]", 0, 1},                                                    // the 833's
        {"SQL>>>>>>>>>>>>[" + cond + "GROUP BY NETWRKDATE, BNKCODE, TRANSCODE]", 0, 1},   // the 916's
        {"SQL>>>>>>>>>>>>[", 0, 1},
        {"strTransCode[861] nCCount[1] nDCount[2]", 0, 1},
        {"strTransCode[863] nCCount[1] nDCount[0]", 0, 1},
        {"strTransCode[", 0, 2},
        {"netresdet.strTasCode [861]", 1, 1},  // the 913's to a bank
        {"netresdet.strTasCode [863]", 1, 1},
        {"netresdet.strTasCode [", 2, 2},      // not to a participant
        {"countBySendSapBankWorkdate===SQL [where WRKDATE ='20240102' and SNODENO ='10210000000001']", 0, 1},
        {"countBySendSapBankWorkdate===SQL", 0, 1},  // the 919's to a bank only
    };
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        vorn2::CTrace logger(("Totals" + std::to_string(level)).c_str(), level);
        vorn2::g_CTrace = &logger;
        SendNoBatTotal(agent.get(), date, bank, kCmd);
        SendBankNoBatTotal(agent.get(), date, bank, kCmd);
        SendTCNoBatTotal(agent.get(), date, bank, kCmd);
        SendTCNoBatTotal(agent.get(), date, part, kCmd);
        SendTCBatTotalInfo(agent.get(), date, bank, kCmd);
        SendTCBatTotalInfo(agent.get(), date, part, kCmd);
        vorn2::g_CTrace = nullptr;
        const std::string log = centre->logText("Totals" + std::to_string(level));
        for (const Line& l : lines)
            EXPECT_EQ(opsdesk_test::Count(log, l.text), level == 1 ? l.atOne : l.atThree) << l.text;
    }
}

} // namespace
