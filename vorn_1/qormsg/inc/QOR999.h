// CQOR999: message type 999, general receipt.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 999;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR999 : public CQORTagMsg<CQOR999> {
public:
    CQOR999() { InitBody(); }

    CString m_strWorkDate;      // WD0: work date
    CString m_strOldSeqNO;      // OLZ: business serial number of the answered message
    CString m_strSrcQORCode;    // 02B: type of the answered message
    CString m_strSrcSubDate;    // 051: entrust date of the answered message
    CString m_strRecvBankCode;  // RBN: receiving bank
    CString m_strRstCode;       // C42: return code
    CString m_strMsg;           // 72A: remark

    static constexpr const char* kQORType = "999";
    static constexpr size_t kTagCount = 7;
    static const QORTagRow<CQOR999> kTags[kTagCount];
};
