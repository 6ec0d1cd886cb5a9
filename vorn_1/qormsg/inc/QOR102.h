// CQOR102: message type 102, account inquiry answer.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 102;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
//
// The account name is written as it stands: the tag block's text escapes
// its '%', ':', '{' and '}' once, like every value, so a receiver that
// unescapes the text once reads the name unchanged.
#pragma once

#include "QORTagMsg.h"

class CQOR102 : public CQORInfoBackMsg<CQOR102> {
public:
    CQOR102() { InitBody(); }

    CString m_strSeqNO;           // CLZ: serial number of the answered inquiry
    CString m_strWorkDateB;       // WD0: work date
    CString m_strSenderCode;      // SBN: sending bank of the answer
    CString m_strRstCode;         // C42: one-digit result of the inquiry
    CString m_strRecvAcc;         // 50C: account
    CString m_strRecvName;        // 50A: account name
    CString m_strRecvAccType;     // ACT: account type
    CString m_strRecvBnkCode;     // RBN: clearing bank of the account
    CString m_strRecvBnkName;     // RNM: clearing bank name
    CString m_strRecvOpenBnkCode; // 52A: account-holding bank number
    CString m_strRecvOpenBnkName; // BNM: account-holding bank name
    CString m_strRecvBnkType;     // BNT: clearing bank number type
    CString m_strAcctType;        // ACK: account kind

    static constexpr const char* kQORType = "102";
    static constexpr size_t kTagCount = 13;
    static const QORTagRow<CQOR102> kTags[kTagCount];
};
