// The send queue, day-switch, netting-result, bank netting detail and
// settlement tables through the row-class suite, and the netting and
// day-end database operations: the per-bank netting procedure, the day-end
// default, the netted-state marking and the day-end commands.

#include <cstdio>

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
}

} // namespace
} // namespace entity_test
