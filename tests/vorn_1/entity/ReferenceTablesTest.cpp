// The reference tables of the receiver: privileges, transaction types, the
// free-trade-zone amount limits, transaction lists and bank queues, the
// special participants and the accounts. Each runs the row-class suite
// (RowTableSuite.h); below it, what their users rely on beyond the pattern.
#include "BNKTRANS.h"
#include "DSF_PARTINFO.h"
#include "FTBNKMQINFO.h"
#include "FTTRANSTYPEAMTLIMIT.h"
#include "FTTRANSTYPELST.h"
#include "NEW_CORPACCT.h"
#include "NEW_PERSONACCT.h"
#include "RowTableSuite.h"
#include "SqlQuote.h"
#include "TRANSTYPE.h"

namespace entity_test {
namespace {

using Keys = std::vector<std::string>;

// Both account tables are checked against this one list, so their column names and order have to
// stay the same; a column added to just one of them needs a list of its own.
const char kAccountColumns[] = "BANKNO, ACCT, ACCTNAME, BANKNAME, AGENNAME, AGENCYNO, ACCTSTATUS, ACCTKIND, PROFETYPE";

// The first key list is in table order, the second in the order in which setPrimaryKey takes its
// arguments, and the lambda's v follows the second. For FTTRANSTYPELST the two differ: v[3] is
// FLOWNO, converted to an integer, and v[4] is TRANSCODE. The account tables swap too, taking ACCT
// before BANKNO. A pair such as MACTYPE and '1' gives the SQL default of a column, its quotes
// included.
INSTANTIATE_TEST_SUITE_P(
    Reference, RowTableTest,
    ::testing::Values(
        rowTable<CBNKTRANS>("BNKTRANS", "BNKNO, TRANSCODE, AVAILTAG", {"BNKNO", "TRANSCODE"},
                            {"BNKNO", "TRANSCODE"},
                            [](CBNKTRANS& r, const Keys& v) { r.setPrimaryKey(v[0], v[1]); }),
        rowTable<CTRANSTYPE>("TRANSTYPE",
                             "TRANSCODE, TRANSNAME, NETTAG, PAYTAG, CHARGEFLAG, TIMEOUT, TIMEUNIT, TSTATUS, "
                             "USRCODE, UPTDTIME",
                             {"TRANSCODE"}, {"TRANSCODE"},
                             [](CTRANSTYPE& r, const Keys& v) { r.setPrimaryKey(v[0]); }),
        rowTable<CFTTRANSTYPEAMTLIMIT>("FTTRANSTYPEAMTLIMIT",
                                       "TRANSTYPE, AMTLIMIT, TRANSTYPENM, STATUS, USRCODE, GRANTUSER",
                                       {"TRANSTYPE"}, {"TRANSTYPE"},
                                       [](CFTTRANSTYPEAMTLIMIT& r, const Keys& v) { r.setPrimaryKey(v[0]); }),
        rowTable<CFTBNKMQINFO>("FTBNKMQINFO",
                               "BANKNO, QUENAME, FILEQUENAME, MAININDEX, BACKUPINDEX, MACTYPE, PUBKEYCERT, ZIPCODE",
                               {"BANKNO"}, {"BANKNO"},
                               [](CFTBNKMQINFO& r, const Keys& v) { r.setPrimaryKey(v[0]); },
                               {{"MACTYPE", "'1'"}}),
        rowTable<CDSF_PARTINFO>(
            "DSF_PARTINFO",
            "PARTNO, PARTNAME, PARTTYPE, CORPCODE, LOGINPWD, TELPERSON, TELNO, TELADDRESS, ZIPCODE, NOTE, STATUS, "
            "LOGINSTATUS, COMMSTATUS, QUENAME, FILEQUENAME, RTRANSQUENAME, RTRANSFILEQUENAME, MACTYPE, MAININDEX, "
            "BACKUPINDEX, PUBKEYCERT, INPUTER, INPUTTIME, CHECKER, CHECKTIME, PDTIME",
            {"PARTNO"}, {"PARTNO"}, [](CDSF_PARTINFO& r, const Keys& v) { r.setPrimaryKey(v[0]); }, {},
            {"LOGINPWD"}),
        rowTable<CFTTRANSTYPELST>(
            "FTTRANSTYPELST", "WRKDATE, SUBDATE, TRANSCODE, SNODENO, SNDEQ, TRANSTYPE, MONEY, FLOWNO",
            {"SUBDATE", "TRANSCODE", "SNODENO", "SNDEQ", "FLOWNO"},
            {"SUBDATE", "SNODENO", "SNDEQ", "FLOWNO", "TRANSCODE"},
            [](CFTTRANSTYPELST& r, const Keys& v) { r.setPrimaryKey(v[0], v[1], v[2], std::stoi(v[3]), v[4]); }),
        rowTable<CNEW_CORPACCT>("NEW_CORPACCT", kAccountColumns, {"BANKNO", "ACCT"}, {"ACCT", "BANKNO"},
                                [](CNEW_CORPACCT& r, const Keys& v) { r.setPrimaryKey(v[0], v[1]); },
                                {{"ACCTKIND", "'00'"}}),
        rowTable<CNEW_PERSONACCT>("NEW_PERSONACCT", kAccountColumns, {"BANKNO", "ACCT"}, {"ACCT", "BANKNO"},
                                  [](CNEW_PERSONACCT& r, const Keys& v) { r.setPrimaryKey(v[0], v[1]); },
                                  {{"ACCTKIND", "'00'"}})),
    RowTableName());

// The seeded reference rows let a test centre run: privileges of the banks
// and participants, known message types, a participant with its queues.
TEST_F(DbTest, SeedRowsServeTheChecks) {
    CBNKTRANS priv;
    priv.setPrimaryKey("10210000000001", "001");
    ASSERT_EQ(priv.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(priv.m_AVAILTAG.asString(), "0");
    priv.setPrimaryKey("20010000000001", "201");
    ASSERT_EQ(priv.findByPK(), zub::eSQLRtnOK);
    // The key is the pair: this bank has a row for 001, yet 501 is not found. A missing privilege
    // thus shows as a result code, not as some value of AVAILTAG.
    priv.setPrimaryKey("10210000000001", "501");
    EXPECT_EQ(priv.findByPK(), zub::eSQLRtnNotFound);

    CTRANSTYPE type;
    type.setPrimaryKey("031");
    ASSERT_EQ(type.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(type.m_TSTATUS.asString(), "0");

    CDSF_PARTINFO part;
    // Assigning the key member does the same as setPrimaryKey, since findByPK takes its key from
    // the members.
    part.m_PARTNO = "20010000000001";
    ASSERT_EQ(part.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(part.m_STATUS.asString(), "00");
    EXPECT_EQ(part.m_LOGINSTATUS.asString(), "00");
    EXPECT_EQ(part.m_RTRANSQUENAME.asString(), "QORTC01RQ");
    EXPECT_EQ(part.m_MACTYPE.val(), 1);
    EXPECT_TRUE(part.m_INPUTTIME.isNull());

    CFTBNKMQINFO ft;
    ft.setPrimaryKey("10310000000002");
    ASSERT_EQ(ft.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(ft.m_ZIPCODE.asString(), "2");
    EXPECT_EQ(ft.m_MAININDEX.val(), 1);
}

// Status texts come back exactly as stored: the checks compare them whole,
// so "00 ", "000" and "0" must not read as "00" (nor " 1" as "1").
TEST_F(DbTest, StatusTextsAreReadWhole) {
    // The rows go in through psql, past the row classes, so the blanks and extra digits are in the
    // table exactly as typed and only the reading is under test.
    db.psql("INSERT INTO dsf_partinfo (partno, status, loginstatus) VALUES "
            "('P1', '00 ', '00'), ('P2', '000', '0'), ('P3', '0', '00')");
    // Without a column list the values follow the table's own column order, so AVAILTAG has to
    // stay the third column.
    db.psql("INSERT INTO bnktrans VALUES ('B1', '001', '00'), ('B1', '002', '0 ')");
    db.psql("INSERT INTO ftbnkmqinfo (bankno, mactype) VALUES ('F1', ' 1'), ('F2', '01')");
    struct Case {
        std::function<std::string()> read;
        std::string expected;
    };
    // The lambdas drop the result of findByPK; a lookup that found nothing would leave the member
    // unread, and the comparison with the expected text would fail instead.
    const std::vector<Case> cases = {
        {[] { CDSF_PARTINFO r; r.setPrimaryKey("P1"); r.findByPK(); return r.m_STATUS.asString(); }, "00 "},
        {[] { CDSF_PARTINFO r; r.setPrimaryKey("P2"); r.findByPK(); return r.m_STATUS.asString(); }, "000"},
        {[] { CDSF_PARTINFO r; r.setPrimaryKey("P2"); r.findByPK(); return r.m_LOGINSTATUS.asString(); }, "0"},
        {[] { CBNKTRANS r; r.setPrimaryKey("B1", "001"); r.findByPK(); return r.m_AVAILTAG.asString(); }, "00"},
        {[] { CBNKTRANS r; r.setPrimaryKey("B1", "002"); r.findByPK(); return r.m_AVAILTAG.asString(); }, "0 "},
        {[] { CFTBNKMQINFO r; r.setPrimaryKey("F1"); r.findByPK(); return r.m_MACTYPE.asString(); }, " 1"},
        {[] { CFTBNKMQINFO r; r.setPrimaryKey("F2"); r.findByPK(); return r.m_MACTYPE.asString(); }, "01"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected);
}

// The participant lists of the day switch and the notice senders: the
// condition stands after " WHERE " as given, its leading blank included.
TEST_F(DbTest, ParticipantListTakesTheConditionAsGiven) {
    // This leaves 20010000000001 as the only participant with status 00, which is why the walk
    // below ends after one row.
    db.psql("UPDATE dsf_partinfo SET status = '01' WHERE partno = '20010000000002'");
    CDSF_PARTINFO part;
    clearTrace();
    ASSERT_EQ(part.startQuery(" status = '00'"), zub::eSQLRtnOK);
    const std::string sql = trace().back().sql;
    // Two blanks follow WHERE: one belongs to the pattern's " WHERE ", the other to the condition.
    // Trimming the condition would break this exact comparison.
    EXPECT_EQ(sql.substr(sql.find(" FROM ")), " FROM DSF_PARTINFO WHERE  status = '00'");
    EXPECT_EQ(part.m_PARTNO.asString(), "20010000000001");
    // startQuery has already loaded the first row into the members, so the first fetchNext asks
    // for a second one.
    EXPECT_FALSE(part.fetchNext());
    part.endQuery();

    // Now no row matches: startQuery itself reports it, and no walk is left open for fetchNext.
    db.psql("UPDATE dsf_partinfo SET status = '01'");
    EXPECT_EQ(part.startQuery(" status = '00'"), zub::eSQLRtnNotFound);
    EXPECT_FALSE(part.fetchNext());
}

// The writer of the free-trade-zone items reuses one object for every item
// of a message, assigning all eight members; the same message recorded
// again fails on its first item.
TEST_F(DbTest, FreeTradeItemsOfOneMessage) {
    struct Item {
        const char* nature;
        long cents;
    };
    // The first and third items share a TRANSTYPE, which is no part of the key; FLOWNO keeps them
    // apart. The third amount has 15 digits, about as many as a double carries faithfully, and
    // needs a long of 64 bits.
    const std::vector<Item> items = {{"121010", 12345}, {"122010", 100}, {"121010", 999999999999999}};
    // Stops at the first insert that fails and returns its code. Both return statements must have
    // the type SQLRtn_t, or the lambda's return type could not be deduced.
    auto record = [&]() {
        CFTTRANSTYPELST row;
        int flow = 0;
        for (const Item& it : items) {
            row.m_WRKDATE = "20240102";
            row.m_SUBDATE = "20240102";
            row.m_TRANSCODE = "011";
            row.m_SNODENO = "10210000000001";
            row.m_SNDEQ = "77";
            row.m_TRANSTYPE = it.nature;
            // The cast comes before the division: 12345 / 100 in integers would give 123 and lose
            // the 45 cents.
            row.m_MONEY = static_cast<double>(it.cents) / 100;
            // Numbering starts at 1 in each call of record(), so a second call builds the same
            // keys again.
            row.m_FLOWNO = ++flow;
            const zub::SQLRtn_t rc = row.insert();
            if (rc != zub::eSQLRtnOK) return rc;
        }
        return zub::eSQLRtnOK;
    };
    // Cleared so that the front of the trace is the insert of the first item.
    clearTrace();
    ASSERT_EQ(record(), zub::eSQLRtnOK);
    EXPECT_EQ(trace().front().binds,
              "0='20240102', 1='20240102', 2='011', 3='10210000000001', 4='77', 5='121010', 6='123.45', 7='1'");
    // psql reads through a session of its own and sees the rows only once they are committed.
    conn->commit();
    EXPECT_EQ(db.psql("SELECT string_agg(flowno || ':' || transtype || ':' || money, ',' ORDER BY flowno) "
                      "FROM fttranstypelst WHERE sndeq = '77'"),
              "1:121010:123.45,2:122010:1.00,3:121010:9999999999999.99");

    // The first item again has FLOWNO 1 under the same SUBDATE, TRANSCODE, SNODENO and SNDEQ, so
    // its insert meets the committed row and record() returns before the second item.
    EXPECT_EQ(record(), zub::eSQLRtnDuplicate);
    // Ends the unit of work of the failed insert; the three rows committed earlier stay.
    conn->rollback();
    EXPECT_EQ(db.psql("SELECT count(*) FROM fttranstypelst WHERE sndeq = '77'"), "3");
}

// One account number under two clearing banks: the key lookup finds the
// bank's own row; the inquiry by account alone sees both.
TEST_F(DbTest, AccountUnderTwoBanks) {
    const std::string acct = "6222'01";  // a quote in the value: written into the condition quoted
    for (const char* bank : {"10210000000001", "10310000000002"}) {
        CNEW_PERSONACCT row;
        row.setPrimaryKey(acct, bank);
        // The third character of the bank number tells the names apart: 102... gives 户主2 and
        // 103... gives 户主3.
        row.m_ACCTNAME = std::string("户主") + bank[2];
        row.m_ACCTSTATUS = "00";
        ASSERT_EQ(row.insert(), zub::eSQLRtnOK) << row.dbError().what();
    }
    CNEW_PERSONACCT key;
    key.m_BANKNO = "10310000000002";
    key.m_ACCT = acct;
    ASSERT_EQ(key.findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(key.m_ACCTNAME.asString(), "户主3");
    // ACCTKIND was never assigned before the insert, so this value comes from the column's
    // default.
    EXPECT_EQ(key.m_ACCTKIND.asString(), "00");

    CNEW_PERSONACCT any;
    ASSERT_EQ(any.startQuery("ACCT = " + entity::sqlQuote(acct)), zub::eSQLRtnOK);
    // Counting starts at 1 because startQuery has already loaded the first row.
    int rows = 1;
    while (any.fetchNext()) ++rows;
    EXPECT_EQ(rows, 2);
    CNEW_CORPACCT corp;
    // Corporate accounts are in a table of their own, so the same condition finds nothing there.
    EXPECT_EQ(corp.startQuery("ACCT = " + entity::sqlQuote(acct)), zub::eSQLRtnNotFound);
}

} // namespace
} // namespace entity_test
