// The domestic transfer tables (credit transfers, debits, credit returns,
// credit remittances) and the free-trade-zone and cross-border ones (credits,
// returns, debits, cross-border additional fields). Each runs the row-class
// suite (RowTableSuite.h); below it, what the handlers rely on beyond the
// pattern.
#include <algorithm>
#include <stdexcept>

#include "CREDITBACKINFO.h"
#include "CREDITINFO.h"
#include "CREDITREMITINFO.h"
#include "DEBITINFO.h"
#include "FTCREDITBACKINFO.h"
#include "FTCREDITREMITINFO.h"
#include "FTDEBITINFO.h"
#include "KJTRANSTYPELST.h"
#include "RowTableSuite.h"
#include "SqlQuote.h"

namespace entity_test {
namespace {

using Keys = std::vector<std::string>;

// Used for both key lists of the tables whose setPrimaryKey takes the key in column order.
const Keys kKey = {"SUBDATE", "SNODENO", "SNDEQ"};

// Turns the suite's list of key values into the three arguments of setPrimaryKey. As a template it
// gives each row class a function of its own to point to. The list must hold at least three
// values, since the index is not checked.
template <class Row> void setKey3(Row& r, const Keys& v) { r.setPrimaryKey(v[0], v[1], v[2]); }

// One entry per table, each giving the table name, the columns in table order, two key lists and
// the function that sets the key. The column list is pieced together from adjacent literals, so
// the comma and blank ending each piece must stay, or two names run into one. The final list names
// the payment password column and is given for the three tables that have one. The last table has
// four key columns: its first key list follows the table, with TRANSCODE second, and its other
// list puts TRANSCODE last, so it needs its own lambda instead of setKey3.
INSTANTIATE_TEST_SUITE_P(
    Transfer, RowTableTest,
    ::testing::Values(
        rowTable<CCREDITINFO>(
            "CREDITINFO",
            "WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, NETNO, DNETNO, PAYEROPENBKCODE, PAYERACC, PAYERNAME, "
            "RECVOPENBKCODE, RECVACC, RECVNAME, MONEY, CURTYPE, OPRTTYPE, PURPOSE, WARRANTTYPE, WARRANTDATE, "
            "WARRANTNO, CONTENT, PROCSTATE, PDTIME, ASKTIME, ANSTIME, NETSTATE, SETSTATE, ERRCODE, ERRDESC, PRINTNUM, "
            "MSGID, SENDMAC, RECVMAC, USRCODE, GRANTUSER, RCVACCTTYPE, PAYPASSWORD",
            kKey, kKey, &setKey3<CCREDITINFO>, {}, {"PAYPASSWORD"}),
        rowTable<CDEBITINFO>(
            "DEBITINFO",
            "WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, NETNO, DNETNO, PAYEROPENBKCODE, PAYERACC, PAYERNAME, "
            "RECVOPENBKCODE, RECVACC, RECVNAME, MONEY, CURTYPE, OPRTTYPE, CESSIONFLAG, WARRANTTYPE, WARRANTDATE, "
            "WARRANTNO, CONTENT, PROCSTATE, PDTIME, ASKTIME, ANSTIME, NETSTATE, SETSTATE, ERRCODE, ERRDESC, PRINTNUM, "
            "MSGID, ACCTTYPE, PAYPASSWD, SENDMAC, RECVMAC, USRCODE",
            kKey, kKey, &setKey3<CDEBITINFO>, {}, {"PAYPASSWD"}),
        rowTable<CCREDITBACKINFO>(
            "CREDITBACKINFO",
            "WRKDATE, SUBDATE, SNODENO, PAYEROPENBKCODE, SNDEQ, RNODENO, RECVOPENBKCODE, REVEQ, NETNO, DNETNO, "
            "OLDSNODENO, OLDWRKDATE, OLDSNDEQ, OLDTYPE, CURTYPE, MONEY, OLDPAYERACC, OLDPAYERNAME, CONTENT, "
            "PROCSTATE, PDTIME, ASKTIME, ANSTIME, NETSTATE, SETSTATE, ERRCODE, ERRDESC, PRINTNUM, MSGID, SENDMAC, "
            "RECVMAC, USRCODE, GRANTUSER",
            kKey, kKey, &setKey3<CCREDITBACKINFO>),
        rowTable<CCREDITREMITINFO>(
            "CREDITREMITINFO",
            "WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, NETNO, DNETNO, PAYEROPENBKCODE, PAYERACC, PAYERNAME, "
            "RECVOPENBKCODE, RECVOPENBKNAME, RECVACC, RECVNAME, MONEY, CURTYPE, OPRTTYPE, PURPOSE, WARRANTTYPE, "
            "WARRANTDATE, WARRANTNO, CONTENT, PROCSTATE, PDTIME, ASKTIME, ANSTIME, NETSTATE, SETSTATE, ERRCODE, "
            "ERRDESC, PRINTNUM, MSGID, SENDMAC, RECVMAC, USRCODE, GRANTUSER",
            kKey, kKey, &setKey3<CCREDITREMITINFO>),
        rowTable<CFTCREDITREMITINFO>(
            "FTCREDITREMITINFO",
            "WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, NETNO, DNETNO, TRANSCODE, PAYEROPENBKCODE, PAYERACC, "
            "PAYERNAME, RECVOPENBKCODE, RECVOPENBKNAME, RECVACC, RECVNAME, MONEY, CURTYPE, OPRTTYPE, PURPOSE, "
            "WARRANTTYPE, WARRANTDATE, WARRANTNO, CONTENT, PROCSTATE, PDTIME, ASKTIME, ANSTIME, NETSTATE, SETSTATE, "
            "ERRCODE, ERRDESC, PRINTNUM, MSGID, SENDMAC, RECVMAC, USRCODE, GRANTUSER, MFLOW",
            kKey, kKey, &setKey3<CFTCREDITREMITINFO>),
        rowTable<CFTCREDITBACKINFO>(
            "FTCREDITBACKINFO",
            "WRKDATE, SUBDATE, SNODENO, PAYEROPENBKCODE, SNDEQ, TRANSCODE, RNODENO, RECVOPENBKCODE, REVEQ, NETNO, "
            "DNETNO, OLDSNODENO, OLDWRKDATE, OLDSNDEQ, PREQORCODE, CURTYPE, MONEY, OLDPAYERACC, OLDPAYERNAME, "
            "CONTENT, PROCSTATE, PDTIME, ASKTIME, ANSTIME, NETSTATE, SETSTATE, ERRCODE, ERRDESC, PRINTNUM, MSGID, "
            "SENDMAC, RECVMAC, USRCODE, GRANTUSER",
            kKey, kKey, &setKey3<CFTCREDITBACKINFO>),
        rowTable<CFTDEBITINFO>(
            "FTDEBITINFO",
            "WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, REVEQ, NETNO, DNETNO, PAYEROPENBKCODE, PAYERACC, "
            "PAYERNAME, RECVOPENBKCODE, RECVACC, RECVNAME, MONEY, CURTYPE, OPRTTYPE, WARRANTTYPE, WARRANTDATE, "
            "WARRANTNO, CONTENT, CESSIONFLAG, PROCSTATE, PDTIME, ASKTIME, ANSTIME, NETSTATE, SETSTATE, ERRCODE, "
            "ERRDESC, PRINTNUM, MSGID, PAYPASSWD, SENDMAC, RECVMAC, USRCODE, GRANTUSER, MFLOW",
            kKey, kKey, &setKey3<CFTDEBITINFO>, {}, {"PAYPASSWD"}),
        rowTable<CKJTRANSTYPELST>(
            "KJTRANSTYPELST",
            "WRKDATE, SUBDATE, TRANSCODE, SNODENO, SNDEQ, APPEND, STARTDATE, PAYEROPENBKCODE, PAYEROPENBKNAME, "
            "PAYERINTERMEDIARY1, PAYERINTERMEDIARYNAME1, PAYERINTERMEDIARY2, PAYERINTERMEDIARYNAME2, PAYERNAME, "
            "PAYERADDRESS, RECVOPENBKCODE, RECVOPENBKNAME, RECVINTERMEDIARY1, RECVINTERMEDIARYNAME1, "
            "RECVINTERMEDIARY2, RECVINTERMEDIARYNAME2, RECVNAME, RECVADDRESS, PAYSTYLE, SENDCHARGE, RECVCHARGE, "
            "OPERTYPECODE, CUSTOMERREMARK, BANKREMARK",
            {"SUBDATE", "TRANSCODE", "SNODENO", "SNDEQ"}, {"SUBDATE", "SNODENO", "SNDEQ", "TRANSCODE"},
            [](CKJTRANSTYPELST& r, const Keys& v) { r.setPrimaryKey(v[0], v[1], v[2], v[3]); })),
    RowTableName());

// The receipt handlers read a business "for update", change it and write it
// back with the walk still open: the row stays locked against other
// programs until the commit, and the write keeps every column it did not
// change.
TEST_F(DbTest, ReadForUpdateLocksUntilTheCommit) {
    // The serial number is 5'5, written with a doubled quote in SQL, so the read and the write by
    // key must both cope with a quote inside a key value.
    db.psql("INSERT INTO creditinfo (wrkdate, subdate, snodeno, sndeq, rnodeno, money, procstate, netstate, "
            "askTime, printnum) VALUES ('20240102', '20240102', '10210000000001', '5''5', '10310000000002', "
            "123.45, '01', '01', '2024-01-02 09:30:00', 0)");
    CCREDITINFO row;
    // The lock request travels at the end of the condition, so the SELECT that opens the walk also
    // locks the row. The values go through sqlQuote because a bare 5'5 would end the literal
    // early.
    const std::string where = "SUBDATE = " + entity::sqlQuote("20240102") + " AND SNODENO = " +
                              entity::sqlQuote("10210000000001") + " AND SNDEQ = " + entity::sqlQuote("5'5") +
                              " for update";
    // startQuery already loads the first row, so the columns can be read without a fetchNext.
    ASSERT_EQ(row.startQuery(where), zub::eSQLRtnOK) << row.dbError().what();
    EXPECT_DOUBLE_EQ(row.m_MONEY.val(), 123.45);

    // The timeout is essential: the row is released by a commit that comes later in this same
    // thread, so without it the second session would wait forever and the test would hang. With
    // it, psql raises after 200 ms.
    const std::string other = "SET lock_timeout = '200ms'; "
                              "UPDATE creditinfo SET procstate = '11' WHERE sndeq = '5''5'";
    EXPECT_THROW(db.psql(other), std::runtime_error);

    // REVEQ, DNETNO and ERRCODE were not given in the insert above, so the write has to fill
    // columns that were NULL as well as change PROCSTATE.
    row.m_PROCSTATE = "00";
    row.m_REVEQ = "9";
    row.m_DNETNO = 2;
    row.m_ERRCODE = "0000";
    // Writing by key must work while the walk is open and must not disturb it. One affected row
    // shows that the quoted key was matched.
    ASSERT_EQ(row.updateByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(row.affactedRows(), 1);
    EXPECT_FALSE(row.fetchNext());  // the walk is still the one opened above
    row.endQuery();
    conn->commit();

    // Read from the left, the expected text is 00, 9, 2, 0000, then the untouched 123.45,
    // 2024-01-02 09:30:00 and 0, and true for the ANSTIME that stayed NULL. In SQL a single NULL
    // makes the whole joined text NULL, so the comparison also shows that none of the other
    // columns was lost.
    EXPECT_EQ(db.psql("SELECT procstate || revEQ || dnetno || errcode || money || askTime || printnum "
                      "|| (anstime IS NULL) FROM creditinfo WHERE sndeq = '5''5'"),
              "00920000123.452024-01-02 09:30:000true");
    // The statement refused before now goes through, because the commit gave up the lock. psql
    // would raise if it did not.
    db.psql(other);
}

// A credit return is refused while an earlier return of the same business
// stands: the recording walks the returns of that business.
TEST_F(DbTest, EarlierReturnsOfOneBusiness) {
    // The first two rows return business 42. The third differs from them in OLDSNDEQ, 43, so it
    // shows whether the condition really separates one business from another.
    db.psql("INSERT INTO ftcreditbackinfo (subdate, snodeno, sndeq, oldwrkdate, oldsnodeno, oldsndeq, procstate) "
            "VALUES ('20240102', '10310000000002', '1', '20240101', '10210000000001', '42', '11'), "
            "       ('20240102', '10310000000002', '2', '20240101', '10210000000001', '42', '01'), "
            "       ('20240102', '10310000000002', '3', '20240101', '10210000000001', '43', '01')");
    CFTCREDITBACKINFO back;
    ASSERT_EQ(back.startQuery("OLDWRKDATE = '20240101' AND OLDSNODENO = '10210000000001' AND OLDSNDEQ = '42'"),
              zub::eSQLRtnOK);
    // The first state is taken before the loop, because startQuery already stands on the first
    // row; a loop over fetchNext alone would skip it.
    std::string states = back.m_PROCSTATE.asString();
    while (back.fetchNext()) states += back.m_PROCSTATE.asString();
    back.endQuery();
    // The query names no order, so the states may arrive as 1101 or 0111. Sorting the single
    // characters makes both 0111. A third row let in by mistake would add two more characters.
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, "0111");
}

} // namespace
} // namespace entity_test
