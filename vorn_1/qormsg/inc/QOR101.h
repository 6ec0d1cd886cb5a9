// CQOR101: message type 101, account inquiry.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 101;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR101 : public CQORInfoBackMsg<CQOR101> {
public:
    CQOR101() { InitBody(); }

    CString m_strSeqNO;       // CLZ: business serial number
    CString m_strWorkDateB;   // WD0: work date
    CString m_strSenderCode;  // SBN: inquiring bank
    CString m_strRecvBnkCode; // RBN: receiving bank
    CString m_strRecvAcc;     // 50C: queried account, up to 35 characters
    CString m_strRecvAccType; // ACT: account type

    static constexpr const char* kQORType = "101";
    static constexpr size_t kTagCount = 6;
    static const QORTagRow<CQOR101> kTags[kTagCount];
};
