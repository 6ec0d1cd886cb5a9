// CQOR209: message type 209, free-format message.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 209;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR209 : public CQORTagMsg<CQOR209> {
public:
    CQOR209() { InitBody(); }

    CString m_strSeqNO;         // CLZ: business serial number
    CString m_strWorkDate;      // WD0: work date
    CString m_strSendBankCode;  // SBN: sending bank
    CString m_strRecvBnkCode;   // RBN: receiving bank
    CString m_strInforType;     // IFT: information kind
    CString m_strMsg;           // 72A: information content
    CString m_strSendNode;      // 52A: sending node
    CString m_strRecvNode;      // 58A: receiving node

    static constexpr const char* kQORType = "209";
    static constexpr size_t kTagCount = 8;
    static const QORTagRow<CQOR209> kTags[kTagCount];
};
