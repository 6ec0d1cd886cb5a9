// What the users of the command queue, the cheque holds and the batches do
// with their row objects beyond single-row work: Opsdesk's walk of the
// waiting commands in serial order (deleting or marking each while the walk
// goes on), the cheque receipt's read that locks the held request, and the
// batch netting's walk of the waiting batches with the per-bank count of the
// reconciliation totals.
#include "DSF_BTRANS.h"
#include "DSF_CHECK.h"
#include "DSF_HANDWORK.h"
#include "EntityTest.h"

namespace entity_test {
namespace {

TEST_F(DbTest, CommandQueueRunsWaitingCommandsInSerialOrder) {
    struct Command {
        int seq;
        const char* code;
        const char* param;
        const char* status;
    };
    const Command queued[] = {{7, "105", "20240102", "00"},
                              {3, "102", "20240102", "00"},
                              {4, "103", "20240101102100000000001 ", "20"},
                              {5, "106", "20240102102100000000001 A", "00"}};
    for (const Command& c : queued) {
        CDSF_HANDWORK cmd;
        cmd.setPrimaryKey(c.seq);
        cmd.m_CMDCODE = c.code;
        cmd.m_CMDPARAM = c.param;
        cmd.m_USRCODE = "auto";
        cmd.m_SENDTIME = zub::Datetime(2024, 1, 2, 16, 0, c.seq);
        cmd.m_STATUS = c.status;
        clearTrace();
        ASSERT_EQ(cmd.insert(), zub::eSQLRtnOK) << cmd.dbError().what();
        EXPECT_EQ(trace().back().sql,
                  "INSERT INTO DSF_HANDWORK (SEQNO, CMDCODE, CMDPARAM, USRCODE, SENDTIME, STATUS) "
                  "VALUES (:0, :1, :2, :3, :4, :5)");
        EXPECT_EQ(trace().back().binds, "0='" + std::to_string(c.seq) + "', 1='" + c.code + "', 2='" + c.param +
                                            "', 3='auto', 4='2024-01-02 16:00:0" + std::to_string(c.seq) + "', 5='" +
                                            c.status + "'");
    }
    conn->commit();

    // Opsdesk: the command of serial number 5 fails, the others succeed.
    CDSF_HANDWORK queue;
    std::vector<int> seen;
    clearTrace();
    ASSERT_EQ(queue.startQuery(" STATUS='00' order by seqno asc"), zub::eSQLRtnOK);
    EXPECT_EQ(trace().front().sql,
              "SELECT SEQNO, CMDCODE, CMDPARAM, USRCODE, SENDTIME, STATUS FROM DSF_HANDWORK "
              "WHERE  STATUS='00' order by seqno asc");
    do {
        seen.push_back(queue.m_SEQNO.val());
        clearTrace();
        if (queue.m_SEQNO.val() == 5) {
            queue.m_STATUS = "20";
            ASSERT_EQ(queue.updateByPK(), zub::eSQLRtnOK);
            EXPECT_EQ(trace().back().sql,
                      "UPDATE DSF_HANDWORK SET  CMDCODE=:1, CMDPARAM=:2, USRCODE=:3, "
                      "SENDTIME=:4, STATUS=:5 WHERE SEQNO=:6");
            EXPECT_EQ(trace().back().binds,
                      "0='106', 1='20240102102100000000001 A', 2='auto', 3='2024-01-02 16:00:05', 4='20', 5='5'");
        } else {
            ASSERT_EQ(queue.deleteByPK(), zub::eSQLRtnOK);
            EXPECT_EQ(trace().back().sql, "DELETE FROM DSF_HANDWORK WHERE SEQNO=:1");
        }
        EXPECT_EQ(queue.affactedRows(), 1);
        conn->commit();
    } while (queue.fetchNext());
    queue.endQuery();
    EXPECT_EQ(seen, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(db.psql("SELECT seqno || ':' || status FROM dsf_handwork ORDER BY seqno"), "4:20\n5:20");

    // Nothing waits any more.
    EXPECT_EQ(queue.startQuery(" STATUS='00' order by seqno asc"), zub::eSQLRtnNotFound);
}

TEST_F(DbTest, ChequeHoldIsRecordedAndLockedForItsReceipt) {
    CDSF_CHECK rec;
    rec.setPrimaryKey("12", "20240102", "10210000000001");
    rec.m_SUBDATE = "20240102";
    rec.m_RECVSAPBANK = "10310000000002";
    rec.m_CHECKMONEY = 150 / 100.0;
    rec.m_PAYPASS = "protected-form";
    rec.m_STATUS = "01";
    rec.m_ERRCODE = "0001";
    rec.m_ERRDESC = "已收妥/已转发";
    rec.m_RECVSEQ = "";
    clearTrace();
    ASSERT_EQ(rec.insert(), zub::eSQLRtnOK) << rec.dbError().what();
    const Traced t = trace().back();
    EXPECT_NE(t.sql.find(":14, :15, NULL, :17, :18, :19, SYSDATE, SYSDATE, NULL)"), std::string::npos) << t.sql;
    EXPECT_EQ(traceText().find("protected-form"), std::string::npos);
    conn->commit();
    EXPECT_EQ(db.psql("SELECT checkmoney, recvseq IS NULL, anstime IS NULL, "
                      "abs(extract(epoch FROM (asktime - localtimestamp(0)))) < 300 AND pdtime = asktime "
                      "FROM dsf_check"),
              "1.50|t|t|t");

    // The receipt reads the request locking it: another program cannot
    // change it until the receipt's unit of work ends.
    CDSF_CHECK held;
    ASSERT_EQ(held.startQuery("WORKDATE='20240102' AND SENDSAPBANK='10210000000001' AND SEQNO='12' FOR UPDATE"),
              zub::eSQLRtnOK);
    EXPECT_EQ(held.m_STATUS.val(), "01");
    EXPECT_THROW(db.psql("SET lock_timeout = '200ms'; UPDATE dsf_check SET status = '11'"), std::runtime_error);
    held.endQuery();
    conn->commit();
    db.psql("SET lock_timeout = '5s'; UPDATE dsf_check SET status = '00'");

    // The status query reads it by its key.
    CDSF_CHECK query;
    ASSERT_EQ(query.setPrimaryKey("12", "20240102", "10210000000001").findByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(query.m_STATUS.val(), "00");
    EXPECT_EQ(query.m_ERRDESC.val(), "已收妥/已转发");
    EXPECT_DOUBLE_EQ(query.m_CHECKMONEY.val(), 1.5);
    EXPECT_EQ(query.setPrimaryKey("12", "20240103", "10210000000001").findByPK(), zub::eSQLRtnNotFound);
}

TEST_F(DbTest, BatchNettingWalksWaitingBatchesAndTotalsCountPerBank) {
    struct Batch {
        const char* pid;
        const char* bank;
        const char* status;
        const char* netStat;
    };
    for (const Batch& b : {Batch{"P1", "B1", "20", "01"}, Batch{"P2", "B1", "20", "01"},
                           Batch{"P3", "B1", "00", "00"}, Batch{"P4", "B2", "20", "01"}}) {
        CDSF_BTRANS row;
        row.setPrimaryKey(b.pid, "20240102", b.bank);
        row.m_STATUS = b.status;
        row.m_NETSTAT = b.netStat;
        row.m_DETAILCNT = 2;
        ASSERT_EQ(row.insert(), zub::eSQLRtnOK) << row.dbError().what();
    }
    conn->commit();

    // Each waiting batch is settled by a statement on a fresh object and
    // committed while the walk stays open.
    CDSF_BTRANS walk;
    std::vector<std::string> settled;
    ASSERT_EQ(walk.startQuery(" workdate='20240102' and netstat='01' and status='20' ORDER BY PID"), zub::eSQLRtnOK);
    do {
        settled.push_back(walk.m_PID.val());
        CDSF_BTRANS writer;
        ASSERT_EQ(writer.execSQL("UPDATE DSF_BTRANS SET STATUS='00', NETSTAT='00' WHERE PID='" + walk.m_PID.val() +
                                 "' AND WORKDATE='20240102' AND SENDSAPBANK='" + walk.m_SENDSAPBANK.val() + "'"),
                  zub::eSQLRtnOK);
        conn->commit();
    } while (walk.fetchNext());
    walk.endQuery();
    EXPECT_EQ(settled, (std::vector<std::string>{"P1", "P2", "P4"}));

    // The totals of bank B1: the count, then the lines, on one object.
    CDSF_BTRANS totals;
    clearTrace();
    ASSERT_EQ(totals.countBySendSapBankWorkdate("where WORKDATE ='20240102' and SENDSAPBANK ='B1'"), zub::eSQLRtnOK);
    EXPECT_EQ(totals.tranCnt, 3);
    EXPECT_EQ(trace().back().sql,
              "SELECT NVL(COUNT(*),0) FROM DSF_BTRANS where WORKDATE ='20240102' and SENDSAPBANK ='B1'");
    ASSERT_EQ(totals.startQuery("  SendSapBank='B1' and WorkDate='20240102'"), zub::eSQLRtnOK);
    int lines = 1;
    while (totals.fetchNext()) ++lines;
    EXPECT_EQ(lines, 3);
    totals.endQuery();
}

} // namespace
} // namespace entity_test
