// Outflow's senders of 702, 704, 706, 713 and 513 on a seeded centre, each
// task run by Outflow as a process under libfaketime (its five-second
// pauses pass quickly): what each bank's queues receive, what the tables
// hold afterwards, and what a missed bank or a refusal leaves in the system
// log. The totals and netting results are read back by their own classes.
// Then the senders over a read that fails, a 706 whose database backend is
// ended under it, a 706, 713 or 513 sent again after its removal met a
// lost connection, and a switch whose removal was cut after its work.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QOR706.h"
#include "QOR513.h"
#include "QOR713.h"
#include "CentreTexts.h"

using namespace vorn::test;

namespace {

const char* const kLibFaketime = VORN_LIBFAKETIME;
const char* const kQueues[] = {"QORBNK01Q", "QORBNK02Q", "QORBNK03Q"};
const char* const kFileQueues[] = {"QORBNK01FQ", "QORBNK02FQ", "QORBNK03FQ"};

// The message identifier of a header: "Msg" and seventeen digits.
std::string IdOf(const std::string& text)
{
    const size_t at = text.find("Msg");
    return at == std::string::npos || at > 142 ? "" : text.substr(at, 20);
}
std::string Block(const std::string& text)
{
    const size_t at = text.find("{2:");
    return at == std::string::npos ? "" : text.substr(at, text.find('}', at) - at + 1);
}

class OutflowSenders : public ::testing::Test {
protected:
    void SetUp() override
    {
        centre = std::make_unique<CentreWork>();
        centre->loadConfig();
        prog = centre->file("Outflow");
        std::filesystem::create_symlink(binPath("Outflow"), prog);
        env = centre->env();
        env["LD_PRELOAD"] = kLibFaketime;
        env["FAKETIME"] = "@2024-01-02 09:00:00 x10";
        env["FAKETIME_DONT_RESET"] = "1";
    }

    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }

    void Add(const Task& t) { AddTask(*centre, t); }

    // Runs Outflow until no task waits any more.
    void Run(const std::vector<Task>& tasks)
    {
        for (const Task& t : tasks)
            Add(t);
        proc.start(prog, {}, env, centre->path(), false);
        ASSERT_TRUE(waitFor([&] { return Sql("SELECT COUNT(*) FROM WAITSINFO WHERE PSTATUS='00'") == "0"; }, 90,
                            100))
            << proc.out() << "\n" << proc.err();
        proc.stop();
    }

    std::vector<std::string> Messages(const std::string& queue) { return AllMessages(*centre, queue); }

    std::string Syslog() { return Sql("SELECT LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY RECDTIME, LOGCODE"); }

    std::unique_ptr<CentreWork> centre;
    std::string prog;
    Env env;
    BackgroundProcess proc;
};

TEST_F(OutflowSenders, SwitchNoticesToOneBankAndToAll)
{
    Run({
        {1, "702", {{"SBNKNO", "'10210000000001'"}}},
        {2, "702", {}},
        {3, "704", {{"SBNKNO", "'10310000000002'"}}},
        {4, "704", {}},
        {5, "702", {{"SBNKNO", "'NOSUCHBANK'"}}},
    });
    // The unknown bank reached nobody: retried, then set aside.
    EXPECT_EQ("5|01", Sql("SELECT CSEQ || '|' || PSTATUS FROM WAITSINFO"));
    EXPECT_TRUE(Has(Syslog(), "Send702:[8000]")) << Syslog();

    std::set<std::string> allIds702, allIds704;
    for (int b = 0; b < 3; ++b) {
        std::map<std::string, int> count;
        for (const std::string& m : Messages(kQueues[b])) {
            ++count[TypeOf(m)];
            const std::string rbn = Tag(m, "RBN");
            ASSERT_EQ(14u, rbn.size()) << m;
            EXPECT_EQ("20240102", Tag(m, "WD0"));
            EXPECT_EQ("20240101", Tag(m, "PWD"));
            if (TypeOf(m) == "704") {
                EXPECT_EQ("1", Tag(m, "CCH"));
                EXPECT_EQ("0", Tag(m, "PCH"));
            }
        }
        // Bank 1: its own 702 and the all-banks one; bank 2: its own 704.
        EXPECT_EQ(b == 0 ? 2 : 1, count["702"]) << kQueues[b];
        EXPECT_EQ(b == 1 ? 2 : 1, count["704"]) << kQueues[b];
        // The file queue has only the all-banks 702, under the same
        // identifier as on the ordinary queue.
        const std::vector<std::string> files = Messages(kFileQueues[b]);
        ASSERT_EQ(1u, files.size()) << kFileQueues[b];
        EXPECT_EQ("702", TypeOf(files[0]));
        allIds702.insert(IdOf(files[0]));
    }
    EXPECT_EQ(1u, allIds702.size()) << "one identifier for every bank of a task";
}

TEST_F(OutflowSenders, SessionNoticeRefusedWhileTheSystemIsClosed)
{
    Sql("UPDATE SYSPARM SET PARMVALUE='01' WHERE CODE='012'");
    Run({{1, "704", {{"SBNKNO", "'10210000000001'"}}}});
    EXPECT_EQ("01", Sql("SELECT PSTATUS FROM WAITSINFO"));
    EXPECT_TRUE(Has(Syslog(), "Outflow: Send704:[1099]业务截止")) << Syslog();
    for (const char* q : kQueues)
        EXPECT_EQ(0, centre->depth(q)) << q;
}

TEST_F(OutflowSenders, NettingResultPerSession)
{
    Sql("UPDATE SYSPARM SET PARMVALUE='3' WHERE CODE='005'");
    // Session 1 has two codes (summed into one settlement row), session 3
    // one, session 2 none.
    Sql("INSERT INTO BNETRESDET VALUES "
        "('20240102', 1, '10210000000001', '001', 2, 100.00, 1, 200.00),"
        "('20240102', 1, '10210000000001', '007', 1, 0.50, 3, 0.25),"
        "('20240102', 3, '10210000000001', '001', 4, 300.00, 0, 0),"
        "('20240102', 1, '10310000000002', '001', 9, 9.00, 9, 9.00)");
    Run({
        {1, "706", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}, {"CURRNETNO", "3"}}},
        {2, "706", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}, {"CURRNETNO", "2"}}},
        {3, "706", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}, {"CURRNETNO", "1"}}},
        {4, "706", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}, {"CURRNETNO", "1"}}},
    });
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));
    EXPECT_EQ("1|1|001|3|100.50|4|200.25\n3|3|001|4|300.00|0|0.00",
              Sql("SELECT SETNO, NETNO, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY FROM NETSETDET "
                  "WHERE SETWRKDATE='20240102' AND WRKDATE='20240102' AND BNKNO='10210000000001' ORDER BY SETNO"));
    EXPECT_EQ("2", Sql("SELECT COUNT(*) FROM NETSETDET"));

    const std::vector<std::string> sent = Messages(kQueues[0]);
    ASSERT_EQ(4u, sent.size());
    const std::string rec1 = "2024010201" "00000003" "000000000010050" "00000004" "000000000020025" "D"
                             "000000000009975";
    struct Expect {
        int records;
        std::string det;
    } expect[] = {
        {1, "2024010203" "00000004" "000000000030000" "00000000" "000000000000000" "C" "000000000030000"},
        {0, ""},
        {1, rec1},
        {1, rec1}, // the second run sends the rows as they are
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ("706", TypeOf(sent[i]));
        CQOR706 back;
        ASSERT_EQ(0, back.BodyFromString(Block(sent[i]).c_str(), 0)) << back.m_strErrMsg << sent[i];
        EXPECT_STREQ("10210000000001", back.m_strBankID);
        EXPECT_EQ(expect[i].records, back.m_lstDetail.size()) << i;
        EXPECT_EQ(expect[i].records ? expect[i].det : "<none>", Tag(sent[i], "DET")) << i;
    }
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM SYSLOG"));
}

TEST_F(OutflowSenders, TotalsToEveryBankAndFreeTradeTotals)
{
    // Amounts with a third decimal show the totals rounded once from the
    // unrounded sums.
    Sql("ALTER TABLE BNETRESDET ALTER COLUMN CMONEY TYPE NUMERIC(17,3)");
    Sql("INSERT INTO BNETRESDET VALUES "
        "('20240102', 1, '10210000000001', '001', 1, 1.004, 0, 0),"
        "('20240102', 2, '10210000000001', '001', 2, 2.004, 1, 0.50),"
        "('20240102', 1, '10210000000001', '011', 5, 7.000, 0, 0),"
        "('20240102', 1, '10210000000001', '013', 1, 1.000, 1, 3.00)");
    Run({
        {1, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'00000000000000'"}}},
        {2, "513", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
    });
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM SYSLOG"));

    std::set<std::string> ids, cids;
    std::string m513;
    for (int b = 0; b < 3; ++b) {
        const std::vector<std::string> sent = Messages(kQueues[b]);
        ASSERT_EQ(b == 0 ? 2u : 1u, sent.size()) << kQueues[b];
        const std::string& m = sent[0];
        ASSERT_EQ("713", TypeOf(m));
        ids.insert(IdOf(m));
        cids.insert(Tag(m, "CID"));
        CQOR713 back;
        ASSERT_EQ(0, back.BodyFromString(Block(m).c_str(), 0)) << back.m_strErrMsg << m;
        if (b == 0) {
            EXPECT_EQ("00000003", Tag(m, "DJN"));
            EXPECT_EQ("000000000000301", Tag(m, "DJA"));
            EXPECT_EQ("00000001", Tag(m, "JJN"));
            EXPECT_EQ("000000000000050", Tag(m, "JJA"));
            EXPECT_EQ("C", Tag(m, "AFL"));
            EXPECT_EQ("000000000000251", Tag(m, "92A"));
            EXPECT_EQ("2", Tag(m, "DZN"));
            EXPECT_EQ(std::string("01" "001" "CNY" "00000001" "000000000000100" "00000000" "000000000000000") +
                          "02" "001" "CNY" "00000002" "000000000000200" "00000001" "000000000000050",
                      Tag(m, "DTM"));
            m513 = sent[1];
            ASSERT_EQ(2, back.m_lstDetail.size());
        } else {
            // No netting rows: zeros, "C", no lines.
            EXPECT_EQ("00000000", Tag(m, "DJN"));
            EXPECT_EQ(std::string(15, '0'), Tag(m, "92A"));
            EXPECT_EQ("C", Tag(m, "AFL"));
            EXPECT_EQ("0", Tag(m, "DZN"));
            EXPECT_EQ("<none>", Tag(m, "DTM"));
            EXPECT_EQ(0, back.m_lstDetail.size());
        }
    }
    EXPECT_EQ(1u, ids.size());
    EXPECT_EQ(1u, cids.size());
    EXPECT_EQ(32u, cids.begin()->size());

    // The 513 of the bank: the free-trade-zone codes only, one line each.
    ASSERT_EQ("513", TypeOf(m513));
    CQOR513 back;
    ASSERT_EQ(0, back.BodyFromString(Block(m513).c_str(), 0)) << back.m_strErrMsg << m513;
    EXPECT_EQ("CNY", Tag(m513, "CUN"));
    EXPECT_EQ("00000006|000000000000800|00000001|000000000000300|C|000000000000500|2",
              Tag(m513, "DJN") + "|" + Tag(m513, "DJA") + "|" + Tag(m513, "JJN") + "|" + Tag(m513, "JJA") + "|" +
                  Tag(m513, "AFL") + "|" + Tag(m513, "92A") + "|" + Tag(m513, "DZN"));
    const std::string dtm = Tag(m513, "DTM");
    ASSERT_EQ(108u, dtm.size());
    std::set<std::string> codes{dtm.substr(2, 3), dtm.substr(56, 3)};
    EXPECT_EQ((std::set<std::string>{"011", "013"}), codes);
}

} // namespace

namespace {

TEST_F(OutflowSenders, AMissedBankIsANoteAndTheTaskIsRemoved)
{
    Run({
        {1, "706", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'NOSUCHBANK'"}, {"CURRNETNO", "1"}}},
        {2, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'NOSUCHBANK'"}}},
        {3, "513", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'NOSUCHBANK'"}}},
    });
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));
    const std::string log = Syslog();
    for (const char* type : {"706", "713", "513"})
        EXPECT_TRUE(Has(log, std::string("1601 Outflow: Send") + type + ":[8000]")) << type << "\n" << log;
}

} // namespace

namespace {

// The totals' refusals are notes: the task is removed and nothing is sent.
// A total too wide for its field (each line fits) is refused as a line that
// does not fit; a netting-results query that fails reports its result.
TEST_F(OutflowSenders, TotalsTooWideOrUnreadableAreNotes)
{
    // Bank 1: two lines of 6,000,000,000,000.00 each (a line's 15 digits
    // hold one, the total's not both); bank 2: one line too wide itself.
    Sql("INSERT INTO BNETRESDET VALUES "
        "('20240102', 1, '10210000000001', '001', 1, 6000000000000.00, 0, 0),"
        "('20240102', 2, '10210000000001', '001', 1, 6000000000000.00, 0, 0),"
        "('20240102', 1, '10210000000001', '011', 1, 6000000000000.00, 0, 0),"
        "('20240102', 1, '10210000000001', '013', 1, 6000000000000.00, 0, 0),"
        "('20240102', 1, '10310000000002', '001', 1, 10000000000000.00, 0, 0)");
    Run({
        {1, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
        {2, "513", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
        {5, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10310000000002'"}}},
    });
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));
    EXPECT_EQ("1601 Outflow: Send513:[1999]513报文明细行数、笔数或金额超出字段长度\n"
              "1601 Outflow: Send713:[1999]713报文明细行数、笔数或金额超出字段长度\n"
              "1601 Outflow: Send713:[1999]713报文明细行数、笔数或金额超出字段长度",
              Sql("SELECT LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY LOGNOTE"));

    Sql("DELETE FROM SYSLOG; ALTER TABLE BNETRESDET RENAME TO BNETRESDET_GONE");
    Run({
        {3, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
        {4, "513", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
    });
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));
    EXPECT_EQ("1601 Outflow: 对账交易信息:数据库出错，错误代码-1\n1601 Outflow: 对账交易信息:数据库出错，错误代码-1",
              Syslog());
    for (const char* q : kQueues)
        EXPECT_EQ(0, centre->depth(q)) << q;
    for (const char* q : kFileQueues)
        EXPECT_EQ(0, centre->depth(q)) << q;
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM MESSAGE_RECORD"));
}

TEST_F(OutflowSenders, FundFlowCodeList)
{
    Sql("DELETE FROM MFLOW_TRANSCODE_REL;"
        "INSERT INTO MFLOW_TRANSCODE_REL (MFLOW, TRANSCODE) VALUES ('12', '1'), ('1101', '001'), ('3100', '011');"
        // Two active indirect banks: only the first the query returns gets
        // the list. The centre's own row, made an active direct bank, is
        // skipped.
        "INSERT INTO BNKINFO (BNKNO, BNKSTATUS, ZIPCODE, BNKTYPE, QUENAME, FILEQUENQME) VALUES "
        "('10510000000005', '00', '1', '0', 'QORBNK01Q', 'QORIND05FQ'),"
        "('10610000000006', '00', '1', '0', 'QORBNK01Q', 'QORIND06FQ');"
        "UPDATE BNKINFO SET BNKSTATUS='00', ZIPCODE='0' WHERE BNKNO='99900000000000'");
    for (const char* q : {"QORIND05FQ", "QORIND06FQ"})
        centre->defineQueue(q);
    Run({
        {1, "542", {{"SBNKNO", "'10210000000001'"}}},
        {2, "542", {}},
        {3, "542", {{"SBNKNO", "'NOSUCHBANK'"}}},
    });
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO"));
    EXPECT_TRUE(Has(Syslog(), "1601 Outflow: Send542:[")) << Syslog();

    const std::string records = std::string("00000001") + "  12" + "  1" + "00000002" + "1101" + "001" +
                                "00000003" + "3100" + "011";
    // The named bank's list, then the all-receivers one.
    for (int i = 0; i < 2; ++i) {
        const MqMessage m = centre->get("QORBNK01FQ", 0);
        ASSERT_TRUE(m.got) << i;
        EXPECT_EQ("542", TypeOf(m.text));
        const std::string seq = Tag(m.file, "CLZ");
        ASSERT_EQ(32u, seq.size()) << m.file;
        EXPECT_EQ("{2::CLZ:" + seq + ":WD0:20240102:DTN:3:DET:" + records + "}", m.file);
    }
    for (const char* q : {"QORBNK02FQ", "QORBNK03FQ", "QORTC01RFQ", "QORTC02RFQ"}) {
        const MqMessage m = centre->get(q, 0);
        ASSERT_TRUE(m.got) << q;
        EXPECT_TRUE(Has(m.file, records)) << q;
    }
    EXPECT_EQ(1u, Messages("QORIND05FQ").size() + Messages("QORIND06FQ").size());
    EXPECT_EQ(0, centre->depth("QORCENTERFQ"));
}

TEST_F(OutflowSenders, FundFlowCodeListOfAnEmptyTableFails)
{
    Sql("DELETE FROM MFLOW_TRANSCODE_REL");
    Run({{1, "542", {{"SBNKNO", "'10210000000001'"}}}});
    EXPECT_EQ("01", Sql("SELECT PSTATUS FROM WAITSINFO"));
    EXPECT_TRUE(Has(Syslog(), "这个mflow_transcode_rel.find--失败")) << Syslog();
    EXPECT_EQ(0, centre->depth("QORBNK01FQ"));
}

} // namespace

namespace {

// Outflow's 706 whose database backend is ended under it, at three places:
// the session sums it reads, the bank's queue lookup of the send, and the
// five-second pause before the task. A test session holds the table Outflow
// is to read (or the task table, for the pause) in ACCESS EXCLUSIVE mode
// until Outflow waits for it, so that the end falls where the case says.
//
// With connections let in, the statement is run again on a new connection
// and the task goes on: no loss is counted, so these cases are controls of
// the layer's re-run (they pass without Outflow's loss checks). With new
// connections refused while the backend is ended, the statement fails and
// the loss is counted: Outflow leaves the task waiting and sends nothing,
// and carries it out in a later pass once connections are let in, with one
// system-log row saying it was left. Either way the bank gets one 706, with
// its line, and the task is removed only then.
struct LossCase {
    const char* name;
    const char* table;  // what the test session holds
    bool atPause;       // ended once Outflow has read the task, in its pause
    bool refused;       // new connections refused while it is ended
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

// Outflow with a test session that holds what it is to wait for.
class OutflowHeld : public OutflowSenders {
protected:
    std::string Waiting() { return Sql("SELECT COUNT(*) FROM WAITSINFO WHERE PSTATUS='00'"); }

    // Starts Outflow with task 1's row held by a test session, and waits for
    // its removal's delete to wait for the row: the task's work is done.
    void StartHeldAtTheRemoval()
    {
        ASSERT_TRUE(centre->db().hold(holder, "SELECT * FROM WAITSINFO WHERE CSEQ=1 FOR UPDATE", 600));
        proc.start(prog, {}, env, centre->path(), false);
        ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Outflow", "DELETE FROM WAITSINFO"); }, 60))
            << proc.err();
    }

    // Ends Outflow's backend held in the removal, with new connections
    // refused (so the loss is counted) until Outflow leaves task 1 of `code`
    // for the next pass, and the holder with it.
    void EndBackendUntilLeft(const std::string& code)
    {
        RefuseConnections(*centre, true);
        EndBackend(*centre, BackendOf(*centre, "Outflow"));
        EndHolders(*centre);
        const std::string left = LeftForALoss(code, 1);
        const bool met = waitFor([&] { return Has(proc.err(), left) || !proc.running(); }, 60);
        RefuseConnections(*centre, false);
        ASSERT_TRUE(met && proc.running()) << proc.err();
    }

    BackgroundProcess holder;
};

class OutflowLostConnection : public OutflowHeld, public ::testing::WithParamInterface<LossCase> {
protected:
    const std::string kLossLine = LeftForALoss("706", 1);

    // A session that holds `table` until it is ended.
    void Hold(const std::string& table)
    {
        ASSERT_TRUE(centre->db().hold(holder, "LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE", 600));
    }
    void Refuse(bool refused) { RefuseConnections(*centre, refused); }
};

TEST_P(OutflowLostConnection, TheBankGetsItsNettingResultOnceTheDatabaseAnswers)
{
    const LossCase& c = GetParam();
    // Sessions 1 (two codes, summed) and 2 of the bank; the task sends
    // session 1.
    Sql("UPDATE SYSPARM SET PARMVALUE='2' WHERE CODE='005';"
        // The pause after a lost connection (3 s here), in which connections
        // are let in again.
        "UPDATE SYSPARM SET PARMVALUE='30' WHERE CODE='056';"
        "INSERT INTO BNETRESDET VALUES "
        "('20240102', 1, '10210000000001', '001', 2, 100.00, 1, 200.00),"
        "('20240102', 1, '10210000000001', '007', 1, 0.50, 3, 0.25),"
        "('20240102', 2, '10210000000001', '001', 4, 300.00, 0, 0)");
    Add({1, "706", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}, {"CURRNETNO", "1"}}});
    Hold(c.table);
    env["ZUB_SQL_TRACE"] = centre->file("sql.trace");
    proc.start(prog, {}, env, centre->path(), false);

    // Outflow waits for the held table: at the read of the case, or at its
    // pass's read of the tasks before the pause.
    ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Outflow", c.table); }, 60)) << proc.err();
    const std::string pid = BackendOf(*centre, "Outflow");
    if (c.refused)
        Refuse(true);
    if (!c.atPause) {
        EndBackend(*centre, pid);
        EndHolders(*centre);
    } else {
        // The task read, the backend ended at once: well within the pause
        // (half a second here).
        Sql(std::string("DO $$ DECLARE t timestamptz := clock_timestamp(); BEGIN "
                        "PERFORM pg_terminate_backend(pid)") + kOtherSessions + " AND query LIKE '%pg_sleep(600)%'; "
            "LOOP PERFORM pg_stat_clear_snapshot(); "
            "EXIT WHEN (SELECT state FROM pg_stat_activity WHERE pid=" + pid + ") = 'idle'; "
            "IF clock_timestamp() - t > interval '30 s' THEN RAISE EXCEPTION 'Outflow did not read its task'; END IF; "
            "PERFORM pg_sleep(0.005); END LOOP; "
            "PERFORM pg_terminate_backend(" + pid + ", 10000); END $$");
    }
    if (c.refused) {
        // Outflow meets the loss and leaves the task: nothing sent, nothing
        // removed, nothing logged while the database refuses; then
        // connections are let in again.
        const bool left = waitFor([&] { return Has(proc.err(), kLossLine) || !proc.running(); }, 60);
        const std::string waiting = Waiting(), syslog = Syslog();
        const int depth = centre->depth(kQueues[0]);
        Refuse(false);
        ASSERT_TRUE(left && proc.running()) << proc.err();
        EXPECT_EQ("1", waiting);
        EXPECT_EQ(0, depth);
        EXPECT_EQ("", syslog);
    }

    ASSERT_TRUE(waitFor([&] { return Waiting() == "0" || !proc.running(); }, 90, 100)) << proc.err();
    EXPECT_TRUE(proc.running()) << proc.err();
    proc.stop();
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO")) << "removed, not set aside";
    EXPECT_EQ("1|1|001|3|100.50|4|200.25\n2|2|001|4|300.00|0|0.00",
              Sql("SELECT SETNO, NETNO, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY FROM NETSETDET ORDER BY SETNO"));
    const std::vector<std::string> sent = Messages(kQueues[0]);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("706", TypeOf(sent[0]));
    CQOR706 back;
    ASSERT_EQ(0, back.BodyFromString(Block(sent[0]).c_str(), 0)) << back.m_strErrMsg << sent[0];
    EXPECT_EQ(1, back.m_lstDetail.size());
    EXPECT_EQ("2024010201" "00000003" "000000000010050" "00000004" "000000000020025" "D" "000000000009975",
              Tag(sent[0], "DET"));
    // The loss is left for the next pass, and said so once, only when it
    // was counted.
    EXPECT_EQ(c.refused ? "1601 " + kLossLine : "", Syslog());
    EXPECT_EQ(c.refused, Has(proc.err(), kLossLine)) << proc.err();

    // The backend was ended where the case says (the statement trace has
    // one lost connection): at the read of the held table, or at the first
    // statement after the task was read, i.e. in the pause.
    std::vector<std::string> lines;
    {
        std::istringstream trace(readFile(env["ZUB_SQL_TRACE"]));
        for (std::string line; std::getline(trace, line);)
            lines.push_back(line);
    }
    const auto lost = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return Has(l, "] connection lost ("); });
    ASSERT_TRUE(lost != lines.begin() && lost + 1 < lines.end()) << readFile(env["ZUB_SQL_TRACE"]);
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return Has(l, "] connection lost ("); }));
    if (c.atPause)
        EXPECT_TRUE(Has(lost[-1], "FROM WAITSINFO WHERE")) << lost[-1];
    else
        EXPECT_TRUE(Has(lost[1], std::string("FROM ") + c.table + " WHERE")) << lost[1];
}

// The cases with connections let in are controls (see above).
const LossCase kLossCases[] = {
    {.name = "SumsRead", .table = "BNETRESDET", .atPause = false, .refused = false},
    {.name = "SumsReadRefused", .table = "BNETRESDET", .atPause = false, .refused = true},
    {.name = "QueueLookup", .table = "BNKINFO", .atPause = false, .refused = false},
    {.name = "QueueLookupRefused", .table = "BNKINFO", .atPause = false, .refused = true},
    {.name = "Pause", .table = "WAITSINFO", .atPause = true, .refused = false},
    {.name = "PauseRefused", .table = "WAITSINFO", .atPause = true, .refused = true},
};

INSTANTIATE_TEST_SUITE_P(At, OutflowLostConnection, ::testing::ValuesIn(kLossCases),
                         [](const ::testing::TestParamInfo<LossCase>& i) { return std::string(i.param.name); });

// The bookkeeping after a task's work meets a lost connection: the removal's
// delete of a task done with a note (a 505 to an unknown bank), and the
// setting-aside of a day switch that was refused (it raises). A test
// session holds the task's row until Outflow waits for it there; then
// Outflow's backend is ended inside the unit of work that the note's or the
// refusal's log row opened, so the loss is counted with connections let in.
// Outflow leaves the task for the next pass instead of counting a failed
// removal ("0001") or ending on the exception road's failed commit, and
// says once that it left it; the next pass carries the task out.
struct BookkeepingCase {
    const char* name;
    Task task;
    const char* waitsIn;   // the statement Outflow waits in
    const char* pstatus;   // the task at the end: "" removed
    const char* syslog;    // the row besides the one of the left task
};
void PrintTo(const BookkeepingCase& c, std::ostream* os) { *os << c.name; }

class OutflowBookkeepingLoss : public OutflowHeld, public ::testing::WithParamInterface<BookkeepingCase> {};

TEST_P(OutflowBookkeepingLoss, LeavesTheTaskForTheNextPass)
{
    const BookkeepingCase& c = GetParam();
    Add(c.task);
    ASSERT_TRUE(centre->db().hold(holder, "SELECT * FROM WAITSINFO WHERE CSEQ=1 FOR UPDATE", 600));
    proc.start(prog, {}, env, centre->path(), false);
    ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Outflow", c.waitsIn); }, 60)) << proc.err();
    EndBackend(*centre, BackendOf(*centre, "Outflow"));
    EndHolders(*centre);

    ASSERT_TRUE(waitFor([&] { return Waiting() == "0" || !proc.running(); }, 90, 100)) << proc.err();
    EXPECT_TRUE(proc.running()) << proc.err();
    proc.stop();
    EXPECT_EQ(c.pstatus, Sql("SELECT PSTATUS FROM WAITSINFO"));
    for (const char* q : kQueues)
        EXPECT_EQ(0, centre->depth(q)) << q;
    // The row of the first run's note or refusal went with its unit of
    // work; the second run's stays.
    EXPECT_EQ("1601 " + LeftForALoss(c.task.transcode, 1) + "\n" + c.syslog,
              Sql("SELECT LOGCODE || ' ' || LOGNOTE FROM SYSLOG ORDER BY LOGCODE, octet_length(LOGNOTE) DESC"));
}

const BookkeepingCase kBookkeepingCases[] = {
    {.name = "RemovalsDelete",
     .task = {1, "505", {{"SBNKNO", "'NOSUCHBANK'"}}},
     .waitsIn = "DELETE FROM WAITSINFO",
     .pstatus = "",
     .syslog = "1601 Outflow: Send505:[8000]目的银行[NOSUCHBANK]没有配置信息"},
    {.name = "SettingAside",
     .task = {1, "900", {{"SNDDATE", "'20240101'"}}},
     .waitsIn = "UPDATE WAITSINFO",
     .pstatus = "01",
     .syslog = "9301 要切换的场次或日期错误workdate[20240101]netno[1]"},
};

INSTANTIATE_TEST_SUITE_P(At, OutflowBookkeepingLoss, ::testing::ValuesIn(kBookkeepingCases),
                         [](const ::testing::TestParamInfo<BookkeepingCase>& i) { return std::string(i.param.name); });

// A netting result or totals task whose message has left and whose
// removal's delete meets a lost connection: a test session holds the task's
// row until Outflow's delete waits for it, then Outflow's backend is ended
// with new connections refused, so the delete cannot run again on a new
// connection and the loss is counted. Outflow leaves the task; once
// connections are let in it runs the task again, and the bank gets the
// message a second time under the message id of the first, with the same
// tag block (the totals' serial number CID with it); the task is removed
// and nothing stays reserved.
struct RepeatCase {
    const char* name;
    Task task;
    bool serial;  // the message carries a serial number (CID)
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class OutflowRemovalLoss : public OutflowHeld, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(OutflowRemovalLoss, TheRepeatCarriesTheFirstIdentifiers)
{
    const RepeatCase& c = GetParam();
    // One session; a 713 code and a 513 code. A pause of 3 seconds after
    // the loss, in which connections are let in again.
    Sql("UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='005';"
        "UPDATE SYSPARM SET PARMVALUE='30' WHERE CODE='056';"
        "INSERT INTO BNETRESDET VALUES ('20240102', 1, '10210000000001', '001', 2, 100.00, 1, 200.00),"
        "('20240102', 1, '10210000000001', '011', 1, 5.00, 0, 0)");
    Add(c.task);
    StartHeldAtTheRemoval();
    if (HasFatalFailure())
        return;
    EndBackendUntilLeft(c.task.transcode);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(waitFor([&] { return Waiting() == "0" || !proc.running(); }, 90, 100)) << proc.err();
    EXPECT_TRUE(proc.running()) << proc.err();
    proc.stop();
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO")) << "removed";
    const std::vector<std::string> sent = Messages(kQueues[0]);
    ASSERT_EQ(2u, sent.size());
    for (const std::string& m : sent)
        EXPECT_EQ(c.task.transcode, TypeOf(m)) << m;
    EXPECT_EQ(20u, IdOf(sent[0]).size()) << sent[0];
    EXPECT_EQ(IdOf(sent[0]), IdOf(sent[1]));
    EXPECT_EQ(Block(sent[0]), Block(sent[1]));
    EXPECT_EQ(c.serial ? 32u : std::string("<none>").size(), Tag(sent[0], "CID").size()) << sent[0];
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM MSGID_RESERVE"));
}

const RepeatCase kRepeatCases[] = {
    {.name = "NettingResult",
     .task = {1, "706", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}, {"CURRNETNO", "1"}}},
     .serial = false},
    {.name = "Totals713", .task = {1, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
     .serial = true},
    {.name = "Totals513", .task = {1, "513", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
     .serial = true},
};

INSTANTIATE_TEST_SUITE_P(Of, OutflowRemovalLoss, ::testing::ValuesIn(kRepeatCases),
                         [](const ::testing::TestParamInfo<RepeatCase>& i) { return std::string(i.param.name); });

// A session switch (908) or day switch (900) whose run finished -- the
// session switched and netted, or the day end through -- and whose removal
// was cut: a test session holds the task's row until Outflow's delete waits
// for it, then Outflow's backend is ended with new connections refused (the
// loss is counted, the task left), or Outflow is killed and started again
// (its backend lingers in the delete until the holder is ended). The task
// run again finds its work done: it is removed with nothing sent again,
// never set aside, and no failure is written. The day switch is a control:
// its completion is done when the day end is through.
struct RemovalCutCase {
    const char* name;
    Task task;
    bool killed;
};
void PrintTo(const RemovalCutCase& c, std::ostream* os) { *os << c.name; }

class OutflowSwitchRemovalCut : public OutflowHeld, public ::testing::WithParamInterface<RemovalCutCase> {};

TEST_P(OutflowSwitchRemovalCut, IsRemovedWithNothingDoneAgain)
{
    const RemovalCutCase& c = GetParam();
    const bool day = c.task.transcode == "900";
    // Reserve waits of one second under the fake clock; a pause of 3 seconds
    // after the loss, in which connections are let in again.
    Sql("UPDATE SYSPARM SET PARMVALUE='10' WHERE CODE='016';"
        "UPDATE SYSPARM SET PARMVALUE='20' WHERE CODE='017';"
        "UPDATE SYSPARM SET PARMVALUE='30' WHERE CODE='056'");
    Add(c.task);
    StartHeldAtTheRemoval();
    if (HasFatalFailure())
        return;
    // What the first run sent, taken off the bank under test's queue.
    std::vector<std::string> first;
    for (const std::string& m : Messages(kQueues[0]))
        first.push_back(TypeOf(m));
    if (!day) {
        EXPECT_EQ((std::vector<std::string>{"704"}), first);
    }
    std::map<std::string, int> depths;
    for (const char* q : kQueues)
        depths[q] = centre->depth(q);

    bool setAside = false;
    auto aside = [&] {
        if (Sql("SELECT PSTATUS FROM WAITSINFO") == "01")
            setAside = true;
        return setAside;
    };
    if (!c.killed) {
        EndBackendUntilLeft(c.task.transcode);
        if (HasFatalFailure())
            return;
    } else {
        proc.stop(SIGKILL);
        proc.start(prog, {}, env, centre->path(), false);
        // The new start runs the task again and waits for the held row
        // beside the killed run's delete, or leaves the task to that run.
        const bool ran = waitFor([&] {
            return Sql(std::string("SELECT COUNT(*)") + kOtherSessions + " AND application_name='Outflow' "
                       "AND wait_event_type='Lock' AND query ILIKE '%WAITSINFO%'") == "2" ||
                   Has(proc.err(), "同一工作正在进行") || aside();
        }, 60, 100);
        EndHolders(*centre);
        ASSERT_TRUE(ran) << proc.err();
    }
    ASSERT_TRUE(waitFor([&] { return aside() || Sql("SELECT COUNT(*) FROM WAITSINFO") == "0" || !proc.running(); },
                        90, 100))
        << proc.err();
    EXPECT_TRUE(proc.running()) << proc.err();
    proc.stop();

    EXPECT_FALSE(setAside) << Syslog();
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM WAITSINFO")) << "removed";
    for (const char* q : kQueues)
        EXPECT_EQ(depths[q], centre->depth(q)) << q << ": sent again";
    EXPECT_EQ("", Sql("SELECT LOGCODE || ' ' || LOGNOTE FROM SYSLOG WHERE LOGCODE <> '1601'"));
    if (day) {
        EXPECT_EQ("20240103|0", Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='010'") + "|" +
                                    Sql("SELECT CHKINFO FROM DAYSWITCH"));
    } else {
        EXPECT_EQ("004=2,006=1", Sql("SELECT string_agg(CODE || '=' || PARMVALUE, ',' ORDER BY CODE) FROM SYSPARM "
                                     "WHERE CODE IN ('004','006')"));
        EXPECT_EQ("20240102|1|0", Sql("SELECT NETWRKDATE || '|' || NETNO || '|' || NETSTATUS FROM NETRESULT"));
    }
}

const RemovalCutCase kRemovalCutCases[] = {
    {.name = "SessionSwitchLossAtTheDelete",
     .task = {1, "908", {{"SNDDATE", "'20240102'"}, {"NEXTNETNO", "2"}}},
     .killed = false},
    {.name = "SessionSwitchKilledInTheDelete",
     .task = {1, "908", {{"SNDDATE", "'20240102'"}, {"NEXTNETNO", "2"}}},
     .killed = true},
    // The control.
    {.name = "DaySwitchKilledInTheDelete", .task = {1, "900", {{"SNDDATE", "'20240103'"}}}, .killed = true},
};

INSTANTIATE_TEST_SUITE_P(Of, OutflowSwitchRemovalCut, ::testing::ValuesIn(kRemovalCutCases),
                         [](const ::testing::TestParamInfo<RemovalCutCase>& i) { return std::string(i.param.name); });

// A task's reserved identifiers end with the task however it ends. A 713
// whose removal Outflow's own session may not make (a trigger refuses it)
// is sent again at each run until the task is set aside: every copy under
// one serial number and message id, the message record taking the copies
// as repeats; the setting-aside ends the reservation, so the same task
// queued again under the same number, after the row is deleted by hand,
// sends new identifiers. Then tasks that Outflow leaves waiting after their
// send (killed while their removal waits for a row lock): one deleted by
// hand leaves no reservation once Outflow runs again; one replaced by hand
// with another task under its number does not give it its identifiers.
TEST_F(OutflowHeld, ATasksIdentifiersEndWithTheTaskHoweverItEnds)
{
    Sql("INSERT INTO BNETRESDET VALUES ('20240102', 1, '10210000000001', '001', 2, 100.00, 1, 200.00);"
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_setting('application_name') = 'Outflow' THEN RAISE EXCEPTION 'refused'; END IF; "
        "RETURN OLD; END $$;"
        "CREATE TRIGGER refuse BEFORE DELETE ON WAITSINFO FOR EACH ROW EXECUTE FUNCTION refuse()");
    const Task totals = {1, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}};
    // "type|CID|message id" of each message the bank got since the last call.
    const auto sent = [&] {
        std::vector<std::string> out;
        for (const std::string& m : Messages(kQueues[0]))
            out.push_back(TypeOf(m) + "|" + Tag(m, "CID") + "|" + IdOf(m));
        return out;
    };
    const auto reserved = [&] { return Sql("SELECT COUNT(*) FROM MSGID_RESERVE"); };

    Add(totals);
    proc.start(prog, {}, env, centre->path(), false);
    ASSERT_TRUE(waitFor([&] { return Sql("SELECT PSTATUS FROM WAITSINFO") == "01" || !proc.running(); }, 90, 100))
        << proc.err();
    proc.stop();
    const std::vector<std::string> first = sent();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 1u);
    EXPECT_EQ(first[0].size(), 3u + 1 + 32 + 1 + 20) << first[0];
    EXPECT_EQ("0", reserved()) << "ended by the setting-aside";
    EXPECT_EQ("", Sql("SELECT LOGNOTE FROM SYSLOG WHERE LOGNOTE LIKE '%写消息通讯表失败%'"));

    Sql("DELETE FROM WAITSINFO");
    Add(totals);
    Sql("ALTER TABLE WAITSINFO DISABLE TRIGGER refuse");
    Run({});
    const std::vector<std::string> again = sent();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0], first[0]);
    EXPECT_NE(again[0].substr(4, 32), first[0].substr(4, 32)) << "serial number";
    EXPECT_NE(again[0].substr(37), first[0].substr(37)) << "message id";
    EXPECT_EQ("0", reserved());

    // Outflow killed while the removal of task `cseq` waits for its row.
    const auto killedAtRemoval = [&](int cseq) {
        ASSERT_TRUE(centre->db().hold(holder, "SELECT * FROM WAITSINFO WHERE CSEQ=" + std::to_string(cseq) +
                                                  " FOR UPDATE", 600));
        proc.start(prog, {}, env, centre->path(), false);
        ASSERT_TRUE(waitFor([&] { return WaitsForLock(*centre, "Outflow", "DELETE FROM WAITSINFO"); }, 60))
            << proc.err();
        proc.stop(9);
        EndHolders(*centre);
        holder.wait(30);
        ASSERT_TRUE(waitFor([&] { return BackendOf(*centre, "Outflow").empty(); }, 30));
    };
    Add({2, "513", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}});
    killedAtRemoval(2);
    Sql("DELETE FROM WAITSINFO WHERE CSEQ=2");
    Add({3, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}});
    killedAtRemoval(3);
    EXPECT_EQ("WAITSINFO|20240102|3|", Sql("SELECT DISTINCT left(RESKEY, 21) FROM MSGID_RESERVE"))
        << "the deleted task's reservation ended at Outflow's next pass";
    Sql("DELETE FROM WAITSINFO WHERE CSEQ=3");
    Add({3, "713", {{"SNDDATE", "'20240101'"}, {"SBNKNO", "'10210000000001'"}}});
    Run({});
    const std::vector<std::string> last = sent();
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].substr(0, 4), "513|");
    EXPECT_EQ(last[1].substr(0, 4), "713|");
    EXPECT_EQ(last[2].substr(0, 4), "713|");
    EXPECT_NE(last[2].substr(4, 32), last[1].substr(4, 32)) << "serial number";
    EXPECT_NE(last[2].substr(37), last[1].substr(37)) << "message id";
    EXPECT_EQ("0", reserved());
}

} // namespace

namespace {

// A sender whose read fails on a live connection (a renamed table, a view
// that refuses) stops: no message built from what it could not read goes
// out, and the task is not removed as done. The failure reaches the system
// log; the task is set aside, or, where the sender's contract makes every
// caught failure a note (706), removed with its failure as the note.
struct ReadCase {
    const char* name;
    const char* breakSql;  // makes the read fail
    Task task;
    const char* pstatus;   // the task afterwards: "01" set aside, "" removed
    const char* syslog;    // a row the failure leaves
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const char* const kBanksGone = "ALTER TABLE BNKINFO RENAME TO BNKINFO_GONE";

class OutflowFailedRead : public OutflowSenders, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OutflowFailedRead, StopsTheSenderWithNothingSent)
{
    const ReadCase& c = GetParam();
    Sql("UPDATE SYSPARM SET PARMVALUE='2' WHERE CODE='005';"
        "INSERT INTO BNETRESDET VALUES ('20240102', 1, '10210000000001', '001', 2, 100.00, 1, 200.00)");
    Sql(c.breakSql);
    Run({c.task});
    EXPECT_EQ(c.pstatus, Sql("SELECT PSTATUS FROM WAITSINFO"));
    EXPECT_TRUE(Has(Syslog(), c.syslog)) << Syslog();
    // Every queue of the centre is empty ("NAME DEPTH" lines).
    std::istringstream queues(centre->mqadmin({"list", CentreWork::kQmgr}).out);
    for (std::string name, depth; queues >> name >> depth;)
        EXPECT_EQ("0", depth) << name;
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM NETSETDET"));
}

const ReadCase kReadCases[] = {
    // The sums of a session: no 706 without its lines.
    {.name = "SumsOf706",
     .breakSql = "ALTER TABLE BNETRESDET RENAME TO BNETRESDET_GONE",
     .task = {1, "706", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}, {"CURRNETNO", "1"}}},
     .pstatus = "",
     .syslog = "1601 Outflow: Send706:[1601]InsertNETSETDET:读取第1场轧差明细失败[-1]"},
    {.name = "RowsOf713",
     .breakSql = "ALTER TABLE BNETRESDET RENAME TO BNETRESDET_GONE",
     .task = {1, "713", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
     .pstatus = "",
     .syslog = "1601 Outflow: 对账交易信息:数据库出错，错误代码-1"},
    {.name = "SumsOf513",
     .breakSql = "ALTER TABLE BNETRESDET RENAME TO BNETRESDET_GONE",
     .task = {1, "513", {{"SNDDATE", "'20240102'"}, {"SBNKNO", "'10210000000001'"}}},
     .pstatus = "",
     .syslog = "1601 Outflow: 对账交易信息:数据库出错，错误代码-1"},
    // The count of the fund-flow codes alone fails: no list with a count
    // it could not read.
    {.name = "CountOf542",
     .breakSql = "DELETE FROM MFLOW_TRANSCODE_REL;"
                 "INSERT INTO MFLOW_TRANSCODE_REL (MFLOW, TRANSCODE) VALUES ('12', '1'), ('1101', '001');"
                 "ALTER TABLE MFLOW_TRANSCODE_REL RENAME TO MFLOW_TRANSCODE_REL_REAL;"
                 "CREATE FUNCTION no_count() RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN "
                 "IF current_query() ILIKE '%count(%' THEN RAISE EXCEPTION 'no count'; END IF; RETURN true; END $$;"
                 "CREATE VIEW MFLOW_TRANSCODE_REL AS SELECT * FROM MFLOW_TRANSCODE_REL_REAL WHERE no_count();"
                 "GRANT SELECT ON MFLOW_TRANSCODE_REL TO PUBLIC",
     .task = {1, "542", {{"SBNKNO", "'10210000000001'"}}},
     .pstatus = "01",
     .syslog = "1601 这个mflow_transcode_rel.count--失败"},
    // The banks of the sending list, or the bank named.
    {.name = "BanksOf505",
     .breakSql = kBanksGone,
     .task = {1, "505", {}},
     .pstatus = "01",
     .syslog = "1099 Outflow: Send505:[1601]从行号表获取付款行信息失败"},
    {.name = "BanksOf702",
     .breakSql = kBanksGone,
     .task = {1, "702", {}},
     .pstatus = "01",
     .syslog = "1099 Outflow: Send702:[1601]从行号表获取付款行信息失败"},
    {.name = "BankOf704",
     .breakSql = kBanksGone,
     .task = {1, "704", {{"SBNKNO", "'10210000000001'"}}},
     .pstatus = "01",
     .syslog = "1099 Outflow: Send704:[1601]从行号表获取付款行信息失败"},
    {.name = "ReceiverOf642",
     .breakSql = kBanksGone,
     .task = {1, "642", {{"SBNKNO", "'10210000000001'"}, {"CHGBNKNO", "'10310000000002'"}, {"CHGMODE", "'1'"}}},
     .pstatus = "01",
     .syslog = "1099 Outflow: Send642:[1099]查找行号失败"},
};

INSTANTIATE_TEST_SUITE_P(Of, OutflowFailedRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

} // namespace
