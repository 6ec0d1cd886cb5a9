// Pinger as a process on a centre work folder: three passes over the seeded
// direct banks (the unanswered count, the out-of-contact mark, a login
// during the pass kept, the check records and the 751 on every bank's
// queue), a pass with no bank, a pass whose queue manager is gone, a bank's
// row written by hand with a character that has no GBK form, and a pass
// whose commit of a bank's check loses its answer, made or not.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sstream>

#include "CentreTexts.h"

using namespace vorn::test;

namespace {


const char* const kQueues[] = {"QORBNK01Q", "QORBNK02Q", "QORBNK03Q"};
const char* const kBanks[] = {kBankUnderTest, kSecondBank, kThirdBank};

class Pinger : public ::testing::Test {
protected:
    void Prepare(const std::map<std::string, std::string>& config = {})
    {
        centre = std::make_unique<CentreWork>(config);
        centre->loadConfig();
    }
    ProcResult Pass()
    {
        ProcResult r = runProgramSameIpc("Pinger", {}, centre->env(), 60, centre->path());
        EXPECT_EQ(0, r.exitCode) << r.err;
        return r;
    }
    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }

    std::unique_ptr<CentreWork> centre;
};

TEST_F(Pinger, ThreePassesCountMarkRecordAndSend)
{
    Prepare();
    // A login that lands while the third pass runs, after the pass read the
    // banks: the first bank's count reaching 2 sets every bank logged out,
    // before the later banks are marked out of contact.
    Sql("CREATE FUNCTION login_during_pass() RETURNS trigger AS $$ BEGIN "
        "IF NEW.WAITNUM = 2 AND NEW.BANKNO = '" + std::string(kBankUnderTest) + "' THEN "
        "UPDATE BNKINFO SET LOGINSTATUS = '01'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER login_during_pass AFTER UPDATE ON BANKNETSTATUS FOR EACH ROW "
        "EXECUTE FUNCTION login_during_pass();");
    const std::string active = "SELECT BNKNO FROM BNKINFO WHERE BNKSTATUS='00' AND BNKTYPE='0' AND ZIPCODE='0'";
    ASSERT_EQ(std::string(kBankUnderTest) + "\n" + kSecondBank + "\n" + kThirdBank, Sql(active + " ORDER BY 1"));

    struct Step {
        const char* waitnum;
        const char* commstatus;
    } steps[] = {{"0", "00"}, {"1", "00"}, {"2", "03"}};
    std::set<std::string> checkNumbers;
    for (int pass = 0; pass < 3; ++pass) {
        const ProcResult r = Pass();
        EXPECT_TRUE(Has(r.out, "开始处理...\n")) << r.out;
        std::string msgId;
        for (int b = 0; b < 3; ++b) {
            const std::string bank = kBanks[b];
            EXPECT_EQ(std::string(steps[pass].waitnum) + "||" + steps[pass].commstatus,
                      Sql("SELECT WAITNUM, UPDATETIME, COMMSTATUS FROM BANKNETSTATUS, BNKINFO "
                          "WHERE BANKNO = BNKNO AND BNKNO = '" + bank + "'"))
                << "pass " << pass + 1 << " bank " << bank;
            const MqMessage m = centre->get(kQueues[b]);
            ASSERT_TRUE(m.got) << "pass " << pass + 1 << " bank " << bank;
            EXPECT_EQ("751", m.text.substr(11, 3));
            EXPECT_EQ(bank, Tag(m.text, "RBN"));
            EXPECT_EQ("20240102", Tag(m.text, "CWD"));
            const std::string cid = Tag(m.text, "CID");
            ASSERT_EQ(32u, cid.size()) << m.text;
            checkNumbers.insert(cid);
            // The check's record: its number without leading zeros.
            EXPECT_EQ("751|" + Tag(m.text, "CWT") + "|" + bank + "||",
                      Sql("SELECT TRANSCODE, SNDTIME, RCVBNKNO, SNDDTIME, RCVDTIME FROM COMCHK "
                          "WHERE SNDDATE = '20240102' AND CSEQNO = '" + std::to_string(std::stoll(cid)) + "'"));
            // One identifier for every check of a pass.
            const std::string id = m.text.substr(0, 142);
            if (b == 0)
                msgId = id;
            EXPECT_EQ(msgId.substr(60), id.substr(60)) << "same identifier, date and priority";
            EXPECT_EQ(0, centre->depth(kQueues[b]));
        }
    }
    EXPECT_EQ(9u, checkNumbers.size());
    EXPECT_EQ("9", Sql("SELECT COUNT(*) FROM COMCHK"));
    // The login during the third pass was not written back over.
    EXPECT_EQ("01\n01\n01", Sql("SELECT LOGINSTATUS FROM BNKINFO WHERE BNKSTATUS='00' AND BNKTYPE='0' "
                                "AND ZIPCODE='0' ORDER BY BNKNO"));
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM SYSLOG"));
}

TEST_F(Pinger, NoBankIsLoggedUnderHeartbeat)
{
    Prepare();
    Sql("UPDATE BNKINFO SET BNKSTATUS = '01'");
    Pass();
    EXPECT_EQ("20240102|HEARTBEAT|9301|bnkinfo.fetch()失败[1]|9|0",
              Sql("SELECT WRKDATE, PRONAME, LOGCODE, LOGNOTE, LOGTYPE, READFLAG FROM SYSLOG"));
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM COMCHK"));
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM BANKNETSTATUS"));
}

TEST_F(Pinger, QueueManagerDownKeepsTheCounts)
{
    Prepare({{"MQMgrName", "NOSUCHQM"}});
    const ProcResult r = Pass();
    EXPECT_EQ("3", Sql("SELECT COUNT(*) FROM BANKNETSTATUS WHERE WAITNUM = 0"));
    EXPECT_EQ("3", Sql("SELECT COUNT(*) FROM COMCHK"));
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM SYSLOG"));
    std::istringstream lines(r.err);
    int caught = 0;
    for (std::string line; std::getline(lines, line);)
        caught += Has(line, "catch Exception e.code =[") ? 1 : 0;
    EXPECT_EQ(3, caught) << r.err;
}

TEST_F(Pinger, AFailureMidPassKeepsTheBanksDone)
{
    Prepare();
    // The second bank's check record fails: the first bank stays done and
    // the second's count is undone. (The third bank is left out, so the
    // order of the two banks checked is the table's.)
    Sql("CREATE FUNCTION refuse_second() RETURNS trigger AS $$ BEGIN "
        "IF NEW.RCVBNKNO = '" + std::string(kSecondBank) + "' THEN RAISE EXCEPTION 'refused'; END IF; "
        "RETURN NEW; END $$ LANGUAGE plpgsql;"
        "CREATE TRIGGER refuse_second BEFORE INSERT ON COMCHK FOR EACH ROW EXECUTE FUNCTION refuse_second();");
    Sql("UPDATE BNKINFO SET BNKSTATUS = '01' WHERE BNKNO = '" + std::string(kThirdBank) + "'");
    Pass();
    EXPECT_EQ(kBankUnderTest, Sql("SELECT BANKNO FROM BANKNETSTATUS"));
    EXPECT_EQ(kBankUnderTest, Sql("SELECT RCVBNKNO FROM COMCHK"));
    EXPECT_EQ("HEARTBEAT|9301", Sql("SELECT PRONAME, LOGCODE FROM SYSLOG"));
    EXPECT_TRUE(Has(Sql("SELECT LOGNOTE FROM SYSLOG"), "insert 通讯检查指令信息 表失败[-1]"));
}

// A direct bank's row written by hand through a UTF-8 psql, beside its
// control: a character with no GBK form (chr(128512)) in a column the pass
// reads (the queue) fails every read of that row, and the bank is refused
// (its failure under HEARTBEAT, no check of it) while the other banks are
// checked, pass after pass; 中 in the same place is read as written (a
// queue of that name does not exist: the check is recorded and its send
// traced). In the bank's name, which no check reads, it changes nothing.
TEST_F(Pinger, ABankRowWithNoGbkFormIsThatBanksRefusal)
{
    Prepare();
    struct Case {
        const char* column;
        const char* value;  // an SQL expression
        bool unreadable;
        bool sent;  // the second bank's 751
    };
    const Case cases[] = {
        {"BNKNAME", "'B' || chr(128512)", false, true},
        {"BNKNAME", "'B' || chr(20013)", false, true},
        {"QUENAME", "'QORBNK02Q' || chr(128512)", true, false},
        {"QUENAME", "'QORBNK02Q' || chr(20013)", false, false},
    };
    const std::string second = std::string("BNKNO = '") + kSecondBank + "'";
    const std::string kept = Sql("SELECT BNKNAME || '|' || QUENAME FROM BNKINFO WHERE " + second);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        Sql("DELETE FROM SYSLOG; DELETE FROM COMCHK; UPDATE BNKINFO SET BNKNAME = split_part('" + kept +
            "', '|', 1), QUENAME = split_part('" + kept + "', '|', 2) WHERE " + second);
        Sql(std::string("UPDATE BNKINFO SET ") + c.column + " = " + c.value + " WHERE " + second);
        Pass();
        for (int b = 0; b < 3; ++b) {
            const bool checked = b != 1 || !c.unreadable;
            EXPECT_EQ(checked ? "1" : "0",
                      Sql(std::string("SELECT COUNT(*) FROM COMCHK WHERE RCVBNKNO = '") + kBanks[b] + "'"))
                << kBanks[b];
            const bool sent = b != 1 || c.sent;
            EXPECT_EQ(sent, centre->get(kQueues[b], 0).got) << kBanks[b];
        }
        EXPECT_EQ(c.unreadable ? std::string("HEARTBEAT|9301|读取直联银行[") + kSecondBank +
                                     "]信息失败,含无法转换为GBK的字符"
                               : "",
                  Sql("SELECT PRONAME, LOGCODE, LOGNOTE FROM SYSLOG"));
    }
}

// A first pass cut at the commit of the first bank's count and check
// record, its answer lost with the session (the kill-point shim): made by
// the server, the pass goes on as after any commit -- that bank's 751 goes
// out and the other banks are checked; not made (held before the COMMIT,
// the session ended there), the bank's writes are undone and the pass ends
// (under HEARTBEAT, as a failed pass). Two more passes after it: every bank
// has as many checks recorded as it was sent, and the unanswered count and
// the contact state of a run without a loss of that many passes -- never
// out of contact early.
struct CutPassCase {
    const char* name;
    const char* moment;
    const char* banks;  // each bank: "751s sent|checks recorded|WAITNUM|COMMSTATUS"
    const char* syslog; // PRONAME|LOGCODE
};

void PrintTo(const CutPassCase& c, std::ostream* os) { *os << c.name; }

class PingerCutPass : public Pinger, public ::testing::WithParamInterface<CutPassCase> {};

TEST_P(PingerCutPass, EveryBanksCountsStaySound)
{
    const CutPassCase& c = GetParam();
    Prepare();
    Env env = centre->env();
    env["LD_PRELOAD"] = binPath("libkillpoint.so");
    env["KILL_STOP_AT"] = c.moment;
    BackgroundProcess cut;
    cut.start("Pinger", {}, env, centre->path(), false);
    const auto stopped = [&] {
        const std::string stat = readFile("/proc/" + std::to_string(cut.pid()) + "/stat");
        const size_t close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
    };
    const std::string sessions = " FROM pg_stat_activity WHERE datname = current_database() AND application_name = 'Pinger'";
    if (std::string(c.moment).rfind("before-commit:", 0) == 0) {
        ASSERT_TRUE(waitFor(stopped, 60)) << cut.err();
        Sql("SELECT pg_terminate_backend(pid)" + sessions);
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*)" + sessions) == "0"; }, 30));
        ASSERT_EQ(0, kill(cut.pid(), SIGCONT));
    }
    const ProcResult r = cut.wait(60);
    EXPECT_EQ(0, r.exitCode) << r.err;
    Pass();
    Pass();
    std::string banks;
    for (int b = 0; b < 3; ++b) {
        const std::string bank = kBanks[b];
        banks += std::to_string(centre->depth(kQueues[b])) + "|" +
                 Sql("SELECT COUNT(*) FROM COMCHK WHERE RCVBNKNO = '" + bank + "'") + "|" +
                 Sql("SELECT WAITNUM || '|' || COMMSTATUS FROM BANKNETSTATUS, BNKINFO WHERE BANKNO = BNKNO AND "
                     "BNKNO = '" + bank + "'") + (b < 2 ? "\n" : "");
    }
    EXPECT_EQ(c.banks, banks) << r.err;
    EXPECT_EQ(c.syslog, Sql("SELECT PRONAME || '|' || LOGCODE FROM SYSLOG"));
}

INSTANTIATE_TEST_SUITE_P(Cut, PingerCutPass,
                         ::testing::Values(CutPassCase{"Made", "commit-made:INSERT INTO COMCHK:1",
                                                       "3|3|2|03\n3|3|2|03\n3|3|2|03", ""},
                                           CutPassCase{"NotMade", "before-commit:INSERT INTO COMCHK:1",
                                                       "2|2|1|00\n2|2|1|00\n2|2|1|00", "HEARTBEAT|9301"}),
                         [](const ::testing::TestParamInfo<CutPassCase>& i) { return std::string(i.param.name); });

} // namespace
