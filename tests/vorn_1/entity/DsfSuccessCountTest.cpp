// The success counts of the batch netting: getSuccCnt of the batch details
// (DSF_BPAYDETAIL) and of the participant batch details (DSF_PARTBTRANS_LST)
// count and sum the successful, netted details of one batch, the batch's
// identifiers bound, never written into the text.
#include <functional>

#include "DSF_BPAYDETAIL.h"
#include "DSF_PARTBTRANS_LST.h"
#include "EntityTest.h"
#include "SqlQuote.h"

namespace entity_test {
namespace {

// One stored detail: its batch (batch number, work date, sending bank or
// node), its processing and netting states and its amount.
struct Detail {
    const char* pid;
    const char* date;
    const char* sender;
    const char* state;
    const char* netState;
    double money;
};

const Detail kDetails[] = {
    {"P1", "20240102", "B1", "00", "00", 10.25}, // counted
    {"P1", "20240102", "B1", "00", "00", 5.50},  // counted
    {"P1", "20240102", "B1", "00", "01", 1.00},  // not netted
    {"P1", "20240102", "B1", "11", "00", 2.00},  // failed
    {"P1", "20240102", "B1", "10", "00", 2.00},  // refused
    {"P1", "20240102", "B1", "13", "00", 2.00},  // checked, no result
    {"P1", "20240102", "B1", "20", "00", 2.00},  // waiting for the check
    {"P1", "20240103", "B1", "00", "00", 4.00},  // another work date
    {"P1", "20240102", "B2", "00", "00", 8.00},  // another sender
    {"P'1", "20240102", "B1", "00", "00", 1.00}, // a quote in the batch number
};

// A batch asked for and what the count gives.
struct Batch {
    const char* pid;
    const char* date;
    const char* sender;
    int count;
    double sum;
};

const Batch kBatches[] = {
    {"P1", "20240102", "B1", 2, 15.75}, {"P1", "20240103", "B1", 1, 4.00},       {"P'1", "20240102", "B1", 1, 1.00},
    {"P2", "20240102", "B1", 0, 0.0},   {"P1 OR 1=1", "20240102", "B1", 0, 0.0},
};

TEST_F(DbTest, BatchDetailSuccessCountCountsSucceededNettedDetails) {
    CDSF_BPAYDETAIL detail;
    int n = 0;
    for (const Detail& d : kDetails) {
        detail.cleanAll();
        detail.setPrimaryKey("S" + std::to_string(++n), d.date, d.sender);
        detail.m_PID = d.pid;
        detail.m_STATUS = d.state;
        detail.m_NETSTAT = d.netState;
        detail.m_MONEY = d.money;
        ASSERT_EQ(detail.insert(), zub::eSQLRtnOK) << detail.dbError().what();
    }
    conn->commit();

    CDSF_BPAYDETAIL row;
    for (const Batch& b : kBatches) {
        SCOPED_TRACE(b.pid);
        clearTrace();
        ASSERT_EQ(row.getSuccCnt(b.pid, b.date, b.sender), zub::eSQLRtnOK);
        EXPECT_EQ(row.tranCnt, b.count);
        EXPECT_DOUBLE_EQ(row.moneySum, b.sum);
        ASSERT_EQ(trace().size(), 1u);
        EXPECT_EQ(trace()[0].sql,
                  "SELECT NVL(COUNT(*),0), NVL(SUM(MONEY),0) FROM DSF_BPAYDETAIL WHERE PID=:1 "
                  "AND WORKDATE=:2 AND SENDSAPBANK=:3 AND NETSTAT='00' AND STATUS='00'");
        EXPECT_EQ(trace()[0].binds, "0=" + entity::sqlQuote(b.pid) + ", 1='" + b.date + "', 2='" + b.sender + "'");
    }
    row.endQuery();

    // A failed count leaves 0 and 0.0, not the previous batch's figures.
    ASSERT_EQ(row.getSuccCnt("P1", "20240102", "B1"), zub::eSQLRtnOK);
    db.psql("ALTER TABLE dsf_bpaydetail RENAME TO dsf_bpaydetail_gone");
    row.setDbError(7, "kept");
    EXPECT_EQ(row.getSuccCnt("P1", "20240102", "B1"), zub::eSQLRtnFail);
    EXPECT_EQ(row.tranCnt, 0);
    EXPECT_EQ(row.moneySum, 0.0);
    EXPECT_STREQ(row.dbError().what(), "kept");
}

TEST_F(DbTest, ParticipantDetailSuccessCountCountsSucceededNettedDetails) {
    CDSF_PARTBTRANS_LST detail;
    int n = 0;
    for (const Detail& d : kDetails) {
        detail.cleanAll();
        detail.setPrimaryKey(d.date, "Q" + std::to_string(++n), d.sender);
        detail.m_WRKDATE = d.date;
        detail.m_BATCHNO = d.pid;
        detail.m_PROSTATE = d.state;
        detail.m_NETSTATE = d.netState;
        detail.m_MONEY = d.money;
        ASSERT_EQ(detail.insert(), zub::eSQLRtnOK) << detail.dbError().what();
    }
    conn->commit();

    CDSF_PARTBTRANS_LST row;
    for (const Batch& b : kBatches) {
        SCOPED_TRACE(b.pid);
        clearTrace();
        ASSERT_EQ(row.getSuccCnt(b.pid, b.date, b.sender), zub::eSQLRtnOK);
        EXPECT_EQ(row.tranCnt, b.count);
        EXPECT_DOUBLE_EQ(row.moneySum, b.sum);
        ASSERT_EQ(trace().size(), 1u);
        EXPECT_EQ(trace()[0].sql,
                  "SELECT NVL(COUNT(*),0), NVL(SUM(MONEY),0) FROM DSF_PARTBTRANS_LST WHERE "
                  "WRKDATE=:1 AND BATCHNO=:2 AND SNODENO=:3 AND NETSTATE='00' AND PROSTATE='00'");
        EXPECT_EQ(trace()[0].binds,
                  "0='" + std::string(b.date) + "', 1=" + entity::sqlQuote(b.pid) + ", 2='" + b.sender + "'");
    }

    // The batch netting reads the details of a batch after counting it.
    ASSERT_EQ(row.startQuery("BATCHNO='P1' AND WRKDATE='20240102' AND SNODENO='B1' ORDER BY SNDEQ"), zub::eSQLRtnOK);
    int details = 1;
    while (row.fetchNext()) ++details;
    EXPECT_EQ(details, 7);
    row.endQuery();

    // A failed count leaves the figures of the last successful one.
    ASSERT_EQ(row.getSuccCnt("P1", "20240102", "B1"), zub::eSQLRtnOK);
    db.psql("ALTER TABLE dsf_partbtrans_lst RENAME TO dsf_partbtrans_lst_gone");
    EXPECT_EQ(row.getSuccCnt("P1", "20240102", "B1"), zub::eSQLRtnFail);
    EXPECT_EQ(row.tranCnt, 2);
    EXPECT_DOUBLE_EQ(row.moneySum, 15.75);
}

} // namespace
} // namespace entity_test
