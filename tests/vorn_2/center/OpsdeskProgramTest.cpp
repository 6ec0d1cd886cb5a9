// Opsdesk as a process on a seeded centre with key 13 loaded by Primer: a
// table of commands (executed rows deleted, refused ones "20", what each
// sent), a poison command followed by a good one (both settled, Opsdesk
// still running), a second Opsdesk refused; rows written by hand with a
// character that has no GBK form in each column the poll reads; every code with good and bad
// parameters, to one bank and to all, the totals before and after the date
// is netted, one body file of each type; a bank number that would change an
// SQL text unquoted; failed polls of the command table; the database lost
// at a poll; a command's queue lookup whose session is ended (run again by
// the layer, or left pending); a session ended at the commit of an executed
// command's delete; a connection-lost state from a live session; an
// executed command whose row cannot be deleted; a 102 on a date of
// bank and participant batches (states, figures, receipts, settlement, the
// netting sums) and the 106, 116 and 126 carrying those sums; every detail
// state the 102 moves or leaves; the 102's failures; a 102 whose
// connection is ended mid-run; a 102 whose batch's work is lost after its
// messages left, sent again under the same identifiers; a 102 overlapping
// Pactguard's run; a totals command whose delete meets a lost connection,
// run again with every recipient's totals under their first identifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../app/BatNetSeed.h"
#include "OpsdeskRecords.h"
#include "TagField.h"
#include "vorn_test/CentreFixture.h"

using namespace vorn::test;

namespace {

using opsdesk_test::Count;

const char* const kLibFaketime = VORN_LIBFAKETIME;

class OpsdeskProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(centre.file("srd.ini"), "mqmgr = " + std::string(CentreWork::kQmgr) + "\ndbname = " +
                                             centre.db().name() + "\ndburl = " + centre.db().name() +
                                             "\nuserid = qors\npasswd = qors\nloglev = 3\nbigmsgpath = " +
                                             centre.file("big") + "\nsjlenable = 0\nsysname = CENTRE\nrealrevque = REALREV\nbatrecvque = BATREV\n"
                                             "realexptque = REALEXPT\nbatexptque = BATEXPT\nsjloldindex = 1\n"
                                             "sjlnewindex = 2\nsupportmac = 0\nmaxpnt = 0\nmaxbatpnt = 1\n"
                                             "locip = 127.0.0.1\nctllogpath = " + centre.file("log") +
                                             "\nmqlogpath = " + centre.file("log") + "\nsyslogpath = " +
                                             centre.file("log") + "\nprogram = 614:SS0614\n");
        Env env = centre.env();
        env["CONFIG_PATH2"] = centre.path() + "/";
        const ProcResult primer = runProgramSameIpc("Primer", {"-i0"}, env);
        ASSERT_EQ(primer.exitCode, 0) << primer.out << primer.err;
        env_ = centre.env();
    }
    std::string Sql(const std::string& sql) { return centre.db().psql(sql); }
    // A pending row; an empty parameter is stored NULL.
    void AddCommand(int seq, const std::string& code, const std::string& param)
    {
        std::string quoted = "'";
        for (char c : param)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        Sql("INSERT INTO DSF_HANDWORK (SEQNO, CMDCODE, CMDPARAM, USRCODE, STATUS) VALUES (" + std::to_string(seq) +
            ", '" + code + "', " + (param.empty() ? "NULL" : quoted + "'") + ", 'op', '00')");
    }
    bool Settled()
    {
        return Sql("SELECT COUNT(*) FROM DSF_HANDWORK WHERE STATUS='00'") == "0";
    }
    // Commands run by a fresh Opsdesk until settled; the process stopped,
    // its trace returned.
    std::string RunCommands(const std::vector<std::pair<const char*, std::string>>& cmds)
    {
        for (const auto& [code, param] : cmds)
            AddCommand(++seq_, code, param);
        BackgroundProcess opsdesk;
        opsdesk.start(program_, {}, env_, centre.path(), false);
        const bool settled = waitFor([&] { return Settled(); }, 60);
        const std::string trace = opsdesk.out() + opsdesk.err();
        opsdesk.stop();
        EXPECT_TRUE(settled) << trace;
        return trace;
    }
    // Gives Opsdesk a name of this case's own: it refuses to start while a
    // process of its name runs, so the cases can run side by side.
    void OwnName()
    {
        program_ = centre.file("Opsdesk");
        std::filesystem::create_symlink(binPath("Opsdesk"), program_);
    }
    // The environment of an Opsdesk under a clock ten times as fast, so its
    // pauses between polls pass quickly.
    Env FastClock() const
    {
        Env env = env_;
        env["LD_PRELOAD"] = kLibFaketime;
        env["FAKETIME"] = "+0 x10";
        env["FAKETIME_DONT_RESET"] = "1";
        return env;
    }
    // Every message waiting on a queue, in order.
    std::vector<MqMessage> Drain(const std::string& queue)
    {
        std::vector<MqMessage> out;
        for (MqMessage m = centre.get(queue, 0); m.got; m = centre.get(queue, 0))
            out.push_back(m);
        return out;
    }
    std::string Status(int seq) { return Sql("SELECT STATUS FROM DSF_HANDWORK WHERE SEQNO=" + std::to_string(seq)); }
    // Waits until Opsdesk has ended or row `seq` has left "00"; Opsdesk's
    // result when it ended.
    ProcResult EndedOrSettled(BackgroundProcess& opsdesk, int seq)
    {
        waitFor([&] { return !opsdesk.running() || Status(seq) != "00"; }, 60);
        return opsdesk.wait(opsdesk.running() ? 0 : 10);
    }
    std::string NetState() { return Sql("SELECT BATNETSTATUS FROM DSF_BATNETSTATUS WHERE WORKDATE='20240102'"); }
    // The database's other sessions, as the end of a pg_stat_activity query.
    static constexpr const char* kOthers =
        " FROM pg_stat_activity WHERE datname=current_database() AND pid<>pg_backend_pid()";
    // A session that takes what sql takes and holds it for nSleep seconds
    // ("pg_sleep(nSleep)" tells it apart); true once it holds it.
    bool Hold(BackgroundProcess& session, const std::string& sql, int nSleep)
    {
        return centre.db().hold(session, sql, nSleep);
    }
    // A trigger that does `action` (PL/pgSQL) at the commit of the first
    // unit of work that made `event` on a row of `table` (one for which
    // `when` holds, when given), and nothing after.
    void OnceAtCommit(const std::string& name, const std::string& event, const std::string& action,
                      const std::string& table = "DSF_HANDWORK", const std::string& when = "")
    {
        Sql("CREATE SEQUENCE " + name + "_n; GRANT USAGE ON SEQUENCE " + name + "_n TO qors;"
            "CREATE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF nextval('" + name +
            "_n') = 1 THEN " + action + "; END IF; RETURN NULL; END $$;"
            "CREATE CONSTRAINT TRIGGER " + name + " AFTER " + event + " ON " + table + " DEFERRABLE INITIALLY "
            "DEFERRED FOR EACH ROW " + (when.empty() ? "" : "WHEN (" + when + ") ") + "EXECUTE FUNCTION " + name +
            "()");
    }
    // The last SYSLOG row Opsdesk wrote: "code|text".
    std::string LastSyslog()
    {
        return Sql("SELECT LOGCODE||'|'||LOGNOTE FROM SYSLOG WHERE PRONAME='Opsdesk' ORDER BY RECDTIME DESC LIMIT 1");
    }

    CentreWork centre;
    Env env_;
    int seq_ = 100;
    std::string program_ = "Opsdesk";
};

using opsdesk_test::Field;

TEST_F(OpsdeskProgram, CommandsPoisonAndSecondInstance)
{
    struct Cmd {
        int seq;
        const char* code;
        std::string param;
        const char* status;  // "" deleted, else the row's status
    };
    const Cmd cmds[] = {
        {1, "102", "20240102  ", ""},                         // trimmed date: netted
        {2, "1", "20240102", "20"},                           // unknown code
        {3, "104", "10210000000001", ""},                     // 824 to bank 01
        {4, "105", "2024010", "20"},                          // wrong length
        {5, "103", "20241399" + std::string(kBankUnderTest), "20"},  // not a date
        {6, "107", "1021000000", "20"},                       // wrong length
        {7, "108", "10210000000001", ""},                     // checked, nothing sent
        {8, "101", "20240102" + std::string(kSecondBank) + "B", ""},  // 836 to bank 02
        {9, "126", "20240102" + std::string(kBankUnderTest) + "X", ""},  // 916 to bank 01
        {10, "110", "20240102" + std::string(kBankUnderTest) + "A", ""},  // 919 and 913 to bank 01
    };
    for (const Cmd& c : cmds)
        AddCommand(c.seq, c.code, c.param);

    BackgroundProcess opsdesk;
    opsdesk.start("Opsdesk", {}, env_, centre.path(), false);
    ASSERT_TRUE(waitFor([&] { return Settled(); }, 60)) << opsdesk.err();
    for (const Cmd& c : cmds)
        EXPECT_EQ(Sql("SELECT STATUS FROM DSF_HANDWORK WHERE SEQNO=" + std::to_string(c.seq)), c.status) << c.seq;
    EXPECT_EQ(Sql("SELECT BATNETSTATUS FROM DSF_BATNETSTATUS WHERE WORKDATE='20240102'"), "10");
    const MqMessage m824 = centre.get("QORBNK01FQ", 5);
    ASSERT_TRUE(m824.got);
    EXPECT_EQ(m824.text.substr(11, 3), "824");
    const MqMessage m916 = centre.get("QORBNK01FQ", 5);
    ASSERT_TRUE(m916.got);
    EXPECT_EQ(m916.text.substr(11, 3), "916");
    const MqMessage m836 = centre.get("QORBNK02FQ", 5);
    ASSERT_TRUE(m836.got);
    EXPECT_EQ(m836.text.substr(11, 3), "836");

    // A second instance is refused while the first runs.
    const ProcResult second = run("Opsdesk", {}, RunOptions{.env = env_, .timeoutSec = 30, .cwd = centre.path(), .stdinText = "", .privateIpc = false});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_NE(second.out.find("已经启动了进程["), std::string::npos);

    // A poison command (its table gone), then a good one: both settled.
    Sql("ALTER TABLE DSF_ALLFEEITEMS RENAME TO DSF_ALLFEEITEMS_GONE");
    AddCommand(20, "104", "10210000000001");
    AddCommand(21, "108", "10210000000001");
    ASSERT_TRUE(waitFor([&] { return Settled(); }, 60)) << opsdesk.err();
    EXPECT_EQ(Sql("SELECT STATUS FROM DSF_HANDWORK WHERE SEQNO=20"), "20");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_HANDWORK WHERE SEQNO=21"), "0");
    EXPECT_EQ(Sql("SELECT LOGCODE FROM SYSLOG WHERE PRONAME='Opsdesk' ORDER BY LOGCODE"), "1601");
    EXPECT_TRUE(opsdesk.running());
    opsdesk.stop(9);
}

// A receipt's body with its 72-byte detail lines (after ":DF2:") in
// detail-number order: the lines come in no fixed order.
std::string SortedBody(const std::string& body)
{
    const size_t from = body.find(":DF2:");
    if (from == std::string::npos || body.empty() || body.back() != '}')
        return body;
    const size_t b = from + 5;
    const std::string lines = body.substr(b, body.size() - 1 - b);
    if (lines.size() % 72 != 0)
        return body;
    std::vector<std::string> sorted;
    for (size_t i = 0; i < lines.size(); i += 72)
        sorted.push_back(lines.substr(i, 72));
    std::sort(sorted.begin(), sorted.end());
    std::string out = body.substr(0, b);
    for (const std::string& l : sorted)
        out += l;
    return out + "}";
}

// The seeded date's receipts once netted: B1's 819 body after its serial
// number, P1's 867 body from its batch identifier, both sorted.
const std::string kBody819B1 = ":051:20240102:RBN:10210000000001:PID:B1:CDZ:3:CMM:6000:CDN:2:CEM:4000:DF2:" +
                               vorn2_test::Line(1, "0000", "轧差默认成功") +
                               vorn2_test::Line(2, "1810", "轧差默认失败") + vorn2_test::Line(3, "0000", "成功") + "}";
const std::string kBody867P1 = ":PID:P1:CDZ:2:CMM:3000:CDN:1:CEM:1000:DF2:" +
                               vorn2_test::Line(1, "1810", "轧差默认成功") + vorn2_test::Line(2, "1101", "账户不符") +
                               "}";

using vorn2_test::kBankSums;
using vorn2_test::kPartSums;

class OpsdeskBatNet : public OpsdeskProgram {
protected:
    void SetUp() override
    {
        OpsdeskProgram::SetUp();
        OwnName();
        centre.defineQueue("QORTC01FQ");
        Sql(vorn2_test::kBatNetSeed);
        netNo_ = Sql("SELECT TRIM(PARMVALUE)::int FROM SYSPARM WHERE CODE='006'");
    }
    // The date's rows of a netting result table summed over the netting
    // numbers, "bank|code|credits|amount|debits|amount" in order.
    std::string SumsOver(const std::string& table)
    {
        return Sql("SELECT BNKCODE||'|'||TRANSCODE||'|'||SUM(CNUM)||'|'||SUM(CMONEY)||'|'||SUM(DNUM)||'|'||SUM(DMONEY) "
                   "FROM " + table + " WHERE NETWRKDATE='20240102' GROUP BY BNKCODE, TRANSCODE ORDER BY BNKCODE, "
                   "TRANSCODE");
    }
    std::string netNo_;
};

TEST_F(OpsdeskBatNet, NetsADateThenItsTotalsCarryTheSums)
{
    RunCommands({{"102", "20240102"}});
    EXPECT_EQ(Status(seq_), "");  // executed, deleted
    EXPECT_EQ(NetState(), "10");
    const std::string& n = netNo_;
    ASSERT_FALSE(n.empty());
    // Detail states, the netted stamped with the run's number.
    EXPECT_EQ(Sql("SELECT SEQNO||'|'||STATUS||'|'||NETSTAT||'|'||COALESCE(RETCODE,'')||'|'||COALESCE(BNETNO::text,'') "
                  "FROM DSF_BPAYDETAIL ORDER BY SEQNO"),
              "S1|00|00|0000|" + n + "\nS2|11|01|1810|\nS3|00|00|0000|" + n);
    EXPECT_EQ(Sql("SELECT SNDEQ||'|'||PROSTATE||'|'||NETSTATE||'|'||COALESCE(ERRCODE,'')||'|'||"
                  "COALESCE(REVNETNO::text,'') FROM DSF_PARTBTRANS_LST ORDER BY SNDEQ"),
              "L1|00|00|1810|" + n + "\nL2|11|01|1101|\nL3|00|00|0000|" + n);
    // Batch figures: all succeeded, partly failed, without details.
    EXPECT_EQ(Sql("SELECT PID||'|'||SUCCDETCNT||'|'||SUCCMONEY||'|'||STATUS||'|'||NETSTAT||'|'||BNETNO FROM DSF_BTRANS "
                  "ORDER BY PID"),
              "B1|2|40.00|00|00|" + n + "\nB2|0|0.00|00|00|" + n);
    EXPECT_EQ(Sql("SELECT BATCHNO||'|'||SUCCNUM||'|'||SUCCAMT||'|'||PROSTATE||'|'||NETSTATE||'|'||REVNETNO "
                  "FROM DSF_PARTBTRANS_CL ORDER BY BATCHNO"),
              "P1|1|10.00|00|00|" + n + "\nP3|1|5.00|00|00|" + n);

    // One of each receipt, its body file byte for byte.
    const MqMessage m819 = centre.get("QORBNK01FQ", 5);
    ASSERT_TRUE(m819.got);
    EXPECT_EQ(m819.text.substr(11, 3), "819");
    EXPECT_EQ(SortedBody(m819.file), "{2::CLZ:" + Sql("SELECT RECVSEQ FROM DSF_BTRANS WHERE PID='B1'") + kBody819B1);
    EXPECT_EQ(Sql("SELECT BACKMSG FROM DSF_BTRANS WHERE PID='B1'"), m819.text);
    const MqMessage m867 = centre.get("QORTC01FQ", 5);
    ASSERT_TRUE(m867.got);
    EXPECT_EQ(m867.text.substr(11, 3), "867");
    EXPECT_EQ(SortedBody(m867.file.substr(m867.file.find(":PID:"))), kBody867P1);
    EXPECT_TRUE(centre.get("QORBNK03FQ", 5).got);  // P3's 867
    EXPECT_FALSE(centre.get("QORBNK02FQ", 0).got);  // B2: no details, no receipt

    // P1's failed 20.00 settled on the run's number; its 863 on the custodian
    // bank's ordinary queue.
    EXPECT_EQ(Sql("SELECT RNODENO||'|'||QORCODE||'|'||ORGNLSNDEQ||'|'||PAYERSAPBANK||'|'||MONEY||'|'||NETNO||'|'||"
                  "REVNETNO FROM DSF_PARTSTRANS"),
              "10210000000001|863|P1|10210000000001|20.00|" + n + "|" + n);
    const MqMessage m863 = centre.get("QORBNK01Q", 5);
    ASSERT_TRUE(m863.got);
    EXPECT_EQ(m863.text.substr(11, 3), "863");
    EXPECT_EQ(Field(m863.text, "32A"), "2000");
    EXPECT_FALSE(centre.get("QORBNK03Q", 0).got);

    // The netting sums.
    EXPECT_EQ(Sql("SELECT BNKCODE||'|'||TRANSCODE||'|'||CNUM||'|'||CMONEY||'|'||DNUM||'|'||DMONEY FROM BNETRESDET "
                  "WHERE NETWRKDATE='20240102' AND NETNO=" + n + " ORDER BY BNKCODE, TRANSCODE"),
              kBankSums);
    EXPECT_EQ(Sql("SELECT BNKCODE||'|'||TRANSCODE||'|'||CNUM||'|'||CMONEY||'|'||DNUM||'|'||DMONEY FROM "
                  "DSF_PARTBNETRESDET WHERE NETWRKDATE='20240102' AND NETNO=" + n + " ORDER BY BNKCODE, TRANSCODE"),
              kPartSums);

    // The totals of those sums: 833 to each bank, 913 to the participant,
    // 916 to its custodian bank.
    RunCommands({{"106", "20240102" + std::string(kBankUnderTest) + "C"},
                 {"106", "20240102" + std::string(kSecondBank) + "C"},
                 {"116", "2024010220010000000001C"},
                 {"126", "20240102" + std::string(kBankUnderTest) + "X"}});
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_HANDWORK"), "0");
    using Tags = std::vector<std::pair<const char*, const char*>>;
    struct Total {
        const char* queue;
        const char* type;
        Tags tags;
    };
    const Total totals[] = {
        {"QORBNK01FQ", "833", {{"DJN", "0"}, {"DJA", "0"}, {"JJN", "2"}, {"JJA", "4000"}, {"AFL", "D"},
                               {"92A", "000000000004000"}, {"DZN", "2"}}},
        {"QORBNK02FQ", "833", {{"DJN", "2"}, {"DJA", "4000"}, {"JJN", "0"}, {"JJA", "0"}, {"AFL", "C"},
                               {"92A", "000000000004000"}, {"DZN", "2"}}},
        {"QORTC01FQ", "913", {{"DJN", "1"}, {"DJA", "1000"}, {"JJN", "0"}, {"DZN", "1"}}},
        // The settlement's 863 only: 871 is no 916 code.
        {"QORBNK01FQ", "916", {{"DJN", "1"}, {"DJA", "2000"}, {"JJN", "0"}, {"JJA", "0"}, {"AFL", "C"},
                               {"92A", "000000000002000"}, {"DZN", "1"}}},
    };
    for (const Total& t : totals) {
        SCOPED_TRACE(std::string(t.queue) + " " + t.type);
        const MqMessage m = centre.get(t.queue, 5);
        ASSERT_TRUE(m.got);
        EXPECT_EQ(m.text.substr(11, 3), t.type) << m.text;
        for (const auto& [tag, value] : t.tags)
            EXPECT_EQ(Field(m.text, tag), value) << tag << " " << m.text;
    }
}

// Every command with good and bad parameters, executed by one Opsdesk in
// SEQNO order: fee-item lists and agreement changes to one bank and to all;
// the totals before the date is netted (executed, nothing sent), then the
// 102, then the same totals sent; fee items, corporations, agreement
// changes and one netted batch of each kind, so the bodies carry records.
class OpsdeskCommands : public OpsdeskProgram {
protected:
    void SetUp() override
    {
        OpsdeskProgram::SetUp();
        OwnName();
        for (const char* q : {"QORTC01FQ", "QORTC02FQ"})
            centre.defineQueue(q);
        Sql(opsdesk_test::kFeeItemSeed);
        Sql(opsdesk_test::kCorpChgSeed);
        Sql("INSERT INTO DSF_BTRANS (PID, WORKDATE, SENDSAPBANK, QORCODE, DETAILCNT, TOTALMONEY, SUCCDETCNT, "
            "SUCCMONEY, STATUS, NETSTAT) VALUES ('B9', '20240102', '10210000000001', '807', 3, 60, 2, 40.5, '00', '00');"
            "INSERT INTO DSF_PARTBTRANS_CL (WRKDATE, SUBDATE, BATCHNO, SNODENO, QORCODE, TOTALNUM, TOTALAMT, SUCCNUM, "
            "SUCCAMT, PROSTATE, NETSTATE) VALUES ('20240102', '20240102', 'P9', '20010000000001', '871', 2, 30, 1, 10, "
            "'00', '00')");
    }
};

struct Send {
    const char* queue;
    const char* type;
};

TEST_F(OpsdeskCommands, EveryCodeAndParameter)
{
    const std::string d = "20240102", b1 = kBankUnderTest, b2 = kSecondBank, b3 = kThirdBank;
    const std::string tc = "20010000000001", all = "00000000000000", short12 = "10210000001   ";
    const char *f1 = "QORBNK01FQ", *f2 = "QORBNK02FQ", *f3 = "QORBNK03FQ", *t1 = "QORTC01FQ", *t2 = "QORTC02FQ";
    struct Cmd {
        const char* code;
        std::string param;
        const char* status;       // "" executed and deleted, else the row's status
        std::vector<Send> sends;  // in the order each queue gets them
        const char* trace;        // the refusal traced, "" none looked for
    };
    const Cmd cmds[] = {
        // Refused: the row "20", nothing sent, no system-log row.
        {"1", d, "20", {}, "-----手工处理未知命令类型"},
        {"102 ", d, "20", {}, ""},  // a trailing blank: no known code
        {"101", d + b1, "20", {}, "汇总对账日终(手工)触发参数有误"},              // 22, not 23
        {"106", d + short12 + "A", "20", {}, ""},                                   // 11-character bank
        {"102", "2024010", "20", {}, "批量业务轧差手工发起(日终再触发)参数有误"},
        {"102", "20241399", "20", {}, ""},                                          // not a date
        {"102", "", "20", {}, ""},                                                  // no parameter (NULL)
        {"103", d + b1.substr(0, 13), "20", {}, "企业费项变更通知下发参数有误"},  // 21
        {"103", d + b1 + "X", "20", {}, ""},                                        // 23
        {"103", d + short12, "20", {}, ""},                                         // 22, bank 11 after trimming
        {"104", b1.substr(0, 13), "20", {}, "所有费项信息手工下发参数有误"},
        {"105", d + "  ", "20", {}, "委托付款申请回执日终触发参数有误"},          // 10: not trimmed first
        {"105", " 2024010", "20", {}, "829回执日终触发参数有误"},                 // 8, date 7 after trimming
        {"107", b1.substr(0, 13), "20", {}, "代收企业费项全量下发参数有误"},
        {"107", short12, "20", {}, "所有代收企业费项手工下发参数有误"},
        {"108", short12, "20", {}, "中心公钥证书手工下发参数有误"},
        {"109", b1 + " ", "20", {}, "转汇接收权限行号手工下发参数有误"},
        {"110", d + tc, "20", {}, "特参汇总对账日终(手工)触发参数有误"},
        {"116", d + short12 + "B", "20", {}, ""},
        {"120", d + b1.substr(0, 13), "20", {}, "资金托管行业务汇总对账日终(手工)触发参数有误"},
        {"126", d + short12, "20", {}, ""},
        // Executed, nothing to send.
        {"105", d, "", {}, ""},
        {"109", b1, "", {}, ""},
        // Totals before the date is netted: executed, nothing sent.
        {"101", d + b1 + "A", "", {}, "工作日期[20240102]批量轧差未成功，不能下发批量汇总对账"},
        {"106", d + b2 + "C", "", {}, "工作日期[20240102]批量轧差未成功，不能下发非批量汇总对账"},
        {"110", d + tc + "A", "", {}, "工作日期[20240102]批量轧差未成功，不能下发特参批量汇总对账"},
        {"116", d + tc + "B", "", {}, ""},
        {"120", d + b1, "", {}, "工作日期[20240102]批量轧差未成功，不能下发资金托管行业务汇总对账"},
        {"126", d + b1 + "A", "", {}, ""},
        // Agreement changes and fee-item lists, to one bank and to all.
        {"103", d + b1, "", {{f1, "821"}, {f1, "821"}}, ""},  // gain, then payment notice
        {"103", d + all, "", {{f1, "821"}, {f2, "821"}, {f1, "821"}, {f2, "821"}}, ""},
        {"104", b3, "", {{f3, "824"}}, ""},
        {"104", all, "", {{f1, "824"}, {f2, "824"}, {t1, "824"}, {t2, "824"}}, ""},
        {"107", b1, "", {{f1, "820"}}, ""},
        {"107", all, "", {{f1, "820"}, {f2, "820"}}, ""},
        // The date netted, the totals go out: "B" batch, "C" non-batch,
        // "A" or blank both, the batch totals first.
        {"102", d, "", {}, ""},
        {"101", d + b1 + "B", "", {{f1, "836"}}, ""},
        {"101", d + b1 + "C", "", {{f1, "833"}}, ""},
        {"106", d + b2 + "A", "", {{f2, "836"}, {f2, "833"}}, ""},
        {"106", d + b2 + " ", "", {{f2, "836"}, {f2, "833"}}, ""},
        {"110", d + tc + "B", "", {{t1, "919"}}, ""},
        {"116", d + tc + "C", "", {{t1, "913"}}, ""},
        {"116", d + tc + "A", "", {{t1, "919"}, {t1, "913"}}, ""},
        {"120", d + b1 + "ignored", "", {{f1, "916"}}, ""},  // past 22 ignored
        {"126", d + b1, "", {{f1, "916"}}, ""},
        // An operation's failure: the row "20" with its system-log row.
        {"126", d + b3, "20", {}, ""},
    };
    std::vector<std::pair<const char*, std::string>> rows;
    for (const Cmd& c : cmds)
        rows.emplace_back(c.code, c.param);
    const int first = seq_ + 1;
    const std::string trace = RunCommands(rows);

    std::map<std::string, std::vector<std::string>> expected;
    for (size_t i = 0; i < std::size(cmds); ++i) {
        const Cmd& c = cmds[i];
        SCOPED_TRACE(std::string(c.code) + " [" + c.param + "]");
        EXPECT_EQ(Status(first + static_cast<int>(i)), c.status);
        EXPECT_NE(trace.find(c.trace), std::string::npos);
        for (const Send& s : c.sends)
            expected[s.queue].push_back(s.type);
    }
    EXPECT_EQ(NetState(), "10");
    EXPECT_EQ(Sql("SELECT WRKDATE||'|'||LOGTYPE||'|'||READFLAG||'|'||LOGCODE||'|'||LOGNOTE FROM SYSLOG "
                  "WHERE PRONAME='Opsdesk'"),
              "20240102|9|0|1601|Opsdesk,Exception[1601][bnkinfo.find--异常,返回码[1]]");

    // What each queue got, in order; the first message of each type kept.
    std::map<std::string, MqMessage> firstOf;
    for (const char* q : {f1, f2, f3, t1, t2}) {
        std::vector<std::string> types;
        for (const MqMessage& m : Drain(q)) {
            const std::string type = m.text.substr(11, 3);
            types.push_back(type);
            firstOf.emplace(type, m);
        }
        EXPECT_EQ(types, expected[q]) << q;
    }

    // One body file of each type, byte for byte, after its serial number.
    const auto body = [&](const char* type) {
        const MqMessage& m = firstOf[type];
        return std::make_pair(opsdesk_test::Field(m.file, "CLZ"), m.file);
    };
    using opsdesk_test::BatchLine;
    {
        const auto [clz, file] = body("824");
        EXPECT_EQ(file, "{2::CLZ:" + clz + ":WD0:20240102:DTN:2:DET:" +
                            opsdesk_test::Rec824(1, "F0001", "水费", "1", "按月") +
                            opsdesk_test::Rec824(2, "F0002", "电费", "2", "") + "}");
    }
    {
        // Numbered 1 and 2 in the database's order.
        const auto [clz, file] = body("820");
        const std::string head = "{2::CLZ:" + clz + ":WD0:20240102:DTN:2:DET:";
        const size_t width = 157;
        ASSERT_EQ(file.size(), head.size() + 2 * width + 1) << file;
        EXPECT_EQ(file.substr(0, head.size()), head);
        EXPECT_EQ(file.substr(head.size(), 8) + file.substr(head.size() + width, 8), "0000000100000002");
        std::set<std::string> recs = {file.substr(head.size() + 8, width - 8),
                                      file.substr(head.size() + width + 8, width - 8)};
        const std::set<std::string> want = {
            opsdesk_test::Rec820(1, "C00000001", "自来水公司", "F0001", "1", "户号", b1.c_str()).substr(8),
            opsdesk_test::Rec820(2, "C00000009", "", "F0003", "1", "用户编号", b2.c_str()).substr(8)};
        EXPECT_EQ(recs, want);
        EXPECT_EQ(file.back(), '}');
    }
    {
        const auto [clz, file] = body("821");  // bank 01's gain notice
        EXPECT_EQ(file, "{2::WD0:20240102:CLZ:" + clz + ":DTN:1:DET:" +
                            opsdesk_test::Rec821(1, "1", "C00000001", "自来水公司", "F0001", "水费", "1", "户号",
                                                 b1.c_str()) + "}");
    }
    {
        const auto [clz, file] = body("836");
        EXPECT_EQ(file, "{2::WD0:20240102:CLZ:" + clz + ":RBN:10210000000001:DTN:1:DET:00000001" +
                            BatchLine("807", "B9", 3, 60, 2, 40.5) + "}");
    }
    {
        const auto [clz, file] = body("919");
        EXPECT_EQ(file, "{2::WD0:20240102:CLZ:" + clz + ":RBN:20010000000001:DTN:1:DET:00000001" +
                            BatchLine("871", "P9", 2, 30, 1, 10) + "}");
    }
    // The totals of an empty netting: tags alone, no body file.
    for (const char* type : {"833", "913", "916"}) {
        EXPECT_EQ(firstOf[type].file, "") << type;
        EXPECT_NE(firstOf[type].text.find(":DZN:0}"), std::string::npos) << type;  // the last tag, no records
    }
}

// Failed polls of the command table under a clock ten times as fast: the
// first of a row writes its system-log row, a good poll starts the count
// again, the eleventh in a row writes its own and ends Opsdesk with -1.
TEST_F(OpsdeskProgram, ElevenFailedPollsInARowEndIt)
{
    OwnName();
    const Env env = FastClock();
    const auto logged = [&](const char* note) {
        return Sql(std::string("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Opsdesk' AND LOGCODE='1601' AND LOGNOTE='") +
                   note + "'");
    };
    const char* const firstNote = "读取手工处理指令表出错";
    const char* const lastNote = "Opsdesk:读取手工处理指令表出错10次以上，需要手工处理!";
    Sql("ALTER TABLE DSF_HANDWORK RENAME TO DSF_HANDWORK_GONE");
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env, centre.path(), false);
    ASSERT_TRUE(waitFor([&] { return logged(firstNote) == "1"; }, 30)) << opsdesk.err();
    Sql("ALTER TABLE DSF_HANDWORK_GONE RENAME TO DSF_HANDWORK");
    ASSERT_TRUE(waitFor([&] { return Count(opsdesk.out(), "Opsdesk:查询记录为空..") >= 1; }, 30)) << opsdesk.err();
    Sql("ALTER TABLE DSF_HANDWORK RENAME TO DSF_HANDWORK_GONE");
    const ProcResult r = opsdesk.wait(60);
    EXPECT_EQ(r.exitCode, 255) << r.err;
    EXPECT_EQ(logged(firstNote), "2");
    EXPECT_EQ(logged(lastNote), "1");
    EXPECT_GE(Count(r.err, "Opsdesk:读取手工处理指令表出错，错误代码[-1]"), 12u) << r.err;
}

// The database gone for good while Opsdesk runs (its connection ended, no
// new one of its role let in), under the fast clock: idle, its polls fail
// until the eleventh ends it with -1, the rollback that cannot reconnect
// and the system-log rows traced as failed; it never aborts. (A command
// that meets the database gone: AQueueLookupThatMeetsALostConnection.)
TEST_F(OpsdeskProgram, ALostDatabaseTakesEachRoadToItsEnd)
{
    OwnName();
    const std::string db = "\"" + centre.db().name() + "\"";
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, FastClock(), centre.path(), false);
    ASSERT_TRUE(waitFor([&] { return Count(opsdesk.out(), "Opsdesk:查询记录为空..") >= 1; }, 30)) << opsdesk.err();
    Sql("ALTER DATABASE " + db + " CONNECTION LIMIT 0");
    Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
        "usename = 'qors'");
    const ProcResult r = opsdesk.wait(60);
    Sql("ALTER DATABASE " + db + " CONNECTION LIMIT -1");
    EXPECT_EQ(r.termSignal, 0) << r.err;
    EXPECT_EQ(r.exitCode, 255) << r.err;
    EXPECT_EQ(Count(r.out + r.err, "terminate called"), 0u) << r.err;
    EXPECT_GE(Count(r.err, "Opsdesk:数据库回滚出错["), 1u) << r.err;
    EXPECT_GE(Count(r.err, "Opsdesk:写系统日志出错["), 1u) << r.err;
    EXPECT_EQ(Count(r.err, "Opsdesk:读取手工处理指令表出错10次以上，需要手工处理!"), 1u) << r.err;
}

// Pending rows an operator wrote by hand through a UTF-8 psql, each beside
// its control: a character with no GBK form (chr(128512)) in a column the
// poll reads (the code, the parameter) fails every read of its row, and
// such a row is refused as its command's failure ("20", its system-log row,
// its columns left as written) while the commands behind it run and
// Opsdesk goes on; 中 in the same place is read as written (an unknown code
// or a parameter refused by its check). The user who queued a command is
// no part of its run: with either character there, it runs.
TEST_F(OpsdeskProgram, ARowWithNoGbkFormIsRefusedAndTheCommandsBehindItRun)
{
    OwnName();
    struct Case {
        int seq;
        const char* code;   // SQL expressions of the columns
        const char* param;
        const char* user;
        const char* status;  // "" deleted
        bool unreadable;     // refused with the system-log row of a row that cannot be read
    };
    const Case cases[] = {
        {1, "'104'", "'1031000000000' || chr(128512)", "'op'", "20", true},
        {2, "'104'", "'10310000000002'", "'o' || chr(128512)", "", false},     // runs: an 824
        {3, "'10' || chr(128512)", "'10310000000002'", "'op'", "20", true},
        {4, "'104'", "'1031000000000' || chr(20013)", "'op'", "20", false},  // not 14 bytes
        {5, "'104'", "'10310000000002'", "'o' || chr(20013)", "", false},      // runs: an 824
        {6, "'10' || chr(20013)", "'10310000000002'", "'op'", "20", false},  // unknown code
        {7, "'108'", "'10210000000001'", "'op'", "", false},                 // behind them all
    };
    for (const Case& c : cases)
        Sql("INSERT INTO DSF_HANDWORK (SEQNO, CMDCODE, CMDPARAM, USRCODE, STATUS) VALUES (" + std::to_string(c.seq) +
            ", " + c.code + ", " + c.param + ", " + c.user + ", '00')");
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, FastClock(), centre.path(), false);
    ASSERT_TRUE(waitFor([&] { return !opsdesk.running() || Settled(); }, 60)) << opsdesk.err();
    EXPECT_TRUE(opsdesk.running()) << opsdesk.err();
    const std::string kUnreadable = "1601|Opsdesk,Exception[1601][读取手工处理指令出错seqno=[";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seq);
        EXPECT_EQ(Status(c.seq), c.status);
        const std::string seq = std::to_string(c.seq);
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Opsdesk' AND LOGCODE||'|'||LOGNOTE = '" +
                      kUnreadable + seq + "],含无法转换为GBK的字符]'"),
                  c.unreadable ? "1" : "0");
        if (c.unreadable) {
            EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_HANDWORK WHERE SEQNO=" + seq + " AND CMDCODE=" + c.code +
                          " AND CMDPARAM=" + c.param + " AND USRCODE=" + c.user),
                      "1");
        }
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Opsdesk'"), "2");
    const std::vector<MqMessage> sent = Drain("QORBNK02FQ");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text.substr(11, 3), "824");
    EXPECT_EQ(sent[1].text.substr(11, 3), "824");
    opsdesk.stop(9);
}

// The parameter and bank rows written by hand through a UTF-8 psql, beside
// their control: a character with no GBK form in every column of them that
// a person edits and no command reads (the parameters' names and remarks,
// the banks' names, addresses and notes) leaves a command to run as with
// 中 there: its fee items go out and its row is deleted, with no
// system-log row.
TEST_F(OpsdeskProgram, APersonsColumnsOfTheParameterAndBankRowsStopNoCommand)
{
    OwnName();
    for (const char* character : {"chr(128512)", "chr(20013)"}) {
        SCOPED_TRACE(character);
        Sql(vorn::test::PersonsColumnsSql(character));
        RunCommands({{"104", "10310000000002"}});
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_HANDWORK"), "0");
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Opsdesk'"), "0");
        const std::vector<MqMessage> sent = Drain("QORBNK02FQ");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].text.substr(11, 3), "824");
    }
}

// The system-log row of a command that met a lost connection and runs again
// at the next start.
const char* const kLeftPending = "1601|Opsdesk,Exception[1601][进行手工处理时数据库连接中断seqno=[";

// A 104 to one bank whose session is ended while its queue lookup waits for
// a session that holds the queue-name table. A lookup outside a unit of
// work is run again on a new connection and the list goes out. When that
// cannot be (the new session ended as well, or no new connection let in),
// the loss is the command's: nothing was sent, so the row is not deleted,
// whatever the per-bank sender made of its failed lookup; Opsdesk ends with
// 0 and, started again once the database answers, sends the list and
// deletes the row.
TEST_F(OpsdeskProgram, AQueueLookupThatMeetsALostConnection)
{
    OwnName();
    const std::string db = "\"" + centre.db().name() + "\"";
    const std::string others = kOthers;
    struct Case {
        const char* what;
        int ends;      // Opsdesk's sessions ended, one after the other, at the lookup
        bool refuse;   // no new connection of its role let in from the first end
        bool pending;  // the first run leaves the row "00" and ends with 0
    };
    const Case cases[] = {
        {"run again on a new connection", 1, false, false},
        {"the new session ended too", 2, false, true},
        {"no new connection", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackgroundProcess holder;
        ASSERT_TRUE(Hold(holder, "LOCK TABLE DSF_BNKMQINFO IN ACCESS EXCLUSIVE MODE", 120));
        AddCommand(++seq_, "104", kSecondBank);
        BackgroundProcess opsdesk;
        opsdesk.start(program_, {}, env_, centre.path(), false);
        std::string ended = "0";
        for (int i = 0; i < c.ends; ++i) {
            const std::string waiter = others + " AND wait_event_type='Lock' AND pid NOT IN (" + ended + ")";
            ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*)" + waiter) == "1"; }, 60)) << opsdesk.err();
            if (c.refuse)
                Sql("ALTER DATABASE " + db + " CONNECTION LIMIT 0");
            const std::string pid = Sql("SELECT pid" + waiter);
            Sql("SELECT pg_terminate_backend(" + pid + ", 10000)");
            ended += "," + pid;
        }
        Sql("SELECT pg_terminate_backend(pid, 10000)" + others + " AND query LIKE '%pg_sleep(120)%'");
        if (!c.pending) {
            EXPECT_TRUE(waitFor([&] { return Status(seq_).empty(); }, 60)) << opsdesk.err();
            EXPECT_TRUE(opsdesk.running());
            opsdesk.stop(9);
        } else {
            const ProcResult r = EndedOrSettled(opsdesk, seq_);
            Sql("ALTER DATABASE " + db + " CONNECTION LIMIT -1");
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(Status(seq_), "00") << r.err;
            EXPECT_EQ(Drain("QORBNK02FQ").size(), 0u);
            EXPECT_EQ(Count(r.out + r.err, "terminate called"), 0u) << r.err;
            if (c.refuse) {
                // Each step of the road that needs the database is traced as
                // failed and the road goes on.
                EXPECT_GE(Count(r.err, "Opsdesk:数据库回滚出错["), 1u) << r.err;
                EXPECT_GE(Count(r.err, "Opsdesk:写系统日志出错["), 1u) << r.err;
            } else {
                EXPECT_EQ(LastSyslog().rfind(kLeftPending, 0), 0u) << LastSyslog();
            }
            RunCommands({});
            EXPECT_EQ(Status(seq_), "");
        }
        const std::vector<MqMessage> sent = Drain("QORBNK02FQ");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].text.substr(11, 3), "824");
    }
}

// An executed command whose session ends at the commit of its row's delete
// (the unit of work the delete opened): its list has gone out, but it is not
// failed; its row stays "00", Opsdesk ends with 0 and, started again, runs
// it again (the bank gets the list twice: a repeated notice rather than a
// missing one) and deletes the row.
TEST_F(OpsdeskProgram, ASessionEndedAtTheDeletesCommitLeavesTheCommandPending)
{
    OwnName();
    // Ends its session the first time only.
    OnceAtCommit("gone", "DELETE", "PERFORM pg_terminate_backend(pg_backend_pid())");
    AddCommand(1, "104", kSecondBank);
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env_, centre.path(), false);
    const ProcResult r = EndedOrSettled(opsdesk, 1);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Status(1), "00");
    EXPECT_EQ(Sql("SELECT nextval('gone_n')"), "2") << r.err;  // the trigger ran once
    EXPECT_EQ(LastSyslog().rfind(kLeftPending, 0), 0u) << LastSyslog();
    EXPECT_EQ(Drain("QORBNK02FQ").size(), 1u);

    RunCommands({});
    EXPECT_EQ(Status(1), "");
    const std::vector<MqMessage> again = Drain("QORBNK02FQ");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text.substr(11, 3), "824");
}

// A live session that answers a connection-lost state (08P01) where nothing
// was lost: the commit of a refused command's status, once. The command is
// failed once ("20" with its system-log row), not left pending to end
// Opsdesk at every start; the next command runs and Opsdesk goes on.
TEST_F(OpsdeskProgram, AConnectionLostStateWithoutALossFailsTheCommandOnce)
{
    OwnName();
    OnceAtCommit("protocol", "UPDATE", "RAISE EXCEPTION 'protocol violation' USING ERRCODE = '08P01'");
    AddCommand(1, "1", "20240102");  // unknown code: refused
    AddCommand(2, "104", kSecondBank);
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env_, centre.path(), false);
    ASSERT_TRUE(waitFor([&] { return !opsdesk.running() || Settled(); }, 60)) << opsdesk.err();
    EXPECT_TRUE(opsdesk.running()) << opsdesk.err();
    EXPECT_EQ(Status(1), "20");
    EXPECT_EQ(Status(2), "");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Opsdesk'"), "1");
    EXPECT_EQ(LastSyslog().rfind("9000|Opsdesk,Exception[9000][捕捉到未知异常[", 0), 0u) << LastSyslog();
    EXPECT_EQ(Drain("QORBNK02FQ").size(), 1u);
    opsdesk.stop(9);
}

// An executed command whose row cannot be deleted is not failed: the row
// stays "00" and Opsdesk ends with 0, the refused delete in its system log.
TEST_F(OpsdeskProgram, AFailedDeleteLeavesTheExecutedCommandPending)
{
    OwnName();
    Sql("CREATE FUNCTION kept() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'kept'; END $$;"
        "CREATE TRIGGER kept BEFORE DELETE ON DSF_HANDWORK FOR EACH ROW EXECUTE FUNCTION kept()");
    AddCommand(1, "108", kBankUnderTest);
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env_, centre.path(), false);
    const ProcResult r = EndedOrSettled(opsdesk, 1);
    EXPECT_EQ(Status(1), "00");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastSyslog().rfind("1601|Opsdesk,Exception[1601][pHandWork->deleteByPK出错", 0), 0u) << LastSyslog();
}

// A 102 over every detail state the run moves and some it must leave, on
// details outside the seeded batches: each row after the run as
// "key|state|net state|code|netting number" ('#' the run's number, 7).
TEST_F(OpsdeskBatNet, MovesEachDetailStateOfTheTable)
{
    struct Table {
        const char* insert;  // the rows go after VALUES
        const char* query;   // the row after the run
        std::vector<std::pair<const char*, const char*>> rows;
    };
    const Table tables[] = {
        {"INSERT INTO DSF_BPAYDETAIL (SEQNO, WORKDATE, QORCODE, STATUS, NETSTAT, SENDSAPBANK, RECVSAPBANK, PID, "
         "DETAILNO, MONEY) VALUES ",
         "SELECT SEQNO||'|'||STATUS||'|'||NETSTAT||'|'||COALESCE(RETCODE,'')||'|'||COALESCE(BNETNO::text,'') "
         "FROM DSF_BPAYDETAIL WHERE SEQNO LIKE 'X%' ORDER BY SEQNO",
         {{"('X1', '20240102', '807', '01', '01'", "X1|00|00|0000|#"},
          {"('X2', '20240102', '809', '01', '01'", "X2|00|00|0000|#"},
          {"('X3', '20240102', '808', '01', '01'", "X3|11|01|1810|"},
          {"('X4', '20240102', '808', '13', '01'", "X4|11|01|1810|"},
          {"('X5', '20240102', '807', '13', '01'", "X5|13|01||"},
          {"('X6', '20240102', '808', '00', '01'", "X6|00|00||#"},
          {"('X7', '20240101', '807', '01', '01'", "X7|01|01||"},   // another date
          {"('X8', '20240102', '807', '01', '00'", "X8|01|00||"},   // already netted
          {"('X9', '20240102', '809', '10', '01'", "X9|10|01||"}}},  // refused by its checks
        {"INSERT INTO DSF_PARTBTRANS_LST (SNDEQ, WRKDATE, QORCODE, PROSTATE, NETSTATE, SUBDATE, SNODENO, BATCHNO, "
         "DETAILNO, MONEY, PAYERSETTBANK) VALUES ",
         "SELECT SNDEQ||'|'||PROSTATE||'|'||NETSTATE||'|'||COALESCE(ERRCODE,'')||'|'||COALESCE(REVNETNO::text,'') "
         "FROM DSF_PARTBTRANS_LST WHERE SNDEQ LIKE 'Y%' ORDER BY SNDEQ",
         {{"('Y1', '20240102', '871', '01', '01'", "Y1|00|00|1810|#"},
          {"('Y2', '20240102', '875', '09', '01'", "Y2|00|00|1810|#"},
          {"('Y3', '20240102', '876', '01', '01'", "Y3|01|01||"},
          {"('Y4', '20240102', '871', '11', '01'", "Y4|11|01||"},
          {"('Y5', '20240102', '876', '00', '01'", "Y5|00|00||#"},
          {"('Y6', '20240102', '875', '01', '00'", "Y6|01|00||"}}},
        {"INSERT INTO DSF_PARTSTRANS (SNDEQ, WRKDATE, QORCODE, ORGNLQORCODE, PROSTATE, NETSTATE, SUBDATE, SNODENO, "
         "PAYERSAPBANK, MONEY) VALUES ",
         "SELECT SNDEQ||'|'||PROSTATE||'|'||NETSTATE||'|'||COALESCE(ERRCODE,'')||'|'||COALESCE(REVNETNO::text,'') "
         "FROM DSF_PARTSTRANS WHERE SNDEQ LIKE 'Z%' ORDER BY SNDEQ",
         {{"('Z1', '20240102', '863', '871', '06', '01'", "Z1|00|00|0000|#"},
          {"('Z2', '20240102', '863', '875', '06', '01'", "Z2|00|00|0000|#"},
          {"('Z3', '20240102', '863', '876', '06', '01'", "Z3|06|01||"},
          {"('Z4', '20240102', '863', '866', '00', '01'", "Z4|00|00||#"},
          {"('Z5', '20240102', '863', '877', '00', '01'", "Z5|00|01||"},
          {"('Z6', '20240102', '864', '871', '06', '01'", "Z6|06|01||"},
          {"('Z7', '20240102', '864', '876', '00', '01'", "Z7|00|00||#"}}},
    };
    const char* const tails[] = {", '10210000000001', '10310000000002', 'BX', 1, 1)",
                                 ", '20240102', '20010000000001', 'PX', 1, 1, '10210000000001')",
                                 ", '20240102', '99900000000000', '10210000000001', 1)"};
    Sql("UPDATE SYSPARM SET PARMVALUE='7' WHERE CODE='006'");
    for (size_t t = 0; t < std::size(tables); ++t) {
        std::string sql = tables[t].insert;
        for (const auto& [values, after] : tables[t].rows)
            sql += std::string(sql.back() == ' ' ? "" : ",") + values + tails[t];
        Sql(sql);
    }
    RunCommands({{"102", "20240102"}});
    EXPECT_EQ(Status(seq_), "");
    EXPECT_EQ(NetState(), "10");
    for (const Table& t : tables) {
        std::string want;
        for (const auto& [values, after] : t.rows) {
            std::string row = after;
            if (row.back() == '#')
                row.back() = '7';
            want += (want.empty() ? "" : "\n") + row;
        }
        EXPECT_EQ(Sql(t.query), want);
    }
}

// A bank number that would widen a condition to every bank, were it put
// into an SQL text unquoted: it names no bank, so nothing is sent to anyone;
// the operations that need the bank fail with "not found", not with an SQL
// error.
TEST_F(OpsdeskCommands, ABankNumberNeverChangesTheSql)
{
    const std::string d = "20240102", bank = "1' or 'a'<'b  ";
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '10')");
    struct Cmd {
        const char* code;
        std::string param;
        const char* status;
    };
    const Cmd cmds[] = {{"101", d + bank + "A", ""}, {"103", d + bank, ""}, {"104", bank, ""},
                        {"107", bank, ""},           {"110", d + bank + "A", "20"}, {"120", d + bank, "20"}};
    std::vector<std::pair<const char*, std::string>> rows;
    for (const Cmd& c : cmds)
        rows.emplace_back(c.code, c.param);
    const int first = seq_ + 1;
    RunCommands(rows);
    for (size_t i = 0; i < std::size(cmds); ++i)
        EXPECT_EQ(Status(first + static_cast<int>(i)), cmds[i].status) << cmds[i].code;
    for (const char* q : {"QORBNK01FQ", "QORBNK02FQ", "QORBNK03FQ", "QORTC01FQ", "QORTC02FQ"})
        EXPECT_EQ(Drain(q).size(), 0u) << q;
    EXPECT_EQ(Sql("SELECT LOGCODE||'|'||LOGNOTE FROM SYSLOG WHERE PRONAME='Opsdesk' ORDER BY LOGCODE"),
              "1099|Opsdesk,Exception[1099][不存在此[1' or 'a'<'b]机构或银行]\n"
              "1601|Opsdesk,Exception[1601][bnkinfo.find--异常,返回码[1]]");
}

// A 102 that fails as a whole: the row "20", the SYSLOG row with the
// failure that ended the run, the date "20"; the cause in Opsdesk's log.
struct FailCase {
    const char* name;
    const char* sql;
    const char* syslog;  // "code|text" prefix
    const char* cause;   // in Opsdesk's log
};
const FailCase kFailCases[] = {
    {"BankWithoutFileQueue", "DELETE FROM DSF_BNKMQINFO WHERE BANKNO='10210000000001'",
     "2999|Opsdesk,Exception[2999][清算行[10210000000001]二期文件MQ队列未配置", "二期文件MQ队列未配置"},
    {"ParticipantWithoutDefaultCustodianBank", "DELETE FROM DSF_PARTSETTACCT",
     "1101|Opsdesk,Exception[1101][该机构[20010000000001]没有默认资金托管行]", "[1101]"},
    {"UnknownSender",
     "UPDATE DSF_PARTBTRANS_CL SET SNODENO='X1' WHERE BATCHNO='P1';"
     "UPDATE DSF_PARTBTRANS_LST SET SNODENO='X1' WHERE BATCHNO='P1'",
     "1099|Opsdesk,Exception[1099][不存在此[X1]机构或银行]", "[1099]"},
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class OpsdeskBatNetFailure : public OpsdeskBatNet, public ::testing::WithParamInterface<FailCase> {
protected:
};

TEST_P(OpsdeskBatNetFailure, LeavesTheRowAndTheDateTwenty)
{
    const FailCase& c = GetParam();
    Sql(c.sql);
    const std::string trace = RunCommands({{"102", "20240102"}});
    EXPECT_EQ(Status(seq_), "20");
    EXPECT_EQ(NetState(), "20");
    const std::string log = LastSyslog();
    EXPECT_EQ(log.substr(0, strlen(c.syslog)), c.syslog) << log;
    EXPECT_NE(trace.find(c.cause), std::string::npos) << c.cause;
}

INSTANTIATE_TEST_SUITE_P(Cases, OpsdeskBatNetFailure, ::testing::ValuesIn(kFailCases),
                         [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

// A full 819 queue fails the bank's batch alone (left waiting, the date
// "20"); the next 102 delivers it and nothing twice.
TEST_F(OpsdeskBatNet, AFullReceiptQueueThenARerunThatDeliversIt)
{
    centre.mqadmin({"delete", CentreWork::kQmgr, "QORBNK01FQ"});
    centre.mqadmin({"define", CentreWork::kQmgr, "QORBNK01FQ", "--maxdepth", "0"});
    RunCommands({{"102", "20240102"}});
    EXPECT_EQ(Status(seq_), "20");
    EXPECT_EQ(NetState(), "20");
    EXPECT_EQ(LastSyslog(), "1751|Opsdesk,Exception[1751][接收方队列已满,批量[B1]未轧差]");
    EXPECT_EQ(Sql("SELECT PID||'|'||NETSTAT||'|'||(BACKMSG IS NULL) FROM DSF_BTRANS ORDER BY PID"),
              "B1|01|true\nB2|00|true");
    EXPECT_TRUE(centre.get("QORTC01FQ", 5).got);

    centre.mqadmin({"delete", CentreWork::kQmgr, "QORBNK01FQ"});
    centre.defineQueue("QORBNK01FQ");
    RunCommands({{"102", "20240102"}});
    EXPECT_EQ(Status(seq_), "");
    EXPECT_EQ(NetState(), "10");
    const MqMessage m819 = centre.get("QORBNK01FQ", 5);
    ASSERT_TRUE(m819.got);
    EXPECT_EQ(m819.text.substr(11, 3), "819");
    EXPECT_NE(m819.file.find(":PID:B1:"), std::string::npos);
    EXPECT_FALSE(centre.get("QORBNK01FQ", 0).got);
    EXPECT_FALSE(centre.get("QORTC01FQ", 0).got);  // P1 not reported twice
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_PARTSTRANS"), "1");
}

// A 102 whose connection is ended inside a batch's unit of work: the batch
// locked, the run waits for its details, which another session holds (a
// session ended while the run waits to lock the batch, the unit's first
// statement, costs nothing: the layer locks it again on a new connection).
// The run fails over the lost connection, not on its own, so the row stays
// "00" and Opsdesk ends with 0. Started again, as Warden does, under
// another netting number (the previous session moved meanwhile), it nets
// the date, the batch once with one 819, and deletes the row. The details
// the first run stamped are summed under its number by its failure road
// alone, the rest under the second run's: summed over both numbers, every
// share once.
TEST_F(OpsdeskBatNet, ARunThatLosesItsConnectionRunsAgainAtTheNextStart)
{
    const std::string others = kOthers;
    BackgroundProcess batchHolder, detailHolder;
    ASSERT_TRUE(Hold(batchHolder, "SELECT 1 FROM DSF_BTRANS WHERE PID='B1' FOR UPDATE", 120));
    AddCommand(++seq_, "102", "20240102");
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env_, centre.path(), false);
    const std::string waiting = others + " AND wait_event_type='Lock'";
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*)" + waiting + " AND query ILIKE '%FOR UPDATE%'") == "1"; },
                        60))
        << opsdesk.err();
    ASSERT_TRUE(Hold(detailHolder, "LOCK TABLE DSF_BPAYDETAIL IN ACCESS EXCLUSIVE MODE", 121));
    Sql("SELECT pg_terminate_backend(pid, 10000)" + others + " AND query LIKE '%pg_sleep(120)%'");
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*)" + waiting + " AND query ILIKE '%DSF_BPAYDETAIL%'") == "1"; },
                        60))
        << opsdesk.err();
    Sql("SELECT pg_terminate_backend(pid, 10000)" + waiting);
    // The failure road sums the details the run stamped, so it needs them.
    Sql("SELECT pg_terminate_backend(pid, 10000)" + others + " AND query LIKE '%pg_sleep(121)%'");
    const ProcResult r = EndedOrSettled(opsdesk, seq_);
    EXPECT_EQ(Status(seq_), "00");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Drain("QORBNK01FQ").size(), 0u);

    const std::string second = std::to_string(std::stoi(netNo_) + 1);
    Sql("UPDATE SYSPARM SET PARMVALUE='" + second + "' WHERE CODE='006'");
    RunCommands({});
    EXPECT_EQ(Status(seq_), "");
    EXPECT_EQ(NetState(), "10");
    EXPECT_EQ(Sql("SELECT NETSTAT||'|'||BNETNO FROM DSF_BTRANS WHERE PID='B1'"), "00|" + second);
    const std::vector<MqMessage> receipts = Drain("QORBNK01FQ");
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].text.substr(11, 3), "819");
    EXPECT_EQ(SumsOver("BNETRESDET"), kBankSums);
    EXPECT_EQ(SumsOver("DSF_PARTBNETRESDET"), kPartSums);
}

// A 102 whose backend ends after a batch's messages have left, before its
// unit of work is committed: at the 863's message record (the record's
// insert waits for a lock that a test session holds, through a trigger, and
// the waiting backend is ended, with no new connection of Opsdesk's role let
// in until Opsdesk has ended, so its failure road can do nothing); or at
// the commit of B1's unit of work after its 819 (an 819 carries its serial
// number in its body file, so it has no message record of its own). The
// batch's work is lost; Opsdesk leaves the command pending and ends with
// 0, and started again, as Warden does, nets the batch again. Over both
// runs every message of a batch carries one serial number and one message
// id, however often it came; the settlement is recorded once under its
// 863's serial number and the 863 once in the message record; each batch's
// share is summed once; the command is deleted.
struct BatchLossCase {
    const char* name;
    bool atRecord;  // at the 863's record, new connections refused; else at B1's commit
    // Messages over both runs: B1's 819, P1's 867, P1's 863.
    size_t n819, n867, n863;
};
const BatchLossCase kBatchLossCases[] = {
    {"At863sRecord", true, 1, 2, 2},
    {"At819sCommit", false, 2, 1, 1},
};

void PrintTo(const BatchLossCase& c, std::ostream* os) { *os << c.name; }

class OpsdeskBatNetLoss : public OpsdeskBatNet, public ::testing::WithParamInterface<BatchLossCase> {
};

TEST_P(OpsdeskBatNetLoss, RepeatsTheBatchsMessagesUnderTheirIdentifiers)
{
    const BatchLossCase& c = GetParam();
    const std::string db = "\"" + centre.db().name() + "\"";
    BackgroundProcess holder;
    if (c.atRecord) {
        Sql("CREATE FUNCTION held_record() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "PERFORM pg_advisory_xact_lock(4711); RETURN NEW; END $$;"
            "CREATE TRIGGER held_record BEFORE INSERT ON MESSAGE_RECORD FOR EACH ROW WHEN (NEW.QORCODE = '863') "
            "EXECUTE FUNCTION held_record()");
        ASSERT_TRUE(Hold(holder, "SELECT pg_advisory_lock(4711)", 120));
    } else {
        OnceAtCommit("gone", "UPDATE", "PERFORM pg_terminate_backend(pg_backend_pid())", "DSF_BTRANS",
                     "NEW.PID = 'B1'");
    }
    AddCommand(++seq_, "102", "20240102");
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env_, centre.path(), false);
    if (c.atRecord) {
        const std::string waiter = std::string(kOthers) + " AND wait_event_type='Lock' AND query ILIKE "
                                                          "'%MESSAGE_RECORD%'";
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*)" + waiter) == "1"; }, 60)) << opsdesk.err();
        Sql("ALTER DATABASE " + db + " CONNECTION LIMIT 0");
        Sql("SELECT pg_terminate_backend(pid, 10000)" + waiter);
        Sql(std::string("SELECT pg_terminate_backend(pid, 10000)") + kOthers + " AND query LIKE '%pg_sleep(120)%'");
    }
    const ProcResult r = EndedOrSettled(opsdesk, seq_);
    Sql("ALTER DATABASE " + db + " CONNECTION LIMIT -1");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Status(seq_), "00") << r.err;

    RunCommands({});
    EXPECT_EQ(Status(seq_), "");
    EXPECT_EQ(NetState(), "10");
    struct Sent {
        const char* queue;
        size_t count;
        std::string stored;  // the serial number the tables keep for it
    };
    const Sent sent[] = {
        {"QORBNK01FQ", c.n819, Sql("SELECT RECVSEQ FROM DSF_BTRANS WHERE PID='B1'")},
        {"QORTC01FQ", c.n867, Sql("SELECT REVEQ FROM DSF_PARTBTRANS_CL WHERE BATCHNO='P1'")},
        {"QORBNK01Q", c.n863, Sql("SELECT SNDEQ FROM DSF_PARTSTRANS")},
        {"QORBNK03FQ", 1, Sql("SELECT REVEQ FROM DSF_PARTBTRANS_CL WHERE BATCHNO='P3'")},
    };
    for (const Sent& q : sent) {
        SCOPED_TRACE(q.queue);
        std::set<std::string> ids;
        const std::vector<MqMessage> got = Drain(q.queue);
        for (const MqMessage& m : got)
            ids.insert(vorn2_test::MessageIds(m.text, m.file));
        EXPECT_EQ(got.size(), q.count);
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids.begin()->substr(0, ids.begin()->find('|')), q.stored);
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_PARTSTRANS"), "1");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE QORCODE='863'"), "1");
    EXPECT_EQ(SumsOver("BNETRESDET"), kBankSums);
    EXPECT_EQ(SumsOver("DSF_PARTBNETRESDET"), kPartSums);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MSGID_RESERVE"), "0");
}

INSTANTIATE_TEST_SUITE_P(Cases, OpsdeskBatNetLoss, ::testing::ValuesIn(kBatchLossCases),
                         [](const ::testing::TestParamInfo<BatchLossCase>& i) { return std::string(i.param.name); });

// Opsdesk's 102 and Pactguard's run at its netting minute on the same date
// and batches. Sessions hold the date's new status row and the waiting
// batches, and let go of each once both runs wait for it: the runs meet at
// the status row (one inserts it, the other finds it taken) and at the
// batches. Each batch is netted, reported and settled once; the date ends
// "10".
TEST_F(OpsdeskBatNet, OverlapsPactguardsRunAndReportsEachBatchOnce)
{
    const std::string others = kOthers;
    BackgroundProcess statusHolder, batchHolder;
    ASSERT_TRUE(Hold(statusHolder,
                     "INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '30')", 121));
    ASSERT_TRUE(Hold(batchHolder,
                     "SELECT 1 FROM DSF_BTRANS WHERE PID='B1' FOR UPDATE; "
                     "SELECT 1 FROM DSF_PARTBTRANS_CL WHERE BATCHNO='P1' FOR UPDATE",
                     120));
    AddCommand(++seq_, "102", "20240102");
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env_, centre.path(), false);
    Env guardEnv = env_;
    guardEnv["LOGDIR"] = centre.logDir();
    guardEnv["DSFBIGMSGPATH"] = centre.file("big");
    guardEnv["LD_PRELOAD"] = kLibFaketime;
    guardEnv["FAKETIME"] = "@2024-01-02 15:00:00";
    guardEnv["FAKETIME_DONT_RESET"] = "1";
    BackgroundProcess guard;
    guard.start(binPath("Pactguard"), {"1"}, guardEnv, centre.path(), false);
    // Both wait for the status row, then for the batches.
    for (const auto& [waitedIn, holder] : {std::pair{"%batnetstatus%", "%pg_sleep(121)%"},
                                           std::pair{"%FOR UPDATE%", "%pg_sleep(120)%"}}) {
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*)" + others + " AND wait_event_type='Lock' AND query "
                                             "ILIKE '" + waitedIn + "'") == "2"; }, 60))
            << waitedIn << opsdesk.err() << guard.err();
        Sql("SELECT pg_terminate_backend(pid)" + others + " AND query LIKE '" + holder + "'");
    }
    ASSERT_TRUE(waitFor([&] { return Settled() && Count(guard.err(), "----批量轧差完成") == 1; }, 60))
        << opsdesk.err() << guard.err();
    const std::string traces = opsdesk.out() + opsdesk.err() + guard.err();
    opsdesk.stop(9);
    guard.stop(9);
    EXPECT_EQ(Status(seq_), "");  // Opsdesk's run succeeded too
    EXPECT_EQ(Count(traces, "----批量轧差时异常"), 0u);
    EXPECT_EQ(Count(traces, "下一工作日轧差记录已存在，更新其状态"), 1u);  // they met at the status row
    EXPECT_EQ(Count(traces, "批量[B1]已轧差,跳过"), 1u);                    // and at B1
    EXPECT_EQ(NetState(), "10");

    // One 819 for B1 (B2 has no details), one 867 for each participant
    // batch, P1's settlement and its 863; each with its details.
    struct Queue {
        const char* name;
        size_t count;
    };
    std::map<std::string, std::vector<MqMessage>> got;
    for (const Queue& q : {Queue{"QORBNK01FQ", 1}, Queue{"QORBNK02FQ", 0}, Queue{"QORTC01FQ", 1},
                           Queue{"QORBNK03FQ", 1}, Queue{"QORBNK01Q", 1}, Queue{"QORBNK03Q", 0}}) {
        got[q.name] = Drain(q.name);
        EXPECT_EQ(got[q.name].size(), q.count) << q.name;
    }
    ASSERT_EQ(got["QORBNK01FQ"].size(), 1u);
    EXPECT_EQ(SortedBody(got["QORBNK01FQ"][0].file),
              "{2::CLZ:" + Sql("SELECT RECVSEQ FROM DSF_BTRANS WHERE PID='B1'") + kBody819B1);
    ASSERT_EQ(got["QORTC01FQ"].size(), 1u);
    const std::string& p1 = got["QORTC01FQ"][0].file;
    EXPECT_EQ(SortedBody(p1.substr(p1.find(":PID:"))), kBody867P1);
    ASSERT_EQ(got["QORBNK03FQ"].size(), 1u);
    EXPECT_NE(got["QORBNK03FQ"][0].file.find(":PID:P3:CDZ:1:CMM:500:CDN:1:CEM:500:DF2:" +
                                             vorn2_test::Line(1, "0000", "")),
              std::string::npos);
    ASSERT_EQ(got["QORBNK01Q"].size(), 1u);
    EXPECT_EQ(got["QORBNK01Q"][0].text.substr(11, 3), "863");
    // The settlement carries the number of the run that netted its batch.
    EXPECT_EQ(Sql("SELECT S.ORGNLSNDEQ||'|'||S.MONEY||'|'||(S.NETNO=C.REVNETNO AND S.REVNETNO=C.REVNETNO) FROM "
                  "DSF_PARTSTRANS S JOIN DSF_PARTBTRANS_CL C ON C.BATCHNO=S.ORGNLSNDEQ"),
              "P1|20.00|true");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MSGID_RESERVE"), "0");
}

// A totals command whose session ends at the commit of its row's delete,
// after every message has left: Opsdesk leaves it pending and ends with 0,
// and started again runs it again. Each recipient gets each of its totals
// twice, both times under one serial number (CLZ or CID, in the text or the
// body file) and one message id, each message its own; the command is
// deleted and nothing stays reserved.
struct TotalsLossCase {
    const char* name;
    const char* code;
    std::string param;
    std::set<std::pair<std::string, std::string>> sent;  // (queue, type)
};
void PrintTo(const TotalsLossCase& c, std::ostream* os) { *os << c.name; }

const std::string kAll = "00000000000000";
const TotalsLossCase kTotalsLossCases[] = {
    {"BankTotalsToAll", "106", "20240102" + kAll + "A",
     {{"QORBNK01FQ", "836"}, {"QORBNK01FQ", "833"}, {"QORBNK02FQ", "836"}, {"QORBNK02FQ", "833"}}},
    {"ParticipantTotalsToAll", "116", "20240102" + kAll + "A",
     {{"QORBNK01FQ", "919"}, {"QORBNK01FQ", "913"}, {"QORBNK02FQ", "919"}, {"QORBNK02FQ", "913"},
      {"QORTC01FQ", "919"}, {"QORTC01FQ", "913"}, {"QORTC02FQ", "919"}, {"QORTC02FQ", "913"}}},
    {"CustodianTotals", "126", "20240102" + std::string(kBankUnderTest), {{"QORBNK01FQ", "916"}}},
};

class OpsdeskTotalsLoss : public OpsdeskProgram, public ::testing::WithParamInterface<TotalsLossCase> {
};

TEST_P(OpsdeskTotalsLoss, RepeatsEachRecipientsTotalsUnderTheirIdentifiers)
{
    const TotalsLossCase& c = GetParam();
    OwnName();
    for (const char* q : {"QORTC01FQ", "QORTC02FQ"})
        centre.defineQueue(q);
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240102', '10')");
    OnceAtCommit("gone", "DELETE", "PERFORM pg_terminate_backend(pg_backend_pid())");
    AddCommand(1, c.code, c.param);
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env_, centre.path(), false);
    const ProcResult r = EndedOrSettled(opsdesk, 1);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Status(1), "00") << r.err;
    EXPECT_EQ(LastSyslog().rfind(kLeftPending, 0), 0u) << LastSyslog();

    RunCommands({});
    EXPECT_EQ(Status(1), "");
    // "serial number|message id" of every message, by queue and type.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> got;
    for (const char* q : {"QORBNK01FQ", "QORBNK02FQ", "QORBNK03FQ", "QORTC01FQ", "QORTC02FQ"})
        for (const MqMessage& m : Drain(q)) {
            std::string serial = Field(m.text, "CLZ");
            if (serial.empty())
                serial = Field(m.text, "CID");
            if (serial.empty())
                serial = Field(m.file, "CLZ");
            got[{q, m.text.substr(11, 3)}].push_back(serial + "|" + m.text.substr(48, 20));
        }
    std::set<std::pair<std::string, std::string>> kinds;
    std::set<std::string> ids;
    for (const auto& [kind, each] : got) {
        SCOPED_TRACE(kind.first + " " + kind.second);
        kinds.insert(kind);
        ASSERT_EQ(each.size(), 2u);
        EXPECT_EQ(each[0], each[1]);
        EXPECT_EQ(each[0].size(), 32u + 1 + 20) << each[0];
        ids.insert(each[0]);
    }
    EXPECT_EQ(kinds, c.sent);
    EXPECT_EQ(ids.size(), c.sent.size());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MSGID_RESERVE"), "0");
}

INSTANTIATE_TEST_SUITE_P(Cases, OpsdeskTotalsLoss, ::testing::ValuesIn(kTotalsLossCases),
                         [](const ::testing::TestParamInfo<TotalsLossCase>& i) { return std::string(i.param.name); });

// An executed command whose delete's COMMIT the server made, its answer
// lost with the session (the kill-point shim): the command is done, once --
// its row gone, each of its messages sent once, nothing reserved, a 102's
// sums counted once -- and Opsdesk writes no "待重新启动后再执行" and goes on.
// Beside it the same commit undone by the session's end at it: the row
// stays "00", Opsdesk ends, and started again it runs the command again
// and deletes it.
struct DeleteCommitCase {
    const char* name;
    const char* code;
    std::string param;
    bool made;
    std::vector<const char*> queues;  // where its messages go
};
void PrintTo(const DeleteCommitCase& c, std::ostream* os) { *os << c.name; }

const DeleteCommitCase kDeleteCommitCases[] = {
    {"FeeList104Made", "104", kSecondBank, true, {"QORBNK02FQ"}},
    {"FeeList104NotMade", "104", kSecondBank, false, {"QORBNK02FQ"}},
    {"Netting102Made", "102", "20240102", true, {"QORBNK01FQ", "QORTC01FQ", "QORBNK01Q", "QORBNK03FQ"}},
    {"Netting102NotMade", "102", "20240102", false, {"QORBNK01FQ", "QORTC01FQ", "QORBNK01Q", "QORBNK03FQ"}},
};

class OpsdeskDeleteCommit : public OpsdeskBatNet, public ::testing::WithParamInterface<DeleteCommitCase> {};

TEST_P(OpsdeskDeleteCommit, AMadeDeleteIsTheCommandsEnd)
{
    const DeleteCommitCase& c = GetParam();
    Env env = env_;
    if (c.made) {
        env["LD_PRELOAD"] = binPath("libkillpoint.so");
        env["KILL_STOP_AT"] = "commit-made:DELETE FROM DSF_HANDWORK:1";
    } else {
        OnceAtCommit("gone", "DELETE", "PERFORM pg_terminate_backend(pg_backend_pid())");
    }
    AddCommand(++seq_, c.code, c.param);
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env, centre.path(), false);
    const ProcResult r = EndedOrSettled(opsdesk, seq_);
    if (c.made) {
        EXPECT_EQ(Status(seq_), "") << r.err;
        EXPECT_TRUE(opsdesk.running()) << r.err;
        EXPECT_NE(opsdesk.err().find("killpoint: COMMIT made, its answer lost"), std::string::npos) << opsdesk.err();
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Opsdesk'"), "0") << LastSyslog();
        opsdesk.stop(9);
    } else {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Status(seq_), "00");
        EXPECT_EQ(LastSyslog().rfind(kLeftPending, 0), 0u) << LastSyslog();
        RunCommands({});
        EXPECT_EQ(Status(seq_), "");
    }
    for (const char* q : c.queues) {
        SCOPED_TRACE(q);
        std::set<std::string> ids;
        const std::vector<MqMessage> got = Drain(q);
        for (const MqMessage& m : got)
            ids.insert(vorn2_test::MessageIds(m.text, m.file));
        if (c.made) {
            EXPECT_EQ(got.size(), 1u);
        } else {
            EXPECT_GE(got.size(), 1u);
        }
        // A batch's result or settlement sent again carries its first
        // identifiers.
        if (std::string(c.code) == "102") {
            EXPECT_EQ(ids.size(), 1u);
        }
    }
    if (std::string(c.code) == "102") {
        EXPECT_EQ(NetState(), "10");
        EXPECT_EQ(SumsOver("BNETRESDET"), kBankSums);
        EXPECT_EQ(SumsOver("DSF_PARTBNETRESDET"), kPartSums);
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM MSGID_RESERVE"), "0");
}

INSTANTIATE_TEST_SUITE_P(Cases, OpsdeskDeleteCommit, ::testing::ValuesIn(kDeleteCommitCases),
                         [](const ::testing::TestParamInfo<DeleteCommitCase>& i) { return std::string(i.param.name); });

// A command's reserved identifiers end with the command however it ends.
// A 116 to all that fails on its own after the banks' 919s have left (no
// participant in effect) is set "20" and its reservations end with it: the
// operator deletes the row and queues the next date's totals under the
// same SEQNO, and the banks get them under new serial numbers and message
// ids. A command left pending by a lost connection after its 916 has left,
// then deleted by hand, leaves no reservation once Opsdesk runs again.
TEST_F(OpsdeskProgram, ACommandsIdentifiersEndWithTheCommandHoweverItEnds)
{
    OwnName();
    for (const char* q : {"QORTC01FQ", "QORTC02FQ"})
        centre.defineQueue(q);
    Sql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240101', '10'), ('20240102', '10');"
        "UPDATE DSF_PARTINFO SET STATUS='01'");
    const auto reserved = [&] { return Sql("SELECT COUNT(*) FROM MSGID_RESERVE"); };
    // "serial number|message id" of each 919 on the banks' file queues.
    const auto banks919 = [&] {
        std::vector<std::string> ids;
        for (const char* q : {"QORBNK01FQ", "QORBNK02FQ"})
            for (const MqMessage& m : Drain(q))
                if (m.text.substr(11, 3) == "919")
                    ids.push_back(Field(m.file, "CLZ") + "|" + m.text.substr(48, 20));
        return ids;
    };
    AddCommand(1, "116", "20240102" + kAll + "A");
    RunCommands({});
    EXPECT_EQ(Status(1), "20");
    EXPECT_EQ(LastSyslog(), "1601|Opsdesk,Exception[1601][bnkinfo.find--异常,返回码[1]]");
    const std::vector<std::string> first = banks919();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(reserved(), "0") << "ended with the \"20\"";

    Sql("DELETE FROM DSF_HANDWORK; UPDATE DSF_PARTINFO SET STATUS='00'");
    AddCommand(1, "116", "20240101" + kAll + "A");
    RunCommands({});
    EXPECT_EQ(Status(1), "");
    const std::vector<std::string> again = banks919();
    ASSERT_EQ(again.size(), 2u);
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(again[i].size(), 32u + 1 + 20) << again[i];
        EXPECT_NE(again[i].substr(0, 32), first[i].substr(0, 32)) << "serial number";
        EXPECT_NE(again[i].substr(33), first[i].substr(33)) << "message id";
    }
    EXPECT_EQ(reserved(), "0");

    OnceAtCommit("gone", "DELETE", "PERFORM pg_terminate_backend(pg_backend_pid())");
    AddCommand(2, "126", "20240102" + std::string(kBankUnderTest));
    BackgroundProcess opsdesk;
    opsdesk.start(program_, {}, env_, centre.path(), false);
    const ProcResult r = EndedOrSettled(opsdesk, 2);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Status(2), "00");
    ASSERT_EQ(Drain("QORBNK01FQ").size(), 1u);
    EXPECT_EQ(reserved(), "1");
    Sql("DELETE FROM DSF_HANDWORK WHERE SEQNO=2");
    BackgroundProcess next;
    next.start(program_, {}, env_, centre.path(), false);
    EXPECT_TRUE(waitFor([&] { return reserved() == "0"; }, 30)) << next.err();
    next.stop();
    EXPECT_TRUE(Drain("QORBNK01FQ").empty());
}

} // namespace
