// The message record: the whole text of every message exchanged with the
// bank under test (system parameter 903), one row of MESSAGE_RECORD per
// message.
#pragma once

// Records szMsg (a complete message text, header first) when szRsFlag is
// "1" and the sender at offset 18 is the bank under test, or szRsFlag is "0"
// and the receiver at offset 32 is; szqorcode is stored as the message type.
// The serial number is the text after the first "CLZ" (else "CID", else
// "PID") and its colon, up to the next colon; a text with none of them is not
// recorded. Passwords carried in the tags LPW, LPN and PPD are stored masked.
//
// Every text column is stored with its bytes that are not GBK escaped
// ("\xHH", GbkText.h), so a malformed text is still recorded. A text whose
// shape gives no key -- the serial number empty (it runs to the end of the
// text) or, escaped, longer than its column's 512 characters; the sender or
// the work date empty or too long for their 14 and 8 -- is not recorded:
// "[sender][serial]报文格式错,不写消息通讯表" is traced at level 0 and the
// caller's work is committed; the text's refusal is its handler's. The type
// and the receiver, when they do not fit their 3 and 14 characters, are
// left empty. A row that still cannot be written (a duplicate, a failure of
// the database) prints its failure line, is traced at level 0 and leaves a
// SYSLOG row (code "1601", the type as process name, "[sender][serial]" and
// the failure line as note), committed with the record's commit -- except a
// sent message whose record is already there with the same text but for
// the send time of the header (offset 96): work repeated after a lost
// connection or a kill sends its messages again under their first
// identifiers, and that repeat is traced only. Another text under a
// recorded key (another message, or the same message id on other
// contents) is a lost record.
//
// Diagnostics go to standard error. When a row was to be written the
// process-wide connection is committed afterwards, whether the insert
// succeeded or not (a duplicate only prints its failure line): the caller's
// pending work is committed with it. A missing parameter 903 raises its
// CTranException before anything is written, printed or committed;
// framework failures (obtaining the connection, the commit) reach the caller.
void InsertMsgRecord(const char* szMsg, const char* szqorcode, const char* szRsFlag);
