// Sending through the transaction library and the destination nodes:
// ordinary, file and participant queues, forwarding and sending back with
// their bank checks, the send log and the message record; the centre's
// receipts 009, 099, 999 and the notice 209 with their header fields.
#include "BaseQOR.h"
#include "CommuNode.h"
#include "LibFixture.h"
#include "Notice209.h"
#include "QOR009.h"
#include "QOR209.h"
#include "SYSPARM.h"
#include "TransLibPlus.h"
#include "apppub.h"
#include "zub.h"

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

namespace {

// A complete notice 209 to dst, as a handler would build one.
void FillNotice(CQOR209& msg, const char* dst, const char* seq = "77")
{
    // The type set here is the one found in the sent header. The type given to CTransLibPlus does
    // not replace it: a forward by an object of type 001 still puts out a text whose type reads
    // 209.
    msg.m_strQORCode = "209";
    msg.m_cSubSysID = 'S';
    msg.m_strScrAddr = kCentreNo;
    // The destination is set twice, here as the address and below as the receiving bank code.
    // SendMsg trims the address in place, so a message sent once may no longer hold the string
    // passed in.
    msg.m_strDstAddr = dst;
    msg.m_strMsgID = "Msg24010212000000001";
    msg.m_strWorkDateH = "20240102";
    msg.m_strSeqNO = seq;
    msg.m_strWorkDate = "20240102";
    msg.m_strSendBankCode = kCentreNo;
    msg.m_strRecvBnkCode = dst;
    msg.m_strInforType = "0";
    msg.m_strMsg = "通知";
    msg.m_strSendNode = kCentreNo;
}

// Header fields of a sent text, by offset.
std::string Sender(const std::string& t) { return t.size() > 32 ? t.substr(18, 14) : ""; }
// Positions 32 to 45 hold the receiver, right behind the sender at 18 to 31. The length is tested
// first because substr throws when its start lies past the end; a missing or short text gives ""
// and the comparison fails normally.
std::string Receiver(const std::string& t) { return t.size() > 46 ? t.substr(32, 14) : ""; }
// The '?' stands for a text too short to have the field. No test expects it, so an empty queue
// shows up as a failed comparison and not as a read past the end.
char SubSys(const std::string& t) { return t.size() > 10 ? t[10] : '?'; }
char OutForm(const std::string& t) { return t.size() > 47 ? t[47] : '?'; }
char Priority(const std::string& t) { return t.size() > 120 ? t[120] : '?'; }
std::string RefId(const std::string& t) { return t.size() > 88 ? t.substr(68, 20) : ""; }
std::string Type(const std::string& t) { return t.size() > 14 ? t.substr(11, 3) : ""; }
// The closing colon makes a value match whole when the tag is given with its value: "C42:0000" is
// found in ":C42:0000:" but not in ":C42:00001:". A value that no colon follows is not found, so
// free text is looked up with find instead.
bool HasTag(const std::string& t, const std::string& tag) { return t.find(":" + tag + ":") != std::string::npos; }

// Needs at most 14 characters, since the count is unsigned and would wrap round for a longer
// string. A 14-digit bank number comes back unchanged.
std::string Pad14(const std::string& s) { return s + std::string(14 - s.size(), ' '); }

class TransLibSend : public LibTest {
protected:
    // The parsed incoming message a receipt answers: from A to B.
    CBaseQOR* Incoming(const char* type, const char* from, const char* to)
    {
        // The text is always built as a 009 that names 001 in its 02B field, whatever type is
        // asked for. The type asked for is put into the parsed object afterwards, so a receipt
        // showing 02B:003 must have taken it from the object and not from this text.
        const std::string text = vorn::test::MessageText(
            "009", from, to,
            std::string(":CLZ:123:WD0:20240102:SBN:") + from + ":RBN:" + to + ":OLZ:456:02B:001:C42:0000",
            "MSGIN000000000000001");
        // The caller owns the parsed object and deletes it at the end of its test. ASSERT_NE
        // cannot be used in a function that returns a value, so null is reported here, passed on,
        // and asserted again by the caller.
        CBaseQOR* p = CBaseQOR::FromString(text.c_str(), 0);
        EXPECT_NE(nullptr, p);
        if (p)
            p->m_strQORCode = type;
        return p;
    }
};

TEST_F(TransLibSend, SendMembersReachTheirQueues)
{
    // The participant sends look up their queues in this table, not in the bank's row. It names
    // the third bank's two queues, so a participant message can be told from one sent to the
    // second bank.
    Sql("INSERT INTO DSF_PARTINFO (PARTNO, STATUS, LOGINSTATUS, RTRANSQUENAME, RTRANSFILEQUENAME) "
        "VALUES ('80000000000001','00','00','QORBNK03Q','QORBNK03FQ') ON CONFLICT DO NOTHING");
    CTransLibPlus lib("209", true, agent.get());
    struct Case {
        const char* name;
        // The five sends share one signature, so a member pointer lets one loop run them all with
        // the same message and checks.
        void (CTransLibPlus::*send)(CBaseQOR*, int, MQAgent*);
        const char* dst;
        const char* queue;
    };
    const Case cases[] = {
        {.name = "ordinary, destination trimmed", .send = &CTransLibPlus::SendMsg, .dst = " 10310000000002 ", .queue = "QORBNK02Q"},
        {.name = "free-trade ordinary", .send = &CTransLibPlus::SendFTMsg, .dst = kSecondBank, .queue = "QORBNK02Q"},
        {.name = "file queue", .send = &CTransLibPlus::SendHugeMsg, .dst = kSecondBank, .queue = "QORBNK02FQ"},
        {.name = "participant", .send = &CTransLibPlus::SendTCMsg, .dst = "80000000000001", .queue = "QORBNK03Q"},
        {.name = "participant file queue", .send = &CTransLibPlus::SendTCHugeMsg, .dst = "80000000000001", .queue = "QORBNK03FQ"},
    };
    for (const Case& c : cases) {
        // A new message for each case, because a send may change the one it is given, as the trim
        // of the destination shows.
        CQOR209 msg;
        FillNotice(msg, c.dst);
        (lib.*c.send)(&msg, 0, agent.get());
        // Take removes the message, so the depth of 0 checked next means that exactly one had been
        // put on the queue.
        const std::string sent = Take(c.queue);
        EXPECT_EQ("209", Type(sent)) << c.name;
        EXPECT_EQ(0, centre->depth(c.queue)) << c.name;
    }
    // The trim of SendMsg stays in the message.
    CQOR209 msg;
    FillNotice(msg, " 10310000000002 ");
    lib.SendMsg(&msg, 0, nullptr);  // over the node's own connection
    EXPECT_STREQ(kSecondBank, msg.m_strDstAddr);
    EXPECT_EQ(Pad14(kSecondBank), Receiver(Take("QORBNK02Q")));
    // Every send is in the destination's send log of the day.
    const std::string log = SendLog(kSecondBank);
    // This log belongs to the second bank only; the participant sends above went to another
    // destination.
    EXPECT_NE(std::string::npos, log.find("process["));
    EXPECT_NE(std::string::npos, log.find(":72A:通知"));
}

TEST_F(TransLibSend, SendFailuresByLogflag)
{
    CTransLibPlus lib("209", true, agent.get());
    CQOR209 msg;
    FillNotice(msg, "90000000000009");  // no BNKINFO row
    try {
        // With logflag 0 a failed send raises CTranExcpPlus. The same message sent again below
        // with logflag 1 fails the same way but raises nothing.
        lib.SendHugeMsg(&msg, 0, agent.get());
        // FAIL returns from the test, so a send that wrongly succeeds also skips the steps that
        // follow.
        FAIL() << "no exception";
    } catch (const CTranExcpPlus& e) {
        EXPECT_STREQ("1099", e.GetErrCode());
        EXPECT_STREQ("发起行不存在", e.GetErrInfo());
        EXPECT_EQ(ERR_SEND_MSG_FORWD, e.getidx());
        EXPECT_EQ(ERR_B_U__SND, e.gettype());
    }
    EXPECT_NO_THROW(lib.SendHugeMsg(&msg, 1, agent.get()));

    // A transport failure keeps its own code with logflag 0.
    Sql("UPDATE BNKINFO SET QUENAME='NOSUCHQ' WHERE BNKNO='10410000000003'");
    FillNotice(msg, kThirdBank);
    try {
        lib.SendMsg(&msg, 0, agent.get());
        FAIL() << "no exception";
    } catch (const CTranExcpPlus& e) {
        // 9301 comes from the transport. Compare the 1099 above, which the library gives when the
        // destination has no bank row.
        EXPECT_STREQ("9301", e.GetErrCode());
    }
    // The send log names the queue even though the message never reached it.
    EXPECT_NE(std::string::npos, SendLog(kThirdBank).find("NOSUCHQ"));
}

// The free-trade-zone single send reaches the file queue of the
// destination's zone-2 row of FTBNKMQINFO; without such a row nothing is
// sent and nothing raised; an unreadable table is a failure of the send.
TEST_F(TransLibSend, SingleFreeTradeSendToTheZoneTwoFileQueue)
{
    CTransLibPlus lib("209", true, agent.get());
    struct Case {
        const char* name;
        const char* sql;
        const char* dst;
        int logflag;
        const char* queue;  // null: nothing sent
        const char* code;   // null: nothing raised
    };
    // The order matters, because each statement stays in force for the later cases. The fourth
    // moves the second bank's row to zone 1, the fifth renames the table away, and the sixth has
    // no statement of its own since it needs the table still gone.
    const Case cases[] = {
        {.name = "zone-2 row", .sql = "", .dst = kSecondBank, .logflag = 0, .queue = "QORBNK02FQ", .code = nullptr},
        {.name = "no row", .sql = "", .dst = kThirdBank, .logflag = 0, .queue = nullptr, .code = nullptr},
        // A quote in the destination stays inside the value.
        {.name = "quoted destination", .sql = "", .dst = "' OR '1'='1", .logflag = 0, .queue = nullptr, .code = nullptr},
        {.name = "row of another zone", .sql = "UPDATE FTBNKMQINFO SET ZIPCODE='1' WHERE BANKNO='10310000000002'", .dst = kSecondBank, .logflag = 0, .queue = nullptr, .code = nullptr},
        {.name = "table unreadable", .sql = "ALTER TABLE FTBNKMQINFO RENAME TO FTBNKMQINFO_GONE", .dst = kSecondBank, .logflag = 0, .queue = nullptr, .code = "1601"},
        {.name = "table unreadable, logged", .sql = "", .dst = kSecondBank, .logflag = 1, .queue = nullptr, .code = nullptr},
    };
    for (const Case& c : cases) {
        // No read of the table may stay open while it is renamed.
        zub::GlobalData::dbConn("", "", "")->rollback();
        if (*c.sql)
            Sql(c.sql);
        CQOR209 msg;
        FillNotice(msg, c.dst);
        testing::internal::CaptureStderr();
        try {
            lib.SingleFTSendMsg(&msg, c.logflag, agent.get());
            // Reached only when nothing was raised, so the case must expect no code. The handler
            // below checks the reverse: an exception is right only where a code is given.
            EXPECT_EQ(nullptr, c.code) << c.name;
        } catch (const CTranExcpPlus& e) {
            ASSERT_NE(nullptr, c.code) << c.name << ": " << e.GetErrCode() << " " << e.GetErrInfo();
            EXPECT_STREQ(c.code, e.GetErrCode()) << c.name;
            EXPECT_STREQ("从行号表获取付款行信息失败[sqlcode = -1]", e.GetErrInfo()) << c.name;
            EXPECT_EQ(ERR_SEND_MSG_FORWD, e.getidx()) << c.name;
            EXPECT_EQ(ERR_B_U__SND, e.gettype()) << c.name;
        }
        // Like every send, it first shows the text it sends.
        const std::string err = testing::internal::GetCapturedStderr();
        // Position 0 means the text is the first thing written to stderr, and it is checked for
        // every case, including those that send nothing or fail.
        EXPECT_EQ(0u, err.find("strMsg = {1:")) << c.name << ": " << err;
        // All three file queues are looked at, so a message that went to the wrong bank is noticed
        // too. The expected queue is emptied first, after which each of them must be empty.
        for (const char* queue : {"QORBNK01FQ", "QORBNK02FQ", "QORBNK03FQ"}) {
            // The null test must come first, since comparing a std::string with a null pointer is
            // undefined.
            if (c.queue && std::string(queue) == c.queue) {
                const std::string sent = Take(queue);
                EXPECT_EQ("209", Type(sent)) << c.name;
                EXPECT_EQ(Pad14(c.dst), Receiver(sent)) << c.name;
            }
            EXPECT_EQ(0, centre->depth(queue)) << c.name << " " << queue;
        }
    }
    EXPECT_NE(std::string::npos, TraceText().find("1601 从行号表获取付款行信息失败[sqlcode = -1]"));
}

TEST_F(TransLibSend, ForwardChecksTheAcceptingBankOnce)
{
    // A queue that does not exist lets the third bank pass the bank check and fail only in the
    // send itself.
    Sql("UPDATE BNKINFO SET QUENAME='NOSUCHQ' WHERE BNKNO='10410000000003'");
    struct Case {
        const char* name;
        const char* type;
        const char* dst;
        const char* code;  // with logflag 0; null: forwarded
        const char* text;
    };
    // A failed send is reported as 1099 with the forwarding text, while SendMsg to the same kind
    // of broken queue lets 9301 through. The free-trade type still uses the ordinary queue.
    const Case cases[] = {
        {.name = "direct bank", .type = "001", .dst = kSecondBank, .code = nullptr, .text = nullptr},
        {.name = "free-trade type", .type = "013", .dst = kSecondBank, .code = nullptr, .text = nullptr},
        {.name = "no bank row", .type = "001", .dst = "90000000000009", .code = "1099", .text = "接收行不存在"},
        {.name = "send fails", .type = "001", .dst = kThirdBank, .code = "1099", .text = "转发报文至接收行出错"},
    };
    for (const Case& c : cases) {
        // The result of the bank check is kept in the object, so each case needs its own; a shared
        // one would judge every destination by the first.
        CTransLibPlus lib(c.type, true, agent.get());
        CQOR209 msg;
        FillNotice(msg, c.dst);
        try {
            lib.ForwdMsg(&msg, 0, agent.get());
            EXPECT_EQ(nullptr, c.code) << c.name;
            EXPECT_EQ("209", Type(Take("QORBNK02Q"))) << c.name;
        } catch (const CTranExcpPlus& e) {
            ASSERT_NE(nullptr, c.code) << c.name;
            EXPECT_STREQ(c.code, e.GetErrCode()) << c.name;
            EXPECT_STREQ(c.text, e.GetErrInfo()) << c.name;
            EXPECT_EQ(ERR_B_U__SND, e.gettype()) << c.name;
        }
    }
    // An indirect bank gets nothing and nothing is raised; the check runs
    // once, so a second forward after making it direct still sends nothing.
    Sql("UPDATE BNKINFO SET BNKTYPE='1' WHERE BNKNO='10310000000002'");
    CTransLibPlus lib("001", true, agent.get());
    CQOR209 msg;
    FillNotice(msg, kSecondBank);
    lib.ForwdMsg(&msg, 0, agent.get());
    Sql("UPDATE BNKINFO SET BNKTYPE='0' WHERE BNKNO='10310000000002'");
    lib.ForwdMsg(&msg, 0, agent.get());
    // Covers both forwards: the first found the bank indirect, and the second went by that kept
    // answer although the row had become direct.
    EXPECT_EQ(0, centre->depth("QORBNK02Q"));
    // Still 1 while the table now says 0, which shows that the value is the remembered one and was
    // not read again.
    EXPECT_EQ(1, lib.GetAccptBnkCommType());
}

TEST_F(TransLibSend, SendBackReachesDirectAndRefusedBanksOnly)
{
    struct Case {
        const char* name;
        const char* type;
        const char* status;
        bool sent;
    };
    // Sent when the type is "0" or the status is not "00". Only the last row meets neither
    // condition, and there the message is dropped without an exception.
    const Case cases[] = {
        {.name = "direct in effect", .type = "0", .status = "00", .sent = true},
        {.name = "direct not in effect", .type = "0", .status = "01", .sent = true},
        {.name = "indirect not in effect", .type = "1", .status = "01", .sent = true},
        {.name = "indirect in effect", .type = "1", .status = "00", .sent = false},
    };
    for (const Case& c : cases) {
        // Both columns are written each time, so no case depends on what the one before left
        // behind.
        Sql(std::string("UPDATE BNKINFO SET BNKTYPE='") + c.type + "', BNKSTATUS='" + c.status +
            "' WHERE BNKNO='10310000000002'");
        CTransLibPlus lib("209", true, agent.get());
        CQOR209 msg;
        FillNotice(msg, kSecondBank);
        EXPECT_NO_THROW(lib.BackMsg(&msg, 1, agent.get())) << c.name;
        EXPECT_EQ(c.sent ? 1 : 0, centre->depth("QORBNK02Q")) << c.name;
        // Empties the queue so that the next case counts from zero; the text itself is not needed.
        Take("QORBNK02Q");
    }
}

TEST_F(TransLibSend, MessageToTheBankUnderTestIsRecorded)
{
    CTransLibPlus lib("209", true, agent.get());
    CQOR209 toTested, toOther;
    FillNotice(toTested, kBankUnderTest, "501");
    FillNotice(toOther, kSecondBank, "502");
    lib.SendMsg(&toTested, 0, agent.get());
    lib.SendMsg(&toOther, 0, agent.get());
    // The query has no condition, so a record of the message to the second bank would show up as
    // another row and fail the comparison.
    EXPECT_EQ("10210000000001|0|209", Sql("SELECT RECVSAPBANK, RSFLAG, QORCODE FROM MESSAGE_RECORD"));
}

TEST_F(TransLibSend, BusinessReceiptsCarryTheirHeaderFields)
{
    // Sent from the bank under test to the second bank, so the receipts go back to the first, and
    // "the receiving bank" in the cases is the second. One object serves all the receipts below
    // and stays the test's own.
    CBaseQOR* in = Incoming("003", kBankUnderTest, kSecondBank);
    ASSERT_NE(nullptr, in);
    struct Case {
        const char* name;
        bool is099;
        int replyflag;
        const char* sender;
    };
    // Only flag 1 makes the receipt speak for the receiving bank. Flag 2 is there to show that the
    // test is for 1 and not for any value other than 0.
    const Case cases[] = {
        {.name = "009 from the receiving bank", .is099 = false, .replyflag = 1, .sender = kSecondBank},
        {.name = "009 from the centre", .is099 = false, .replyflag = 0, .sender = kCentreNo},
        {.name = "009 flag 2 is the centre", .is099 = false, .replyflag = 2, .sender = kCentreNo},
        {.name = "099 from the receiving bank", .is099 = true, .replyflag = 1, .sender = kSecondBank},
    };
    for (const Case& c : cases) {
        CTransLibPlus lib("003", true, agent.get());
        if (c.is099)
            lib.SendQOR099("0000", "成功", kBankUnderTest, "456", in, agent.get(), c.replyflag);
        else
            lib.SendQOR009("0000", "成功", kBankUnderTest, "456", in, agent.get(), c.replyflag);
        const std::string t = Take("QORBNK01Q");
        EXPECT_EQ(c.is099 ? "099" : "009", Type(t)) << c.name;
        EXPECT_EQ(Pad14(c.sender), Sender(t)) << c.name;
        // The body field holds the bare number, while the header field checked above is padded to
        // 14.
        EXPECT_TRUE(HasTag(t, std::string("SBN:") + c.sender)) << c.name;
        EXPECT_EQ(Pad14(kBankUnderTest), Receiver(t)) << c.name;
        EXPECT_EQ('S', SubSys(t)) << c.name;
        EXPECT_EQ('5', Priority(t)) << c.name;
        EXPECT_EQ(' ', OutForm(t)) << c.name;
        EXPECT_EQ("MSGIN000000000000001", RefId(t)) << c.name;
        EXPECT_TRUE(HasTag(t, "02B:003")) << c.name;
        EXPECT_TRUE(HasTag(t, "C42:0000")) << c.name;
        // The caller's "456" is filled with zeros on the left to 32 digits, that is 29 zeros and
        // the three digits.
        EXPECT_TRUE(HasTag(t, "OLZ:" + std::string(29, '0') + "456")) << c.name;
        // Only the presence of the tag is checked, because its number is drawn anew for each
        // receipt.
        EXPECT_NE(std::string::npos, t.find(":CLZ:")) << c.name;
    }
    // A receipt to the bank under test is recorded as sent.
    EXPECT_EQ("4", Sql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE RSFLAG='0'"));

    // Without the caller's connection no receipt number is taken: no 009.
    CTransLibPlus detached("003", false, agent.get());
    detached.SendQOR009("0000", "成功", kBankUnderTest, "456", in, agent.get(), 0);
    EXPECT_EQ(0, centre->depth("QORBNK01Q"));

    // The 999 by index: the table's code and text, a blank initiator.
    CTransLibPlus lib("209", true, agent.get());
    lib.SendQOR999(ERR_WRKDATE_INVL, kBankUnderTest, "456", "20240102", in, agent.get());
    const std::string t = Take("QORBNK01Q");
    EXPECT_EQ("999", Type(t));
    EXPECT_EQ(' ', SubSys(t));
    EXPECT_EQ('5', Priority(t));
    EXPECT_TRUE(HasTag(t, "C42:1002"));
    EXPECT_NE(std::string::npos, t.find(":72A:工作日期不正确"));
    delete in;
}

TEST_F(TransLibSend, FreeSendersOfTheHelpers)
{
    // Send209: the type as three digits in the text.
    EXPECT_EQ(0, Send209(kSecondBank, "格式错", 2, "123", agent.get(), '0'));
    const std::string t = Take("QORBNK02Q");
    EXPECT_EQ("209", Type(t));
    // A notice goes out at 9, where the receipts of the test above carry 5.
    EXPECT_EQ('9', Priority(t));
    EXPECT_EQ('S', SubSys(t));
    // The type was passed as the number 2 and must read 002 here.
    EXPECT_NE(std::string::npos, t.find("处理流水为[123]的[002]报文出错-格式错"));
    // A bank without a row is told by the return value, not by an exception as with the
    // CTransLibPlus sends.
    EXPECT_EQ(-5, Send209("90000000000009", "x", 1, "", agent.get(), '0'));

    // SendQOR009 with the relay flag speaks for the receiver as 'B'.
    CBaseQOR* in = Incoming("001", kBankUnderTest, kSecondBank);
    ASSERT_NE(nullptr, in);
    CCommuNode node;
    CSYSPARM parm;
    MQAgent* pAgent = agent.get();
    SendQOR009("20240102", "0000", "自动应答", kBankUnderTest, "456", node, in, parm, pAgent, 1);
    std::string r = Take("QORBNK01Q");
    EXPECT_EQ('B', SubSys(r));
    EXPECT_EQ(Pad14(kSecondBank), Sender(r));
    SendQOR009("20240102", "0001", "转发成功", kBankUnderTest, "456", node, in, parm, pAgent, 0);
    r = Take("QORBNK01Q");
    EXPECT_EQ('S', SubSys(r));
    EXPECT_EQ(Pad14(kCentreNo), Sender(r));
    // The flag is 1 again, yet the 099 keeps 'S' where the 009 changed to 'B'.
    SendQOR099("20240102", "0000", "ok", kBankUnderTest, "456", node, in, parm, pAgent, 1);
    r = Take("QORBNK01Q");
    EXPECT_EQ("099", Type(r));
    EXPECT_EQ('S', SubSys(r));

    // A receipt to a bank without a row is a system-log row, not a throw.
    SendQOR009("20240102", "0000", "x", "90000000000009", "456", node, in, parm, pAgent, 0);
    // Other sessions see rows written on the process connection only after a commit, so this must
    // come before the log is read.
    zub::GlobalData::dbConn("", "", "")->commit();
    // Exactly one row is expected, so the Send209 that returned -5 earlier must have left none.
    EXPECT_EQ("8000|9|001", Sql("SELECT LOGCODE, LOGTYPE, PRONAME FROM SYSLOG"));
    delete in;
}

// The shared notice: sent over either channel with the text as given, or
// only built when delivery is off (the inquiry handler's notices).
TEST_F(TransLibSend, NoticeDeliveredOrOnlyBuilt)
{
    // Returns 0 as a delivered notice does, so only the queue depth tells the two apart.
    EXPECT_EQ(0, SendNotice209(kSecondBank, "不发送", '0', agent.get(), false));
    EXPECT_EQ(0, centre->depth("QORBNK02Q"));
    EXPECT_EQ(0, SendNotice209(kSecondBank, "自贸区通知", '@', agent.get()));
    const std::string t = Take("QORBNK02Q");
    EXPECT_EQ("209", Type(t));
    EXPECT_EQ(Pad14(kCentreNo), Sender(t));
    EXPECT_NE(std::string::npos, t.find("自贸区通知"));
    EXPECT_EQ(-5, SendNotice209("90000000000009", "x", '@', agent.get()));
}

TEST_F(TransLibSend, BankListOfActiveDirectBanks)
{
    CTransLibPlus lib("702", true, agent.get());
    NameList list("|");
    lib.GetBnkListForSendInfo(&list);
    const std::string names = static_cast<const char*>(list.ToString());
    // Each bank is looked for with its separator, so the list must have one behind the last name
    // as well. The order of the banks is left open.
    for (const char* bank : {kBankUnderTest, kSecondBank, kThirdBank})
        EXPECT_NE(std::string::npos, names.find(std::string(bank) + "|")) << bank;
    EXPECT_EQ(std::string::npos, names.find(kCentreNo));
}

} // namespace
