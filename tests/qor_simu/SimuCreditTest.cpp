// The simulator tree's credit-transfer handler, one case per road: the row it
// leaves in CREDITINFO (state, code, text), the SYSLOG rows it commits, and
// what it does not do. In this tree a node set up by bank number has no
// transport, so every receipt and every forward fails with "8000" and is
// logged; a forward to a direct bank ends the row in "11" "发送失败".
#include "../vorn_1/entity/EntityTest.h"
#include "../vorn_1/qormsg/SampleTexts.h"

#include "SS0001.h"

#include <string>
#include <vector>

namespace {

// SEQ, CUR and OPT are placeholders that Credit() fills in. The other values tie in with the
// database rows: WD0 equals parameter 010, the bank numbers are those of the fixture padded with
// blanks to 14 characters, and the account ending in 4444 is the one an inquiry row must name.
const char kBody[] =
    "{2:"
    ":CLZ:SEQ:WD0:20240305:SBN:10000001      "
    ":52A:10000011      :50C:6222000011112222:50A:张三:RBN:20000002      "
    ":58A:20000022      :59C:6222000033334444:ACT:1:59A:李四:CUN:CUR"
    ":32A:12345:CEF:OPT:CET:02:30B:20240301:21A:12345678"
    ":SIG:SIGNATURE0001:PUR:1:72A:货款"
    "}";

std::string Credit(const std::string& seq, const std::string& currency, const std::string& oper)
{
    std::string body = kBody;
    // Each replace hits the first occurrence, so a placeholder word must not turn up earlier in
    // kBody. If one were missing, find would give npos and replace would throw. The new text may
    // have another length, such as "10" for SEQ.
    body.replace(body.find("SEQ"), 3, seq);
    body.replace(body.find("CUR"), 3, currency);
    body.replace(body.find("OPT"), 3, oper);
    return WholeText(SampleHeader("001"), body);
}

// One road through the handler. The cases share one database and nothing is reset between them, so
// setup lists only what changes from the case before.
struct Case {
    const char* what;
    std::vector<std::string> setup; // SQL run before the message
    std::string seq;
    std::string currency;
    std::string oper;
    std::string row;    // "PROCSTATE|ERRCODE|ERRDESC" of the row, "" for none
    std::string syslog; // the last SYSLOG row "LOGCODE|LOGTYPE|LOGNOTE", "" for none
};

class SimuCreditTest : public entity_test::DbTest {
protected:
    void SetUp() override
    {
        entity_test::DbTest::SetUp();
        // The upsert gives the known values whether or not the codes already have rows. Parameter
        // 090 starts as a number that is neither bank of the message, so the automatic replies
        // stay out of play until a case changes it.
        db.psql("INSERT INTO sysparm (code, parmvalue) VALUES ('004', '3'), ('010', '20240305'), "
                "('012', '00'), ('210', '00'), ('090', '99999999'), ('000', '99900000000000') "
                "ON CONFLICT (code) DO UPDATE SET parmvalue = EXCLUDED.parmvalue");
        // Both banks start logged in, in force and with bnktype '0', which makes the receiver a
        // direct one; the cases switch single columns from here.
        db.psql("INSERT INTO bnkinfo (bnkno, bnkname, bnktype, quename, loginstatus, bnkstatus, mactype) VALUES "
                "('10000001', 'a', '0', 'Q1', '00', '00', '0'), ('20000002', 'b', '0', 'Q2', '00', '00', '0')");
        db.psql("INSERT INTO bnktrans (bnkno, transcode, availtag) VALUES "
                "('10000001', '001', '0'), ('20000002', '001', '0')");
        db.psql("DELETE FROM syslog");
    }
};

TEST_F(SimuCreditTest, EveryRoadLeavesItsRowAndLog)
{
    // The order matters. Case 7 logs the receiver out and case 8 relies on it: kind 02 is still
    // recorded as "01", while kind 01 is refused. Case 9 logs it in again and makes it the 090
    // bank, which case 10 needs. Case 13 removes parameter 004, so a case added after it must put
    // that back. Sequence numbers must differ, or a later message would count as a duplicate.
    // Refused rows carry 1008 with the reason in the text, while the log keeps the check's own
    // code, such as 1016 for the currency.
    const std::vector<Case> cases = {
        {"a direct receiver: recorded, the forward fails without a transport", {}, "1", "RMB", "02",
         "11|1099|发送失败", "1099|9|[10000001][1]转发报文至接收行出错"},
        {"an indirect receiver: recorded, not forwarded",
         {"UPDATE bnkinfo SET bnktype = '1' WHERE bnkno = '20000002'"}, "2", "RMB", "02", "01||",
         "8000|9|[10000001][2]通讯节点没有正常初始化(m_pComm==NULL)"},
        {"another currency is refused whatever 070 holds",
         {"UPDATE bnkinfo SET bnktype = '0' WHERE bnkno = '20000002'",
          "INSERT INTO sysparm (code, parmvalue) VALUES ('070', 'CNY') ON CONFLICT (code) DO UPDATE SET parmvalue = 'CNY'"},
         "3", "CNY", "02", "10|1008|被拒绝-货币符号非法", "1016|0|[10000001][3]货币符号非法"},
        {"a counter business without its inquiry", {}, "4", "RMB", "01",
         "10|1008|被拒绝-无法找到匹配的查询流水", "1099|0|[10000001][4]无法找到匹配的查询流水"},
        {"a counter business whose inquiry names another account",
         {"INSERT INTO actinqinfo (wrkdate, snodeno, sndeq, procstate, bankcode, account) VALUES "
          "('20240305', '10000001', '5', '0', '20000002', '999')"},
         "5", "RMB", "01", "10|1008|被拒绝-收款人账号与原查询记录不一致",
         "1099|0|[10000001][5]收款人账号与原查询记录不一致"},
        {"an unknown business kind", {}, "6", "RMB", "03", "10|1008|被拒绝-无法识别的业务类型",
         "1099|0|[10000001][6]无法识别的业务类型"},
        {"business kind 02 while the receiver is logged out",
         {"UPDATE bnkinfo SET loginstatus = '01', bnktype = '1' WHERE bnkno = '20000002'"}, "7", "RMB", "02",
         "01||", "8000|9|[10000001][7]通讯节点没有正常初始化(m_pComm==NULL)"},
        {"business kind 01 while the receiver is logged out",
         {"INSERT INTO actinqinfo (wrkdate, snodeno, sndeq, procstate, bankcode, account) VALUES "
          "('20240305', '10000001', '8', '0', '20000002', '6222000033334444')"},
         "8", "RMB", "01", "10|1008|被拒绝-接收行未登录", "1044|0|[10000001][8]接收行未登录"},
        {"the receiver is the 090 bank: answered from the automatic replies",
         {"UPDATE bnkinfo SET loginstatus = '00' WHERE bnkno = '20000002'",
          "UPDATE sysparm SET parmvalue = '20000002' WHERE code = '090'",
          "DELETE FROM autoreply_set WHERE transcode = '001'",
          "INSERT INTO autoreply_set (transcode, replyflag, returncode, returninfo) VALUES ('001', 'Y', '0000', 'OK')"},
         "9", "RMB", "02", "12|0000|OK", "8000|9|[10000001][9]通讯节点没有正常初始化(m_pComm==NULL)"},
        {"the 090 bank without the flag Y: the row waits",
         {"UPDATE autoreply_set SET replyflag = 'N' WHERE transcode = '001'"}, "10", "RMB", "02", "01||",
         "8000|9|[10000001][10]通讯节点没有正常初始化(m_pComm==NULL)"},
        {"a duplicate is answered as such and the first row stays",
         {"INSERT INTO creditinfo (wrkdate, subdate, snodeno, sndeq, procstate) VALUES "
          "('20240305', '20240305', '10000001', '11', 'XX')"},
         "11", "RMB", "02", "XX||", "1001|0|[10000001][11]重票"},
        {"a message of another work date", {"UPDATE sysparm SET parmvalue = '20240306' WHERE code = '010'"}, "12",
         "RMB", "02", "10|1008|被拒绝-工作日期不一致--[msg=20240305][sysparm=20240306]",
         "1002|0|[10000001][12]工作日期不一致--[msg=20240305][sysparm=20240306]"},
        {"the netting session cannot be read: nothing at all",
         {"DELETE FROM syslog", "DELETE FROM sysparm WHERE code = '004'"}, "13", "RMB", "02", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& sql : c.setup)
            db.psql(sql);
        testing::internal::CaptureStderr();
        // The handler hands nothing back to the test; its outcome is read from the tables below.
        DealSS0001(Credit(c.seq, c.currency, c.oper).c_str(), nullptr);
        testing::internal::GetCapturedStderr();
        // In SQL a NULL joined with || makes the whole result NULL, so coalesce is needed to see
        // an accepted row, whose code and text are unset, as "01||".
        EXPECT_EQ(committed("SELECT procstate || '|' || coalesce(errcode, '') || '|' || coalesce(errdesc, '') "
                            "FROM creditinfo WHERE snodeno = '10000001' AND sndeq = '" + c.seq + "'"),
                  c.row);
        // The closing bracket in the pattern keeps sequence 1 apart from 10 to 13. One message can
        // log several rows, and since recdtime stays NULL the physical position ctid stands in for
        // the insert order; the highest one is taken as the last.
        EXPECT_EQ(committed("SELECT logcode || '|' || logtype || '|' || lognote FROM syslog "
                            "WHERE lognote LIKE '[10000001][" + c.seq + "]%' ORDER BY ctid DESC LIMIT 1"),
                  c.syslog);
    }
    // The rows carry no time columns.
    EXPECT_EQ(db.psql("SELECT count(*) FROM creditinfo WHERE pdtime IS NOT NULL OR asktime IS NOT NULL "
                      "OR printnum IS NOT NULL"),
              "0");
    EXPECT_EQ(db.psql("SELECT count(*) FROM syslog WHERE recdtime IS NOT NULL"), "0");
}

// A failed state update undoes only itself: the business recorded earlier
// in the same call stays recorded, beside the log row of the failure.
TEST_F(SimuCreditTest, FailedStateUpdateKeepsTheRecordedBusiness)
{
    // The trigger stops updates and leaves inserts alone, so recording the transfer works and the
    // later change of state fails. PostgreSQL rejects further statements in a transaction after an
    // error until a rollback, so both rows can survive only if the handler limits what that
    // rollback undoes.
    db.psql("CREATE FUNCTION no_update() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no update'; "
            "END $$; CREATE TRIGGER no_update BEFORE UPDATE ON creditinfo FOR EACH ROW EXECUTE FUNCTION no_update()");
    db.psql("DELETE FROM autoreply_set WHERE transcode = '001'");
    db.psql("INSERT INTO autoreply_set (transcode, replyflag, returncode, returninfo) VALUES ('001', 'Y', '0000', 'OK')");
    const struct {
        const char* what;
        // The value put into parameter 090 picks the road: 20000002 is the receiver, so the
        // automatic reply is used; 99999999 is no party to the message, so the direct forward is
        // tried and fails.
        const char* bank090;
        std::string seq;
    } cases[] = {
        {"the answer in the 090 bank's place", "20000002", "21"},
        {"the mark of a failed forward", "99999999", "22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.psql(std::string("UPDATE sysparm SET parmvalue = '") + c.bank090 + "' WHERE code = '090'");
        testing::internal::CaptureStderr();
        DealSS0001(Credit(c.seq, "RMB", "02").c_str(), nullptr);
        testing::internal::GetCapturedStderr();
        // "01" with no code is what the insert wrote. Had the update worked, the first case would
        // show "12|0000" and the second "11|1099".
        EXPECT_EQ(committed("SELECT procstate || '|' || coalesce(errcode, '') FROM creditinfo "
                            "WHERE snodeno = '10000001' AND sndeq = '" + c.seq + "'"),
                  "01|");
        // Exactly one row is expected: the log entry must neither vanish with the undone update
        // nor be written twice.
        EXPECT_EQ(committed("SELECT count(*) FROM syslog WHERE logcode = '-1' AND logtype = '9' "
                            "AND lognote = '[10000001][" + c.seq + "]更新贷记表失败'"),
                  "1");
    }
}

} // namespace
