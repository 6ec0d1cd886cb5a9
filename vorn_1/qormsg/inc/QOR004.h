// CQOR004: message type 004, cheque fund hold.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 004;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
//
// Construction and Init() print the class's debug line(s) on standard output.
#pragma once

#include "QORTagMsg.h"

class CQOR004 : public CQORInfoBackMsg<CQOR004> {
public:
    CQOR004() { InitBody(); }
    void InitBody() override;

    CString m_strSeqNo;         // CLZ: business serial number
    CString m_strWorkDate;      // WD0: work date
    CString m_strSendSapBank;   // SBN: sending bank
    CString m_strRecvSapBank;   // RBN: receiving bank
    CString m_strSendBankNo;    // 58A: payee's account bank
    CString m_strRecvBankNo;    // 52A: payer's account bank
    CString m_strPayAcctNo;     // 50C: payer account
    CString m_strMoney;         // 32A: amount
    CString m_strCheckType;     // CET: bill kind
    CString m_strCheckDate;     // 30B: bill date
    CString m_strCheckNo;       // 21A: bill number
    CString m_strPayPasswd;     // PPD: payment password
    CString m_strRecvAcctNo;    // 59C: payee account
    CString m_strRecvAcctName;  // 59A: payee name
    CString m_strSIG;           // SIG: seal
    CString m_strRemark;        // 72A: remark

    static constexpr const char* kQORType = "004";
    static constexpr size_t kTagCount = 16;
    static const QORTagRow<CQOR004> kTags[kTagCount];
};
