// The count queries of the collection-and-payment tables (getCnt,
// countBySendSapBankWorkdate, getCntByWorkDate, countBySapBank), one table
// of cases: the exact text on the process-wide connection, the count in
// tranCnt, a failure that leaves the count and the recorded error alone, the
// statement held until endQuery (or, for the agreement changes, released at
// once, leaving an open walk alone), and the fund-flow table's getDetailNum
// with its two output lines.
#include <cstdio>
#include <functional>

#include "DSF_ALLFEEITEMS.h"
#include "DSF_BPAYDETAIL.h"
#include "DSF_BTRANS.h"
#include "DSF_CORPFEE.h"
#include "DSF_ENTRUSTPAY.h"
#include "DSF_GAINCORPCHG.h"
#include "DSF_PARTBTRANS_CL.h"
#include "DSF_PARTBTRANS_LST.h"
#include "DSF_PARTREJECT.h"
#include "DSF_PARTRTRANS.h"
#include "DSF_PARTSTRANS.h"
#include "DSF_PAYCORPCHG.h"
#include "DSF_REJRET.h"
#include "DSF_RTRANS.h"
#include "DSF_RTRANS_PR.h"
#include "EntityTest.h"
#include "MFLOW_TRANSCODE_REL.h"

namespace entity_test {
namespace {

using Row = entity::RowEntity;

// The statement a row object holds open (its query walk or its count).
struct Held : Row {
    static zub::db::Statement* of(Row& row) { return row.*(&Held::pCustomQuery); }
};

struct CountCase {
    const char* table;
    std::string prefix; // the fixed text in front of the caller's condition
    bool ownWhere;      // the condition brings its own WHERE
    const char* dateColumn; // a text column the cases select by (the date where the table has one)
    const entity::Table& (*columns)();
    std::function<std::unique_ptr<Row>(zub::db::Connection*)> make; // nullptr: process-wide
    std::function<zub::SQLRtn_t(Row&, const std::string&)> count;
    std::function<int(Row&)> tranCnt;
    bool holds; // the count stays the object's open statement
};

template <class C, auto Count>
CountCase countCase(const char* table, std::string prefix, bool ownWhere, const char* dateColumn,
                    bool holds = true) {
    return {table,
            std::move(prefix),
            ownWhere,
            dateColumn,
            &C::table,
            [](zub::db::Connection* c) { return std::unique_ptr<Row>(c ? new C(c) : new C()); },
            [](Row& r, const std::string& where) {
                return static_cast<zub::SQLRtn_t>((static_cast<C&>(r).*Count)(where));
            },
            [](Row& r) { return static_cast<C&>(r).tranCnt; },
            holds};
}

const std::vector<CountCase>& countCases() {
    static const std::vector<CountCase> cases = {
        countCase<CDSF_REJRET, &CDSF_REJRET::getCnt>("DSF_REJRET", "SELECT NVL(COUNT(*),0) FROM DSF_REJRET WHERE ",
                                                     false, "WORKDATE"),
        countCase<CDSF_RTRANS, &CDSF_RTRANS::getCnt>("DSF_RTRANS", "SELECT NVL(COUNT(*),0) FROM DSF_RTRANS WHERE ",
                                                     false, "WORKDATE"),
        countCase<CDSF_BPAYDETAIL, &CDSF_BPAYDETAIL::getCnt>(
            "DSF_BPAYDETAIL", "SELECT NVL(COUNT(*),0) FROM DSF_BPAYDETAIL WHERE ", false, "WORKDATE"),
        countCase<CDSF_ENTRUSTPAY, &CDSF_ENTRUSTPAY::getCnt>(
            "DSF_ENTRUSTPAY", "SELECT NVL(COUNT(*),0) FROM DSF_ENTRUSTPAY WHERE ", false, "WORKDATE"),
        countCase<CDSF_PARTSTRANS, &CDSF_PARTSTRANS::getCnt>(
            "DSF_PARTSTRANS", "SELECT NVL(COUNT(*),0) FROM DSF_PARTSTRANS WHERE ", false, "WRKDATE"),
        countCase<CDSF_BTRANS, &CDSF_BTRANS::countBySendSapBankWorkdate>(
            "DSF_BTRANS", "SELECT NVL(COUNT(*),0) FROM DSF_BTRANS ", true, "WORKDATE"),
        countCase<CDSF_PARTBTRANS_LST, &CDSF_PARTBTRANS_LST::getCnt>(
            "DSF_PARTBTRANS_LST", "SELECT NVL(COUNT(*),0) FROM DSF_PARTBTRANS_LST ", true, "WRKDATE"),
        countCase<CDSF_PARTREJECT, &CDSF_PARTREJECT::getCnt>(
            "DSF_PARTREJECT", "SELECT NVL(COUNT(*),0) FROM DSF_PARTREJECT ", true, "WRKDATE"),
        countCase<CDSF_PARTRTRANS, &CDSF_PARTRTRANS::getCnt>(
            "DSF_PARTRTRANS", "SELECT NVL(COUNT(*),0) FROM DSF_PARTRTRANS ", true, "WRKDATE"),
        countCase<CDSF_RTRANS_PR, &CDSF_RTRANS_PR::getCnt>(
            "DSF_RTRANS_PR", "SELECT NVL(COUNT(*),0) FROM DSF_RTRANS_PR ", true, "WRKDATE"),
        countCase<CDSF_ALLFEEITEMS, &CDSF_ALLFEEITEMS::getCnt>(
            "DSF_ALLFEEITEMS", "SELECT NVL(COUNT(*),0) FROM DSF_ALLFEEITEMS ", true, "FEENAME"),
        countCase<CDSF_CORPFEE, &CDSF_CORPFEE::getCnt>("DSF_CORPFEE", "SELECT NVL(COUNT(*),0) FROM DSF_CORPFEE ",
                                                       true, "CORPCODE"),
        countCase<CDSF_PARTBTRANS_CL, &CDSF_PARTBTRANS_CL::countBySendSapBankWorkdate>(
            "DSF_PARTBTRANS_CL", "SELECT NVL(COUNT(*),0) FROM DSF_PARTBTRANS_CL ", true, "WRKDATE"),
        countCase<CDSF_GAINCORPCHG, &CDSF_GAINCORPCHG::getCntByWorkDate>(
            "DSF_GAINCORPCHG", "SELECT NVL(COUNT(*),0) FROM DSF_GAINCORPCHG ", true, "WORKDATE", false),
        countCase<CDSF_PAYCORPCHG, &CDSF_PAYCORPCHG::countBySapBank>(
            "DSF_PAYCORPCHG", "SELECT NVL(COUNT(*),0) FROM DSF_PAYCORPCHG ", true, "WORKDATE", false),
    };
    return cases;
}

class CountTest : public DbTest {
protected:
    // Inserts a row of the case's table with key `n` (every text key column
    // but the date "K<n>", an integer one n) on `date`, through the table's
    // own class.
    void addRow(const CountCase& c, Row& row, int n, const std::string& date) {
        row.cleanAll();
        for (const entity::Column& col : c.columns().columns()) {
            if (!col.key && col.name != std::string(c.dateColumn)) continue;
            zub::db::DValue& value = col.value(row);
            if (value.kind() == zub::db::ValueKind::Int) {
                static_cast<zub::db::DInt&>(value) = n;
                continue;
            }
            auto& v = static_cast<zub::db::DString&>(value);
            v = (col.name == std::string(c.dateColumn)) ? date : "K" + std::to_string(n);
        }
        ASSERT_EQ(row.insert(), zub::eSQLRtnOK) << row.dbError().what();
    }
    std::string where(const CountCase& c, const std::string& cond) const {
        return c.ownWhere ? "WHERE " + cond : cond;
    }
};

TEST_F(CountTest, CountsRunTheirTextOnTheProcessConnection) {
    db.psql(
        "CREATE FUNCTION nodata() RETURNS boolean AS $$ "
        "BEGIN RAISE EXCEPTION 'nothing' USING ERRCODE = 'P0002'; END $$ LANGUAGE plpgsql");
    for (const CountCase& c : countCases()) {
        SCOPED_TRACE(c.table);
        auto writer = c.make(nullptr);
        addRow(c, *writer, 1, "20240102");
        addRow(c, *writer, 2, "20240102");
        addRow(c, *writer, 3, "20240103");
        conn->commit();
        const std::string onDay = std::string(c.dateColumn) + "='20240102'";

        auto row = c.make(nullptr);
        row->setDbError(7, "kept");
        clearTrace();
        ASSERT_EQ(c.count(*row, where(c, onDay)), zub::eSQLRtnOK);
        EXPECT_EQ(c.tranCnt(*row), 2);
        ASSERT_EQ(trace().size(), 1u);
        EXPECT_EQ(trace()[0].sql, c.prefix + where(c, onDay));
        EXPECT_EQ(trace()[0].binds, "");

        if (c.holds) {
            // The count stays the open statement: its one row is read.
            EXPECT_NE(Held::of(*row), nullptr);
            EXPECT_FALSE(row->fetchNext());
            row->endQuery();
        }
        EXPECT_EQ(Held::of(*row), nullptr);

        // Text the database refuses, or an error it calls "not found": the
        // count and the recorded error stay; the affected-row count too.
        addRow(c, *writer, 4, "20240104");
        ASSERT_EQ(writer->deleteByPK(), zub::eSQLRtnOK);
        ASSERT_EQ(writer->affactedRows(), 1);
        EXPECT_EQ(c.count(*row, c.ownWhere ? onDay : ""), zub::eSQLRtnFail);
        EXPECT_EQ(c.count(*row, where(c, "nodata()")), zub::eSQLRtnNotFound);
        EXPECT_EQ(c.count(*writer, where(c, "nodata()")), zub::eSQLRtnNotFound);
        EXPECT_EQ(writer->affactedRows(), 1);
        EXPECT_EQ(c.tranCnt(*row), 2);
        if (!c.holds) {
            EXPECT_EQ(Held::of(*row), nullptr);
        }
        EXPECT_EQ(row->dbError().sqlcode(), 7);
        EXPECT_STREQ(row->dbError().what(), "kept");

        // A condition no row meets counts 0; a text that brings its own
        // WHERE may bring none and count the whole table.
        ASSERT_EQ(c.count(*row, where(c, std::string(c.dateColumn) + "='19990101'")), zub::eSQLRtnOK);
        EXPECT_EQ(c.tranCnt(*row), 0);
        if (c.ownWhere) {
            ASSERT_EQ(c.count(*row, ""), zub::eSQLRtnOK);
            EXPECT_EQ(c.tranCnt(*row), 3);
        }

        if (c.holds) {
            // A count ends an open walk first; startQuery ends a held count.
            ASSERT_EQ(row->startQuery("1=1"), zub::eSQLRtnOK);
            ASSERT_EQ(c.count(*row, where(c, onDay)), zub::eSQLRtnOK);
            EXPECT_FALSE(row->fetchNext());
            ASSERT_EQ(row->startQuery(onDay), zub::eSQLRtnOK);
            EXPECT_TRUE(row->fetchNext());
            EXPECT_FALSE(row->fetchNext());
        } else {
            // A count in the middle of a walk leaves the walk where it was.
            ASSERT_EQ(row->startQuery(onDay), zub::eSQLRtnOK);
            zub::db::Statement* walk = Held::of(*row);
            ASSERT_EQ(c.count(*row, where(c, onDay)), zub::eSQLRtnOK);
            ASSERT_EQ(c.count(*row, where(c, onDay)), zub::eSQLRtnOK);
            EXPECT_EQ(Held::of(*row), walk);
            EXPECT_TRUE(row->fetchNext());
            EXPECT_FALSE(row->fetchNext());
        }
        row->endQuery();
        conn->rollback();
    }
}

// An object on another connection, or a copy with none, counts on the
// process-wide connection and releases the count there.
TEST_F(CountTest, CountOnAnotherConnectionOrACopyUsesTheProcessConnection) {
    auto other = otherConnection();
    for (const CountCase& c : countCases()) {
        SCOPED_TRACE(c.table);
        auto mine = c.make(nullptr);
        addRow(c, *mine, 1, "20240102");
        conn->commit();
        auto theirs = c.make(other.get());
        addRow(c, *theirs, 2, "20240102"); // not committed: not seen by the count
        const std::string all = where(c, std::string(c.dateColumn) + "='20240102'");

        ASSERT_EQ(c.count(*theirs, all), zub::eSQLRtnOK);
        EXPECT_EQ(c.tranCnt(*theirs), 1);
        theirs->endQuery();
        EXPECT_EQ(Held::of(*theirs), nullptr);
        ASSERT_EQ(c.count(*theirs, all), zub::eSQLRtnOK);
        theirs.reset(); // the destructor releases the held count
        other->rollback();

        ASSERT_EQ(c.count(*mine, all), zub::eSQLRtnOK);
        EXPECT_EQ(c.tranCnt(*mine), 1);
        mine->endQuery();
        conn->rollback();
    }
}

// The copy starts with no count of its own.
TEST_F(CountTest, CopiesAndAssignmentsDoNotCarryTheCount) {
    CDSF_REJRET row;
    row.setPrimaryKey("S1", "20240102", "B1");
    ASSERT_EQ(row.insert(), zub::eSQLRtnOK);
    ASSERT_EQ(row.getCnt("1=1"), zub::eSQLRtnOK);
    ASSERT_EQ(row.tranCnt, 1);

    CDSF_REJRET copy(row);
    EXPECT_EQ(copy.tranCnt, 0);
    EXPECT_EQ(Held::of(copy), nullptr);
    EXPECT_EQ(copy.dbConnetion(), nullptr);
    ASSERT_EQ(copy.getCnt("SEQNO='S1'"), zub::eSQLRtnOK);
    EXPECT_EQ(copy.tranCnt, 1);
    copy.endQuery();

    CDSF_REJRET target;
    ASSERT_EQ(target.getCnt("1=0"), zub::eSQLRtnOK);
    target = row;
    EXPECT_EQ(target.tranCnt, 0);
    EXPECT_NE(Held::of(target), nullptr); // assignment leaves the target's statement
    EXPECT_EQ(target.m_SEQNO.val(), "S1");
}

class DetailNumTest : public DbTest {
protected:
    // Runs getDetailNum and returns what it printed.
    std::string detailNum(CMFLOW_TRANSCODE_REL& row) {
        ::testing::internal::CaptureStdout();
        row.getDetailNum();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(DetailNumTest, CountsTheWholeTableAndPrintsBeforeAndAfter) {
    CMFLOW_TRANSCODE_REL row;
    EXPECT_EQ(row.iDetailNum, 0);
    clearTrace();
    EXPECT_EQ(detailNum(row), "befor iDetailNum:[0] \n after iDetailNum:[0] \n");
    EXPECT_EQ(row.iDetailNum, 0);
    ASSERT_EQ(trace().size(), 1u);
    EXPECT_EQ(trace()[0].sql, "SELECT NVL(COUNT(*),0) FROM MFLOW_TRANSCODE_REL ");
    EXPECT_EQ(row.startQuery(" 1 = 1"), zub::eSQLRtnNotFound);
    EXPECT_STREQ(row.dbError().what(), "No result found.");

    for (const char* pair : {"0001|001", "0002|001", "0002|002"}) {
        const std::string p = pair;
        db.psql("INSERT INTO mflow_transcode_rel (mflow, transcode) VALUES ('" + p.substr(0, 4) + "', '" +
                p.substr(5) + "')");
    }
    EXPECT_EQ(detailNum(row), "befor iDetailNum:[0] \n after iDetailNum:[3] \n");
    row.endQuery();
    EXPECT_EQ(detailNum(row), "befor iDetailNum:[3] \n after iDetailNum:[3] \n");

    // The list follows the count on the same object.
    ASSERT_EQ(row.startQuery(" 1 = 1"), zub::eSQLRtnOK);
    int n = 1;
    while (row.fetchNext()) ++n;
    EXPECT_EQ(n, 3);
    row.endQuery();

    // A failing count is dropped: nothing printed, nothing recorded, the
    // count as it was.
    row.setDbError(7, "kept");
    db.psql("ALTER TABLE mflow_transcode_rel RENAME TO mflow_gone");
    EXPECT_EQ(detailNum(row), "");
    EXPECT_EQ(row.iDetailNum, 3);
    EXPECT_STREQ(row.dbError().what(), "kept");

    CMFLOW_TRANSCODE_REL copy(row);
    EXPECT_EQ(copy.iDetailNum, 0);
}

} // namespace
} // namespace entity_test
