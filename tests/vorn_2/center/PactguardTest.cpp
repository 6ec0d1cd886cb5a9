// Pactguard as a process on a seeded centre, under libfaketime (ten times
// the clock's speed, so its 30-second pauses pass in 3 s): process 2 then 1
// over a table of details with their agreements and applications, the
// netting status that stops the checks, a database failure that leaves the
// rows waiting, bank and agreement rows with a character that has no GBK
// form, a pass that fails at its query, an update or a fetch (the
// database lost for good in the first two), and the netting at the minute
// of parameter "220" with its retry after a failed run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TagField.h"
#include "vorn_test/CentreFixture.h"

using namespace vorn::test;

namespace {

using opsdesk_test::Count;

const char* const kLibFaketime = VORN_LIBFAKETIME;

class Pactguard : public ::testing::Test {
protected:
    void SetUp() override
    {
        centre = std::make_unique<CentreWork>();
        const std::string db = centre->db().name();
        writeFile(centre->file("srd.ini"),
                  "sysname=QORS\nmqmgr=" + std::string(CentreWork::kQmgr) + "\ndbname=" + db +
                      "\nuserid=qors\npasswd=qors\ndburl=" + db +
                      "\nrealrevque=QORRECVQ\nbatrecvque=QORRECVQ\nrealexptque=QOREXPTQUE\nbatexptque=QOREXPTQUE\n"
                      "sjlenable=0\nsjloldindex=1\nsjlnewindex=1\nsupportmac=0\nmaxpnt=10\nmaxbatpnt=10\nloglev=3\n"
                      "locip=127.0.0.1\nctllogpath=" + centre->logDir() + "\nbigmsgpath=" + centre->file("big") +
                      "\nmqlogpath=" + centre->logDir() + "\nsyslogpath=" + centre->logDir() +
                      "\nprogram=614:SS0614\n");
        const ProcResult primer = runProgramSameIpc("Primer", {"-i0"}, {{"CONFIG_PATH2", centre->path() + "/"}});
        ASSERT_EQ(0, primer.exitCode) << primer.out << primer.err;
        env = centre->env();
        env["LOGDIR"] = centre->logDir();
        env["DSFBIGMSGPATH"] = centre->file("big");
        env["LD_PRELOAD"] = kLibFaketime;
        env["FAKETIME"] = "@2024-01-02 09:00:00 x10";
        env["FAKETIME_DONT_RESET"] = "1";
    }

    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }
    void Start(BackgroundProcess& p, const char* procNo) { p.start(binPath("Pactguard"), {procNo}, env, centre->path(), false); }
    // Waits until no detail of the types is waiting any more, then stops
    // the process with SIGTERM (it has no handler, so this ends it as a
    // kill does, while a build with counters still writes them); gives
    // what it traced.
    std::string CheckAll(const char* procNo, const std::string& types)
    {
        BackgroundProcess p;
        Start(p, procNo);
        EXPECT_TRUE(waitFor(
            [&] {
                return Sql("SELECT COUNT(*) FROM DSF_BPAYDETAIL WHERE WORKDATE='20240102' AND STATUS='20' AND "
                           "QORCODE IN (" + types + ")") == "0";
            },
            60, 100))
            << p.out() << p.err();
        return p.stop().err;
    }
    std::string Row(const std::string& seqno)
    {
        return Sql("SELECT STATUS || '|' || COALESCE(RETCODE, '') || '|' || COALESCE(ERRDESC, '') FROM DSF_BPAYDETAIL "
                   "WHERE SEQNO='" + seqno + "'");
    }
    // A detail of the seeded work date (an empty agreement number is NULL).
    void Detail(const std::string& seqno, const std::string& type, const std::string& recvBank,
                const std::string& pactNo, const std::string& cusuid, const std::string& acct, const std::string& money,
                const std::string& date = "20240102")
    {
        Sql("INSERT INTO DSF_BPAYDETAIL (SEQNO, WORKDATE, SENDSAPBANK, QORCODE, RECVSAPBANK, PID, DETAILNO, PACTNO, "
            "CORPCODE, FEECODE, CUSUID, ACCTNO, ACCTNAME, MONEY, STATUS, NETSTAT) VALUES ('" + seqno + "', '" + date +
            "', '10310000000002', '" + type + "', '" + recvBank + "', 'B1', 1, " +
            (pactNo.empty() ? "NULL" : "'" + pactNo + "'") + ", 'C001', 'F0001', '" + cusuid + "', '" + acct +
            "', '户名" + seqno + "', " + money + ", '20', '01')");
    }
    void Pact(const std::string& pactNo, const std::string& type, const std::string& cusuid, const std::string& acct,
              const std::string& limit)
    {
        Sql("INSERT INTO DSF_CLIENTPACT (PACTNO, PACTTYPE, AUTHTYPE, CORPCODE, FEECODE, CUSUID, PAYSAPBANK, PAYACCTNO, "
            "ACCTNAME, PAYLMT, REMARK) VALUES ('" + pactNo + "', '" + type + "', 'A', 'C001', 'F0001', '" + cusuid +
            "', '10310000000002', '" + acct + "', '旧户名', " + limit + ", '旧协议')");
    }
    void App(const std::string& cusuid, const std::string& payBank, const std::string& acct, const std::string& limit)
    {
        Sql("INSERT INTO DSF_CLIENTPACTAPP (CORPCODE, FEECODE, CUSUID, PACTTYPE, AUTHTYPE, PAYSAPBANK, PAYACCTNO, "
            "ACCTNAME, PAYLMT, REMARK) VALUES ('C001', 'F0001', '" + cusuid + "', '1', 'B', '" + payBank + "', '" +
            acct + "', '申请户名', " + limit + ", '申请')");
    }
    std::string Apps(const std::string& cusuid)
    {
        return Sql("SELECT COUNT(*) FROM DSF_CLIENTPACTAPP WHERE CUSUID='" + cusuid + "'");
    }
    std::string PactRow(const std::string& pactNo)
    {
        return Sql("SELECT PACTTYPE || '|' || AUTHTYPE || '|' || CUSUID || '|' || PAYACCTNO || '|' || ACCTNAME || '|' || "
                   "PAYLMT || '|' || REMARK FROM DSF_CLIENTPACT WHERE PACTNO='" + pactNo + "'");
    }

    std::unique_ptr<CentreWork> centre;
    Env env;
};

TEST_F(Pactguard, ProcessTwoThenOneCheckEveryDetail)
{
    Sql("INSERT INTO BNKTRANS (BNKNO, TRANSCODE, AVAILTAG) VALUES ('10210000000001', '808', '0') "
        "ON CONFLICT DO NOTHING");
    // 808: agreements and applications of bank 2 as the paying bank.
    Detail("D01", "808", "10310000000002", "", "U01", "A01", "10");
    Detail("D02", "808", "10310000000002", "P02", "U02", "A02", "10");
    Detail("D03", "808", "10310000000002", "P03", "U03", "A03", "10");
    App("U03", "10310000000002", "A03", "0");
    Detail("D04", "808", "10310000000002", "P04", "U04", "A04", "100");
    App("U04", "10310000000002", "A04", "50");
    Detail("D05", "808", "10310000000002", "P05", "U05", "A05", "10");
    Pact("P05", "2", "U05", "A05", "0");
    App("U05", "10310000000002", "A05", "0");
    Detail("D06", "808", "10310000000002", "P06", "U06", "A06", "100.00");
    Pact("P06", "1", "U06", "A06", "100.00");
    Detail("D07", "808", "10310000000002", "P07", "U07", "A07", "99999");
    Pact("P07", "1", "U07", "A07", "0");
    Detail("D08", "808", "10310000000002", "P08", "U08", "NEW08", "10");
    Pact("P08", "1", "U08", "OLD08", "0");
    App("U08", "10310000000002", "NEW08", "500");
    Detail("D09", "808", "10310000000002", "P09", "U09", "NEW09", "10");
    Pact("P09", "1", "U09", "OLD09", "0");
    App("U09", "10210000000001", "NEW09", "0");
    Detail("D10", "808", "10410000000003", "P10", "U10", "A10", "10");
    Detail("D11", "808", "10999999999999", "P11", "U11", "A11", "10");
    // 807 and 809 for process 1; bank 1 is the bank under test, with the
    // privilege "888" but none for 807 or 809.
    Detail("D12", "807", "10310000000002", "", "U12", "A12", "10");
    Detail("D13", "809", "10210000000001", "", "U13", "A13", "10");
    Detail("D14", "807", "10210000000001", "", "U14", "A14", "10");
    Detail("D15", "807", "10310000000002", "", "U15", "A15", "10", "20240101");

    const std::string traced = CheckAll("2", "'808'");
    EXPECT_EQ("20", Sql("SELECT STATUS FROM DSF_BPAYDETAIL WHERE SEQNO='D12'")) << "process 2 takes only 808";
    CheckAll("1", "'807','809'");

    struct Case {
        const char* seqno;
        const char* row;
    };
    const Case cases[] = {
        {"D01", "10|1512|协议号不能为空"},
        {"D02", "10|2009|客户付款协议不存在"},
        {"D03", "13|0001|待扣款"},
        {"D04", "10|2012|付款金额超过客户付款协议限额"},
        {"D05", "10|2009|客户协议非代收类协议"},
        {"D06", "13|0001|待扣款"},
        {"D07", "13|0001|待扣款"},
        {"D08", "13|0001|待扣款"},
        {"D09", "10|2009|付款账号与客户付款协议不匹配"},
        {"D10", "10|1218|接收清算行[10410000000003]未加入代收付系统"},
        {"D11", "10|1201|接收清算行[10999999999999]不存在"},
        {"D12", "14|0001|待付款"},
        {"D13", "14|0001|待付款"},
        {"D14", "10|1218|清算行[10210000000001]无该业务接收权限"},
        {"D15", "20||"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.row, Row(c.seqno)) << c.seqno;
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM DSF_BPAYDETAIL WHERE SEQNO='D12' AND PDTIME IS NOT NULL"));

    // The new agreement from the application, which is gone.
    EXPECT_EQ("1|B|U03|A03|户名D03|0.00|申请", PactRow("P03"));
    EXPECT_EQ("0", Apps("U03"));
    // Each transfer traced with the application's columns.
    EXPECT_EQ(1u, Count(traced, "协议已从申请库转移到协议库:企业组织机构代码=[C001]|费项代码=[F0001]|客户唯一标识=[U03]|"
                                "授权类型=[B]|协议类型=[1]|付款清算行=[10310000000002]|付款账号=[A03]|"
                                "付款户名=[申请户名]|付款限额=[0.00]\n"))
        << traced;
    EXPECT_EQ(1u, Count(traced, "协议已从申请库转移到协议库:企业组织机构代码=[C001]|费项代码=[F0001]|客户唯一标识=[U08]|"
                                "授权类型=[B]|协议类型=[1]|付款清算行=[10310000000002]|付款账号=[NEW08]|"
                                "付款户名=[申请户名]|付款限额=[500.00]\n"));
    EXPECT_EQ(2u, Count(traced, "协议已从申请库转移到协议库"));
    // The rewritten agreement, its old form kept, the application gone.
    EXPECT_EQ("1|B|U08|NEW08|户名D08|500.00|申请", PactRow("P08"));
    EXPECT_EQ("0", Apps("U08"));
    EXPECT_EQ("P08|1|A|U08|10310000000002|OLD08|旧户名|0.00|旧协议",
              Sql("SELECT PACTNO || '|' || PACTTYPE || '|' || AUTHTYPE || '|' || CUSUID || '|' || PAYSAPBANK || '|' || "
                  "PAYACCTNO || '|' || ACCTNAME || '|' || PAYLMT || '|' || REMARK FROM DSF_DROPCLIENTPACT"));
    // Refused: agreements and applications as they were.
    EXPECT_EQ("1|A|U09|OLD09|旧户名|0.00|旧协议", PactRow("P09"));
    EXPECT_EQ("1", Apps("U09"));
    EXPECT_EQ("1", Apps("U04"));
    EXPECT_EQ("1", Apps("U05"));
    EXPECT_EQ("", PactRow("P04"));
}

TEST_F(Pactguard, ANewAgreementThatCannotBeStoredUndoesThePass)
{
    Sql("CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
        "CREATE TRIGGER refuse_pact BEFORE INSERT ON DSF_CLIENTPACT FOR EACH ROW EXECUTE FUNCTION refuse_row()");
    Detail("D02", "808", "10310000000002", "P02", "U02", "A02", "10");
    Detail("D03", "808", "10310000000002", "P03", "U03", "A03", "10");
    App("U03", "10310000000002", "A03", "0");
    BackgroundProcess p;
    Start(p, "2");
    const ProcResult r = p.wait(60);
    EXPECT_EQ(1, r.exitCode) << r.err;
    EXPECT_EQ("20||", Row("D02"));
    EXPECT_EQ("20||", Row("D03"));
    EXPECT_EQ("", PactRow("P03"));
    EXPECT_EQ("1", Apps("U03"));
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Pactguard' AND LOGCODE='1601' AND "
                       "LOGNOTE LIKE 'Pactguard:catch Exception,code=[1601],Info=[tb_clientpact.insert出错，返回码[%'"));
}

TEST_F(Pactguard, NoDetailIsCheckedOnceTheNettingStarted)
{
    Detail("D01", "808", "10310000000002", "", "U01", "A01", "10");
    for (const char* stat : {"10", "20", "30"}) {
        Sql(std::string("DELETE FROM DSF_BATNETSTATUS; INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) "
                        "VALUES ('20240102', '") + stat + "')");
        BackgroundProcess p;
        Start(p, "2");
        // Two cycles have passed the status.
        ASSERT_TRUE(waitFor([&] { return Count(p.err(), "----strSysTime=") >= 2; }, 30, 100)) << p.err();
        p.stop(9);
        EXPECT_EQ("20||", Row("D01")) << stat;
    }
}

TEST_F(Pactguard, DatabaseFailureInTheChecksLeavesTheRowsWaiting)
{
    Detail("D01", "808", "10310000000002", "", "U01", "A01", "10");
    Detail("D02", "808", "10310000000002", "P02", "U02", "A02", "10");
    Detail("D12", "807", "10310000000002", "", "U12", "A12", "10");
    struct Case {
        const char* table;
        const char* procNo;
    };
    for (const Case& c : {Case{"DSF_CLIENTPACT", "2"}, Case{"BNKINFO", "1"}}) {
        Sql(std::string("ALTER TABLE ") + c.table + " RENAME TO GONE");
        BackgroundProcess p;
        Start(p, c.procNo);
        const ProcResult r = p.wait(60);
        Sql(std::string("ALTER TABLE GONE RENAME TO ") + c.table);
        EXPECT_EQ(1, r.exitCode) << c.table << r.err;
        EXPECT_EQ("20||", Row("D01")) << c.table;
        EXPECT_EQ("20||", Row("D02")) << c.table;
        EXPECT_EQ("20||", Row("D12")) << c.table;
        EXPECT_NE("0", Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Pactguard' AND LOGCODE='1601' AND "
                           "LOGNOTE LIKE 'Pactguard:catch Exception,code=[1601]%'"))
            << c.table;
        Sql("DELETE FROM SYSLOG");
    }
}

// A bank's and an agreement's rows written by hand through a UTF-8 psql:
// a character with no GBK form (chr(128512)) in a column the check reads
// (whether the bank takes part) fails that read, and the detail whose check
// reads it is refused with the failed lookup's code and text while
// Pactguard goes on (each pass over the detail would otherwise end the
// program); 中 in the same place is read as written. In the bank's name,
// address or note, which no check reads, it changes nothing.
TEST_F(Pactguard, AReferenceRowWithNoGbkFormIsTheDetailsRefusal)
{
    Detail("D01", "808", "10410000000003", "", "U01", "A01", "10");
    Detail("D02", "808", "10310000000002", "P02", "U02", "A02", "10");
    Detail("D03", "808", "10310000000002", "", "U03", "A03", "10");
    Pact("P02", "1", "U02", "A02", "0");
    struct Case {
        const char* bank;  // the SQL of the bank's columns written
        const char* pactCharacter;
        const char* rows[3];
    };
    const char* const kRead[3] = {"10|1512|协议号不能为空", "13|0001|待扣款", "10|1512|协议号不能为空"};
    const Case cases[] = {
        {"JOINDSFSYS = '1' || chr(128512)", "chr(128512)",
         {"10|1601|bankinfo.findByPK--error[-1]", "10|1601|tb_clientpact.findByPK出错，返回码[-1]",
          "10|1512|协议号不能为空"}},
        {"JOINDSFSYS = '1' || chr(20013)", "chr(20013)", {kRead[0], kRead[1], kRead[2]}},
        {"JOINDSFSYS = '1', BNKNAME = 'B' || chr(128512), BNKADDR = 'A' || chr(128512), NOTE = 'N' || chr(128512)",
         "chr(20013)", {kRead[0], kRead[1], kRead[2]}},
        {"JOINDSFSYS = '1', BNKNAME = 'B' || chr(20013), BNKADDR = 'A' || chr(20013), NOTE = 'N' || chr(20013)",
         "chr(20013)", {kRead[0], kRead[1], kRead[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bank) + " " + c.pactCharacter);
        Sql(std::string("UPDATE BNKINFO SET ") + c.bank +
            " WHERE BNKNO = '10410000000003'; UPDATE DSF_CLIENTPACT SET ACCTNAME = 'N' || " + c.pactCharacter +
            " WHERE PACTNO = 'P02'; UPDATE DSF_BPAYDETAIL SET STATUS = '20', RETCODE = NULL, ERRDESC = NULL");
        CheckAll("2", "'808'");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.rows[i], Row("D0" + std::to_string(i + 1))) << i + 1;
        EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Pactguard'"));
    }
}

// A pass of process 2 that fails at its query, at an update or at a fetch.
// The first two lose the database for good (the connection ended while it
// waits for a lock the test holds, no new one of its role let in): the
// rollback that cannot reconnect and the system-log row are traced as
// failed and the error end goes on to its status. The third reads a detail
// it cannot convert: no end of the rows, but a failed pass. Each ends with
// 1, no abort, and the details wait.
//
// Pactguard's session is ended only once it waits in that statement for
// the holder's lock, and it is gone before the holder lets go: a holder
// ended first would let the statement through.
TEST_F(Pactguard, APassFailingAtItsQueryUpdateOrFetchEndsWithoutAnAbort)
{
    Detail("D01", "808", "10310000000002", "", "U01", "A01", "10");
    Detail("D02", "808", "10310000000002", "", "U02", "A02", "10");
    const std::string db = "\"" + centre->db().name() + "\"";
    struct Case {
        const char* what;
        std::string hold;     // held by the test until Pactguard waits for it; "" none
        const char* waitsIn;  // Pactguard's statement that waits for it (ILIKE)
        const char* traced;
    };
    const Case cases[] = {
        {"query", "LOCK TABLE DSF_BPAYDETAIL IN ACCESS EXCLUSIVE MODE", "SELECT %FROM DSF_BPAYDETAIL%",
         "Pactguard:tb_bpaydetail.find--出错，错误代码[-1]"},
        {"update", "SELECT 1 FROM DSF_BPAYDETAIL WHERE SEQNO='D01' FOR UPDATE", "UPDATE DSF_BPAYDETAIL %",
         "Pactguard:catch Exception,code=[1601],Info=[[UPDATE DSF_BPAYDETAIL"},
        {"fetch", "", "", "Pactguard:tb_bpaydetail.fetchNext--出错，错误代码["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackgroundProcess holder;
        if (!c.hold.empty()) {
            ASSERT_TRUE(centre->db().hold(holder, c.hold, 120));
        } else {
            // The second detail's time cannot be read as a date-time.
            Sql("UPDATE DSF_BPAYDETAIL SET ANSTIME = 'infinity' WHERE SEQNO = 'D02'");
        }
        BackgroundProcess p;
        Start(p, "2");
        if (!c.hold.empty()) {
            // Pactguard's backend, waiting in the statement for the lock
            // that the holder's session holds.
            const std::string waiter =
                std::string(" FROM pg_stat_activity w WHERE w.datname = current_database() AND "
                            "w.application_name = 'Pactguard_2' AND w.wait_event_type = 'Lock' AND w.query ILIKE '") +
                c.waitsIn + "' AND EXISTS (SELECT 1 FROM pg_stat_activity h WHERE h.datname = current_database() "
                            "AND h.query LIKE '%pg_sleep(120)%' AND h.pid = ANY(pg_blocking_pids(w.pid)))";
            ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*)" + waiter) == "1"; }, 30)) << p.err();
            Sql("ALTER DATABASE " + db + " CONNECTION LIMIT 0");
            Sql("SELECT pg_terminate_backend(w.pid, 10000)" + waiter);
            centre->db().endHolds(120);
        }
        const ProcResult r = p.wait(60);
        Sql("ALTER DATABASE " + db + " CONNECTION LIMIT -1");
        Sql("UPDATE DSF_BPAYDETAIL SET ANSTIME = NULL");
        EXPECT_EQ(0, r.termSignal) << r.err;
        EXPECT_EQ(1, r.exitCode) << r.err;
        EXPECT_EQ(0u, Count(r.out + r.err, "terminate called")) << r.err;
        EXPECT_EQ(1u, Count(r.err, c.traced)) << r.err;
        if (!c.hold.empty()) {
            EXPECT_GE(Count(r.err, "Pactguard:数据库回滚出错["), 1u) << r.err;
            EXPECT_GE(Count(r.err, "Pactguard:写系统日志出错["), 1u) << r.err;
        } else {
            EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Pactguard' AND LOGCODE='1601' AND "
                               "LOGNOTE LIKE 'Pactguard:catch Exception,code=[1601],Info=[tb_bpaydetail.fetchNext%'"));
        }
        EXPECT_EQ("20||", Row("D01"));
        EXPECT_EQ("20||", Row("D02"));
    }
}

TEST_F(Pactguard, AnAgreementIsNotRewrittenWithoutItsCopy)
{
    // The copy into DSF_DROPCLIENTPACT silently skips its row.
    Sql("CREATE FUNCTION skip_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$;"
        "CREATE TRIGGER skip_drop BEFORE INSERT ON DSF_DROPCLIENTPACT FOR EACH ROW EXECUTE FUNCTION skip_row()");
    Detail("D08", "808", "10310000000002", "P08", "U08", "NEW08", "10");
    Pact("P08", "1", "U08", "OLD08", "0");
    App("U08", "10310000000002", "NEW08", "500");
    BackgroundProcess p;
    Start(p, "2");
    const ProcResult r = p.wait(60);
    EXPECT_EQ(1, r.exitCode) << r.err;
    EXPECT_EQ("20||", Row("D08"));
    EXPECT_EQ("1|A|U08|OLD08|旧户名|0.00|旧协议", PactRow("P08"));
    EXPECT_EQ("1", Apps("U08"));
}

TEST_F(Pactguard, CommandLineAndMissingNettingTime)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"1", "2"}}) {
        const ProcResult r = runProgramSameIpc("Pactguard", args, env);
        EXPECT_EQ(255, r.exitCode);
        EXPECT_NE(std::string::npos, r.out.find("命令格式：")) << r.out;
    }
    // "abc" is process 0, a checker of 808; without "220" it ends at once.
    Sql("DELETE FROM SYSPARM WHERE CODE='220'");
    const ProcResult r = runProgramSameIpc("Pactguard", {"abc"}, env, 60, centre->path());
    EXPECT_EQ(1, r.exitCode) << r.err;
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM SYSLOG WHERE PRONAME='Pactguard' AND LOGCODE='S001'"));
    EXPECT_NE("", centre->logText("Pactguard[00]"));
}

// The fake clock's HH:MM:SS of each trace line holding `marker`, in seconds.
std::vector<int> Stamps(const std::string& log, const std::string& marker)
{
    std::vector<int> out;
    for (size_t p = log.find(marker); p != std::string::npos; p = log.find(marker, p + 1)) {
        const size_t b = log.rfind('|', log.rfind('|', log.rfind('|', p) - 1) - 1) + 1;
        out.push_back(std::stoi(log.substr(b, 2)) * 3600 + std::stoi(log.substr(b + 3, 2)) * 60 +
                      std::stoi(log.substr(b + 6, 2)));
    }
    return out;
}

class PactguardNetting : public Pactguard {
protected:
    void SetUp() override
    {
        Pactguard::SetUp();
        env["FAKETIME"] = "@2024-01-02 14:59:40 x10";
        Sql("DROP PROCEDURE IF EXISTS dsf_bat_net;"
            "CREATE PROCEDURE dsf_bat_net(p_date varchar, p_no integer, INOUT p_code varchar, "
            "INOUT p_desc varchar) LANGUAGE plpgsql AS $$ BEGIN p_code := '0000'; p_desc := 'ok'; END $$;"
            "UPDATE SYSPARM SET PARMVALUE='1500' WHERE CODE='220';"
            "INSERT INTO DSF_BTRANS (PID, WORKDATE, SENDSAPBANK, QORCODE, DETAILCNT, TOTALMONEY, STATUS, NETSTAT) "
            "VALUES ('B1', '20240102', '10210000000001', '807', 1, 10, '20', '01')");
        Detail("D12", "807", "10310000000002", "", "U12", "A12", "10");
        Sql("UPDATE DSF_BPAYDETAIL SET SENDSAPBANK='10210000000001'");
    }
    std::string Stat() { return Sql("SELECT BATNETSTATUS FROM DSF_BATNETSTATUS WHERE WORKDATE='20240102'"); }
};

TEST_F(PactguardNetting, RunsOnceAtTheNettingMinuteAndSendsItsReceipts)
{
    BackgroundProcess p;
    Start(p, "1");
    ASSERT_TRUE(waitFor([&] { return Stat() == "10"; }, 60, 100)) << p.err();
    // Two more cycles inside the window leave it alone.
    const size_t cycles = Count(p.err(), "----strSysTime=");
    ASSERT_TRUE(waitFor([&] { return Count(p.err(), "----strSysTime=") >= cycles + 2; }, 60, 100)) << p.err();
    p.stop(9);
    EXPECT_EQ(1u, Count(p.err(), "----开始批量轧差,轧差时间=[1500],轧差场次=[0]"));
    EXPECT_EQ(1u, Count(p.err(), "----批量轧差完成"));
    EXPECT_EQ("14", Sql("SELECT STATUS FROM DSF_BPAYDETAIL WHERE SEQNO='D12'")) << "checked before the netting";
    const MqMessage m819 = centre->get("QORBNK01FQ", 5);
    ASSERT_TRUE(m819.got);
    EXPECT_EQ("819", m819.text.substr(11, 3));
}

TEST_F(PactguardNetting, AFailedRunIsRetriedAMinuteLater)
{
    Sql("ALTER TABLE DSF_BTRANS RENAME TO GONE");
    BackgroundProcess p;
    Start(p, "1");
    ASSERT_TRUE(waitFor([&] { return Stat() == "20"; }, 60, 100)) << p.err();
    Sql("ALTER TABLE GONE RENAME TO DSF_BTRANS");
    ASSERT_TRUE(waitFor([&] { return Stat() == "10"; }, 60, 100)) << p.err();
    p.stop(9);
    const std::vector<int> starts = Stamps(centre->logText("Pactguard[01]"), "----开始批量轧差");
    ASSERT_EQ(2u, starts.size()) << p.err();
    EXPECT_GE(starts[1] - starts[0], 60);
    EXPECT_TRUE(centre->get("QORBNK01FQ", 5).got);
}

TEST_F(PactguardNetting, TheWindowIsFiveMinutesFromTheNettingMinute)
{
    struct Case {
        const char* start;
        const char* stat;
    };
    for (const Case& c : {Case{"@2024-01-02 15:04:30 x10", "10"}, Case{"@2024-01-02 15:06:00 x10", ""}}) {
        Sql("DELETE FROM DSF_BATNETSTATUS");
        env["FAKETIME"] = c.start;
        BackgroundProcess p;
        Start(p, "1");
        ASSERT_TRUE(waitFor([&] { return Count(p.err(), "----strSysTime=") >= 2; }, 60, 100)) << p.err();
        p.stop(9);
        EXPECT_EQ(c.stat, Stat()) << c.start;
    }
}

} // namespace
