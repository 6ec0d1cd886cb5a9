// CQOR504: message type 504, logout answer (centre to bank).
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 504;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR504 : public CQORInfoBackMsg<CQOR504> {
public:
    CQOR504() { InitBody(); }

    CString m_strWorkDateB;   // WD0: work date
    CString m_strRecvBnkCode; // RBN: bank that logged out
    CString m_strRstCode;     // C42: result code

    static constexpr const char* kQORType = "504";
    static constexpr size_t kTagCount = 3;
    static const QORTagRow<CQOR504> kTags[kTagCount];
};
