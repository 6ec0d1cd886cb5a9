// CQOR099: message type 099, business receipt of the free-trade-zone channel.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 099;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR099 : public CQORInfoBackMsg<CQOR099> {
public:
    CQOR099() { InitBody(); }

    CString m_strSeqNO;        // CLZ: business serial number of the receipt
    CString m_strWorkDateB;    // WD0: work date
    CString m_strSenderCode;   // SBN: sending bank (the answering bank, or the centre)
    CString m_strRecvBnkCode;  // RBN: receiving bank (the initiator of the answered business)
    CString m_strSrcSeqNO;     // OLZ: business serial number of the answered business
    CString m_strSrcQORCode;   // 02B: message type of the answered business
    CString m_strRstCode;      // C42: return code
    CString m_strRemark;       // 72A: remark (the text of the return code)

    static constexpr const char* kQORType = "099";
    static constexpr size_t kTagCount = 8;
    static const QORTagRow<CQOR099> kTags[kTagCount];
};
