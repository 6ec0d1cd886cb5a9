// The fixed-width blocks of a message text: header (142 characters), batch
// block (44), business header (64) and tail (36).
//
// Each block class reads its block from a text (Init with a text, or the
// constructor with one) and writes it back (ToString). Reading refuses a text
// that does not begin with the block's opener or whose closing "}" is missing
// (also when the text ends before it) by throwing CommException with code -1.
// Init without a text resets the block to empty and unused. Failures are
// raised through the block's dialect (QORDialect.h). String fields are
// written blank-padded to their width; a longer value is cut, never through a
// double-byte character.
#pragma once

#include "QORDialect.h"
#include "cstring.h"

// Character layout of the header block, to read a header in place.
struct QORHeaderMap {
    char blockMark[3];     // "{1:"
    char verID;            // blank
    char mesgLen[6];       // total text length, "%06d"
    char appTradeCode[8];  // initiator, type (3), destination, extension (3)
    char startAddr[14];    // sender code
    char destAddr[14];     // receiver code
    char mesgPurp;         // blank
    char outForm;          // "@": free-trade-zone channel
    char mesgID[20];
    char mesgReqNo[20];
    char workDate[8];      // YYYYMMDD or blanks
    char sentTime[14];     // YYYYMMDDHHMMSS
    char expTime[4];       // blank
    char deliTime[6];      // blank
    char mesgPRI;          // one digit
    char reserve[20];
    char finalMark;        // "}"
};
static_assert(sizeof(QORHeaderMap) == 142, "header block is 142 characters");

// Character layout of the tail block.
struct QORTailMap {
    char blockMark[3];  // "{C:"
    char checkSum[32];
    char finalMark;     // "}"
};
static_assert(sizeof(QORTailMap) == 36, "tail block is 36 characters");

class QORMsgHeader {
public:
    enum { BLOCK_LEN = 142 };
    explicit QORMsgHeader(const char* lpBlock = nullptr, const QORDialect& d = FirstTreeDialect());
    // With a text: reads it (header checks of the text format); without:
    // blank initiator and out-form, empty strings, unused.
    void Init(const char* lpBlock = nullptr);
    CString ToString() const;
    // Writes the 142 characters and a NUL; the length field stays blank.
    void ToString(char* buffer) const;

    char m_chSubSystemId;
    CString m_strQORCode;
    char m_chDstSubSystemID;
    CString m_strQORCodeExt;
    CString m_strSender;
    CString m_strReceiver;
    char m_chOutForm;
    CString m_strMsgId;
    CString m_strRequestId;
    CString m_strValidDate;
    char m_cPriLevel;
    CString m_strSendTime;
    CString m_strReserve;
    int m_bUsed;
    const QORDialect* m_pDialect;
};

class QORBatHeader {
public:
    enum { BLOCK_LEN = 44 };
    explicit QORBatHeader(const char* lpBlock = nullptr, const QORDialect& d = FirstTreeDialect());
    void Init(const char* lpBlock = nullptr);
    CString ToString() const;
    void ToString(char* buffer) const;

    int m_nRDCount;
    int m_nRCCount;
    int m_nSDCount;
    int m_nSCCount;
    int m_bUsed;
    const QORDialect* m_pDialect;
};

class QORBusinessHeader {
public:
    enum { BLOCK_LEN = 64 };
    explicit QORBusinessHeader(const char* lpBlock = nullptr, const QORDialect& d = FirstTreeDialect());
    void Init(const char* lpBlock = nullptr);
    CString ToString() const;
    void ToString(char* buffer) const;

    CString m_strQORCode;
    char m_chPayPRI;
    CString m_strSign;
    CString m_strReserved;
    const QORDialect* m_pDialect;
};

class QORMsgTail {
public:
    enum { BLOCK_LEN = 36 };
    explicit QORMsgTail(const char* lpBlock = nullptr, const QORDialect& d = FirstTreeDialect());
    void Init(const char* lpBlock = nullptr);
    CString ToString() const;
    void ToString(char* buffer) const;

    CString m_strCheckSum;
    int m_bUsed;
    const QORDialect* m_pDialect;
};
