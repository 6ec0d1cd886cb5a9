// CQOR207: message type 207, business status query.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 207;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR207 : public CQORTagMsg<CQOR207> {
public:
    CQOR207() { InitBody(); }

    CString m_strSeqNO;          // CLZ: query number
    CString m_strQueryDate;      // WD0: query date
    CString m_strSendBankNO;     // SBN: querying bank
    CString m_strQueryNetNode;   // 52A: querying node
    CString m_strOldBankNO;      // OBN: sending bank of the queried business
    CString m_strOldSeqNO;       // OLZ: serial number of the queried business
    CString m_strOldTransDate;   // 051: date of the queried business
    CString m_strOldTranQORCode; // 02B: message type of the queried business

    static constexpr const char* kQORType = "207";
    static constexpr size_t kTagCount = 8;
    static const QORTagRow<CQOR207> kTags[kTagCount];
};
