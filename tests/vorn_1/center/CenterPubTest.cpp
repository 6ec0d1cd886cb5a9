// The clearing-day steps that Outflow's process tests do not reach: the
// free-disk ratio, the statistics and fee flags, and the netting of a
// session by hand, on a fresh database as the process's connection; the
// day end's totals step run again after a failure, on a centre work folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "DbConn.h"
#include "Exception.h"
#include "LibFixture.h"
#include "WorkRuns.h"
#include "centerpub.h"
#include "vorn_test/support.h"
#include "zub.h"

namespace {

class CenterPub : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("PGCLIENTENCODING", "GBK", 1);
        ASSERT_NE(nullptr, zub::GlobalData::dbConn(db.name(), "", ""));
    }
    void TearDown() override { zub::GlobalData::closeDbConn(); }

    std::string Sql(const std::string& sql) { return db.psql(sql); }

    vorn::test::TestDatabase db;
};

TEST_F(CenterPub, FreeDiskRatioIsStoredOnlyWhenItCanBeMeasured)
{
    unsetenv("QORS_HOME_PATH");
    EXPECT_EQ(0, getdfinfo());
    EXPECT_EQ("100.00", Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='008'"));
    setenv("QORS_HOME_PATH", "/no/such/folder", 1);
    EXPECT_EQ(0, getdfinfo());
    EXPECT_EQ("100.00", Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='008'"));
    setenv("QORS_HOME_PATH", "/tmp", 1);
    EXPECT_EQ(0, getdfinfo());
    const std::string ratio = Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='008'");
    ASSERT_EQ(4u, ratio.size()) << ratio;
    EXPECT_EQ("0.", ratio.substr(0, 2)) << ratio;
    unsetenv("QORS_HOME_PATH");
}

TEST_F(CenterPub, DayStepsMarkEveryRowOfTheClosedDate)
{
    Sql("INSERT INTO DAYSWITCH (NDATE, LDATE, DAYFEE, DSTSTATUS) VALUES ('20240103','20240102','5','5'),"
        "('20240104','20240102','5','5')");
    char buffer[512] = {0};
    updateStatistic("20240102", "Auto", buffer);
    updateCountFee("20240102", "Auto", buffer);
    EXPECT_EQ("0|0\n0|0", Sql("SELECT DSTSTATUS || '|' || DAYFEE FROM DAYSWITCH ORDER BY NDATE"));
    // No row for the date: nothing to mark, no failure.
    updateStatistic("20231231", "Auto", buffer);
}

TEST_F(CenterPub, NettingByHandTakesTheLastSessionFlagFromTheHighestSession)
{
    CString date = "20240102", user = "Ops";
    HandleNetting(date, 2, user);
    HandleNetting(date, 5, user);
    EXPECT_EQ("2|Ops|1|0\n5|Ops|0|0",
              Sql("SELECT NETNO, USRCODE, LASTSEQTAG, NETSTATUS FROM NETRESULT ORDER BY NETNO"));
    // The last session queued the batch netting command.
    EXPECT_EQ("102|20240102", Sql("SELECT CMDCODE || '|' || CMDPARAM FROM DSF_HANDWORK"));
}

// A "2" is a run under way only while that run holds the session's guard:
// one whose guard another session holds is left to it (no failure, no row
// touched, nothing logged), one that no session guards was left by a run
// that is gone and is netted at once.
TEST_F(CenterPub, ASessionAtTwoIsLeftOnlyWhileALiveRunHoldsItsGuard)
{
    CString date = "20240102", user = "Ops";
    Sql("INSERT INTO NETRESULT (NETWRKDATE, NETNO, USRCODE, NETSTATUS) VALUES ('20240102', 2, 'Gone', '2')");
    vorn::test::BackgroundProcess run;
    ASSERT_TRUE(db.hold(run, "SELECT pg_advisory_lock(1448038990, hashtext('NETTING|20240102|2'))", 600));
    try {
        HandleNetting(date, 2, user);
        FAIL() << "not left to the live run";
    } catch (const centerpub::CWorkWaits& e) {
        EXPECT_EQ(centerpub::CWorkWaits::Busy, e.why());
        EXPECT_STREQ("Netting:第[2]场轧差正在进行\n", e.GetErrInfo());
    }
    EXPECT_EQ("Gone|2", Sql("SELECT USRCODE || '|' || NETSTATUS FROM NETRESULT WHERE NETNO=2"));
    EXPECT_EQ("", Sql("SELECT PRONAME || ' ' || LOGCODE || ' ' || rtrim(LOGNOTE, E'\\n') FROM SYSLOG"));
    // Another session's netting is not this one's.
    HandleNetting(date, 3, user);

    // The holder's backend ends (and its guard with it) before this returns.
    db.endHolds(600);
    HandleNetting(date, 2, user);
    EXPECT_EQ("Ops|0", Sql("SELECT USRCODE || '|' || NETSTATUS FROM NETRESULT WHERE NETNO=2"));

    // Netted: a run again is refused, the row as it was, the refusal logged.
    CString other = "Again";
    try {
        HandleNetting(date, 2, other);
        FAIL() << "a netted session netted again";
    } catch (const CQORSException& e) {
        EXPECT_STREQ("9301", e.GetErrCode());
        EXPECT_STREQ("Netting:第[2]场轧差已经完成\n", e.GetErrInfo());
    }
    EXPECT_EQ("Ops|0", Sql("SELECT USRCODE || '|' || NETSTATUS FROM NETRESULT WHERE NETNO=2"));
    EXPECT_EQ("CLOCKWORK 9301 Netting:第[2]场轧差已经完成",
              Sql("SELECT PRONAME || ' ' || LOGCODE || ' ' || rtrim(LOGNOTE, E'\\n') FROM SYSLOG"));
}

// Ends the backend of the process connection between units of work: its
// next statement runs again, quietly, on a new session, where the guards
// of the old one are not held.
void EndOwnBackend(const vorn::test::TestDatabase& db)
{
    zub::db::SimpleQuery pid(&entity::dbConn());
    pid.query("SELECT pg_backend_pid()");
    const std::string backend = pid.getResultSet()->getString(0);
    entity::dbConn().commit();
    db.psql("SELECT pg_terminate_backend(" + backend + ", 10000)");
}

// A step's own failure is written failed ("1") only by the run that still
// holds its guard. Here the failure's system-log row meets the end of the
// session (a trigger ends its backend, once), the layer runs it again on a
// new session, and the "1" written there is rolled back: the step is left
// for the completion, as if the run had lost its guard.
TEST_F(CenterPub, AFailureReportedOnANewSessionIsNotWrittenFailed)
{
    Sql("INSERT INTO DAYSWITCH (NDATE, LDATE, DSTSTATUS) VALUES ('20240103','20240102','5');"
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.DSTSTATUS = '0' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER refuse BEFORE UPDATE ON DAYSWITCH FOR EACH ROW EXECUTE FUNCTION refuse();"
        "CREATE SEQUENCE once;"
        "CREATE FUNCTION endonce() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF nextval('once') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); END IF; "
        "RETURN NEW; END $$;"
        "CREATE TRIGGER endonce BEFORE INSERT ON SYSLOG FOR EACH ROW EXECUTE FUNCTION endonce()");
    const centerpub::GuardedRun run(centerpub::DaySwitchGuardKey(), "日切正在进行");
    char buffer[512] = {0};
    try {
        updateStatistic("20240102", "Auto", buffer);
        FAIL() << "the failure was written failed";
    } catch (const centerpub::CWorkWaits& e) {
        EXPECT_EQ(centerpub::CWorkWaits::Lost, e.why());
    }
    EXPECT_EQ("5", Sql("SELECT DSTSTATUS FROM DAYSWITCH"));
    EXPECT_EQ("2", Sql("SELECT last_value FROM once")) << "the row met the end of its session once";
}

// A day-end total too wide for its field (each line fits) is refused like a
// line that does not fit: the totals step fails before anything is sent.
TEST_F(CenterPub, DayEndTotalsTooWideForTheirFieldAreRefused)
{
    setenv("PGCLIENTENCODING", "GBK", 1);
    struct Case {
        const char* codes[2];
        const char* expected;
        void (*run)();
    } cases[] = {
        {{"001", "002"}, "713报文明细行数、笔数或金额超出字段长度[2]",
         [] { SendTotalCheckAcct("20240102", "10210000000001", 1); }},
        {{"011", "013"}, "513报文明细行数、笔数或金额超出字段长度[2]",
         [] { SendTotalCheckAcct_ZMQ("20240102", 1); }},
    };
    for (const Case& c : cases) {
        // 6,000,000,000,000.00 twice: each line's 15 digits hold it, the
        // total's do not.
        Sql("DELETE FROM BNETRESDET; INSERT INTO BNETRESDET VALUES "
            "('20240102', 1, '10210000000001', '" + std::string(c.codes[0]) + "', 1, 6000000000000.00, 0, 0),"
            "('20240102', 1, '10210000000001', '" + std::string(c.codes[1]) + "', 1, 6000000000000.00, 0, 0)");
        try {
            c.run();
            ADD_FAILURE() << "no refusal: " << c.expected;
        } catch (const CQORSException& e) {
            EXPECT_STREQ("9301", e.GetErrCode());
            EXPECT_STREQ(c.expected, e.GetErrInfo());
        }
    }
}

// The totals step on a centre work folder, in-process (the library tests'
// fixture: the configuration loaded, the process-wide connection opened as
// the programs open it).
class CenterPubCentre : public LibTest {
};

// The day end's totals step cut off after its 713 and 513 have left (here
// its first day-end command is refused; a lost connection or a kill there
// leaves the same: CHKINFO not "0", the step to be run again when the day
// end is completed). Run again, it sends the bank under test each of its
// totals under the serial number (CID) and message id of the first run;
// once CHKINFO is "0" nothing stays reserved.
TEST_F(CenterPubCentre, TotalsRunAgainCarryTheirFirstIdentifiers)
{
    Sql("INSERT INTO DAYSWITCH (NDATE, LDATE, CHKINFO) VALUES ('20240103', '20240102', '5');"
        "INSERT INTO BNETRESDET VALUES ('20240102', 1, '10210000000001', '001', 2, 100.00, 1, 200.00),"
        "('20240102', 1, '10210000000001', '011', 1, 5.00, 0, 0);"
        "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
        "CREATE TRIGGER refuse BEFORE INSERT ON DSF_HANDWORK FOR EACH ROW EXECUTE FUNCTION refuse()");
    // Each type's "CID|message id" on the bank's queue, run by run.
    std::map<std::string, std::vector<std::string>> sent;
    const auto take = [&] {
        for (vorn::test::MqMessage m = centre->get("QORBNK01Q"); m.got; m = centre->get("QORBNK01Q")) {
            const size_t at = m.text.find(":CID:");
            ASSERT_NE(std::string::npos, at) << m.text;
            sent[m.text.substr(11, 3)].push_back(m.text.substr(at + 5, 32) + "|" + m.text.substr(48, 20));
        }
    };
    EXPECT_THROW(updateSendTotalCheckAcct("20240102", "10210000000001", 1), CQORSException);
    EXPECT_EQ("1", Sql("SELECT CHKINFO FROM DAYSWITCH"));
    take();
    Sql("DROP TRIGGER refuse ON DSF_HANDWORK");
    updateSendTotalCheckAcct("20240102", "10210000000001", 1);
    EXPECT_EQ("0", Sql("SELECT CHKINFO FROM DAYSWITCH"));
    take();
    ASSERT_EQ(2u, sent.size());
    for (const auto& [type, ids] : sent) {
        ASSERT_EQ(2u, ids.size()) << type;
        EXPECT_EQ(ids[0], ids[1]) << type;
        EXPECT_EQ("Msg", ids[0].substr(33, 3)) << type << " " << ids[0];
    }
    EXPECT_NE(sent["713"][0], sent["513"][0]);
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM MSGID_RESERVE"));
    EXPECT_EQ("106,116,126,105,103", Sql("SELECT string_agg(CMDCODE, ',' ORDER BY SEQNO) FROM DSF_HANDWORK"));
}

// The day end's totals leave only while their run holds the day switch's
// guard: a run whose session ended between its units of work (the reads
// before the sends run again, quietly, on a new session) stops before its
// first totals message, nothing marked.
TEST_F(CenterPubCentre, TotalsOfARunThatLostItsGuardAreNotSent)
{
    Sql("INSERT INTO DAYSWITCH (NDATE, LDATE, CHKINFO) VALUES ('20240103', '20240102', '5');"
        "INSERT INTO BNETRESDET VALUES ('20240102', 1, '10210000000001', '001', 2, 100.00, 1, 200.00)");
    const centerpub::GuardedRun run(centerpub::DaySwitchGuardKey(), "日切正在进行");
    EndOwnBackend(centre->db());
    try {
        updateSendTotalCheckAcct("20240102", "10210000000001", 1);
        FAIL() << "the totals step went on without its guard";
    } catch (const centerpub::CWorkWaits& e) {
        EXPECT_EQ(centerpub::CWorkWaits::Lost, e.why());
    }
    EXPECT_EQ(0, centre->depth("QORBNK01Q"));
    EXPECT_EQ("5", Sql("SELECT CHKINFO FROM DAYSWITCH"));
}

// The day end's totals step that ends by itself with its totals not
// delivered (the bank's queue is gone): CHKINFO "1", and the step's
// reservations end with it, together with those an earlier date's day end
// left when it was cut off and never completed (it can no longer run);
// other work's stay. Totals sent for the date later carry new identifiers:
// none of those the first run drew (a trigger keeps each drawn pair).
TEST_F(CenterPubCentre, TotalsStepThatEndsFailedEndsItsReservations)
{
    Sql("INSERT INTO DAYSWITCH (NDATE, LDATE, CHKINFO) VALUES ('20240103', '20240102', '5');"
        "INSERT INTO BNETRESDET VALUES ('20240102', 1, '10210000000001', '001', 2, 100.00, 1, 200.00),"
        "('20240102', 1, '10210000000001', '011', 1, 5.00, 0, 0);"
        "INSERT INTO MSGID_RESERVE (RESKEY, KIND, SEQNO, MSGID) VALUES ('DAYSWITCH|20240101', '713|10210000000001', "
        "'S', 'M'), ('WAITSINFO|20240102|1|0123456789abcdef', '706', 'S', 'M');"
        "CREATE TABLE DRAWN (IDS TEXT); GRANT ALL ON DRAWN TO PUBLIC;"
        "CREATE FUNCTION drawn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO DRAWN VALUES (NEW.SEQNO || '|' || NEW.MSGID); RETURN NEW; END $$;"
        "CREATE TRIGGER drawn AFTER INSERT ON MSGID_RESERVE FOR EACH ROW EXECUTE FUNCTION drawn();"
        "UPDATE BNKINFO SET QUENAME='QORGONEQ' WHERE BNKNO='10210000000001'");
    updateSendTotalCheckAcct("20240102", "10210000000001", 1);
    EXPECT_EQ("1", Sql("SELECT CHKINFO FROM DAYSWITCH"));
    const std::string drawnFirst = Sql("SELECT string_agg(IDS, ',') FROM DRAWN");
    EXPECT_EQ(2u * (32 + 1 + 20) + 1, drawnFirst.size()) << drawnFirst;
    EXPECT_EQ("WAITSINFO|20240102|1|0123456789abcdef", Sql("SELECT string_agg(RESKEY, ',') FROM MSGID_RESERVE"));

    Sql("UPDATE BNKINFO SET QUENAME='QORBNK01Q' WHERE BNKNO='10210000000001'");
    updateSendTotalCheckAcct("20240102", "10210000000001", 1);
    EXPECT_EQ("0", Sql("SELECT CHKINFO FROM DAYSWITCH"));
    int delivered = 0;
    for (vorn::test::MqMessage m = centre->get("QORBNK01Q"); m.got; m = centre->get("QORBNK01Q"), ++delivered) {
        const size_t at = m.text.find(":CID:");
        ASSERT_NE(std::string::npos, at) << m.text;
        const std::string ids = m.text.substr(at + 5, 32) + "|" + m.text.substr(48, 20);
        EXPECT_EQ(std::string::npos, drawnFirst.find(m.text.substr(at + 5, 32))) << ids << " " << drawnFirst;
        EXPECT_EQ(std::string::npos, drawnFirst.find(m.text.substr(48, 20))) << ids << " " << drawnFirst;
    }
    EXPECT_EQ(2, delivered);
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM MSGID_RESERVE"));
}

} // namespace
