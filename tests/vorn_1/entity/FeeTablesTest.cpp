// The collection-and-payment reference and fee tables and the client
// agreement tables run through the row-class suite (RowTableSuite.h): each
// descriptor is the table as its design gives it. Below the suite, the exact
// statements of the placeholder cases the design names (a placeholder's
// number is its column's place, its bind position runs over the bound values
// only), and the stamp that a superseded agreement's copy gets.
#include <functional>

#include "CALENDAR.h"
#include "DSF_ALLFEEITEMS.h"
#include "DSF_BNKMQINFO.h"
#include "DSF_CLIENTPACT.h"
#include "DSF_CLIENTPACTAPP.h"
#include "DSF_CORPBINFO.h"
#include "DSF_CORPBLACK.h"
#include "DSF_CORPFEE.h"
#include "DSF_DROPCLIENTPACT.h"
#include "DSF_FEETRANS.h"
#include "DSF_PARTSETTACCT.h"
#include "DSF_TCBNKMQINFO.h"
#include "INTERNATION_BANKINFO.h"
#include "RowTableSuite.h"

namespace entity_test {
namespace {

using Keys = std::vector<std::string>;

// The setters give classes with different setPrimaryKey signatures one common shape, a row and a
// list of key texts, that a table's descriptor can hold. The list is read by index without a
// length check, so it must have at least as many entries as the setter's number says, in the order
// setPrimaryKey takes them.
template <class Row> void setKey1(Row& r, const Keys& v) { r.setPrimaryKey(v[0]); }
template <class Row> void setKey2(Row& r, const Keys& v) { r.setPrimaryKey(v[0], v[1]); }
template <class Row> void setKey3(Row& r, const Keys& v) { r.setPrimaryKey(v[0], v[1], v[2]); }
// For the tables with an integer key, DSF_CORPFEE and DSF_DROPCLIENTPACT here. std::stoi throws on
// a text that does not start with a number, so the key texts for these tables must be numeric.
template <class Row> void setIntKey(Row& r, const Keys& v) { r.setPrimaryKey(std::stoi(v[0])); }

// The order counts, because placeholder numbers come from it. An INSERT numbers the columns from
// 0, so PAYMAX, the sixth, has number 5 and PDTIME, the sixteenth, has 15.
const char kCorpFeeColumns[] =
    "PACTNO, CORPCODE, FEECODE, CORPSAPBANK, FEETYPE, PAYMAX, CUIDTIPS, PACTRECVBANK, MONEYPERTRAN, SPLITTYPE, "
    "CENTERRATE, CENTERMONEY, STATUS, USERCODE, CHECKCODE, PDTIME";
// MAININDEX and BACKUPINDEX are the twelfth and thirteenth names, which is why the INSERT case
// below expects :11 and :12 for them.
const char kTcBankColumns[] =
    "BANKNO, BANKNAME, ZJC_QUENAME, ZJC_FILEQUENAME, ZJC_ZIPCODE, DW_QUENAME, DW_FILEQUENAME, DW_ZIPCODE, "
    "TC_QUENAME, TC_FILEQUENAME, TC_ZIPCODE, MAININDEX, BACKUPINDEX, MACTYPE, BANK_PUBKEYCERT, KELD_PUBKEYCERT";
// Thirteen columns: with SEQNO bound and DROPTIME at its default, eleven are left to be written as
// NULL in the key-only case below.
const char kDropColumns[] = "SEQNO, PACTNO, PACTTYPE, AUTHTYPE, CORPCODE, FEECODE, CUSUID, PAYSAPBANK, PAYACCTNO, "
                            "ACCTNAME, PAYLMT, REMARK, DROPTIME";

// The setter of each entry has to fit its key: one text, one integer, two texts or three texts.
// The optional last argument pairs a column with its default as SQL text, so '2' carries its own
// quotes while SYSDATE and 0 stand bare. The INSERT cases below expect the same texts inside
// VALUES. A column added to a table has to be entered here at its right place, as well as in the
// statements below.
INSTANTIATE_TEST_SUITE_P(
    Fee, RowTableTest,
    ::testing::Values(
        rowTable<CCALENDAR>("CALENDAR", "WORKDATE, PROP", {"WORKDATE"}, {"WORKDATE"}, &setKey1<CCALENDAR>),
        rowTable<CDSF_ALLFEEITEMS>(
            "DSF_ALLFEEITEMS", "FEECODE, FEENAME, FEETYPE, MONEY, SPLITTYPE, CENTERRATE, CENTERMONEY, REMARK",
            {"FEECODE"}, {"FEECODE"}, &setKey1<CDSF_ALLFEEITEMS>),
        rowTable<CDSF_BNKMQINFO>("DSF_BNKMQINFO", "BANKNO, QUENAME, FILEQUENAME", {"BANKNO"}, {"BANKNO"},
                                 &setKey1<CDSF_BNKMQINFO>),
        rowTable<CDSF_CORPBINFO>(
            "DSF_CORPBINFO",
            "CORPCODE, CORPNAME, CORPADDR, BUSILICENSE, INDUSTRYCODE, INDUSTRYSCOPE, LEGALPERSON, LPADDR, "
            "LPIDCARDNO, LPPOSTCODE, CONTACTPERSONA, TELA, MOBILEA, CONTACTPERSONB, TELB, MOBILEB, STATUS, REMARK",
            {"CORPCODE"}, {"CORPCODE"}, &setKey1<CDSF_CORPBINFO>),
        rowTable<CDSF_CORPBLACK>("DSF_CORPBLACK", "CORPCODE, CORPNAME, REMARK", {"CORPCODE"}, {"CORPCODE"},
                                 &setKey1<CDSF_CORPBLACK>),
        rowTable<CDSF_CORPFEE>("DSF_CORPFEE", kCorpFeeColumns, {"PACTNO"}, {"PACTNO"}, &setIntKey<CDSF_CORPFEE>,
                               {{"PAYMAX", "0"}}),
        rowTable<CDSF_DROPCLIENTPACT>("DSF_DROPCLIENTPACT", kDropColumns, {"SEQNO"}, {"SEQNO"},
                                      &setIntKey<CDSF_DROPCLIENTPACT>, {{"DROPTIME", "SYSDATE"}}),
        rowTable<CDSF_FEETRANS>("DSF_FEETRANS", "FEECODE, TRANSCODE, USER_ID, CHECKNO, PDTIME, REMARK",
                                {"FEECODE", "TRANSCODE"}, {"FEECODE", "TRANSCODE"}, &setKey2<CDSF_FEETRANS>,
                                {{"PDTIME", "SYSDATE"}}),
        rowTable<CDSF_PARTSETTACCT>(
            "DSF_PARTSETTACCT",
            "TRUSTORGANNO, TRUSTORGANNAME, SETTSAPBANKNO, CORPCODE, ACCTNO, ACCTNAME, LIMITAMT, DEFAULTFLAG, PDTIME",
            {"TRUSTORGANNO", "SETTSAPBANKNO"}, {"TRUSTORGANNO", "SETTSAPBANKNO"}, &setKey2<CDSF_PARTSETTACCT>,
            {{"PDTIME", "SYSDATE"}}),
        rowTable<CDSF_TCBNKMQINFO>("DSF_TCBNKMQINFO", kTcBankColumns, {"BANKNO"}, {"BANKNO"},
                                   &setKey1<CDSF_TCBNKMQINFO>, {{"MACTYPE", "'2'"}}),
        rowTable<CINTERNATION_BANKINFO>("INTERNATION_BANKINFO", "BANKNO, BANKNAME, BEIYONG", {"BANKNO"}, {"BANKNO"},
                                        &setKey1<CINTERNATION_BANKINFO>),
        rowTable<CDSF_CLIENTPACT>("DSF_CLIENTPACT",
                                  "PACTNO, PACTTYPE, AUTHTYPE, CORPCODE, FEECODE, CUSUID, PAYSAPBANK, PAYACCTNO, "
                                  "ACCTNAME, PAYLMT, REMARK",
                                  {"PACTNO", "PAYSAPBANK"}, {"PACTNO", "PAYSAPBANK"}, &setKey2<CDSF_CLIENTPACT>),
        rowTable<CDSF_CLIENTPACTAPP>("DSF_CLIENTPACTAPP",
                                     "CORPCODE, FEECODE, CUSUID, PACTTYPE, AUTHTYPE, PAYSAPBANK, PAYACCTNO, "
                                     "ACCTNAME, PAYLMT, REMARK",
                                     {"CORPCODE", "FEECODE", "CUSUID"}, {"CORPCODE", "FEECODE", "CUSUID"},
                                     &setKey3<CDSF_CLIENTPACTAPP>)),
    RowTableName());

// One statement of the design, read top to bottom: the row as the case
// leaves it, the operation, the text and the binds the trace shows.
struct PlaceholderCase {
    // Shown by SCOPED_TRACE when a check fails; it is the one thing that tells which case of the
    // loop it was.
    const char* what;
    // A factory instead of a finished row: the row is built when its case runs, after SetUp has
    // opened the connection, and is freed at the end of that turn of the loop.
    std::function<std::unique_ptr<entity::RowEntity>()> row;
    // A pointer to a member of the base class, so that one list can hold inserts, updates and
    // deletes of different row classes.
    zub::SQLRtn_t (entity::RowEntity::*op)();
    // Failure can be the expected result too: the insert with a NULL key is refused, and its text
    // and binds are still compared.
    zub::SQLRtn_t result;
    // Compared character by character, so the two blanks after SET in the UPDATE texts are part of
    // the expectation.
    std::string sql;
    // Positions run from 0 without gaps, whatever the placeholder numbers are. Values stand in
    // quotes, numbers included, a bound null reads NULL without quotes, and the text is empty when
    // nothing is bound.
    std::string binds;
};

// C cannot be deduced from a lambda passed as std::function, so callers name the class, as in
// made<CCALENDAR>. The class has to derive from RowEntity for the return to compile.
template <class C> std::unique_ptr<entity::RowEntity> made(std::function<void(C&)> set) {
    // Starts from a newly constructed row, so a column that the setter does not touch is null or
    // at its default.
    auto row = std::make_unique<C>();
    set(*row);
    // Ownership moves to the caller while the pointer converts from the concrete class to the
    // base.
    return row;
}

// A fixed time, so that the bind text can be written out in full: '2024-03-05 10:20:30'.
const zub::Datetime kStamp(2024, 3, 5, 10, 20, 30);

// Fills every column of DSF_CORPFEE except CORPCODE. That one gap near the front shifts all later
// binds: CORPCODE would be :1 at position 0, but FEECODE, :2, now takes position 0, and so on up
// to PDTIME, :15 at 13.
std::unique_ptr<entity::RowEntity> corpFeeButCode() {
    return made<CDSF_CORPFEE>([](CDSF_CORPFEE& r) {
        // The key is assigned first here but bound last, since an UPDATE names it in its WHERE
        // clause: :16 at position 14.
        r.m_PACTNO = 7;
        r.m_FEECODE = "F1";
        r.m_CORPSAPBANK = "B1";
        r.m_FEETYPE = "1";
        // This and the other fractions below are halves and quarters, which a double holds
        // exactly, so their bind texts are short and certain, such as '5.5' and '1.25'.
        r.m_PAYMAX = 5.5;
        r.m_CUIDTIPS = "T";
        r.m_PACTRECVBANK = "R1";
        r.m_MONEYPERTRAN = 1.25;
        r.m_SPLITTYPE = "S";
        r.m_CENTERRATE = 0.5;
        r.m_CENTERMONEY = 2.5;
        r.m_STATUS = "00";
        r.m_USERCODE = "U";
        r.m_CHECKCODE = "C";
        r.m_PDTIME = kStamp;
    });
}

// An INSERT numbers its columns from 0 in table order. An UPDATE counts from 1 through the non-key
// columns and then goes on through the keys, and a DELETE counts its keys from 1. A null column
// uses up its number but no bind position. An untouched default is written as its SQL text by an
// INSERT, whereas an UPDATE gives it a placeholder: PAYMAX is 0 in the first case and :5 in the
// second.
const std::vector<PlaceholderCase>& placeholderCases() {
    using R = entity::RowEntity;
    // Built once, at the first call. It holds factories and expected texts but no rows, so no
    // row's state passes from one case to the next.
    static const std::vector<PlaceholderCase> cases = {
        {"corporate fee item, only its key set: PAYMAX at its default, no bind",
         [] { return made<CDSF_CORPFEE>([](CDSF_CORPFEE& r) { r.m_PACTNO = 7; }); }, &R::insert, zub::eSQLRtnOK,
         "INSERT INTO DSF_CORPFEE (PACTNO, CORPCODE, FEECODE, CORPSAPBANK, FEETYPE, PAYMAX, CUIDTIPS, PACTRECVBANK, "
         "MONEYPERTRAN, SPLITTYPE, CENTERRATE, CENTERMONEY, STATUS, USERCODE, CHECKCODE, PDTIME) VALUES (:0, NULL, "
         "NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
         "0='7'"},
        {"the same rewritten: a default is no null, so PAYMAX takes :5 and position 0",
         [] { return made<CDSF_CORPFEE>([](CDSF_CORPFEE& r) { r.m_PACTNO = 7; }); }, &R::updateByPK,
         zub::eSQLRtnOK,
         "UPDATE DSF_CORPFEE SET  CORPCODE=NULL, FEECODE=NULL, CORPSAPBANK=NULL, FEETYPE=NULL, PAYMAX=:5, "
         "CUIDTIPS=NULL, PACTRECVBANK=NULL, MONEYPERTRAN=NULL, SPLITTYPE=NULL, CENTERRATE=NULL, CENTERMONEY=NULL, "
         "STATUS=NULL, USERCODE=NULL, CHECKCODE=NULL, PDTIME=NULL WHERE PACTNO=:16",
         "0='0', 1='7'"},
        {"corporate fee item without CORPCODE: FEECODE :2 at 0, PDTIME :15 at 13, PACTNO :16 at 14",
         &corpFeeButCode, &R::updateByPK, zub::eSQLRtnOK,
         "UPDATE DSF_CORPFEE SET  CORPCODE=NULL, FEECODE=:2, CORPSAPBANK=:3, FEETYPE=:4, PAYMAX=:5, CUIDTIPS=:6, "
         "PACTRECVBANK=:7, MONEYPERTRAN=:8, SPLITTYPE=:9, CENTERRATE=:10, CENTERMONEY=:11, STATUS=:12, "
         "USERCODE=:13, CHECKCODE=:14, PDTIME=:15 WHERE PACTNO=:16",
         "0='F1', 1='B1', 2='1', 3='5.5', 4='T', 5='R1', 6='1.25', 7='S', 8='0.5', 9='2.5', 10='00', 11='U', "
         "12='C', 13='2024-03-05 10:20:30', 14='7'"},
        {"fee item without MONEY: SPLITTYPE :4 at 2, FEECODE :8 at 6",
         [] {
             // MONEY is missing between bound columns, so the distance from number to position
             // grows in the middle of the statement: FEETYPE is :2 at 1, but SPLITTYPE is :4 at 2.
             return made<CDSF_ALLFEEITEMS>([](CDSF_ALLFEEITEMS& r) {
                 r.m_FEECODE = "F1";
                 r.m_FEENAME = "N";
                 r.m_FEETYPE = "1";
                 r.m_SPLITTYPE = "S";
                 r.m_CENTERRATE = 0.5;
                 r.m_CENTERMONEY = 2.5;
                 r.m_REMARK = "R";
             });
         },
         &R::updateByPK, zub::eSQLRtnOK,
         "UPDATE DSF_ALLFEEITEMS SET  FEENAME=:1, FEETYPE=:2, MONEY=NULL, SPLITTYPE=:4, CENTERRATE=:5, "
         "CENTERMONEY=:6, REMARK=:7 WHERE FEECODE=:8",
         "0='N', 1='1', 2='S', 3='0.5', 4='2.5', 5='R', 6='F1'"},
        {"bank queues, a new object: three NULLs, nothing bound (the key refuses NULL)",
         [] { return std::unique_ptr<entity::RowEntity>(new CDSF_BNKMQINFO()); }, &R::insert, zub::eSQLRtnFail,
         "INSERT INTO DSF_BNKMQINFO (BANKNO, QUENAME, FILEQUENAME) VALUES (NULL, NULL, NULL)", ""},
        {"bank queues, both queues null: only the key, at 0 under :3",
         [] { return made<CDSF_BNKMQINFO>([](CDSF_BNKMQINFO& r) { r.m_BANKNO = "B1"; }); }, &R::updateByPK,
         zub::eSQLRtnOK, "UPDATE DSF_BNKMQINFO SET  QUENAME=NULL, FILEQUENAME=NULL WHERE BANKNO=:3", "0='B1'"},
        {"corporation, only code and name: the name at 0, the code at 1 under :18",
         [] {
             // The longest gap of the list: the sixteen null columns use up the numbers 2 to 17
             // without a bind, so the key has number 18 and still comes directly after the name.
             return made<CDSF_CORPBINFO>([](CDSF_CORPBINFO& r) {
                 r.m_CORPCODE = "C1";
                 r.m_CORPNAME = "N";
             });
         },
         &R::updateByPK, zub::eSQLRtnOK,
         "UPDATE DSF_CORPBINFO SET  CORPNAME=:1, CORPADDR=NULL, BUSILICENSE=NULL, INDUSTRYCODE=NULL, "
         "INDUSTRYSCOPE=NULL, LEGALPERSON=NULL, LPADDR=NULL, LPIDCARDNO=NULL, LPPOSTCODE=NULL, CONTACTPERSONA=NULL, "
         "TELA=NULL, MOBILEA=NULL, CONTACTPERSONB=NULL, TELB=NULL, MOBILEB=NULL, STATUS=NULL, REMARK=NULL "
         "WHERE CORPCODE=:18",
         "0='N', 1='C1'"},
        {"channel details, only the key: '2' for MACTYPE",
         [] { return made<CDSF_TCBNKMQINFO>([](CDSF_TCBNKMQINFO& r) { r.m_BANKNO = "B1"; }); }, &R::insert,
         zub::eSQLRtnOK,
         "INSERT INTO DSF_TCBNKMQINFO (BANKNO, BANKNAME, ZJC_QUENAME, ZJC_FILEQUENAME, ZJC_ZIPCODE, DW_QUENAME, "
         "DW_FILEQUENAME, DW_ZIPCODE, TC_QUENAME, TC_FILEQUENAME, TC_ZIPCODE, MAININDEX, BACKUPINDEX, MACTYPE, "
         "BANK_PUBKEYCERT, KELD_PUBKEYCERT) VALUES (:0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         "NULL, NULL, '2', NULL, NULL)",
         "0='B1'"},
        {"channel details with the key indexes: :11 and :12 at 1 and 2",
         [] {
             // MACTYPE is left untouched, so its '2' is part of the statement's text and takes no
             // position after the two indexes.
             return made<CDSF_TCBNKMQINFO>([](CDSF_TCBNKMQINFO& r) {
                 r.m_BANKNO = "B1";
                 r.m_MAININDEX = 3;
                 r.m_BACKUPINDEX = 4;
             });
         },
         &R::insert, zub::eSQLRtnOK,
         "INSERT INTO DSF_TCBNKMQINFO (BANKNO, BANKNAME, ZJC_QUENAME, ZJC_FILEQUENAME, ZJC_ZIPCODE, DW_QUENAME, "
         "DW_FILEQUENAME, DW_ZIPCODE, TC_QUENAME, TC_FILEQUENAME, TC_ZIPCODE, MAININDEX, BACKUPINDEX, MACTYPE, "
         "BANK_PUBKEYCERT, KELD_PUBKEYCERT) VALUES (:0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         ":11, :12, '2', NULL, NULL)",
         "0='B1', 1='3', 2='4'"},
        {"channel details, every text column null: the indexes at 0 and 1, the key at 2",
         [] {
             return made<CDSF_TCBNKMQINFO>([](CDSF_TCBNKMQINFO& r) {
                 r.m_BANKNO = "B1";
                 r.m_MAININDEX = 3;
                 r.m_BACKUPINDEX = 4;
                 // Makes the column null outright. Untouched, it would still be at its default,
                 // and an UPDATE gives a default a placeholder, as the PAYMAX and PDTIME cases
                 // show; MACTYPE would then appear as :13 and move the key from position 2 to 3.
                 r.m_MACTYPE.reset();
             });
         },
         &R::updateByPK, zub::eSQLRtnOK,
         "UPDATE DSF_TCBNKMQINFO SET  BANKNAME=NULL, ZJC_QUENAME=NULL, ZJC_FILEQUENAME=NULL, ZJC_ZIPCODE=NULL, "
         "DW_QUENAME=NULL, DW_FILEQUENAME=NULL, DW_ZIPCODE=NULL, TC_QUENAME=NULL, TC_FILEQUENAME=NULL, "
         "TC_ZIPCODE=NULL, MAININDEX=:11, BACKUPINDEX=:12, MACTYPE=NULL, BANK_PUBKEYCERT=NULL, "
         "KELD_PUBKEYCERT=NULL WHERE BANKNO=:16",
         "0='3', 1='4', 2='B1'"},
        {"fee and transaction code, only the keys: SYSDATE for PDTIME",
         [] { return made<CDSF_FEETRANS>([](CDSF_FEETRANS& r) { r.setPrimaryKey("F1", "001"); }); }, &R::insert,
         zub::eSQLRtnOK,
         "INSERT INTO DSF_FEETRANS (FEECODE, TRANSCODE, USER_ID, CHECKNO, PDTIME, REMARK) VALUES (:0, :1, NULL, "
         "NULL, SYSDATE, NULL)",
         "0='F1', 1='001'"},
        {"the same rewritten: PDTIME :3 at 0, the keys :5 and :6 at 1 and 2",
         [] { return made<CDSF_FEETRANS>([](CDSF_FEETRANS& r) { r.setPrimaryKey("F1", "001"); }); },
         &R::updateByPK, zub::eSQLRtnOK,
         "UPDATE DSF_FEETRANS SET  USER_ID=NULL, CHECKNO=NULL, PDTIME=:3, REMARK=NULL WHERE FEECODE=:5 AND "
         "TRANSCODE=:6",
         "0=NULL, 1='F1', 2='001'"},
        {"superseded agreement, only its key: eleven NULLs and SYSDATE",
         [] { return made<CDSF_DROPCLIENTPACT>([](CDSF_DROPCLIENTPACT& r) { r.setPrimaryKey(41); }); },
         &R::insert, zub::eSQLRtnOK,
         "INSERT INTO DSF_DROPCLIENTPACT (SEQNO, PACTNO, PACTTYPE, AUTHTYPE, CORPCODE, FEECODE, CUSUID, PAYSAPBANK, "
         "PAYACCTNO, ACCTNAME, PAYLMT, REMARK, DROPTIME) VALUES (:0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         "NULL, NULL, NULL, NULL, SYSDATE)",
         "0='41'"},
        {"superseded agreement with PAYLMT: :10 at 1",
         [] {
             return made<CDSF_DROPCLIENTPACT>([](CDSF_DROPCLIENTPACT& r) {
                 r.setPrimaryKey(41);
                 // The nine columns between SEQNO and PAYLMT are null, so the amount has number 10
                 // but follows the key directly, at position 1.
                 r.m_PAYLMT = 300.5;
             });
         },
         &R::insert, zub::eSQLRtnOK,
         "INSERT INTO DSF_DROPCLIENTPACT (SEQNO, PACTNO, PACTTYPE, AUTHTYPE, CORPCODE, FEECODE, CUSUID, PAYSAPBANK, "
         "PAYACCTNO, ACCTNAME, PAYLMT, REMARK, DROPTIME) VALUES (:0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         "NULL, NULL, :10, NULL, SYSDATE)",
         "0='41', 1='300.5'"},
        {"settlement account, only the keys: NULL for LIMITAMT, SYSDATE for PDTIME",
         [] { return made<CDSF_PARTSETTACCT>([](CDSF_PARTSETTACCT& r) { r.setPrimaryKey("O1", "B1"); }); },
         &R::insert, zub::eSQLRtnOK,
         "INSERT INTO DSF_PARTSETTACCT (TRUSTORGANNO, TRUSTORGANNAME, SETTSAPBANKNO, CORPCODE, ACCTNO, ACCTNAME, "
         "LIMITAMT, DEFAULTFLAG, PDTIME) VALUES (:0, NULL, :2, NULL, NULL, NULL, NULL, NULL, SYSDATE)",
         "0='O1', 1='B1'"},
        {"cross-border bank without its name: BEIYONG :2 at 0, the key :3 at 1",
         [] {
             // The key is set before BEIYONG and yet bound after it: positions follow the
             // statement, not the order of the assignments.
             return made<CINTERNATION_BANKINFO>([](CINTERNATION_BANKINFO& r) {
                 r.setPrimaryKey("B1");
                 r.m_BEIYONG = "X";
             });
         },
         &R::updateByPK, zub::eSQLRtnOK, "UPDATE INTERNATION_BANKINFO SET  BANKNAME=NULL, BEIYONG=:2 WHERE BANKNO=:3",
         "0='X', 1='B1'"},
        {"calendar day without its property: only the key, at 0 under :2",
         [] { return made<CCALENDAR>([](CCALENDAR& r) { r.setPrimaryKey("20240105"); }); }, &R::updateByPK,
         zub::eSQLRtnOK, "UPDATE CALENDAR SET  PROP=NULL WHERE WORKDATE=:2", "0='20240105'"},
        {"agreement without a remark: REMARK written NULL, the keys :10 and :11",
         [] {
             // The keys are the first and seventh columns of this table. An UPDATE takes both out
             // of the SET list, so PAYLMT, the tenth column, becomes :8, REMARK uses up 9, and the
             // keys close the count with :10 and :11.
             return made<CDSF_CLIENTPACT>([](CDSF_CLIENTPACT& r) {
                 r.setPrimaryKey("P1", "B1");
                 // Bound as '10', without decimals.
                 r.m_PAYLMT = 10.0;
             });
         },
         &R::updateByPK, zub::eSQLRtnOK,
         "UPDATE DSF_CLIENTPACT SET  PACTTYPE=NULL, AUTHTYPE=NULL, CORPCODE=NULL, FEECODE=NULL, CUSUID=NULL, "
         "PAYACCTNO=NULL, ACCTNAME=NULL, PAYLMT=:8, REMARK=NULL WHERE PACTNO=:10 AND PAYSAPBANK=:11",
         "0='10', 1='P1', 2='B1'"},
        {"application: the three keys tested in their order",
         [] { return made<CDSF_CLIENTPACTAPP>([](CDSF_CLIENTPACTAPP& r) { r.setPrimaryKey("C1", "F1", "U1"); }); },
         &R::deleteByPK, zub::eSQLRtnOK,
         "DELETE FROM DSF_CLIENTPACTAPP WHERE CORPCODE=:1 AND FEECODE=:2 AND CUSUID=:3", "0='C1', 1='F1', 2='U1'"},
    };
    // The reference stays valid after the return because the list is static.
    return cases;
}

// Adds nothing to DbTest; it gives these tests a suite name of their own.
class FeePlaceholderTest : public DbTest {};

// Runs all cases on one connection and one database, so each turn has to leave both the trace and
// the tables as the next turn needs them.
TEST_F(FeePlaceholderTest, StatementsNumberPlaceholdersByColumnAndBindByPosition) {
    for (const PlaceholderCase& c : placeholderCases()) {
        SCOPED_TRACE(c.what);
        auto row = c.row();
        // Comes after the row is built and directly before the operation, so the ROLLBACK traced
        // by the previous turn is gone and an operation that traces nothing is noticed below.
        clearTrace();
        // The inner parentheses are needed, because a call binds tighter than .* does. EXPECT lets
        // the turn go on after a wrong result, so that the texts are compared and the rollback is
        // reached.
        EXPECT_EQ(((*row).*c.op)(), c.result) << row->dbError().what();
        const std::vector<Traced> t = trace();
        // Must stop the test: back() on an empty vector is undefined behaviour.
        ASSERT_FALSE(t.empty());
        // The last traced statement is the one compared, so the trace has to be read before the
        // rollback below, which would add an entry of its own.
        EXPECT_EQ(t.back().sql, c.sql);
        EXPECT_EQ(t.back().binds, c.binds);
        // Several cases insert the same key, such as B1 into DSF_TCBNKMQINFO twice and 41 into
        // DSF_DROPCLIENTPACT twice; without the rollback the second insert would meet the first
        // one's row. It also ends the transaction in which the NULL key was refused.
        conn->rollback();
    }
}

// The agreement checker sets an agreement aside by one INSERT ... SELECT that
// does not name DROPTIME: the copy carries the time it was made, as a row the
// class inserts does through its SYSDATE.
TEST_F(FeePlaceholderTest, SupersededAgreementCopyIsStampedWithTheCurrentTime) {
    // Two agreements at the same bank, so the copy has to select by PACTNO as well as by
    // PAYSAPBANK.
    db.psql(
        "INSERT INTO dsf_clientpact (pactno, pacttype, authtype, corpcode, feecode, cusuid, paysapbank, payacctno, "
        "acctname, paylmt, remark) VALUES ('P1', '1', '0', 'C1', 'F1', 'U1', '10210000000001', 'A1', 'NAME1', 50, "
        "NULL), ('P2', '1', '0', 'C1', 'F1', 'U2', '10210000000001', 'A2', NULL, 0, NULL)");
    // Lends its execSQL to a statement written by hand; none of its columns is set, so the values
    // in the copy cannot come from this object.
    CDSF_DROPCLIENTPACT carrier;
    // DROPTIME is missing from the column list, so the time in the new row has to come from the
    // table itself. SEQNO is drawn from the sequence and is therefore left out of the comparison
    // below.
    EXPECT_EQ(carrier.execSQL("INSERT INTO DSF_DROPCLIENTPACT (SEQNO, PACTNO, PACTTYPE, AUTHTYPE, CORPCODE, "
                              "FEECODE, CUSUID, PAYSAPBANK, PAYACCTNO, ACCTNAME, PAYLMT, REMARK) SELECT "
                              "message_seq.NEXTVAL, PACTNO, PACTTYPE, AUTHTYPE, CORPCODE, FEECODE, CUSUID, "
                              "PAYSAPBANK, PAYACCTNO, ACCTNAME, PAYLMT, REMARK FROM DSF_CLIENTPACT WHERE "
                              "PACTNO='P1' AND PAYSAPBANK='10210000000001'"),
              zub::eSQLRtnOK)
        << carrier.dbError().what();
    // The check below reads through db.psql and not through conn, so the copy has to be committed
    // before it can be seen there.
    conn->commit();
    // One text checks several things: the copied values, PAYLMT with its two decimals (50 reads
    // 50.00), and a DROPTIME less than 300 seconds from the database's clock in either direction.
    // A null DROPTIME would make the whole joined text null, and a copy of P2 would add a second
    // row.
    EXPECT_EQ(db.psql("SELECT pactno || '|' || acctname || '|' || paylmt || '|' || "
                      "(abs(extract(epoch FROM droptime - localtimestamp(0))) < 300) FROM dsf_dropclientpact"),
              "P1|NAME1|50.00|true");

    // A condition that selects no agreement adds no row.
    EXPECT_EQ(carrier.execSQL("INSERT INTO DSF_DROPCLIENTPACT (SEQNO, PACTNO) SELECT message_seq.NEXTVAL, PACTNO "
                              "FROM DSF_CLIENTPACT WHERE PACTNO='P9'"),
              zub::eSQLRtnNotFound);
    // The one row is the copy of P1 committed above.
    EXPECT_EQ(db.psql("SELECT count(*) FROM dsf_dropclientpact"), "1");
}

} // namespace
} // namespace entity_test
