// CQOR009: message type 009, business receipt.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 009;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
//
// Construction and Init() print the class's debug line(s) on standard output.
#pragma once

#include "QORTagMsg.h"

class CQOR009 : public CQORInfoBackMsg<CQOR009> {
public:
    CQOR009() { InitBody(); }
    void InitBody() override;

    CString m_strSeqNO;        // CLZ: business serial number of the receipt
    CString m_strWorkDateB;    // WD0: work date
    CString m_strSenderCode;   // SBN: sending bank (the answering bank, or the centre)
    CString m_strRecvBnkCode;  // RBN: receiving bank (the initiator of the answered business)
    CString m_strSrcSeqNO;     // OLZ: business serial number of the answered business
    CString m_strSrcQORCode;   // 02B: message type of the answered business
    CString m_strRstCode;      // C42: return code
    CString m_strRemark;       // 72A: remark (the text of the return code)

    static constexpr const char* kQORType = "009";
    static constexpr size_t kTagCount = 8;
    static const QORTagRow<CQOR009> kTags[kTagCount];
};
