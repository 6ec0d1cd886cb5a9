// Outflow as a process on a seeded centre, under libfaketime (ten times the
// clock's speed, so its five-second pauses and the reserve waits pass
// quickly): the work of each task code, the failure count and setting
// aside, tasks written by hand with a character that has no GBK form, the
// single-instance check, the refused switches, and a whole day
// (a session switch, then a day switch with its day end).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CentreTexts.h"

using namespace vorn::test;

namespace {

const char* const kLibFaketime = VORN_LIBFAKETIME;


class Outflow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("PGCLIENTENCODING", "GBK", 1);
        centre = std::make_unique<CentreWork>();
        centre->loadConfig();
        // Its own path, so the single-instance check of a parallel test
        // never counts this one.
        prog = centre->file("Outflow");
        std::filesystem::create_symlink(binPath("Outflow"), prog);
        env = centre->env();
        env["LD_PRELOAD"] = kLibFaketime;
        env["FAKETIME"] = "@2024-01-02 09:00:00 x10";
        env["FAKETIME_DONT_RESET"] = "1";
        Sql("UPDATE SYSPARM SET PARMVALUE='10' WHERE CODE='016';"
            "UPDATE SYSPARM SET PARMVALUE='20' WHERE CODE='017'");
    }

    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }

    void Add(const Task& t) { AddTask(*centre, t); }

    // Session one's business and the switch task of `code` ("900": the day
    // switch to 20240103, else the session switch to 2), with reserve waits
    // of 1 and 3 seconds under the fake clock and a pause of 3 seconds after
    // a failure.
    void AddSwitch(const std::string& code)
    {
        AddSessionOneBusiness(*centre);
        Sql("UPDATE SYSPARM SET PARMVALUE='40' WHERE CODE='017';"
            "UPDATE SYSPARM SET PARMVALUE='30' WHERE CODE='056'");
        if (code == "900")
            Add({1, "900", {{"SNDDATE", "'20240103'"}}});
        else
            Add({1, "908", {{"SNDDATE", "'20240102'"}, {"NEXTNETNO", "2"}}});
    }

    void Start() { proc.start(prog, {}, env, centre->path(), false); }

    // Waits until no task of the work date is waiting any more.
    void Drain(double seconds = 60)
    {
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM WAITSINFO WHERE PSTATUS='00'") == "0"; },
                            seconds, 100))
            << proc.out() << "\n" << proc.err();
    }

    std::string Pstatus(int cseq) { return Sql("SELECT PSTATUS FROM WAITSINFO WHERE CSEQ=" + std::to_string(cseq)); }

    // Every message on a queue, in order.
    std::vector<std::string> Messages(const std::string& queue) { return AllMessages(*centre, queue); }
    std::vector<std::string> Types(const std::string& queue)
    {
        std::vector<std::string> t;
        for (const std::string& m : Messages(queue))
            t.push_back(TypeOf(m));
        return t;
    }

    std::string Syslog() { return Sql("SELECT LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY RECDTIME, LOGCODE"); }

    std::unique_ptr<CentreWork> centre;
    std::string prog;
    Env env;
    BackgroundProcess proc;
};

TEST_F(Outflow, EachCodeDoesItsWorkAndIsRemoved)
{
    const std::vector<Task> tasks = {
        {1, "1", {}},
        {2, "0418", {{"SBNKNO", "'10210000000001'"}, {"DLWRKDATE", "'0100'"}}},
        {3, "505", {{"SBNKNO", "'10310000000002;10410000000003'"}}},
        {4, "505", {}},
        {5, "642", {{"SBNKNO", "'10210000000001'"}, {"CHGBNKNO", "'10310000000002'"}, {"CHGMODE", "'1'"}}},
        {6, "642", {{"SBNKNO", "'20010000000001'"}, {"CHGBNKNO", "'00000000000000'"}, {"CHGMODE", "'2'"}}},
        {7, "514", {{"SBNKNO", "'10210000000001'"}, {"DLWRKDATE", "'20240102'"}, {"DLTRANSCODE", "'514'"}}},
        {8, "777", {}},
        {9, "505", {{"SBNKNO", "'NOSUCHBANK'"}}},
        {10, "505", {{"SBNKNO", "'10210000000001'"}}},
        {11, "642", {{"SBNKNO", "'10310000000002'"}, {"CHGBNKNO", "'20010000000002'"}, {"CHGMODE", "'3'"}}},
        {12, "418", {{"SBNKNO", "'10310000000002'"}, {"DLWRKDATE", "'010'"}}},
    };
    for (const Task& t : tasks)
        Add(t);
    Start();
    Drain();
    EXPECT_EQ("8|01", Sql("SELECT CSEQ || '|' || PSTATUS FROM WAITSINFO")) << "only the unknown code stays, aside";

    // 418 "0100": states 01 -> 00, recorded as exchanged with the bank under test.
    const std::vector<std::string> bnk01 = Messages("QORBNK01Q");
    std::map<std::string, int> count01;
    for (const std::string& m : bnk01)
        ++count01[TypeOf(m)];
    EXPECT_EQ(1, count01["418"]);
    EXPECT_EQ(2, count01["505"]);
    EXPECT_EQ(1, count01["642"]);
    for (const std::string& m : bnk01) {
        if (TypeOf(m) == "418") {
            EXPECT_TRUE(Has(m, ":CI4:01:CI5:00:72A:")) << m;
        }
    }
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE QORCODE='418'"));
    // 505: the two named banks, then every active bank of the list; 642 of
    // a participant's entry (kind 3).
    const std::vector<std::string> bnk02 = Messages("QORBNK02Q");
    std::map<std::string, int> count02;
    for (const std::string& m : bnk02) {
        ++count02[TypeOf(m)];
        if (TypeOf(m) == "642") {
            EXPECT_TRUE(Has(m, ":CHB:20010000000002:") && Has(m, ":BNT:3:")) << m;
        }
        if (TypeOf(m) == "418") {
            EXPECT_TRUE(Has(m, ":CI4:01:CI5:0:")) << m;
        }
    }
    EXPECT_EQ(1, count02["418"]);
    EXPECT_EQ(2, count02["505"]);
    EXPECT_EQ(1, count02["642"]);
    EXPECT_EQ((std::vector<std::string>{"505", "505"}), Types("QORBNK03Q"));
    // 642 for every bank and participant, through the participant's queue.
    const std::vector<std::string> tc = Types("QORTC01RQ");
    EXPECT_EQ(6u, tc.size());
    // 642 of a bank alone has no participant: a note (1601) before removal.
    EXPECT_TRUE(Has(Syslog(), "1601 Outflow: ")) << Syslog();
    // A 505 that missed its receiver is a note, not a success.
    EXPECT_TRUE(Has(Syslog(), "1601 Outflow: Send505:[8000]目的银行[NOSUCHBANK]没有配置信息")) << Syslog();
    // 514: the date in the place of the program's name.
    ASSERT_TRUE(waitFor([&] { return Has(readFile(centre->extprogLog()), "SS0514 "); }, 10));
    const std::string ext = readFile(centre->extprogLog());
    EXPECT_TRUE(Has(ext, "argv0=\"20240102\" args=[\"514\",\"10210000000001\"]")) << ext;
}

TEST_F(Outflow, FailingTaskIsSetAsideAtItsFourthFailure)
{
    Sql("UPDATE BNKINFO SET BNKSTATUS='01' WHERE BNKNO='10410000000003'");
    Add({1, "418", {{"SBNKNO", "'10410000000003'"}, {"DLWRKDATE", "'0001'"}}});
    Start();
    Drain();
    EXPECT_EQ("01", Pstatus(1));
    EXPECT_EQ("1001 Outflow: Send418:[1099]接收行未生效\n1099 Outflow: Send418:[1099]接收行未生效", Syslog());
    EXPECT_EQ(0, centre->depth("QORBNK03Q"));
}

TEST_F(Outflow, MissingProgramFailsAndARaisingTaskIsSetAsideAtOnce)
{
    // A PATH with SS0514 only: SS0614 cannot start.
    const std::string bin = centre->file("onlybin");
    std::filesystem::create_directory(bin);
    std::filesystem::create_symlink(binPath("SS0514"), bin + "/SS0514");
    env["PATH"] = bin + ":/usr/bin:/bin";
    Add({1, "614", {{"DLWRKDATE", "'20240102'"}, {"DLTRANSCODE", "'614'"}, {"SBNKNO", "'10210000000001'"}}});
    Add({2, "900", {{"SNDDATE", "'20240101'"}}});
    Add({3, "908", {{"SNDDATE", "'20240102'"}, {"NEXTNETNO", "9"}}});
    Add({4, "900", {{"SNDDATE", "'20240230'"}}});
    Start();
    Drain();
    EXPECT_EQ("01,01,01,01", Sql("SELECT string_agg(PSTATUS, ',' ORDER BY CSEQ) FROM WAITSINFO"));
    const std::string log = Syslog();
    EXPECT_TRUE(Has(log, "9301 要切换的场次或日期错误workdate[20240101]netno[1]")) << log;
    EXPECT_TRUE(Has(log, "9301 要切换的场次或日期错误workdate[20240102]netno[9]")) << log;
    EXPECT_TRUE(Has(log, "9301 要切换的场次或日期错误workdate[20240230]netno[1]")) << log;
    // Nothing was sent or changed by the refused switches.
    EXPECT_EQ(0, centre->depth("QORBNK01Q"));
    EXPECT_EQ("1|20240102|00", Sql("SELECT string_agg(PARMVALUE, '|' ORDER BY CODE) FROM SYSPARM "
                                   "WHERE CODE IN ('004','010','012')"));
}

TEST_F(Outflow, AFailureWithoutTextLogsItsOwnRows)
{
    // SS0614 cannot start: its task fails without an error text, after a
    // note of another task in the same pass.
    const std::string bin = centre->file("onlybin");
    std::filesystem::create_directory(bin);
    std::filesystem::create_symlink(binPath("SS0514"), bin + "/SS0514");
    env["PATH"] = bin + ":/usr/bin:/bin";
    Add({1, "505", {{"SBNKNO", "'NOSUCHBANK'"}}});
    Add({2, "614", {{"DLWRKDATE", "'20240102'"}, {"DLTRANSCODE", "'614'"}, {"SBNKNO", "'10210000000001'"}}});
    Start();
    Drain();
    EXPECT_EQ("01", Pstatus(2));
    EXPECT_EQ("1001 Outflow: \n1099 Outflow: \n1601 Outflow: Send505:[8000]目的银行[NOSUCHBANK]没有配置信息",
              Sql("SELECT LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY LOGCODE"));
}

// Waiting tasks written by hand through a UTF-8 psql, each beside its
// control: a character with no GBK form (chr(128512)) in a column the pass
// reads fails every read of its row, and such a task is set aside as a
// failed one ("01", its system-log row, its columns left as written) while
// the tasks beside it run and Outflow goes on; 中 in the same place is read
// as written (a code without work set aside, a receiver with no
// configuration noted and the task removed).
TEST_F(Outflow, ATaskWithNoGbkFormIsSetAsideAndTheOthersRun)
{
    struct Case {
        int cseq;
        const char* code;  // SQL expressions of the columns
        const char* banks;
        const char* pstatus;  // "" removed
        bool unreadable;      // set aside with the system-log row of a task that cannot be read
    };
    const Case cases[] = {
        {1, "'50' || chr(128512)", "'10310000000002'", "01", true},
        {2, "'505'", "'1031000000000' || chr(128512)", "01", true},
        {3, "'50' || chr(20013)", "'10310000000002'", "01", false},  // no work for 50
        {4, "'505'", "chr(20013)", "", false},                       // no such receiver: a note
        {5, "'505'", "'10310000000002'", "", false},                 // beside them all
    };
    for (const Case& c : cases)
        Sql("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SBNKNO) VALUES ('20240102', " + std::to_string(c.cseq) +
            ", " + c.code + ", " + c.banks + ")");
    Start();
    Drain();
    EXPECT_TRUE(proc.running()) << proc.err();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cseq);
        const std::string cseq = std::to_string(c.cseq);
        EXPECT_EQ(c.pstatus, Pstatus(c.cseq));
        EXPECT_EQ(c.unreadable ? "1" : "0",
                  Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='OUTFLOW' AND LOGCODE='1601' AND LOGNOTE="
                      "'任务待发送处理失败,工作日期=20240102,序号=" + cseq +
                      ",原因:[读取待发送信息表出错,含无法转换为GBK的字符]'"));
        if (c.unreadable) {
            EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM WAITSINFO WHERE CSEQ=" + cseq + " AND TRANSCODE=" + c.code +
                               " AND SBNKNO=" + c.banks));
        }
    }
    EXPECT_EQ((std::vector<std::string>{"505"}), Types("QORBNK02Q"));
    EXPECT_TRUE(Has(Syslog(), "1601 Outflow: Send505:[8000]目的银行[中]没有配置信息")) << Syslog();
}

// The parameter and bank rows written by hand through a UTF-8 psql, each
// beside its control: a character with no GBK form in every column of them
// that a person edits and no task reads (the parameters' names and
// remarks, the banks' names, addresses and notes) stops no task: each
// bank's notice goes out and its task is removed, with no system-log row,
// as with 中 there.
TEST_F(Outflow, APersonsColumnsOfTheParameterAndBankRowsStopNoTask)
{
    for (const char* character : {"chr(128512)", "chr(20013)"}) {
        SCOPED_TRACE(character);
        SetUp();
        Sql(PersonsColumnsSql(character));
        Add({1, "505", {{"SBNKNO", "'10310000000002'"}}});
        Add({2, "505", {{"SBNKNO", "'10210000000001'"}}});
        Start();
        Drain();
        EXPECT_TRUE(proc.running()) << proc.err();
        EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));
        EXPECT_EQ("", Syslog());
        EXPECT_EQ((std::vector<std::string>{"505"}), Types("QORBNK02Q"));
        EXPECT_EQ((std::vector<std::string>{"505"}), Types("QORBNK01Q"));
        proc.stop();
    }
}

TEST_F(Outflow, SecondInstanceOfTheSameProgramEnds)
{
    Start();
    ASSERT_TRUE(waitFor([&] { return Has(proc.out(), "开始处理..."); }, 30)) << proc.err();
    ProcResult second = runProgramSameIpc(prog, {}, env, 30, centre->path());
    EXPECT_EQ(0, second.exitCode);
    EXPECT_EQ("已经启动了进程" + prog + ":", second.out);
    EXPECT_TRUE(proc.running());
}

TEST_F(Outflow, StartUpFailuresEndWithStatusZero)
{
    struct Case {
        const char* name;
        std::string config;  // a line replacing the database name, or none
        std::string sql;     // a change to the parameters
        std::string trace;
    } cases[] = {
        {.name = "no database", .config = "DBname=nosuchdb\nPassWD=secretpw\n", .sql = "", .trace = "catch Exception e.code =[9302]"},
        {.name = "wait parameter empty",
         .config = "",
         .sql = "UPDATE SYSPARM SET PARMVALUE=NULL WHERE CODE='056'",
         .trace = "取待发送报文读取间隔时间错"},
        {.name = "wait parameter missing", .config = "", .sql = "DELETE FROM SYSPARM WHERE CODE='056'", .trace = "捕捉到未知异常"},
    };
    const std::string base = readFile(centre->configFile());
    for (const Case& c : cases) {
        const std::string cfg = centre->file("startup.cfg");
        writeFile(cfg, base + c.config);
        ASSERT_EQ(0, runProgramSameIpc("cfgload", {cfg}, env).exitCode) << c.name;
        if (!c.sql.empty())
            Sql(c.sql);
        const ProcResult r = runProgramSameIpc(prog, {}, env, 30, centre->path());
        EXPECT_EQ(0, r.exitCode) << c.name;
        EXPECT_TRUE(Has(r.err, c.trace)) << c.name << "\n" << r.err;
        EXPECT_FALSE(Has(r.err, "secretpw")) << c.name;
        EXPECT_FALSE(Has(r.out, "开始处理")) << c.name;
    }
}

TEST_F(Outflow, NettingFailureAndARefusedSecondNetting)
{
    // The bank netting procedure refuses; session 1 is then netted again
    // after it succeeded once.
    Sql("CREATE OR REPLACE PROCEDURE net_bank_transcode(p_date varchar, p_netno integer, INOUT p_code varchar, "
        "INOUT p_text varchar) LANGUAGE plpgsql AS $$ BEGIN p_code := '7'; p_text := 'refused'; END $$");
    Add({1, "908", {{"SNDDATE", "'20240102'"}, {"NEXTNETNO", "2"}}});
    Start();
    Drain();
    EXPECT_EQ("01", Pstatus(1));
    EXPECT_EQ("1", Sql("SELECT NETSTATUS FROM NETRESULT WHERE NETWRKDATE='20240102' AND NETNO=1"));
    EXPECT_TRUE(Has(Syslog(), "9301 日期[20240102],场次[1]的轧差失败[0][7][refused]")) << Syslog();

    // Session 2 is recorded netted: netting it again is refused and its
    // row stays as it was.
    Sql("INSERT INTO NETRESULT (NETWRKDATE, NETNO, USRCODE, NETSTATUS) VALUES ('20240102', 2, 'Ops', '0')");
    Add({2, "908", {{"SNDDATE", "'20240102'"}, {"NEXTNETNO", "3"}}});
    Drain();
    EXPECT_EQ("01", Pstatus(2));
    EXPECT_EQ("Ops|0", Sql("SELECT USRCODE || '|' || NETSTATUS FROM NETRESULT WHERE NETWRKDATE='20240102' AND NETNO=2"));
    EXPECT_TRUE(Has(Syslog(), "9301 Netting:第[2]场轧差已经完成")) << Syslog();
}

TEST_F(Outflow, ADayWithASessionSwitchAndADaySwitch)
{
    const std::string A = kBankUnderTest, B = kSecondBank;
    // Sessions 1 and 2 of 20240102: credit and debit, a credit and a
    // free-trade-zone credit of session 2, and a credit still waiting.
    Sql("INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, NETNO, MONEY, PROCSTATE, NETSTATE) VALUES "
        "('20240102','" + A + "','1','" + B + "',1,100.50,'00','01'),"
        "('20240102','" + A + "','2','" + B + "',2,9.00,'00','01'),"
        "('20240102','" + A + "','3','" + B + "',2,7.00,'01','01');"
        "INSERT INTO DEBITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, NETNO, MONEY, PROCSTATE, NETSTATE) VALUES "
        "('20240102','" + B + "','1','" + A + "',1,30.00,'00','01');"
        "INSERT INTO FTCREDITREMITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, NETNO, DNETNO, TRANSCODE, MONEY, "
        "PROCSTATE, NETSTATE) VALUES ('20240102','" + B + "','1','" + A + "',2,2,'011',0.75,'00','01')");
    Add({1, "908", {{"SNDDATE", "'20240102'"}, {"NEXTNETNO", "2"}}});
    Start();
    Drain();
    Add({2, "900", {{"SNDDATE", "'20240103'"}}});
    Drain(120);
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO")) << Syslog();

    // Notices in order: the session switch's 704, then the day switch.
    const std::vector<std::string> bank = Messages("QORBNK01Q");
    std::vector<std::string> types;
    for (const std::string& m : bank)
        types.push_back(TypeOf(m));
    EXPECT_EQ((std::vector<std::string>{"704", "418", "702", "418", "704", "713", "513"}), types);
    ASSERT_EQ(7u, bank.size());
    EXPECT_TRUE(Has(bank[1], ":CI4:00:CI5:01:")) << bank[1];
    EXPECT_TRUE(Has(bank[3], ":CI4:01:CI5:00:")) << bank[3];
    EXPECT_TRUE(Has(bank[2], ":PWD:20240102:WD0:20240103:")) << bank[2];
    EXPECT_TRUE(Has(bank[4], ":CCH:1:PCH:2}")) << bank[4];
    // The totals of the closed date, both sessions: A pays 001 and 002,
    // receives the free-trade-zone credit.
    EXPECT_TRUE(Has(bank[5], ":CCD:20240102:") && Has(bank[5], ":CUN:CNY:DJN:00000000:DJA:000000000000000:"
                                                                 "JJN:00000004:JJA:000000000014650:AFL:D:"
                                                                 "92A:000000000014650:DZN:2:DTM:"))
        << bank[5];
    const std::string line001 = std::string("001CNY") + "00000000" + "000000000000000" + "00000003" + "000000000011650";
    const std::string line002 = std::string("002CNY") + "00000000" + "000000000000000" + "00000001" + "000000000003000";
    EXPECT_TRUE(Has(bank[5], line001) && Has(bank[5], line002)) << bank[5];
    EXPECT_TRUE(Has(bank[6], ":DJN:00000001:DJA:000000000000075:JJN:00000000:JJA:000000000000000:AFL:C:"
                             "92A:000000000000075:DZN:1:DTM:01011CNY00000001000000000000075"))
        << bank[6];
    EXPECT_EQ((std::vector<std::string>{"704", "418", "702", "418", "704"}), Types("QORBNK02Q"));
    EXPECT_EQ((std::vector<std::string>{"418", "702", "418", "704"}), Types("QORTC01RQ"));
    EXPECT_EQ((std::vector<std::string>{"418", "702", "418", "704"}), Types("QORTC02RQ"));

    EXPECT_EQ("004=1,006=2,010=20240103,011=20240102,012=00,019=1",
              Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) FROM SYSPARM "
                  "WHERE CODE IN ('004','006','010','011','012','019')"));
    EXPECT_EQ("20240103|20240102|0|0|0|0|0|0||5|5|2", Sql("SELECT * FROM DAYSWITCH"));
    EXPECT_EQ("1|Auto|1|0|0\n2|Auto|0|0|0",
              Sql("SELECT NETNO, USRCODE, LASTSEQTAG, NETSTATUS, SETSTATUS FROM NETRESULT "
                  "WHERE NETWRKDATE='20240102' ORDER BY NETNO"));
    // The bank netting detail holds exactly the rows marked netted.
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM (SELECT NETSTATE FROM CREDITINFO UNION ALL SELECT NETSTATE FROM "
                       "DEBITINFO UNION ALL SELECT NETSTATE FROM FTCREDITREMITINFO) t WHERE NETSTATE <> '00'"));
    EXPECT_EQ("1|" + A + "|001|0|0.00|1|100.50\n1|" + A + "|002|0|0.00|1|30.00\n"
              "1|" + B + "|001|1|100.50|0|0.00\n1|" + B + "|002|1|30.00|0|0.00\n"
              "2|" + A + "|001|0|0.00|2|16.00\n2|" + A + "|011|1|0.75|0|0.00\n"
              "2|" + B + "|001|2|16.00|0|0.00\n2|" + B + "|011|0|0.00|1|0.75",
              Sql("SELECT NETNO, BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY FROM BNETRESDET "
                  "WHERE NETWRKDATE='20240102' ORDER BY NETNO, BNKCODE, TRANSCODE"));
    EXPECT_EQ("00|1810|日终默认成功|2", Sql("SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ='3'"));
    EXPECT_EQ("102,106,116,126,105,103", Sql("SELECT string_agg(CMDCODE, ',' ORDER BY SEQNO) FROM DSF_HANDWORK"));
    EXPECT_EQ("418,418,513,713", Sql("SELECT string_agg(QORCODE, ',' ORDER BY QORCODE) FROM MESSAGE_RECORD"));

    // A day switch whose day end is through cannot be run again.
    Sql("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE) VALUES ('20240103', 3, '900', '20240103')");
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT PSTATUS FROM WAITSINFO WHERE CSEQ=3") == "01"; }, 60, 100));
    EXPECT_EQ(0, centre->depth("QORBNK01Q"));
}

TEST_F(Outflow, ACompletedDaySwitchNetsTheSessionItWasClosing)
{
    const char* const proc = "net_bank_transcode(varchar, integer, varchar, varchar)";
    // 20240102 moves on to session 3 (sessions 1 and 2 netted); the day
    // switch to 20240103 then fails in the netting of the closed date's
    // session 3.
    Add({1, "908", {{"SNDDATE", "'20240102'"}, {"NEXTNETNO", "2"}}});
    Start();
    Drain();
    Sql("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE, NEXTNETNO) VALUES ('20240102', 5, '908', "
        "'20240102', 3)");
    Drain();
    ASSERT_EQ("3", Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='004'"));
    Sql(std::string("ALTER PROCEDURE ") + proc + " RENAME TO real_net_bank_transcode;"
        "CREATE PROCEDURE net_bank_transcode(p_date varchar, p_netno integer, INOUT p_code varchar, "
        "INOUT p_text varchar) LANGUAGE plpgsql AS $$ BEGIN p_code := '7'; p_text := 'refused'; END $$");
    Add({2, "900", {{"SNDDATE", "'20240103'"}}});
    Drain(120);
    EXPECT_EQ("01", Pstatus(2));
    EXPECT_EQ("20240102|1|3",
              Sql("SELECT LDATE || '|' || NETSTATUS || '|' || LNETNO FROM DAYSWITCH WHERE NDATE='20240103'"));

    // A session switch of the new date overwrites the previous session
    // ("006") and the current one ("004") before the day switch is
    // completed: neither is the session the switch was closing.
    Sql(std::string("DROP PROCEDURE ") + proc + "; ALTER PROCEDURE real_net_bank_transcode(varchar, integer, "
        "varchar, varchar) RENAME TO net_bank_transcode;"
        "INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE, NEXTNETNO) VALUES ('20240103', 3, '908', "
        "'20240103', 2)");
    Drain();
    EXPECT_EQ("2|1", Sql("SELECT string_agg(PARMVALUE, '|' ORDER BY CODE) FROM SYSPARM WHERE CODE IN ('004', '006')"));

    // The second 900 nets the session the failed switch was closing.
    Sql("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE) VALUES ('20240103', 4, '900', '20240103')");
    Drain(120);
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO WHERE CSEQ=4")) << Syslog();
    EXPECT_EQ("20240102|1|0\n20240102|2|0\n20240102|3|0\n20240103|1|0",
              Sql("SELECT NETWRKDATE, NETNO, NETSTATUS FROM NETRESULT ORDER BY NETWRKDATE, NETNO"));
    EXPECT_EQ("0|0", Sql("SELECT NETSTATUS || '|' || CHKINFO FROM DAYSWITCH WHERE NDATE='20240103'"));
}

// After a day switch to 20240103 whose day end is through: of the closed
// date's tasks only the day switch to the work date is taken again, and
// found done (killed after its day end, before its removal) it is removed
// with nothing sent; the closed date's other tasks and an older date's
// stay as they are. A session switch to the session already current whose
// closed session is netted, and which did not begin that switch itself, is
// refused as before (the one that began it is removed with nothing sent:
// OutflowSwitchRemovalCut).
TEST_F(Outflow, OnlyTheClosedDatesDaySwitchIsTakenAgain)
{
    Sql("UPDATE SYSPARM SET PARMVALUE='20240103' WHERE CODE='010';"
        "UPDATE SYSPARM SET PARMVALUE='20240102' WHERE CODE='011';"
        "UPDATE SYSPARM SET PARMVALUE='2' WHERE CODE='004';"
        "UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='006';"
        "INSERT INTO DAYSWITCH VALUES ('20240103','20240102','0','0','0','0','0','0',NULL,'5','5',1);"
        "INSERT INTO NETRESULT (NETWRKDATE, NETNO, USRCODE, NETSTATUS) VALUES ('20240103', 1, 'Auto', '0');"
        "INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE, SBNKNO, NEXTNETNO) VALUES "
        "('20240102', 1, '900', '20240103', NULL, NULL),"
        "('20240102', 2, '505', '20240103', '10210000000001', NULL),"
        "('20240101', 3, '900', '20240103', NULL, NULL),"
        "('20240103', 4, '908', '20240103', NULL, 2)");
    Start();
    ASSERT_TRUE(waitFor([&] { return Pstatus(4) == "01" && Pstatus(1).empty(); }, 60, 100)) << proc.err();
    EXPECT_EQ("2|00\n3|00\n4|01", Sql("SELECT CSEQ || '|' || PSTATUS FROM WAITSINFO ORDER BY CSEQ"));
    EXPECT_EQ("9301 要切换的场次或日期错误workdate[20240103]netno[2]", Syslog());
    for (const char* q : {"QORBNK01Q", "QORBNK02Q", "QORTC01RQ"})
        EXPECT_EQ(0, centre->depth(q)) << q;
}

// A switch to the current date completes an earlier one from its switch
// row: a row that cannot be read is a failure of the switch, never a
// missing row taken for a request to refuse.
TEST_F(Outflow, AnUnreadableSwitchRowFailsTheSwitchInsteadOfRefusingIt)
{
    Sql("ALTER TABLE DAYSWITCH RENAME TO DAYSWITCH_HIDDEN");
    Add({1, "900", {{"SNDDATE", "'20240102'"}}});
    Start();
    Drain(120);
    EXPECT_EQ("01", Pstatus(1));
    EXPECT_TRUE(Has(Syslog(), "9301  读取日切信息表失败[")) << Syslog();
    EXPECT_FALSE(Has(Syslog(), "要切换的场次或日期错误")) << Syslog();
}

TEST_F(Outflow, UndeliveredTotalsAndACompletedDaySwitch)
{
    // The bank under test's queue is gone: its notices and totals are not
    // delivered. A trigger makes the first day-end command fail.
    centre->mqadmin({"delete", CentreWork::kQmgr, "QORBNK01Q"});
    Sql("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
        "CREATE TRIGGER refuse BEFORE INSERT ON DSF_HANDWORK FOR EACH ROW WHEN (NEW.CMDCODE = '106') "
        "EXECUTE FUNCTION refuse()");
    Add({1, "900", {{"SNDDATE", "'20240103'"}}});
    Start();
    Drain(120);
    EXPECT_EQ("01", Pstatus(1));
    EXPECT_EQ("0|1", Sql("SELECT NETSTATUS || '|' || CHKINFO FROM DAYSWITCH WHERE NDATE='20240103'"));
    EXPECT_EQ("102", Sql("SELECT string_agg(CMDCODE, ',' ORDER BY SEQNO) FROM DSF_HANDWORK"));
    EXPECT_TRUE(Has(Syslog(), "9301 二期业务汇总对账下发失败[-1]")) << Syslog();

    // A second switch to the same date completes the day end: netting is
    // not run again, the totals and commands follow; the undelivered
    // totals leave the day marked failed.
    Sql("DROP TRIGGER refuse ON DSF_HANDWORK");
    Sql("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE) VALUES ('20240103', 2, '900', '20240103')");
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM WAITSINFO WHERE CSEQ=2") == "0"; }, 120, 100))
        << Syslog();
    EXPECT_EQ("0|1", Sql("SELECT NETSTATUS || '|' || CHKINFO FROM DAYSWITCH WHERE NDATE='20240103'"));
    EXPECT_EQ("102,106,116,126,105,103", Sql("SELECT string_agg(CMDCODE, ',' ORDER BY SEQNO) FROM DSF_HANDWORK"));
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM NETRESULT"));
    EXPECT_TRUE(Has(Syslog(), "713报文未送达[10210000000001]")) << Syslog();
    EXPECT_TRUE(Has(Syslog(), "513报文未送达[10210000000001]")) << Syslog();
}

} // namespace

namespace {

// A day switch (900) or a session switch (908) of Outflow cut off after its
// first commit, and completed once the database answers: the 900 in its
// netting reserve wait ("019" committed "1" after the receipt wait, with
// the netting still to come), the 908 in the marking of its netting (a test
// session holds DSF_RTRANS until Outflow's backend waits for it). Its
// backend is ended there, with connections let in or refused for a while
// (the loss is counted only when the statement that meets it cannot run
// again on a new connection or it falls inside a unit of work), or Outflow
// is killed there and started again, as Warden would.
//
// The 900 is cut while "019" reads "1" in the database and only its first
// 418 and its 702 are out: no unit of work is open across its wait.
//
// Each completes once: the notices the cut-off run had not sent go out
// (the 704 of a session switch again), the session is netted with the
// figures of a run without loss, the task is removed, and a task left for a
// loss says so in one system-log row.
struct CutCase {
    const char* name;
    const char* code;  // "900" or "908"
    enum Cut { Released, Ended, Killed } cut;
    bool refused;
    const char* clockworkRow;  // the netting's own failure row, when it could write one
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class OutflowCutSwitch : public Outflow, public ::testing::WithParamInterface<CutCase> {
protected:
    std::string Parm(const char* code)
    {
        return Sql(std::string("SELECT PARMVALUE FROM SYSPARM WHERE CODE='") + code + "'");
    }

    BackgroundProcess holder;
};

TEST_P(OutflowCutSwitch, CompletesOnceTheDatabaseAnswers)
{
    const CutCase& c = GetParam();
    const bool day = std::string(c.code) == "900";
    // The pause after a failure is when connections are let in again.
    AddSwitch(c.code);
    if (!day) {
        ASSERT_TRUE(centre->db().hold(holder, "LOCK TABLE DSF_RTRANS IN ACCESS EXCLUSIVE MODE", 600));
    }
    Start();
    const bool there = waitFor([&] {
        return day ? Has(proc.err(), "轧差:回执预留时间") && Parm("019") == "1"
                   : WaitsForLock(*centre, "Outflow", "DSF_RTRANS");
    }, 60);
    ASSERT_TRUE(there) << proc.err();
    // In the netting wait "019" reads "1" while only the first 418 and the
    // 702 are out.
    if (day) {
        ASSERT_EQ(2, centre->depth("QORBNK01Q"));
    }

    const std::string pid = BackendOf(*centre, "Outflow");
    if (c.refused)
        RefuseConnections(*centre, true);
    if (c.cut == CutCase::Ended)
        EndBackend(*centre, pid);
    if (c.cut == CutCase::Killed) {
        proc.stop(SIGKILL);
        Start();
    }
    EndHolders(*centre);
    const std::string left = LeftForALoss(c.code, 1);
    if (c.refused) {
        const bool met = waitFor([&] { return Has(proc.err(), left) || !proc.running(); }, 60);
        RefuseConnections(*centre, false);
        ASSERT_TRUE(met && proc.running()) << proc.err();
    }
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM WAITSINFO") == "0" || !proc.running(); }, 120, 100))
        << proc.err();
    EXPECT_TRUE(proc.running());

    EXPECT_EQ(SessionOneNetted(day ? "0" : "1"), NettingFigures(*centre));
    const std::vector<std::string> sent = Types("QORBNK01Q");
    if (day) {
        // The first run's 418 and 702, then the rest once.
        EXPECT_EQ((std::vector<std::string>{"418", "702", "418", "704", "713", "513"}), sent);
        EXPECT_EQ("20240103|20240102|0|0|0|0|0|0||5|5|1", Sql("SELECT * FROM DAYSWITCH"));
        EXPECT_EQ("004=1,010=20240103,012=00,019=1",
                  Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) FROM SYSPARM "
                      "WHERE CODE IN ('004','010','012','019')"));
        EXPECT_EQ("102,106,116,126,105,103", Sql("SELECT string_agg(CMDCODE, ',' ORDER BY SEQNO) FROM DSF_HANDWORK"));
        EXPECT_EQ("418,418,513,713", Sql("SELECT string_agg(QORCODE, ',' ORDER BY QORCODE) FROM MESSAGE_RECORD"));
    } else {
        // The 704 again when the netting was cut off.
        EXPECT_EQ(std::vector<std::string>(c.cut == CutCase::Released ? 1 : 2, "704"), sent);
        EXPECT_EQ("004=2,006=1", Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) FROM SYSPARM "
                                     "WHERE CODE IN ('004','006')"));
    }
    // A backend ended under a switch costs the run its guard, even when the
    // layer's run again on a new connection hides the loss: the run stops
    // and leaves its task to the next pass, and says so.
    std::string rows = c.refused || c.cut == CutCase::Ended ? "OUTFLOW 1601 " + left : "";
    if (*c.clockworkRow)
        rows = std::string("CLOCKWORK ") + c.clockworkRow + "\n" + rows;
    EXPECT_EQ(rows, Sql("SELECT PRONAME || ' ' || LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY PRONAME"));
}

const CutCase kCutCases[] = {
    {.name = "DaySwitchEndedInTheNettingWait", .code = "900", .cut = CutCase::Ended, .refused = false,
     .clockworkRow = ""},
    {.name = "DaySwitchEndedInTheNettingWaitRefused", .code = "900", .cut = CutCase::Ended, .refused = true,
     .clockworkRow = ""},
    {.name = "DaySwitchKilledInTheNettingWait", .code = "900", .cut = CutCase::Killed, .refused = false,
     .clockworkRow = ""},
    // The control: the same netting, its wait let go without a loss.
    {.name = "SessionSwitchNettingNotCut", .code = "908", .cut = CutCase::Released, .refused = false,
     .clockworkRow = ""},
    {.name = "SessionSwitchEndedInTheNetting", .code = "908", .cut = CutCase::Ended, .refused = false,
     .clockworkRow = "9301 数据库连接中断:更新DSF_RTRANS轧差信息失败"},
    {.name = "SessionSwitchEndedInTheNettingRefused", .code = "908", .cut = CutCase::Ended, .refused = true,
     .clockworkRow = ""},
};

INSTANTIATE_TEST_SUITE_P(Of, OutflowCutSwitch, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// A day switch (900) or session switch (908) of Outflow killed (SIGKILL) in
// its netting's last unit of work, waiting for the item a test session holds
// (HoldSessionOneMarking), and started again at once. The killed program's
// backend lingers in its statement, still holding the guards of the switch
// and of its netting, until the holder is ended: meanwhile the new start
// finds the work under way and leaves the task waiting -- never set aside,
// nothing written failed -- and says so in its trace and, once however
// many passes it leaves it, in the system log. Once the holder is ended the
// switch is completed once: the notices the completion repeats (the 418 and
// the 704 of a day switch, the 704 of a session switch), the netting with
// the figures of a run without a kill, the rest of the day end, the task
// removed.
struct KilledCase {
    const char* name;
    const char* code;
    int outAtKill;                   // on QORBNK01Q when killed
    std::vector<std::string> sent;   // on QORBNK01Q at the end
};
void PrintTo(const KilledCase& c, std::ostream* os) { *os << c.name; }

class OutflowKilledSwitch : public Outflow, public ::testing::WithParamInterface<KilledCase> {
protected:
    BackgroundProcess holder;
};

TEST_P(OutflowKilledSwitch, WaitsForTheKilledRunThenCompletesOnce)
{
    const KilledCase& c = GetParam();
    const bool day = std::string(c.code) == "900";
    AddSwitch(c.code);
    ASSERT_TRUE(HoldSessionOneMarking(*centre, holder));
    Start();
    ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Outflow", "DSF_RTRANS"); }, 60)) << proc.err();
    ASSERT_EQ(c.outAtKill, centre->depth("QORBNK01Q")) << "killed in the netting";
    proc.stop(SIGKILL);
    Start();

    const std::string left = LeftForALiveRun(c.code, 1);
    bool setAside = false;
    auto aside = [&] {
        if (Pstatus(1) == "01")
            setAside = true;
        return setAside;
    };
    const auto logged = [&] {
        return Sql("SELECT PRONAME || ' ' || LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY RECDTIME");
    };
    // Left while the killed run's backend holds, at its first pass and
    // those that follow (three seconds: passes of half a second).
    EXPECT_TRUE(waitFor([&] { return aside() || Has(logged(), left); }, 60, 100)) << proc.err() << logged();
    waitFor(aside, 3, 100);
    EXPECT_FALSE(setAside) << "set aside while the killed run's backend held the work\n" << logged();
    EXPECT_EQ("00", Pstatus(1));
    EXPECT_EQ("OUTFLOW 1601 " + left, logged());
    EXPECT_TRUE(Has(proc.err(), left)) << proc.err();

    EndHolders(*centre);
    ASSERT_TRUE(waitFor([&] { return aside() || Sql("SELECT COUNT(*) FROM WAITSINFO") == "0" || !proc.running(); },
                        90, 100))
        << proc.err();
    EXPECT_TRUE(proc.running());
    EXPECT_FALSE(setAside) << logged();
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));

    EXPECT_EQ(SessionOneNetted(day ? "0" : "1"), NettingFigures(*centre));
    EXPECT_EQ(c.sent, Types("QORBNK01Q"));
    if (day) {
        EXPECT_EQ("20240103|20240102|0|0|0|0|0|0||5|5|1", Sql("SELECT * FROM DAYSWITCH"));
        EXPECT_EQ("004=1,010=20240103", Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) "
                                            "FROM SYSPARM WHERE CODE IN ('004','010')"));
        EXPECT_EQ("102,106,116,126,105,103", Sql("SELECT string_agg(CMDCODE, ',' ORDER BY SEQNO) FROM DSF_HANDWORK"));
    } else {
        EXPECT_EQ("004=2,006=1", Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) FROM SYSPARM "
                                     "WHERE CODE IN ('004','006')"));
    }
    // Nothing written failed: the one row of the task left.
    EXPECT_EQ("OUTFLOW 1601 " + left, logged());
}

const KilledCase kKilledCases[] = {
    // The first run's 704, the completion's.
    {.name = "SessionSwitch", .code = "908", .outAtKill = 1, .sent = {"704", "704"}},
    // The first run's 418, 702, 418 and 704; the completion's 418 and 704
    // again, then the totals.
    {.name = "DaySwitch", .code = "900", .outAtKill = 4,
     .sent = {"418", "702", "418", "704", "418", "704", "713", "513"}},
};

INSTANTIATE_TEST_SUITE_P(Of, OutflowKilledSwitch, ::testing::ValuesIn(kKilledCases),
                         [](const ::testing::TestParamInfo<KilledCase>& i) { return std::string(i.param.name); });

} // namespace
namespace {

// A switch of Outflow whose COMMIT the server made, its answer lost with
// the session (the kill-point shim), beside the same COMMIT lost before the
// server made it (held before it, the session ended there): the 908's
// switch of the session and the end of its netting, the 900's move of the
// date and the removal of its task. Made, it is a commit like any other,
// on a session that ended right after it: the switch ends as a run without
// a loss -- each notice once, the session netted once, the task removed --
// and where work was left, the run whose guard went with the old session
// leaves it to the next pass and says so once, as after any session that
// ends between a switch's commits. Not made, the switch is completed once
// the database answers: netted once, the task removed.
struct CommitCase {
    const char* name;
    const char* code;    // "900" or "908"
    const char* commit;  // TEXT:N of the shim's moment
    bool made;
    bool workLeft;       // made: the switch had work after the commit
};
void PrintTo(const CommitCase& c, std::ostream* os) { *os << c.name; }

class OutflowLostCommit : public Outflow, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(OutflowLostCommit, TheSwitchEndsOnce)
{
    const CommitCase& c = GetParam();
    const bool day = std::string(c.code) == "900";
    AddSwitch(c.code);
    env["LD_PRELOAD"] = binPath("libkillpoint.so") + ":" + kLibFaketime;
    env["KILL_STOP_AT"] = std::string(c.made ? "commit-made:" : "before-commit:") + c.commit;
    Start();
    if (!c.made) {
        const auto stopped = [&] {
            const std::string stat = readFile("/proc/" + std::to_string(proc.pid()) + "/stat");
            const size_t close = stat.rfind(')');
            return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
        };
        ASSERT_TRUE(waitFor(stopped, 60)) << proc.err();
        EndBackend(*centre, BackendOf(*centre, "Outflow"));
        ASSERT_EQ(0, kill(proc.pid(), SIGCONT));
    }
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM WAITSINFO") == "0" || !proc.running(); }, 120, 100))
        << proc.err();
    EXPECT_TRUE(proc.running()) << proc.err();
    EXPECT_EQ(SessionOneNetted(day ? "0" : "1"), NettingFigures(*centre));
    EXPECT_EQ(day ? "004=1,010=20240103" : "004=2,010=20240102",
              Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) FROM SYSPARM "
                  "WHERE CODE IN ('004','010')"));
    if (c.made) {
        EXPECT_TRUE(Has(proc.err(), "killpoint: COMMIT made, its answer lost")) << proc.err();
        const std::vector<std::string> once =
            day ? std::vector<std::string>{"418", "702", "418", "704", "713", "513"} : std::vector<std::string>{"704"};
        EXPECT_EQ(once, Types("QORBNK01Q"));
        EXPECT_EQ(c.workLeft ? "1601 " + LeftForALoss(c.code, 1) : "", Syslog());
    }
}

const CommitCase kCommitCases[] = {
    {"SessionSwitchItsSwitchMade", "908", "INSERT INTO CLOCKRUN:1", true, true},
    {"SessionSwitchItsSwitchNotMade", "908", "INSERT INTO CLOCKRUN:1", false, false},
    {"SessionSwitchItsNettingsEndMade", "908", "NETRESULT SET:2", true, true},
    {"SessionSwitchItsNettingsEndNotMade", "908", "NETRESULT SET:2", false, false},
    {"DaySwitchItsDateMade", "900", "INSERT INTO DAYSWITCH:1", true, true},
    {"DaySwitchItsDateNotMade", "900", "INSERT INTO DAYSWITCH:1", false, false},
    {"DaySwitchItsTasksRemovalMade", "900", "DELETE FROM WAITSINFO:1", true, false},
    {"DaySwitchItsTasksRemovalNotMade", "900", "DELETE FROM WAITSINFO:1", false, false},
};

INSTANTIATE_TEST_SUITE_P(Of, OutflowLostCommit, ::testing::ValuesIn(kCommitCases),
                         [](const ::testing::TestParamInfo<CommitCase>& i) { return std::string(i.param.name); });

} // namespace
