// CQOR001: message type 001, credit transfer.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 001;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
//
// A bill number (21A) that is not a number string ends the read with
// "QOR001报文取票据号码出错".
// Construction and Init() print the class's debug line(s) on standard output.
#pragma once

#include "QORTagMsg.h"

class CQOR001 : public CQORInfoBackMsg<CQOR001> {
public:
    CQOR001() { InitBody(); }
    void InitBody() override;

    CString m_strSeqNO;         // CLZ: business serial number
    CString m_strWorkDateB;     // WD0: work date
    CString m_strSenderCode;    // SBN: sending bank
    CString m_strSendNode;      // 52A: payer's account bank
    CString m_strPayerAcc;      // 50C: payer account
    CString m_strPayerName;     // 50A: payer name
    CString m_strRecvBnkCode;   // RBN: receiving bank
    CString m_strRecvNode;      // 58A: payee's account bank
    CString m_strRecvAcc;       // 59C: payee account
    CString m_strRecvAccType;   // ACT: account type
    CString m_strRecvName;      // 59A: payee name
    CString m_strCurrencyType;  // CUN: currency
    CString m_strKKAmount;      // 32A: amount
    CString m_strOperType;      // CEF: business kind
    CString m_strWarType;       // CET: bill kind
    CString m_strWarWrk;        // 30B: bill date
    CString m_strWarNo;         // 21A: bill number
    CString m_strPayPassword;   // PPD: payment password
    CString m_strSIG;           // SIG: seal
    CString m_strUsage;         // PUR: purpose
    CString m_strRemark;        // 72A: remark
    CString m_strOverHead;      // 72C: additional field

    static constexpr const char* kQORType = "001";
    static constexpr size_t kTagCount = 22;
    static const QORTagRow<CQOR001> kTags[kTagCount];
};
