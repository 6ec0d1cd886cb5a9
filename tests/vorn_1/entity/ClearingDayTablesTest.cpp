// The send queue, day-switch, netting-result, bank netting detail and
// settlement tables through the row-class suite, and the netting and
// day-end database operations: the per-bank netting procedure, the day-end
// default, the netted-state marking and the day-end commands.

#include <cstdio>
#include <map>

#include "Exception.h"

#include "BNETRESDET.h"
#include "DAYSWITCH.h"
#include "DayEndCommands.h"
#include "NETRESULT.h"
#include "NETSETDET.h"
#include "NETSETRESCUE.h"
#include "NettingOps.h"
#include "RowTableSuite.h"
#include "WAITSINFO.h"

namespace entity_test {
namespace {

using Keys = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    ClearingDayTables, RowTableTest,
    ::testing::Values(
        rowTable<CWAITSINFO>("WAITSINFO",
                             "CDATE, CSEQ, TRANSCODE, SNDDATE, SBNKNO, SEQNO, CHGBNKNO, CHGMODE, DLWRKDATE, "
                             "DLTRANSCODE, PSTATUS, CURRNETNO, NEXTNETNO",
                             {"CDATE", "CSEQ"}, {"CDATE", "CSEQ"},
                             [](CWAITSINFO& r, const Keys& v) { r.setPrimaryKey(v[0], std::stoi(v[1])); },
                             {{"PSTATUS", "'00'"}}),
        rowTable<CDAYSWITCH>("DAYSWITCH",
                             "NDATE, LDATE, DSWITCH, BDATESTATUS, NETSTATUS, DAYFEE, CHKINFO, DSTSTATUS, "
                             "MSTSTATUS, DBKSTATUS, MBKSTATUS, LNETNO",
                             {"NDATE"}, {"NDATE"}, [](CDAYSWITCH& r, const Keys& v) { r.setPrimaryKey(v[0]); }),
        rowTable<CNETRESULT>("NETRESULT",
                             "NETWRKDATE, NETNO, USRCODE, BDTIME, SDTIME, EDTIME, LASTSEQTAG, NETSTATUS, SETSTATUS",
                             {"NETWRKDATE", "NETNO"}, {"NETWRKDATE", "NETNO"},
                             [](CNETRESULT& r, const Keys& v) { r.setPrimaryKey(v[0], std::stoi(v[1])); }),
        rowTable<CBNETRESDET>(
            "BNETRESDET", "NETWRKDATE, NETNO, BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY",
            {"NETWRKDATE", "NETNO", "BNKCODE", "TRANSCODE"}, {"NETWRKDATE", "NETNO", "BNKCODE", "TRANSCODE"},
            [](CBNETRESDET& r, const Keys& v) { r.setPrimaryKey(v[0], std::stoi(v[1]), v[2], v[3]); }),
        rowTable<CNETSETDET>(
            "NETSETDET",
            "SETWRKDATE, SETNO, WRKDATE, BNKNO, TRANSCODE, NETNO, CNUM, CMONEY, DNUM, DMONEY, PRINTNUM, PBPRINTNUM",
            {"SETWRKDATE", "SETNO", "WRKDATE", "BNKNO", "TRANSCODE", "NETNO"},
            {"SETWRKDATE", "SETNO", "WRKDATE", "BNKNO", "TRANSCODE", "NETNO"},
            [](CNETSETDET& r, const Keys& v) {
                r.setPrimaryKey(v[0], std::stoi(v[1]), v[2], v[3], v[4], std::stoi(v[5]));
            },
            {{"PRINTNUM", "0"}, {"PBPRINTNUM", "0"}}),
        rowTable<CNETSETRESCUE>("NETSETRESCUE", "DSETWRKDATE, DSETNO, ASETWRKDATE, ASETNO",
                                {"DSETWRKDATE", "DSETNO"}, {"DSETWRKDATE", "DSETNO"},
                                [](CNETSETRESCUE& r, const Keys& v) { r.setPrimaryKey(v[0], std::stoi(v[1])); })),
    RowTableName());

const char* const kA = "10210000000001";
const char* const kB = "10310000000002";

// Business rows of 20240102 for the netting: session 1 unless said.
void seedBusiness(const vorn::test::TestDatabase& db) {
    db.psql(
        "INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, NETNO, MONEY, PROCSTATE, NETSTATE) VALUES "
        "('20240102','10210000000001','1','10310000000002',1,100.50,'00','01'),"
        "('20240102','10210000000001','2','10310000000002',1,1.25,'00','01'),"
        "('20240102','10210000000001','3','10310000000002',1,7.00,'01','01'),"
        "('20240102','10210000000001','4','10310000000002',2,9.00,'00','01');"
        "INSERT INTO DEBITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, NETNO, MONEY, PROCSTATE, NETSTATE) VALUES "
        "('20240102','10310000000002','1','10210000000001',1,30.00,'00','01');"
        "INSERT INTO FTCREDITREMITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, NETNO, DNETNO, TRANSCODE, MONEY, "
        "PROCSTATE, NETSTATE) VALUES "
        "('20240102','10310000000002','1','10210000000001',2,1,'011',0.75,'00','01');");
}

std::string netRows(const vorn::test::TestDatabase& db) {
    return db.psql("SELECT BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY FROM BNETRESDET "
                   "WHERE NETWRKDATE='20240102' AND NETNO=1 ORDER BY BNKCODE, TRANSCODE");
}

TEST_F(DbTest, BankNettingCountsEachSettledRowOnBothSidesAndRunsTwiceAlike) {
    seedBusiness(db);
    const std::string expected =
        "10210000000001|001|0|0.00|2|101.75\n"
        "10210000000001|002|0|0.00|1|30.00\n"
        "10210000000001|011|1|0.75|0|0.00\n"
        "10310000000002|001|2|101.75|0|0.00\n"
        "10310000000002|002|1|30.00|0|0.00\n"
        "10310000000002|011|0|0.00|1|0.75";
    for (int run = 0; run < 2; ++run) {
        int code = 99;
        CString text = "x";
        ASSERT_EQ(0, CountBank("20240102", 1, &code, text));
        EXPECT_EQ(0, code);
        EXPECT_STREQ("", text);
        conn->commit();
        EXPECT_EQ(expected, netRows(db)) << "run " << run;
    }
    // Nothing committed by the call: the rows go with the caller's unit of
    // work.
    db.psql("DELETE FROM BNETRESDET");
    int code = 0;
    CString text;
    ASSERT_EQ(0, CountBank("20240102", 1, &code, text));
    conn->rollback();
    EXPECT_EQ("", netRows(db));
}

TEST_F(DbTest, NettingProcedureVerdictReachesTheCaller) {
    db.psql("CREATE OR REPLACE PROCEDURE net_bank_transcode(p_date varchar, p_netno integer, INOUT p_code varchar, "
            "INOUT p_text varchar) LANGUAGE plpgsql AS $$ BEGIN p_code := '7'; p_text := 'no money'; END $$;"
            "CREATE OR REPLACE PROCEDURE dsf_bat_net(p_date varchar, p_netno integer, INOUT p_code varchar, "
            "INOUT p_text varchar) LANGUAGE plpgsql AS $$ BEGIN RAISE no_data_found; END $$");
    int code = 0;
    CString text;
    ASSERT_EQ(0, CountBank("2024010299", 1, &code, text));
    EXPECT_EQ(7, code);
    EXPECT_STREQ("no money", text);
    // Only "0" is success: a code that is no number never reads as 0.
    const struct {
        const char* code;  // SQL value of the procedure's :3
        int expected;
    } verdicts[] = {{"'0'", 0}, {"'12'", 12}, {"'E01'", -1}, {"'0E'", -1}, {"' 0'", -1}, {"'00'", -1}, {"NULL", -1}};
    for (const auto& v : verdicts) {
        db.psql(std::string("CREATE OR REPLACE PROCEDURE net_bank_transcode(p_date varchar, p_netno integer, "
                            "INOUT p_code varchar, INOUT p_text varchar) LANGUAGE plpgsql AS $$ BEGIN p_code := ") +
                v.code + "; p_text := 'x'; END $$");
        conn->rollback();  // a new unit of work sees the new procedure
        code = 99;
        ASSERT_EQ(0, CountBank("20240102", 1, &code, text)) << v.code;
        EXPECT_EQ(v.expected, code) << v.code;
    }
    CString info = "kept";
    EXPECT_EQ(1, DsfBatNetCount("20240102", 1, info));
    EXPECT_STREQ("kept", info);
}

TEST_F(DbTest, DayEndDefaultSettlesOpenRowsOfTheDate) {
    setenv("PGCLIENTENCODING", "GBK", 1);
    db.psql("INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, NETNO, PROCSTATE) VALUES "
            "('20240102','A','1',1,'01'),('20240101','A','2',1,'01'),('20240102','A','3',1,'11');"
            "INSERT INTO DEBITINFO (SUBDATE, SNODENO, SNDEQ, PROCSTATE) VALUES ('20240102','A','1','01');"
            "INSERT INTO FTCREDITREMITINFO (SUBDATE, SNODENO, SNDEQ, PROCSTATE, ERRCODE) VALUES "
            "('20240102','A','1','19','0000'),('20240102','A','2','09',NULL);"
            "INSERT INTO DSF_PARTSTRANS (WRKDATE, SUBDATE, SNDEQ, SNODENO, ORGNLQORCODE, PROSTATE) VALUES "
            "('20240102','20240102','1','A','861','07'),('20240102','20240102','2','A','866','07'),"
            "('20240102','20240102','3','A',NULL,'07')");
    EXPECT_EQ(0, updateMiddleState("20240102", 3));
    conn->commit();
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT PROCSTATE, DNETNO, NETNO, ERRCODE, ERRDESC FROM CREDITINFO WHERE SNDEQ='1'", "00|3|1|1810|日终默认成功"},
        {"SELECT PROCSTATE, DNETNO FROM CREDITINFO WHERE SNDEQ='2'", "01|"},
        {"SELECT PROCSTATE, DNETNO FROM CREDITINFO WHERE SNDEQ='3'", "11|"},
        {"SELECT PROCSTATE, ERRDESC FROM DEBITINFO", "11|日终默认失败"},
        {"SELECT PROCSTATE, DNETNO, ERRCODE FROM FTCREDITREMITINFO WHERE SNDEQ='1'", "11|3|0000"},
        {"SELECT PROCSTATE, ERRDESC FROM FTCREDITREMITINFO WHERE SNDEQ='2'", "00|日终默认成功"},
        {"SELECT string_agg(SNDEQ || PROSTATE, ',' ORDER BY SNDEQ) FROM DSF_PARTSTRANS", "100,207,307"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, db.psql(c.sql)) << c.sql;
}

TEST_F(DbTest, FailedStatementRollsTheWholeUnitBack) {
    db.psql("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'refused'; END $$;"
            "CREATE TRIGGER t BEFORE UPDATE ON FTDEBITINFO FOR EACH STATEMENT EXECUTE FUNCTION refuse();"
            "CREATE TRIGGER t BEFORE UPDATE ON DSF_BTRANS FOR EACH STATEMENT EXECUTE FUNCTION refuse();"
            "INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, NETNO, PROCSTATE, NETSTATE) VALUES "
            "('20240102','A','1',1,'01','01')");
    conn->createStatement("UPDATE SYSPARM SET PARMVALUE='x' WHERE CODE='070'")->executeUpdate();
    try {
        updateMiddleState("20240102", 1);
        FAIL() << "no exception";
    } catch (const CQORSException& e) {
        EXPECT_STREQ("更新FTDEBITINFO轧差信息失败", e.GetErrInfo());
        EXPECT_STREQ("9301", e.GetErrCode());
    }
    conn->commit();
    EXPECT_EQ("01", db.psql("SELECT PROCSTATE FROM CREDITINFO"));
    EXPECT_EQ("CNY", db.psql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='070'"));

    db.psql("UPDATE CREDITINFO SET PROCSTATE='00'");
    try {
        updateNetState("20240102", 1);
        FAIL() << "no exception";
    } catch (const CQORSException& e) {
        EXPECT_STREQ("更新DSF_BTRANS轧差信息失败", e.GetErrInfo());
    }
    conn->commit();
    EXPECT_EQ("01", db.psql("SELECT NETSTATE FROM CREDITINFO"));
}

TEST_F(DbTest, MarkingNetsSettledRowsOfTheSessionOnly) {
    db.psql("INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, NETNO, DNETNO, PROCSTATE, NETSTATE) VALUES "
            "('20240102','A','1',2,NULL,'00','01'),('20240102','A','2',2,NULL,'11','01'),"
            "('20240102','A','3',1,2,'00','01');"
            "INSERT INTO FTCREDITREMITINFO (SUBDATE, SNODENO, SNDEQ, NETNO, DNETNO, PROCSTATE, NETSTATE) VALUES "
            "('20240102','A','1',1,2,'00','01');"
            "INSERT INTO DSF_RTRANS_PR (WRKDATE, SUBDATE, SNDEQ, SNODENO, QORCODE, REVNETNO, PROSTATE, NETSTATE) "
            "VALUES ('20240102','20240102','1','A','854',2,'00','01'),"
            "('20240102','20240102','2','A','854',2,'00',NULL)");
    EXPECT_EQ(1, updateNetState("20240102", 2));  // the last table had no row
    conn->commit();
    EXPECT_EQ("100,201,301", db.psql("SELECT string_agg(SNDEQ || NETSTATE, ',' ORDER BY SNDEQ) FROM CREDITINFO"));
    EXPECT_EQ("00", db.psql("SELECT NETSTATE FROM FTCREDITREMITINFO"));
    EXPECT_EQ("100,2", db.psql("SELECT string_agg(SNDEQ || COALESCE(NETSTATE,''), ',' ORDER BY SNDEQ) "
                               "FROM DSF_RTRANS_PR"));
}

// The collection-and-payment tables that the day-end default and the
// marking change by their own states, types and session columns.
struct DsfTable {
    const char* name;
    const char* dateCol;
    const char* seqCol;      // the key column that tells the seeded rows apart
    const char* fixedCols;   // the other key columns, with fixed values
    const char* fixedVals;
    const char* stateCol;
    const char* defaultCol;  // session column the day-end default writes
    const char* markCol;     // session column the marking selects by
    const char* otherCol;    // the table's other session column
    const char* netCol;
    bool netStateTested;     // the marking skips a NULL netting state
};

const DsfTable kDsfTables[] = {
    {"DSF_REJRET", "WORKDATE", "SEQNO", "SENDSAPBANK", "'A'", "STATUS", "BNETNO", "NETNO", "BNETNO", "NETSTAT", false},
    {"DSF_RTRANS", "WORKDATE", "SEQNO", "SENDSAPBANK", "'A'", "STATUS", "BNETNO", "NETNO", "BNETNO", "NETSTAT", false},
    {"DSF_PARTRTRANS", "WRKDATE", "SNDEQ", "SUBDATE, SNODENO", "'20240102', 'A'", "PROSTATE", "REVNETNO", "REVNETNO",
     "NETNO", "NETSTATE", true},
    {"DSF_PARTREJECT", "WRKDATE", "SNDEQ", "SUBDATE, SNODENO", "'20240102', 'A'", "PROSTATE", "REVNETNO", "REVNETNO",
     "NETNO", "NETSTATE", true},
    {"DSF_RTRANS_PR", "WRKDATE", "SNDEQ", "SUBDATE, SNODENO", "'20240102', 'A'", "PROSTATE", "REVNETNO", "REVNETNO",
     "NETNO", "NETSTATE", true},
};
enum { kRejRet, kRTrans, kPartRTrans, kPartReject, kRTransPr };

// Rows of a table as "seq=text" lines, text the SQL expression `what`.
std::map<std::string, std::string> rowsOf(const vorn::test::TestDatabase& db, const DsfTable& t,
                                          const std::string& what) {
    std::map<std::string, std::string> out;
    const std::string text =
        db.psql(std::string("SELECT ") + t.seqCol + " || '=' || " + what + " FROM " + t.name);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const size_t eq = line.find('=');
        out[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return out;
}

// Each day-end default statement of these tables settles its own types in
// its own states, of the date only: rows in the neighbouring states, of the
// other statements' types and of another date keep state, texts, session
// and processing time.
TEST_F(DbTest, DayEndDefaultOfTheCollectionTablesTakesItsStatesAndTypes) {
    setenv("PGCLIENTENCODING", "GBK", 1);
    const std::string ok = "00|1810|日终默认成功|4|new", failed = "11|1810|日终默认失败|4|new";
    const auto kept = [](const char* state) { return std::string(state) + "|0000|open|-|old"; };
    const char* const D = "20240102";
    const char* const P = "20240101";
    struct Case {
        int table;
        const char* date;
        const char* type;
        const char* state;
        std::string expected;
    } cases[] = {
        {kRejRet, D, "803", "01", ok},          {kRejRet, D, "803", "09", kept("09")},
        {kRejRet, D, "803", "05", kept("05")},  {kRejRet, D, "804", "01", failed},
        {kRejRet, D, "804", "09", kept("09")},  {kRejRet, D, "844", "01", ok},
        {kRejRet, D, "844", "09", kept("09")},  {kRejRet, D, "801", "01", kept("01")},
        {kRejRet, D, "842", "01", kept("01")},  {kRejRet, P, "803", "01", kept("01")},

        {kRTrans, D, "801", "01", ok},          {kRTrans, D, "801", "09", kept("09")},
        {kRTrans, D, "802", "01", failed},      {kRTrans, D, "802", "09", kept("09")},
        {kRTrans, D, "841", "01", ok},          {kRTrans, D, "841", "09", ok},
        {kRTrans, D, "843", "01", ok},          {kRTrans, D, "843", "09", ok},
        {kRTrans, D, "842", "01", failed},      {kRTrans, D, "842", "09", failed},
        {kRTrans, D, "841", "05", kept("05")},  {kRTrans, D, "842", "06", kept("06")},
        {kRTrans, D, "803", "01", kept("01")},  {kRTrans, D, "844", "01", kept("01")},
        {kRTrans, P, "801", "01", kept("01")},

        {kPartRTrans, D, "861", "01", ok},         {kPartRTrans, D, "861", "06", ok},
        {kPartRTrans, D, "862", "09", ok},         {kPartRTrans, D, "861", "05", failed},
        {kPartRTrans, D, "862", "05", failed},     {kPartRTrans, D, "861", "07", kept("07")},
        {kPartRTrans, D, "862", "02", kept("02")}, {kPartRTrans, D, "874", "01", kept("01")},
        {kPartRTrans, D, "865", "05", kept("05")}, {kPartRTrans, P, "861", "01", kept("01")},

        {kPartReject, D, "874", "01", ok},         {kPartReject, D, "874", "06", ok},
        {kPartReject, D, "874", "05", failed},     {kPartReject, D, "874", "09", kept("09")},
        {kPartReject, D, "874", "07", kept("07")}, {kPartReject, D, "861", "01", kept("01")},
        {kPartReject, D, "875", "05", kept("05")}, {kPartReject, P, "874", "06", kept("06")},

        {kRTransPr, D, "854", "01", failed},     {kRTransPr, D, "854", "05", kept("05")},
        {kRTransPr, D, "854", "06", kept("06")}, {kRTransPr, D, "854", "09", kept("09")},
        {kRTransPr, D, "865", "01", failed},     {kRTransPr, D, "865", "05", failed},
        {kRTransPr, D, "865", "09", failed},     {kRTransPr, D, "865", "06", ok},
        {kRTransPr, D, "865", "07", kept("07")}, {kRTransPr, D, "866", "06", kept("06")},
        {kRTransPr, P, "865", "06", kept("06")},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        const DsfTable& t = kDsfTables[c.table];
        db.psql(std::string("INSERT INTO ") + t.name + " (" + t.dateCol + ", " + t.seqCol + ", " + t.fixedCols +
                ", QORCODE, " + t.stateCol + ", ERRCODE, ERRDESC, PDTIME) VALUES ('" + c.date + "', '" +
                std::to_string(i) + "', " + t.fixedVals + ", '" + c.type + "', '" + c.state +
                "', '0000', 'open', '2000-01-01 00:00:00')");
    }
    updateMiddleState("20240102", 4);
    conn->commit();
    for (int k = kRejRet; k <= kRTransPr; ++k) {
        const DsfTable& t = kDsfTables[k];
        const auto rows = rowsOf(db, t, std::string(t.stateCol) + " || '|' || COALESCE(ERRCODE, '-') || '|' || "
                                 "COALESCE(ERRDESC, '-') || '|' || COALESCE(" + t.defaultCol +
                                 "::text, '-') || '|' || CASE WHEN PDTIME > '2000-01-02' THEN 'new' ELSE 'old' END");
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            const Case& c = cases[i];
            if (c.table != k) continue;
            const auto row = rows.find(std::to_string(i));
            ASSERT_NE(rows.end(), row) << t.name << " " << i;
            EXPECT_EQ(c.expected, row->second) << t.name << " " << c.date << " type " << c.type << " in " << c.state;
        }
    }
}

// The marking nets the settled rows of the date whose own session column
// is the session: not a failed or open row, not a row whose other session
// column matches, not another date; the participant tables leave a NULL
// netting state alone.
TEST_F(DbTest, MarkingOfTheCollectionTablesTakesItsSessionColumnAndState) {
    struct Case {
        const char* date;
        int session;       // the table's marking session column
        int other;         // its other session column
        const char* state;
        const char* netState;  // null: NULL
        const char* expected;  // "-" for NULL; "?" NULL case, by table
    } cases[] = {
        {"20240102", 4, 0, "00", "01", "00"}, {"20240102", 4, 0, "11", "01", "01"},
        {"20240102", 4, 0, "01", "01", "01"}, {"20240102", 4, 0, "10", "01", "01"},
        {"20240102", 3, 4, "00", "01", "01"}, {"20240101", 4, 0, "00", "01", "01"},
        {"20240102", 4, 0, "00", nullptr, "?"},
    };
    const int n = static_cast<int>(sizeof cases / sizeof cases[0]);
    for (const DsfTable& t : kDsfTables)
        for (int i = 0; i < n; ++i) {
            const Case& c = cases[i];
            db.psql(std::string("INSERT INTO ") + t.name + " (" + t.dateCol + ", " + t.seqCol + ", " +
                    t.fixedCols + ", " + t.stateCol + ", " + t.markCol + ", " + t.otherCol + ", " + t.netCol +
                    ") VALUES ('" + c.date + "', '" + std::to_string(i) + "', " + t.fixedVals + ", '" + c.state +
                    "', " + std::to_string(c.session) + ", " + std::to_string(c.other) + ", " +
                    (c.netState ? std::string("'") + c.netState + "'" : std::string("NULL")) + ")");
        }
    updateNetState("20240102", 4);
    conn->commit();
    for (const DsfTable& t : kDsfTables) {
        const auto rows = rowsOf(db, t, std::string("COALESCE(") + t.netCol + ", '-')");
        for (int i = 0; i < n; ++i) {
            std::string expected = cases[i].expected;
            if (expected == "?") expected = t.netStateTested ? "-" : "00";
            EXPECT_EQ(expected, rows.at(std::to_string(i))) << t.name << " case " << i;
        }
    }
}

TEST_F(DbTest, DayEndCommandsQueueInSerialOrderWithTheirParameters) {
    db.psql("ALTER SEQUENCE message_seq RESTART WITH 1999999");
    db.psql("INSERT INTO DSF_BATNETSTATUS (WORKDATE, BATNETSTATUS) VALUES ('20240101','10')");
    ASSERT_EQ(0, DsfSendTotalInfo("20240102"));
    ASSERT_EQ(0, TCSendTotalInfo("20240102"));
    ASSERT_EQ(0, TCBankSendTotalInfo("20240102"));
    ASSERT_EQ(0, DsfEntrustPayBack("20240102"));
    ASSERT_EQ(0, DsfCorpFeeChange("20240102"));
    ASSERT_EQ(0, CallDsfBatNet("20240101"));  // done already: nothing queued
    ASSERT_EQ(0, CallDsfBatNet("20240102"));
    conn->commit();
    EXPECT_EQ("1999999|106|20240102" + std::string(kA) + "A|auto|00\n"
              "2000000|116|20240102" + std::string(kA) + "A|auto|00\n"
              "2000001|126|20240102" + std::string(kA) + "|auto|00\n"
              "2000002|105|20240102|auto|00\n"
              "2000003|103|20240102" + std::string(kA) + "|auto|00\n"
              "2000004|102|20240102|auto|00",
              db.psql("SELECT SEQNO, CMDCODE, CMDPARAM, USRCODE, STATUS FROM DSF_HANDWORK ORDER BY SEQNO"));
}

// The bank under test in the commands' parameters: blank-padded to 14
// characters, a longer number taken whole.
TEST_F(DbTest, DayEndCommandsPadTheBankToFourteenCharacters) {
    const struct {
        const char* bank;
        const char* withA;     // 106, 116 (blanks shown as '_')
        const char* withoutA;  // 126, 103
    } cases[] = {
        {"102100000001", "20240102102100000001__A", "20240102102100000001__"},
        {"1021000000019", "202401021021000000019_A", "202401021021000000019_"},
        {"102100000000012", "20240102102100000000012A", "20240102102100000000012"},
    };
    for (const auto& c : cases) {
        db.psql(std::string("DELETE FROM DSF_HANDWORK; UPDATE SYSPARM SET PARMVALUE='") + c.bank +
                "' WHERE CODE='903'");
        ASSERT_EQ(0, DsfSendTotalInfo("20240102"));
        ASSERT_EQ(0, TCSendTotalInfo("20240102"));
        ASSERT_EQ(0, TCBankSendTotalInfo("20240102"));
        ASSERT_EQ(0, DsfEntrustPayBack("20240102"));
        ASSERT_EQ(0, DsfCorpFeeChange("20240102"));
        conn->commit();
        const std::string a = c.withA, b = c.withoutA;
        EXPECT_EQ("106|" + a + "\n116|" + a + "\n126|" + b + "\n105|20240102\n103|" + b,
                  db.psql("SELECT CMDCODE || '|' || replace(CMDPARAM, ' ', '_') FROM DSF_HANDWORK ORDER BY SEQNO"))
            << c.bank;
    }
}

// The date's batch netting is queued once: a 102 of the date still waiting
// (its parameter trimmed, as Opsdesk reads it) counts as queued; a failed
// one, or one of another date, does not. A command table that cannot be
// read queues nothing.
TEST_F(DbTest, BatchNettingIsNotQueuedAgainWhileTheDatesCommandWaits) {
    const struct {
        const char* existing;  // the row already there: code, parameter, status
        int result;
        const char* rows;      // the 102s afterwards, "parameter|status" ('_' a blank)
    } cases[] = {
        {"'102', '20240102', '00'", 0, "20240102|00"},
        {"'102', '20240102  ', '00'", 0, "20240102__|00"},
        {"'102', '20240102', '20'", 0, "20240102|20\n20240102|00"},
        {"'102', '20240101', '00'", 0, "20240101|00\n20240102|00"},
        {"'106', '20240102', '00'", 0, "20240102|00"},
    };
    for (const auto& c : cases) {
        db.psql(std::string("DELETE FROM DSF_HANDWORK; INSERT INTO DSF_HANDWORK (SEQNO, CMDCODE, CMDPARAM, STATUS, "
                            "USRCODE) VALUES (0, ") + c.existing + ", 'op')");
        EXPECT_EQ(c.result, CallDsfBatNet("20240102")) << c.existing;
        conn->commit();
        EXPECT_EQ(c.rows, db.psql("SELECT replace(CMDPARAM, ' ', '_') || '|' || STATUS FROM DSF_HANDWORK "
                                  "WHERE CMDCODE='102' ORDER BY SEQNO"))
            << c.existing;
    }
    db.psql("DELETE FROM DSF_HANDWORK; ALTER TABLE DSF_HANDWORK RENAME TO DSF_HANDWORK_GONE");
    EXPECT_EQ(-1, CallDsfBatNet("20240102"));
    conn->rollback();
    db.psql("ALTER TABLE DSF_HANDWORK_GONE RENAME TO DSF_HANDWORK");
    EXPECT_EQ("0", db.psql("SELECT COUNT(*) FROM DSF_HANDWORK"));
}

TEST_F(DbTest, TaskOfThePreviousDateIsFoundFirstByNumber) {
    CWAITSINFO task;
    EXPECT_EQ(1, task.getRecordForDelete());
    db.psql("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE) VALUES ('20240101', 7, '1'), ('20240101', 3, '418'),"
            "('20240102', 1, '1');"
            "INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, PSTATUS) VALUES ('20240101', 1, '1', '01')");
    ASSERT_EQ(0, task.getRecordForDelete());
    EXPECT_EQ(3, task.m_CSEQ.val());
    EXPECT_STREQ("00", task.m_PSTATUS.CStr());
    // Setting it aside rewrites the row with what was read.
    task.m_PSTATUS = "01";
    EXPECT_EQ(0, task.updateByPKex());
    EXPECT_EQ(1, task.affactedRows());
    conn->commit();
    EXPECT_EQ("01|418", db.psql("SELECT PSTATUS || '|' || TRANSCODE FROM WAITSINFO WHERE CSEQ=3"));
}

TEST_F(DbTest, BankSumsGroupByCodeInBothForms) {
    db.psql("INSERT INTO BNETRESDET VALUES ('20240102',1,'10210000000001','001',2,10.50,1,3.00),"
            "('20240102',2,'10210000000001','001',1,0.25,NULL,NULL),"
            "('20240102',1,'10210000000001','011',1,1.00,0,0),"
            "('20240102',1,'10310000000002','001',9,9,9,9)");
    CBNETRESDET sums;
    ASSERT_EQ(0, sums.fetchDsfDCValue("NETWRKDATE = '20240102' AND BNKCODE='10210000000001' "
                                      "GROUP BY NETWRKDATE, BNKCODE, TRANSCODE ORDER BY TRANSCODE"));
    EXPECT_EQ("001", sums.strTasCode);
    EXPECT_EQ(3, sums.iCCount);
    EXPECT_DOUBLE_EQ(10.75, sums.dCAmount);
    EXPECT_EQ(1, sums.iDCount);
    ASSERT_TRUE(sums.fetchDsfNext());
    EXPECT_EQ("011", sums.strTasCode);
    EXPECT_FALSE(sums.fetchDsfNext());
    EXPECT_EQ("011", sums.strTasCode);

    CBNETRESDET none;
    EXPECT_EQ(1, none.fetchDsfDCValue("NETWRKDATE = '20240103' GROUP BY NETWRKDATE, BNKCODE, TRANSCODE"));
    EXPECT_FALSE(none.fetchDsfNext());

    CBNETRESDET byCode;
    ASSERT_EQ(0, byCode.findByTransCode("20240102", kB));
    std::string code;
    int c = 0, d = 0;
    double cm = 0, dm = 0;
    ASSERT_EQ(0, byCode.fetchByTransCode(code, c, cm, d, dm));
    EXPECT_EQ("001", code);
    EXPECT_EQ(9, c);
    EXPECT_EQ(1, byCode.fetchByTransCode(code, c, cm, d, dm));

    // A sums walk is not stepped over a unit of work the connection lost:
    // the check raises, and after the rollback the walk goes on.
    ASSERT_EQ(0, sums.fetchDsfDCValue("NETWRKDATE = '20240102' AND BNKCODE='10210000000001' "
                                      "GROUP BY NETWRKDATE, BNKCODE, TRANSCODE ORDER BY TRANSCODE"));
    conn->execute("UPDATE BNETRESDET SET CNUM = 0 WHERE BNKCODE = '10310000000002'");
    db.psql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
            "AND pid <> pg_backend_pid()");
    EXPECT_THROW(conn->execute("SELECT 1"), zub::db::SQLException);
    EXPECT_THROW(sums.fetchDsfNext(), zub::db::SQLException);
    conn->rollback();
    ASSERT_TRUE(sums.fetchDsfNext());
    EXPECT_EQ("011", sums.strTasCode);
    EXPECT_EQ("9", db.psql("SELECT CNUM FROM BNETRESDET WHERE BNKCODE = '10310000000002'"));
}

} // namespace
} // namespace entity_test
