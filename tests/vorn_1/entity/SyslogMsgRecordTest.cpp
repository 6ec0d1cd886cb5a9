// The centre programs' system-log writer and the message record.
#include <cstdio>
#include <cstdlib>

#include "EntityTest.h"
#include "GbkText.h"
#include "MsgRecord.h"
#include "SyslogWriter.h"
#include "TranException.h"

namespace {

using entity_test::DbTest;

const std::string kBankUnderTest = "10210000000001";
const std::string kOtherBank = "10310000000002";
const std::string kTail = "{C:" + std::string(32, 'T') + "}";

std::string pad(const std::string& s, size_t width) { return (s + std::string(width, ' ')).substr(0, width); }

// A header block of 142 characters with the fields the record reads.
std::string header(const std::string& type, const std::string& sender, const std::string& receiver,
                   const std::string& mesgId = "MSG0001", const std::string& sendTime = "20240102101010") {
    std::string h = "{1: 000000B" + type + "    " + pad(sender, 14) + pad(receiver, 14) + "  " + pad(mesgId, 20) +
                    pad("", 20) + "20240102" + sendTime + pad("", 10) + "9" + pad("", 20) + "}";
    EXPECT_EQ(h.size(), 142u);
    return h;
}

// What InsertMsgRecord wrote to standard error.
struct Recorded {
    std::string err;
};

Recorded record(const std::string& msg, const char* type, const char* flag) {
    testing::internal::CaptureStderr();
    InsertMsgRecord(msg.c_str(), type, flag);
    return {testing::internal::GetCapturedStderr()};
}

TEST_F(DbTest, SyslogWriteInsertsWithoutCommitting) {
    Syslog::write("20240102", "OUTFLOW", "1601", "读取待发送信息表出错", "9", "0");
    EXPECT_EQ(committed("SELECT count(*) FROM syslog"), "0");
    conn->commit();
    auto other = otherConnection();
    zub::db::SimpleQuery q(other.get());
    q.query("SELECT WRKDATE, PRONAME, LOGCODE, LOGTYPE, LOGNOTE, READFLAG, RECDTIME FROM SYSLOG");
    zub::db::ResultSet* rs = q.getResultSet();
    ASSERT_EQ(rs->rowCount(), 1);
    EXPECT_EQ(rs->getString(0), "20240102");
    EXPECT_EQ(rs->getString(1), "OUTFLOW");
    EXPECT_EQ(rs->getString(2), "1601");
    EXPECT_EQ(rs->getString(3), "9");
    EXPECT_EQ(rs->getString(4), "读取待发送信息表出错");
    EXPECT_EQ(rs->getString(5), "0");
    EXPECT_TRUE(rs->isNull(6));

    // Two equal calls give two equal rows; a call rolled back leaves none.
    Syslog::write("20240102", "CLOCKWORK", "9000", "twice", "9", "0");
    Syslog::write("20240102", "CLOCKWORK", "9000", "twice", "9", "0");
    conn->commit();
    Syslog::write("20240102", "CLOCKWORK", "9000", "rolled back", "9", "0");
    conn->rollback();
    EXPECT_EQ(db.psql("SELECT lognote, count(*) FROM syslog WHERE proname = 'CLOCKWORK' GROUP BY lognote"), "twice|2");
}

TEST_F(DbTest, SyslogWriteFailureIsNotReported) {
    db.psql("ALTER TABLE syslog RENAME TO syslog_gone");
    EXPECT_NO_THROW(Syslog::write("20240102", "OUTFLOW", "1601", "x", "9", "0"));
}

struct MsgCase {
    const char* what;
    std::string text;
    const char* flag;
    bool recorded;
    std::string seqno; // when recorded
};

TEST_F(DbTest, MessageRecordCasesByFlagBankAndSerial) {
    const std::string serial(32, '7');
    const std::string fromTest = header("001", kBankUnderTest, kOtherBank);
    const std::string toTest = header("001", kOtherBank, kBankUnderTest);
    const std::string withClzInHeader = header("001", kBankUnderTest, kOtherBank, "AACLZ-12345");
    const std::vector<MsgCase> cases = {
        {"received from the bank under test", fromTest + "{2::CLZ:" + serial + ":AMT:100}" + kTail, "1", true, serial},
        {"same text sent: receiver is not the bank under test", fromTest + "{2::CLZ:" + serial + ":AMT:100}" + kTail,
         "0", false, ""},
        {"sent to the bank under test", toTest + "{2::CLZ:S1:AMT:100}" + kTail, "0", true, "S1"},
        {"received by the bank under test, flag 1", toTest + "{2::CLZ:S2:AMT:100}" + kTail, "1", false, ""},
        {"CID when there is no CLZ", fromTest + "{2::CID:77:AMT:1}" + kTail, "1", true, "77"},
        {"CLZ wins over an earlier CID", fromTest + "{2::CID:78:CLZ:88:AMT:1}" + kTail, "1", true, "88"},
        {"PID last", fromTest + "{2::PID:99:AMT:1}" + kTail, "1", true, "99"},
        {"CLZ inside the header", withClzInHeader + "{2::AMT:1}" + kTail, "1", true,
         withClzInHeader.substr(54) + "{2"},
        {"CLZ last of its block runs over the block's end", fromTest + "{2::AMT:2:CLZ:ABC}" + kTail, "1", true,
         "ABC}{C"},
        {"a body file and no tags", fromTest + "{F:/tmp/body.mbd}" + kTail, "1", false, ""},
        {"flag 10", fromTest + "{2::CLZ:X1:AMT:1}" + kTail, "10", false, ""},
        {"empty flag", fromTest + "{2::CLZ:X2:AMT:1}" + kTail, "", false, ""},
    };
    for (const MsgCase& c : cases) {
        SCOPED_TRACE(c.what);
        db.psql("DELETE FROM message_record");
        const Recorded r = record(c.text, "001", c.flag);
        const std::string first = "SendBank[" + std::string(c.text.substr(18, 14)) + "]";
        EXPECT_EQ(r.err.rfind(first, 0), 0u) << r.err;
        if (!c.recorded) {
            EXPECT_EQ(db.psql("SELECT count(*) FROM message_record"), "0");
            continue;
        }
        EXPECT_EQ(db.psql("SELECT sendsapbank || '|' || seqno || '|' || rsflag || '|' || wrkdate || '|' || qorcode "
                          "|| '|' || recvsapbank || '|' || (msgcontent = '" + c.text + "') || '|' || "
                          "(pdtime = current_date) FROM message_record"),
                  c.text.substr(18, 14) + "|" + c.seqno + "|" + c.flag + "|20240102|001|" + c.text.substr(32, 14) +
                      "|true|true");
    }
}

TEST_F(DbTest, MessageRecordDiagnosticsAndDuplicates) {
    const std::string text = header("001", kBankUnderTest, kOtherBank) + "{2::CLZ:D1:AMT:1}" + kTail;
    const std::string line = "SendBank[10210000000001]Recv[10310000000002],busi[10210000000001],RSFLAG[1],"
                             "szqorcode[001]\n";
    Recorded r = record(text, "001", "1");
    EXPECT_EQ(r.err, line + "Recvice a message from bank." + "1" + line);

    r = record(text, "001", "1");
    EXPECT_NE(r.err.find("写消息通讯表失败，返回码[2], SqlCode:23505, Error:"), std::string::npos) << r.err;
    EXPECT_EQ(db.psql("SELECT count(*) FROM message_record"), "1");

    const std::string sent = header("209", kOtherBank, kBankUnderTest) + "{2::CID:D2}" + kTail;
    r = record(sent, "209", "0");
    const std::string sentLine = "SendBank[10310000000002]Recv[10210000000001],busi[10210000000001],RSFLAG[0],"
                                 "szqorcode[209]\n";
    EXPECT_EQ(r.err, sentLine + "Send a message to bank." + "1" + sentLine);

    // Nothing to record: only the first line.
    r = record(text, "001", "0");
    EXPECT_EQ(r.err, "SendBank[10210000000001]Recv[10310000000002],busi[10210000000001],RSFLAG[0],"
                     "szqorcode[001]\n");
}

// A sent message recorded again under a taken key: the same message sent
// again (the same text but for the send time of its header) is already
// recorded and leaves no system-log row; another text under the key --
// another message id, or the recorded message id on other contents -- is
// a lost record.
TEST_F(DbTest, ASentMessageSentAgainIsNoLostRecord) {
    const std::string body = "{2::CID:R1:X:1}";
    const auto sent = [&](const std::string& id, const std::string& time, const std::string& tags) {
        return header("713", kOtherBank, kBankUnderTest, id, time) + tags + kTail;
    };
    const struct {
        const char* what;
        std::string again;  // the second message under the key
        const char* syslog; // its system-log rows afterwards
    } cases[] = {
        {"the same message, sent later", sent("Msg24010210101000001", "20240102101133", body), "0"},
        {"the same message id on other contents", sent("Msg24010210101000001", "20240102101010", "{2::CID:R1:X:2}"),
         "1"},
        {"another message id", sent("Msg24010210101000002", "20240102101010", body), "1"},
    };
    const std::string first = sent("Msg24010210101000001", "20240102101010", body);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.psql("DELETE FROM message_record; DELETE FROM syslog");
        record(first, "713", "0");
        const Recorded r = record(c.again, "713", "0");
        EXPECT_NE(r.err.find("写消息通讯表失败，返回码[2], SqlCode:23505"), std::string::npos) << r.err;
        EXPECT_EQ(db.psql("SELECT count(*) FROM syslog WHERE logcode = '1601'"), c.syslog);
        EXPECT_EQ(db.psql("SELECT count(*) || '|' || min(msgcontent) FROM message_record"), "1|" + first);
    }
}

TEST_F(DbTest, MessageRecordComparesTrimmedCodesWithTheParameterAsStored) {
    db.psql("UPDATE sysparm SET parmvalue = '1021000000' WHERE code = '903'");
    const std::string padded = header("001", "1021000000", kOtherBank) + "{2::CLZ:P1:AMT:1}" + kTail;
    record(padded, "001", "1");
    EXPECT_EQ(db.psql("SELECT sendsapbank || '|' || seqno FROM message_record"), "1021000000|P1");

    db.psql("UPDATE sysparm SET parmvalue = '10210000000001 ' WHERE code = '903'");
    record(header("001", kBankUnderTest, kOtherBank) + "{2::CLZ:P2:AMT:1}" + kTail, "001", "1");
    EXPECT_EQ(db.psql("SELECT count(*) FROM message_record"), "1");
}

TEST_F(DbTest, MessageRecordCommitsTheCallersWorkOnlyWhenItRecords) {
    const std::string text = header("001", kBankUnderTest, kOtherBank) + "{2::CLZ:C1}" + kTail;
    Syslog::write("20240102", "T", "0000", "not recorded", "9", "0");
    record(text, "001", "0");  // not for the bank under test
    EXPECT_EQ(db.psql("SELECT count(*) FROM syslog"), "0");

    record(text, "001", "1");
    EXPECT_EQ(db.psql("SELECT count(*) FROM syslog"), "1");  // committed with the record

    // A failed insert commits all the same, with a system-log row that
    // names the lost record and its reason.
    Syslog::write("20240102", "T", "0000", "after a duplicate", "9", "0");
    record(text, "001", "1");
    EXPECT_EQ(db.psql("SELECT count(*) FROM syslog"), "3");
    EXPECT_EQ(db.psql("SELECT proname || '|' || logcode || '|' || logtype || '|' || "
                      "(lognote LIKE '[10210000000001][C1}{C]%[2], SqlCode:23505,%') FROM syslog "
                      "WHERE proname = '001'"),
              "001|1601|9|true");

    // A serial that runs to the end of the text is empty: it keys no
    // record, and the caller's work is committed nevertheless.
    Syslog::write("20240102", "T", "0000", "empty serial", "9", "0");
    const Recorded r = record(header("001", kBankUnderTest, kOtherBank) + "{2::AMT:1:CLZ:E1}", "001", "1");
    EXPECT_EQ(r.err.find("写消息通讯表失败"), std::string::npos) << r.err;
    EXPECT_EQ(db.psql("SELECT count(*) FROM syslog"), "4");
    EXPECT_EQ(db.psql("SELECT count(*) FROM message_record"), "1");
}

// The record of a malformed text: one whose shape gives no key (a serial
// empty or too long, a work date cut off or not GBK) is not written and
// leaves no system-log row -- the text's refusal is its handler's; a type or
// a receiver that does not fit its column once escaped is left empty. The
// caller's work is committed in every case. The widths are the schema's, met
// at their edges.
TEST_F(DbTest, MessageRecordOfAMalformedText) {
    const std::string from = header("001", kBankUnderTest, kOtherBank);
    std::string notGbkDate = from;
    notGbkDate[95] = '\x81';  // the work date's last byte, before the send time's digit
    const struct {
        const char* what;
        std::string text;
        std::string type;
        std::string row;  // QORCODE|SEQNO|RECVSAPBANK, "" when not written
    } cases[] = {
        {"an empty serial", from + "{2::CLZ::AMT:1}" + kTail, "001", ""},
        {"a serial of 512 characters", from + "{2::CLZ:" + std::string(512, '7') + ":AMT:1}" + kTail, "001",
         "001|" + std::string(512, '7') + "|" + kOtherBank},
        {"a serial of 513 characters", from + "{2::CLZ:" + std::string(513, '7') + ":AMT:1}" + kTail, "001", ""},
        {"a serial that escaped passes 512", from + "{2::CLZ:" + std::string(509, '7') + "\x81:AMT:1}" + kTail, "001",
         ""},
        {"a header cut before its work date", header("001", kBankUnderTest, kOtherBank, "CLZ:H1:").substr(0, 88),
         "001", ""},
        {"a work date that is not GBK", notGbkDate + "{2::CLZ:W1:AMT:1}" + kTail, "001", ""},
        {"a type that is not GBK", from + "{2::CLZ:T1:AMT:1}" + kTail, "@\x80\xff", "|T1|" + kOtherBank},
        {"a receiver that is not GBK", header("001", kBankUnderTest, "1031000000000\x81") + "{2::CLZ:R1:AMT:1}" + kTail,
         "001", "001|R1|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.psql("DELETE FROM message_record; DELETE FROM syslog");
        Syslog::write("20240102", "T", "0000", "pending", "9", "0");
        const Recorded r = record(c.text, c.type.c_str(), "1");
        EXPECT_EQ(r.err.find("写消息通讯表失败"), std::string::npos) << r.err;
        EXPECT_EQ(db.psql("SELECT proname || '|' || logcode FROM syslog"), "T|0000");
        EXPECT_EQ(db.psql("SELECT COALESCE(qorcode, '') || '|' || seqno || '|' || COALESCE(recvsapbank, '') "
                          "FROM message_record"),
                  c.row);
    }
}

TEST_F(DbTest, MessageRecordWithoutBankUnderTestRaisesAndDoesNothing) {
    db.psql("DELETE FROM sysparm WHERE code = '903'");
    Syslog::write("20240102", "T", "0000", "pending", "9", "0");
    testing::internal::CaptureStderr();
    try {
        InsertMsgRecord((header("001", kBankUnderTest, kOtherBank) + "{2::CLZ:M1}" + kTail).c_str(), "001", "1");
        ADD_FAILURE() << "no exception";
    } catch (const CTranException& e) {
        EXPECT_STREQ(e.GetErrCode(), "S001");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(db.psql("SELECT count(*) FROM syslog"), "0");
}

TEST_F(DbTest, MessageRecordMasksPasswords) {
    const std::string text =
        header("501", kBankUnderTest, "99900000000000") + "{2::CLZ:L1:LPW:secret1:LPN:secret22:PPD:%3Apay:BNK:x}" + kTail;
    record(text, "501", "1");
    const std::string stored = db.psql("SELECT msgcontent FROM message_record");
    EXPECT_NE(stored.find("{2::CLZ:L1:LPW:*******:LPN:********:PPD:******:BNK:x}"), std::string::npos) << stored;
    EXPECT_EQ(stored.size(), text.size());
    EXPECT_EQ(traceText().find("secret"), std::string::npos);
}

} // namespace

namespace {

// The rows a malformed text leaves: bytes that are not GBK shown escaped,
// the valid characters around them kept.
struct EscapeCase {
    const char* name;
    std::string raw;
    std::string stored;
};

const EscapeCase kEscapeCases[] = {
    {"lone lead byte at the end", "RBN1031000000000\x81", "RBN1031000000000\\x81"},
    {"a code without a character", "\xaa\xa1\xb5\xe7", "\\xAA\xa1\xb5\\xE7"},
    {"half a character before a colon", "\xbb\xf5\xb5:CLZ", "\xbb\xf5\\xB5:CLZ"},
    {"bytes no character starts with", "a\x80" "b\xff", "a\\x80b\\xFF"},
    {"lead byte before a control byte", "\xb5\x7f" "x", "\\xB5\x7fx"},
};

} // namespace

TEST_F(DbTest, SyslogAndMessageRecordStoreBytesThatAreNotGbkEscaped) {
    setenv("PGCLIENTENCODING", "GBK", 1);  // psql shows the rows as the programs wrote them
    for (const EscapeCase& c : kEscapeCases) {
        Syslog::write("20240102", "001", "1501", c.raw.c_str(), "9", "0");
        conn->commit();
        EXPECT_EQ(db.psql("SELECT lognote FROM syslog ORDER BY ctid DESC LIMIT 1"), c.stored) << c.name;
    }
    const std::string text = header("001", kBankUnderTest, kOtherBank) + "{2::CLZ:G1:72A:" + kEscapeCases[0].raw + ":PUR:1}" + kTail;
    record(text, "001", "1");
    EXPECT_EQ(db.psql("SELECT seqno || '|' || msgcontent FROM message_record"),
              "G1|" + header("001", kBankUnderTest, kOtherBank) + "{2::CLZ:G1:72A:" + kEscapeCases[0].stored + ":PUR:1}" + kTail);
}

// What the codec and the writers take for GBK is what the database takes:
// every double-byte code of the frame is stored unchanged when the check
// accepts it, and escaped when it does not.
TEST_F(DbTest, TheGbkCheckAgreesWithTheDatabase) {
    int nAccepted = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char code[3] = {static_cast<char>(lead), static_cast<char>(trail), '\0'};
            const bool bAccepted = GbkInvalidAt(code, 2) < 0;
            nAccepted += bAccepted;
            zub::db::SimpleQuery q(conn);
            // Inside a savepoint of the driver: a refused code undoes only
            // its own statement.
            bool bStored = true;
            try {
                q.query(std::string("SELECT length('") + code + "')");
            } catch (...) {
                bStored = false;
            }
            EXPECT_EQ(bAccepted, bStored) << std::hex << lead << trail;
        }
    }
    EXPECT_EQ(126 * 190 - 2149, nAccepted);
}
