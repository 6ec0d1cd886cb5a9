// The special participants' batches, the agreement-change tables, the
// special participants' netting results and the reserved message
// identifiers and the receiver's outbox run through the row-class suite (RowTableSuite.h); below it,
// what the batch netting and the totals rely on beyond the pattern: a
// batch's failed amount, the per-code sums and the reservation of a
// message's identifiers. (Their counts are cases of DsfCountTest.cpp.)
#include <cstdio>
#include <set>
#include <stdexcept>

#include "DSF_GAINCORPCHG.h"
#include "DSF_PARTBNETRESDET.h"
#include "DSF_PARTBTRANS_CL.h"
#include "DSF_PAYCORPCHG.h"
#include "MSGID_RESERVE.h"
#include "MSG_OUTBOX.h"
#include "ReservedIds.h"
#include "RowTableSuite.h"

namespace entity_test {
namespace {

using Keys = std::vector<std::string>;

template <class Row> void setSeqKey(Row& r, const Keys& v) { r.setPrimaryKey(std::stoi(v[0])); }

INSTANTIATE_TEST_SUITE_P(
    Netting, RowTableTest,
    ::testing::Values(
        rowTable<CDSF_PARTBTRANS_CL>(
            "DSF_PARTBTRANS_CL",
            "WRKDATE, SUBDATE, BATCHNO, SNODENO, RNODENO, SENDFLAG, QORCODE, PAYERSETTBANK, TOTALNUM, CURSIGN, "
            "TOTALAMT, SUCCNUM, SUCCAMT, PROSTATE, NETSTATE, NETDATE, NETNO, SAPSTATE, SAPDATE, SAPNO, INPUTTIME, "
            "PDTIME, REVTIME, REVEQ, REVNETNO, BACKMSG, ERRCODE, ERRDESC, PRINTNUM, PRINTTIME",
            {"SUBDATE", "BATCHNO", "SNODENO"}, {"SUBDATE", "BATCHNO", "SNODENO"},
            [](CDSF_PARTBTRANS_CL& r, const Keys& v) { r.setPrimaryKey(v[0], v[1], v[2]); },
            {{"NETSTATE", "'01'"}, {"SAPSTATE", "'01'"}, {"INPUTTIME", "SYSDATE"}, {"PDTIME", "SYSDATE"},
             {"PRINTNUM", "0"}}),
        rowTable<CDSF_GAINCORPCHG>("DSF_GAINCORPCHG",
                                   "SEQNO, WORKDATE, CORPCODE, CORPNAME, FEECODE, FEENAME, CHGTYPE, CUIDTIPS, "
                                   "PACTRECVBANK, PDTIME",
                                   {"SEQNO"}, {"SEQNO"}, &setSeqKey<CDSF_GAINCORPCHG>, {{"PDTIME", "SYSDATE"}}),
        rowTable<CDSF_PAYCORPCHG>("DSF_PAYCORPCHG",
                                  "SEQNO, WORKDATE, CORPCODE, CORPNAME, FEECODE, FEENAME, CORPSAPBANK, CHGTYPE, "
                                  "PDTIME, FEETYPE",
                                  {"SEQNO"}, {"SEQNO"}, &setSeqKey<CDSF_PAYCORPCHG>, {{"PDTIME", "SYSDATE"}}),
        rowTable<CDSF_PARTBNETRESDET>(
            "DSF_PARTBNETRESDET", "NETWRKDATE, NETNO, BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY",
            {"NETWRKDATE", "NETNO", "BNKCODE", "TRANSCODE"}, {"NETWRKDATE", "NETNO", "BNKCODE", "TRANSCODE"},
            [](CDSF_PARTBNETRESDET& r, const Keys& v) { r.setPrimaryKey(v[0], std::stoi(v[1]), v[2], v[3]); }),
        rowTable<CMSGID_RESERVE>(
            "MSGID_RESERVE", "RESKEY, KIND, SEQNO, MSGID, INPUTTIME", {"RESKEY", "KIND"}, {"RESKEY", "KIND"},
            [](CMSGID_RESERVE& r, const Keys& v) { r.setPrimaryKey(v[0], v[1]); }, {{"INPUTTIME", "SYSDATE"}}),
        rowTable<CMSG_OUTBOX>(
            "MSG_OUTBOX",
            "RECVQNAME, HANDLENO, ITEMNO, QORCODE, SENTNUM, QUENAME, DSTADDR, MQMSGID, FILEPATH, MSGTEXT, INPUTTIME, "
            "PUTFAILED, OWNERNO",
            {"RECVQNAME", "HANDLENO", "ITEMNO"}, {"RECVQNAME", "HANDLENO", "ITEMNO"},
            [](CMSG_OUTBOX& r, const Keys& v) { r.setPrimaryKey(v[0], std::stoi(v[1]), std::stoi(v[2])); },
            {{"INPUTTIME", "SYSDATE"}})),
    RowTableName());

class FailMoneyTest : public DbTest {
protected:
    // A batch of 20240102 from node N1 with the two amounts (SQL texts).
    void addBatch(const std::string& batch, const std::string& total, const std::string& succ) {
        db.psql("INSERT INTO dsf_partbtrans_cl (wrkdate, subdate, batchno, snodeno, totalamt, succamt) VALUES "
                "('20240102', '20240102', '" + batch + "', 'N1', " + total + ", " + succ + ")");
    }
};

// TOTALAMT less SUCCAMT, a null one counted 0; a missing batch leaves the
// caller's value.
TEST_F(FailMoneyTest, FailedAmountOfTheKeyedBatch) {
    struct Case {
        const char* batch;
        const char* total;
        const char* succ;
        zub::SQLRtn_t result;
        double money; // preset to -7
    };
    const Case cases[] = {
        {"B1", "100.00", "NULL", zub::eSQLRtnOK, 100.0},
        {"B2", "NULL", "NULL", zub::eSQLRtnOK, 0.0},
        {"B3", "100.00", "30.50", zub::eSQLRtnOK, 69.5},
        {"B4", "10.00", "25.00", zub::eSQLRtnOK, -15.0},
        {"B5", nullptr, nullptr, zub::eSQLRtnFail, -7.0},
    };
    for (const Case& c : cases)
        if (c.total != nullptr) addBatch(c.batch, c.total, c.succ);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        CDSF_PARTBTRANS_CL batch;
        batch.setPrimaryKey("20240102", c.batch, "N1");
        batch.setDbError(7, "kept");
        double money = -7.0;
        clearTrace();
        EXPECT_EQ(batch.findFailMoney(money), c.result);
        EXPECT_DOUBLE_EQ(money, c.money);
        ASSERT_EQ(trace().size(), 1u);
        EXPECT_EQ(trace()[0].sql, "SELECT NVL(TOTALAMT,0.00) - NVL(SUCCAMT,0.00) FROM DSF_PARTBTRANS_CL WHERE "
                                  "SUBDATE=:1 AND BATCHNO=:2 AND SNODENO=:3");
        EXPECT_EQ(trace()[0].binds, "0='20240102', 1='" + std::string(c.batch) + "', 2='N1'");
        EXPECT_STREQ(batch.dbError().what(), "kept");
    }

    // A copy, bound to no connection, asks on the process-wide one.
    CDSF_PARTBTRANS_CL original;
    original.setPrimaryKey("20240102", "B3", "N1");
    CDSF_PARTBTRANS_CL copy(original);
    double money = 0.0;
    EXPECT_EQ(copy.findFailMoney(money), zub::eSQLRtnOK);
    EXPECT_DOUBLE_EQ(money, 69.5);
}

// The batch netting asks for the current row of its walk and walks on to the
// last batch.
TEST_F(FailMoneyTest, AskedInTheMiddleOfAWalkTheWalkGoesOn) {
    addBatch("B1", "100.00", "100.00");
    addBatch("B2", "100.00", "40.00");
    addBatch("B3", "50.00", "NULL");
    CDSF_PARTBTRANS_CL walk;
    ASSERT_EQ(walk.startQuery("WRKDATE='20240102' ORDER BY BATCHNO"), zub::eSQLRtnOK);
    std::string seen;
    do {
        double money = 0.0;
        ASSERT_EQ(walk.findFailMoney(money), zub::eSQLRtnOK);
        seen += walk.m_BATCHNO.val() + "=" + std::to_string(static_cast<int>(money)) + " ";
    } while (walk.fetchNext());
    EXPECT_EQ(seen, "B1=0 B2=60 B3=50 ");

    // A failure is no "not found" of the walk and leaves it alone.
    ASSERT_EQ(walk.startQuery("WRKDATE='20240102' ORDER BY BATCHNO"), zub::eSQLRtnOK);
    db.psql("ALTER TABLE dsf_partbtrans_cl RENAME COLUMN succamt TO succamt_gone");
    double money = 3.0;
    EXPECT_EQ(walk.findFailMoney(money), zub::eSQLRtnFail);
    EXPECT_DOUBLE_EQ(money, 3.0);
    EXPECT_TRUE(walk.fetchNext());
    EXPECT_EQ(walk.m_BATCHNO.val(), "B2");
}

class NetSumsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // Participant P1 on 20240102: three codes over two sessions; a row
        // with null sums; another participant and another date.
        db.psql("INSERT INTO dsf_partbnetresdet (netwrkdate, netno, bnkcode, transcode, cnum, cmoney, dnum, dmoney) "
                "VALUES ('20240102', 1, 'P1', '819', 2, 100.50, 1, 20.00), "
                "('20240102', 2, 'P1', '819', 3, 10.25, 0, 0), "
                "('20240102', 1, 'P1', '863', 1, 5.00, 4, 80.00), "
                "('20240102', 2, 'P1', '867', NULL, NULL, NULL, NULL), "
                "('20240102', 1, 'P2', '819', 9, 9.00, 9, 9.00), "
                "('20240103', 1, 'P1', '819', 9, 9.00, 9, 9.00)");
    }

    static std::string where(const std::string& node) {
        return "NETWRKDATE='20240102' AND BNKCODE='" + node + "' GROUP BY NETWRKDATE, BNKCODE, TRANSCODE";
    }
    static std::string sumsRow(const CDSF_PARTBNETRESDET& r) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s %d %.2f %d %.2f", r.strTasCode.c_str(), r.iCCount, r.dCAmount, r.iDCount,
                      r.dDAmount);
        return buf;
    }
};

// One row per code, summed over the sessions of the date; null sums read 0.
TEST_F(NetSumsTest, SumsPerCodeOverTheSessionsOfTheDate) {
    CDSF_PARTBNETRESDET sums;
    clearTrace();
    ASSERT_EQ(sums.fetchDsfDCValue(where("P1") + " ORDER BY TRANSCODE"), zub::eSQLRtnOK)
        << sums.dbError().what();
    EXPECT_EQ(trace().back().sql,
              " SELECT NVL(NETWRKDATE,' ') ,NVL(BNKCODE,' ') ,NVL(TRANSCODE,' ') , NVL(SUM(CNUM),0.00) , "
              "NVL(SUM(CMONEY),0.00) , NVL(SUM(DNUM),0.00) , NVL(SUM(DMONEY),0.00)  FROM DSF_PARTBNETRESDET WHERE " +
                  where("P1") + " ORDER BY TRANSCODE");
    std::vector<std::string> rows = {sumsRow(sums)};
    while (sums.fetchDsfNext()) rows.push_back(sumsRow(sums));
    EXPECT_EQ(rows, (std::vector<std::string>{"819 5 110.75 1 20.00", "863 1 5.00 4 80.00", "867 0 0.00 0 0.00"}));
    // Past the end the last row stays; the column members were never touched,
    // and cleanAll leaves the sums.
    EXPECT_EQ(sumsRow(sums), "867 0 0.00 0 0.00");
    EXPECT_FALSE(sums.m_TRANSCODE.isSet());
    sums.cleanAll();
    EXPECT_EQ(sumsRow(sums), "867 0 0.00 0 0.00");
    sums.endQuery();
    EXPECT_FALSE(sums.fetchDsfNext());

    // The sums and startQuery share the one walk: opening either ends the
    // other.
    ASSERT_EQ(sums.fetchDsfDCValue(where("P1")), zub::eSQLRtnOK);
    ASSERT_EQ(sums.startQuery("BNKCODE='P2'"), zub::eSQLRtnOK);
    EXPECT_EQ(sums.m_CNUM.val(), 9);
    EXPECT_FALSE(sums.fetchNext());
    ASSERT_EQ(sums.fetchDsfDCValue(where("P2")), zub::eSQLRtnOK);
    EXPECT_EQ(sumsRow(sums), "819 9 9.00 9 9.00");
    EXPECT_FALSE(sums.fetchDsfNext());
}

TEST_F(NetSumsTest, NoRowsAFaultyConditionAndNoWalk) {
    CDSF_PARTBNETRESDET sums;
    EXPECT_FALSE(sums.fetchDsfNext());

    EXPECT_EQ(sums.fetchDsfDCValue(where("P9")), zub::eSQLRtnNotFound);
    EXPECT_EQ(sums.dbError().sqlcode(), -1);
    EXPECT_STREQ(sums.dbError().what(), "No result found.");
    EXPECT_FALSE(sums.fetchDsfNext());

    // Without the grouping the database refuses the statement (42803): its
    // error is recorded and no walk stays open.
    EXPECT_EQ(sums.fetchDsfDCValue("NETWRKDATE='20240102' AND BNKCODE='P1'"), zub::eSQLRtnFail);
    EXPECT_EQ(sums.dbError().sqlcode(), zub::db::sqlstateToCode("42803"));
    EXPECT_FALSE(sums.fetchDsfNext());
    EXPECT_EQ(sums.strTasCode, "");
}

// The identifiers of a message: drawn once and committed alone, then taken
// by every later call; a pair that another process reserves between the
// look-up and the insert is taken instead of the drawn one; a draw that
// throws inserts nothing; dropping a key ends its kinds only, in the
// caller's unit of work; a database failure is -1.
TEST_F(DbTest, ReservedIdsAreDrawnOnceAndEndWithTheWorkThatDropsThem) {
    int draws = 0;
    const auto draw = [&] {
        ++draws;
        return entity::ReservedIds{"S" + std::to_string(draws), "M" + std::to_string(draws)};
    };
    const auto pair = [](const entity::ReservedIds& ids) { return ids.seqNo + "|" + ids.msgId; };
    const std::string key = "DSF_BTRANS|20240102|O'Neil|B1";  // quoted where it enters a text
    entity::ReservedIds ids;
    ASSERT_EQ(entity::reserveIds(key, "819", draw, ids), 0);
    EXPECT_EQ(pair(ids), "S1|M1");
    conn->rollback();
    EXPECT_EQ(committed("SELECT SEQNO||'|'||MSGID FROM MSGID_RESERVE WHERE KIND='819'"), "S1|M1");
    entity::ReservedIds again;
    ASSERT_EQ(entity::reserveIds(key, "819", draw, again), 0);
    EXPECT_EQ(pair(again), "S1|M1");
    ASSERT_EQ(entity::reserveIds(key, "863", draw, ids), 0);
    EXPECT_EQ(pair(ids), "S2|M2");
    EXPECT_EQ(draws, 2);

    const auto racing = [&] {
        db.psql("INSERT INTO MSGID_RESERVE (RESKEY, KIND, SEQNO, MSGID) VALUES ('K2', '863', 'OTHER', 'MO')");
        return entity::ReservedIds{"MINE", "MM"};
    };
    ASSERT_EQ(entity::reserveIds("K2", "863", racing, ids), 0);
    EXPECT_EQ(pair(ids), "OTHER|MO");
    const auto failing = []() -> entity::ReservedIds { throw std::runtime_error("no number"); };
    EXPECT_THROW(entity::reserveIds("K3", "863", failing, ids), std::runtime_error);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM MSGID_RESERVE WHERE RESKEY='K3'"), "0");

    ASSERT_EQ(entity::dropReservedIds(key), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM MSGID_RESERVE"), "3");  // not committed
    conn->rollback();
    ASSERT_EQ(entity::dropReservedIds(key), 0);
    conn->commit();
    EXPECT_EQ(committed("SELECT STRING_AGG(RESKEY||'/'||KIND, ',') FROM MSGID_RESERVE"), "K2/863");
    EXPECT_EQ(entity::dropReservedIds("K9"), 0);
    conn->commit();

    db.psql("ALTER TABLE MSGID_RESERVE RENAME TO MSGID_RESERVE_GONE");
    EXPECT_EQ(entity::reserveIds("K4", "863", draw, ids), -1);
    EXPECT_EQ(entity::dropReservedIds("K2"), -1);
    EXPECT_EQ(pair(ids), "OTHER|MO");
}

// The keys of a table's work that has ended are dropped in the caller's
// unit of work: only keys with the prefix (whose "_" is no wildcard), only
// those the question calls over, each asked once; a key in doubt fails the
// sweep before anything else is asked.
TEST_F(DbTest, EndedReservationsOfATableAreDroppedAndNoOthers) {
    db.psql("INSERT INTO MSGID_RESERVE (RESKEY, KIND, SEQNO, MSGID) VALUES "
            "('DSF_HANDWORK|1|a', '919|B1', 'S', 'M'), ('DSF_HANDWORK|1|a', '919|B2', 'S', 'M'),"
            "('DSF_HANDWORK|2|b', '919|B1', 'S', 'M'), ('DSF_HANDWORK|3|c', '919|B1', 'S', 'M'),"
            "('DSFXHANDWORK|1|a', '919|B1', 'S', 'M'), ('WAITSINFO|20240102|1|a', '713', 'S', 'M')");
    const auto left = [&] {
        return committed("SELECT STRING_AGG(K, ',' ORDER BY K) FROM (SELECT DISTINCT RESKEY COLLATE \"C\" AS K "
                         "FROM MSGID_RESERVE) R");
    };
    std::vector<std::string> asked;
    const auto ended = [&](const std::string& key) {
        asked.push_back(key);
        return key == "DSF_HANDWORK|2|b" ? 0 : 1;
    };
    EXPECT_EQ(entity::dropEndedReservations("DSF_HANDWORK|", ended), 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"DSF_HANDWORK|1|a", "DSF_HANDWORK|2|b", "DSF_HANDWORK|3|c"}));
    EXPECT_EQ(left(), "DSFXHANDWORK|1|a,DSF_HANDWORK|1|a,DSF_HANDWORK|2|b,DSF_HANDWORK|3|c,WAITSINFO|20240102|1|a")
        << "not committed";
    conn->commit();
    EXPECT_EQ(left(), "DSFXHANDWORK|1|a,DSF_HANDWORK|2|b,WAITSINFO|20240102|1|a");

    asked.clear();
    EXPECT_EQ(entity::dropEndedReservations("WAITSINFO|", [](const std::string&) { return -1; }), -1);
    EXPECT_EQ(entity::dropEndedReservations("NOSUCH|", ended), 0);
    conn->commit();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(left(), "DSFXHANDWORK|1|a,DSF_HANDWORK|2|b,WAITSINFO|20240102|1|a");
    db.psql("ALTER TABLE MSGID_RESERVE RENAME TO MSGID_RESERVE_GONE");
    EXPECT_EQ(entity::dropEndedReservations("WAITSINFO|", ended), -1);
}

// A work's fingerprint: sixteen hexadecimal digits, the same for the same
// values, another for any change -- also a byte moved from one value to
// the next, or a value added at the end.
TEST(WorkFingerprint, TellsEveryOtherListOfValues) {
    const std::string print = entity::workFingerprint({"116", "20240102" + std::string(14, '0') + "A"});
    EXPECT_EQ(print.size(), 16u);
    EXPECT_EQ(print.find_first_not_of("0123456789abcdef"), std::string::npos) << print;
    EXPECT_EQ(print, entity::workFingerprint({"116", "20240102" + std::string(14, '0') + "A"}));
    const std::vector<std::vector<std::string>> others = {
        {"116", "20240101" + std::string(14, '0') + "A"},
        {"110", "20240102" + std::string(14, '0') + "A"},
        {"1162", "0240102" + std::string(14, '0') + "A"},
        {"116", "20240102" + std::string(14, '0') + "A", ""},
        {"116", "20240102" + std::string(14, '0') + "A", std::string(256, '9')},
    };
    std::set<std::string> prints = {print};
    for (const auto& values : others) prints.insert(entity::workFingerprint(values));
    EXPECT_EQ(prints.size(), others.size() + 1);
}

} // namespace
} // namespace entity_test
