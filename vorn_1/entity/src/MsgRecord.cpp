#include "MsgRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Database.h"
#include "DbConn.h"
#include "MESSAGE_RECORD.h"
#include "GbkText.h"
#include "SecretTags.h"
#include "SyslogWriter.h"
#include "SystemParameters.h"
#include "Trace.h"

namespace {

// Header fields read directly (offsets from the header's opening brace).
constexpr size_t kSenderOffset = 18;
constexpr size_t kReceiverOffset = 32;
constexpr size_t kWorkDateOffset = 88;
constexpr size_t kSendTimeOffset = 96;
constexpr size_t kSendTimeWidth = 14;

// Copies up to `width` characters from `offset` into a zero-filled buffer,
// stopping at the end of the text.
void copyField(const char* msg, size_t msgLen, size_t offset, size_t width, char* out) {
    std::memset(out, 0, width + 1);
    if (offset < msgLen) std::memcpy(out, msg + offset, std::min(width, msgLen - offset));
}

// The widths of the columns a text's fields go to (characters, as the
// schema gives them); MSGCONTENT takes any length.
constexpr size_t kSenderWidth = 14;
constexpr size_t kSeqNoWidth = 512;
constexpr size_t kWorkDateWidth = 8;
constexpr size_t kTypeWidth = 3;
constexpr size_t kReceiverWidth = 14;
// How much of a serial that keys no record its trace shows.
constexpr int kShownSeqNoBytes = 64;

// A text as a column stores it: the bytes that are not GBK escaped.
std::string Stored(const std::string& text) {
    return GbkEscapeInvalid(text.data(), static_cast<int>(text.size()));
}

// Whether a stored value (valid GBK) fits a column of `width` characters.
bool Fits(const std::string& stored, size_t width) {
    size_t chars = 0;
    for (size_t i = 0; i < stored.size(); i += GbkIsLeadByte(stored[i]) ? 2 : 1) ++chars;
    return chars <= width;
}

// A field of a malformed text that does not fit its column: none is known.
std::string StoredOrNone(const std::string& text, size_t width) {
    const std::string stored = Stored(text);
    return Fits(stored, width) ? stored : std::string();
}

// A record that could not be written is not lost silently: the reason is
// traced and written to the system log (code 1601, a database failure, the
// message type as process name), committed with the record's commit.
void ReportLostRecord(CMESSAGE_RECORD& row, int result, const zub::db::SQLException& error) {
    CString note;
    note.Format("[%s][%s]写消息通讯表失败，返回码[%d], SqlCode:%d, Error:%s", row.m_SENDSAPBANK.val().c_str(),
                row.m_SEQNO.val().c_str(), result, error.sqlcode(), error.what());
    Trace2(0, __FILE__, __LINE__, "%s\n", static_cast<const char*>(note));
    std::string workDate;
    try {
        workDate = getWorkDate();
    } catch (...) {
        // No work date to name: the row is written without one.
    }
    try {
        // Within the 1,023 bytes of every system-log note.
        const CString shortNote(note, GbkCutLength(note, note.GetLength(), 1023));
        Syslog::write(workDate.c_str(), row.m_QORCODE.val().c_str(), "1601", shortNote, "9", "0");
    } catch (...) {
        Trace2(0, __FILE__, __LINE__, "insert into syslog failed[%d]\n", -1);
    }
}

// Whether a sent message whose record's key is taken is the recorded one
// sent again: work repeated after a lost connection or a kill sends its
// messages again under their first serial number and message id, with the
// same text but for the send time of the header (offset 96, YYYYMMDDHHMMSS),
// so the record it would write is already there and nothing is lost. Any
// other text under a taken key -- another message id, or the same id on
// other contents -- is a lost record. Both texts are compared as the record
// stores them.
bool AlreadyRecorded(const CMESSAGE_RECORD& row) {
    const std::string& content = row.m_MSGCONTENT.val();
    CMESSAGE_RECORD stored;
    stored.setPrimaryKey(row.m_SENDSAPBANK.val(), row.m_SEQNO.val(), row.m_WRKDATE.val(), row.m_RSFLAG.val());
    if (stored.findByPK() != zub::eSQLRtnOK) return false;
    const std::string& recorded = stored.m_MSGCONTENT.val();
    if (recorded.size() != content.size()) return false;
    if (content.size() < kSendTimeOffset + kSendTimeWidth) return recorded == content;
    constexpr size_t kAfter = kSendTimeOffset + kSendTimeWidth;
    return recorded.compare(0, kSendTimeOffset, content, 0, kSendTimeOffset) == 0 &&
           recorded.compare(kAfter, std::string::npos, content, kAfter, std::string::npos) == 0;
}

} // namespace

void InsertMsgRecord(const char* szMsg, const char* szqorcode, const char* szRsFlag) {
    CMESSAGE_RECORD row;
    const std::string busi = getSysParm("903");

    const char* msg = szMsg != nullptr ? szMsg : "";
    const char* qorcode = szqorcode != nullptr ? szqorcode : "";
    const char* rsFlag = szRsFlag != nullptr ? szRsFlag : "";
    const size_t msgLen = std::strlen(msg);

    char sender[15], receiver[15], workDate[9];
    copyField(msg, msgLen, kSenderOffset, 14, sender);
    copyField(msg, msgLen, kReceiverOffset, 14, receiver);
    copyField(msg, msgLen, kWorkDateOffset, 8, workDate);
    myTrimRight(sender);
    myTrimRight(receiver);

    fprintf(stderr, "SendBank[%s]Recv[%s],busi[%s],RSFLAG[%s],szqorcode[%s]\n", sender, receiver, busi.c_str(),
            rsFlag, qorcode);
    if (std::strcmp(rsFlag, "1") == 0 && busi == sender) {
        fprintf(stderr, "Recvice a message from bank.");
    } else if (std::strcmp(rsFlag, "0") == 0 && busi == receiver) {
        fprintf(stderr, "Send a message to bank.");
    } else {
        return;
    }
    fprintf(stderr, "1SendBank[%s]Recv[%s],busi[%s],RSFLAG[%s],szqorcode[%s]\n", sender, receiver, busi.c_str(),
            rsFlag, qorcode);

    // The serial number: after the first "CLZ" anywhere in the text (else
    // "CID", else "PID") and the colon behind it, up to the next colon.
    const CString text(msg);
    int at = text.Find("CLZ");
    if (at < 0) at = text.Find("CID");
    if (at < 0) at = text.Find("PID");
    if (at < 0) return;
    const int from = at + 4;
    const int to = text.Find(":", from);
    const CString seqNo = to < 0 ? CString() : text.Mid(from, to - from);

    // Every text column as the database can take it: bytes that are not GBK
    // escaped (the receive log keeps the raw text). A malformed text's key
    // that is missing or does not fit (no serial, a header cut short) keys
    // no record: the text's refusal says why, and no database failure is
    // told of its shape. Another field that does not fit is left empty.
    const std::string key[] = {Stored(sender), Stored(static_cast<const char*>(seqNo)), Stored(workDate)};
    if (key[0].empty() || key[1].empty() || key[2].empty() || !Fits(key[0], kSenderWidth) ||
        !Fits(key[1], kSeqNoWidth) || !Fits(key[2], kWorkDateWidth)) {
        const std::string shownSeqNo =
            key[1].substr(0, GbkCutLength(key[1].data(), static_cast<int>(key[1].size()), kShownSeqNoBytes));
        Trace2(0, __FILE__, __LINE__, "[%s][%s]报文格式错,不写消息通讯表\n", key[0].c_str(), shownSeqNo.c_str());
        entity::dbConn().commit();
        return;
    }
    row.m_SENDSAPBANK = key[0];
    row.m_SEQNO = key[1];
    row.m_WRKDATE = key[2];
    row.m_QORCODE = StoredOrNone(qorcode, kTypeWidth);
    row.m_RECVSAPBANK = StoredOrNone(receiver, kReceiverWidth);
    row.m_MSGCONTENT = Stored(MaskSecretTags(msg));
    row.m_PDTIME = zub::Datetime(zub::Date::now());
    row.m_RSFLAG = Stored(rsFlag);

    const int result = row.insert();
    if (result != zub::eSQLRtnOK) {
        const zub::db::SQLException error = row.dbError();
        fprintf(stderr, "写消息通讯表失败，返回码[%d], SqlCode:%d, Error:%s\n", result, error.sqlcode(), error.what());
        if (result == zub::eSQLRtnDuplicate && std::strcmp(rsFlag, "0") == 0 && AlreadyRecorded(row))
            Trace2(0, __FILE__, __LINE__, "[%s][%s]报文重发,报文记录已存在\n", row.m_SENDSAPBANK.val().c_str(),
                   row.m_SEQNO.val().c_str());
        else
            ReportLostRecord(row, result, error);
    }
    entity::dbConn().commit();
}
