// CQOR017: message type 017, free-trade-zone credit remittance.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 017;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
//
// A bill number (21A) that is not a number string ends the read with
// "QOR017报文取票据号码出错".
#pragma once

#include "QORTagMsg.h"

class CQOR017 : public CQORInfoBackMsg<CQOR017> {
public:
    CQOR017() { InitBody(); }

    CString m_strSeqNO;            // CLZ: business serial number
    CString m_strWorkDateB;        // WD0: work date
    CString m_strSenderCode;       // SBN: sending bank
    CString m_strSendNode;         // 52A: payer's account bank
    CString m_strPayerAcc;         // 51C: free-trade-zone payer account
    CString m_strPayerName;        // 50A: payer name
    CString m_strRecvBnkCode;      // RBN: receiving bank
    CString m_strRecvNode;         // 58A: payee's account bank
    CString m_strRecvOpenBnkName;  // 58C: payee's account bank name
    CString m_strRecvAcc;          // 60C: free-trade-zone payee account
    CString m_strRecvAccType;      // ACT: account type
    CString m_strRecvName;         // 59A: payee name
    CString m_strSeqType;          // AEF: transaction kind
    CString m_strCurrencyType;     // CUN: currency
    CString m_strKKAmount;         // 32A: amount
    CString m_strOperType;         // CEF: business kind
    CString m_strWarType;          // CET: bill kind
    CString m_strWarWrk;           // 30B: bill date
    CString m_strWarNo;            // 21A: bill number
    CString m_strPayPassword;      // PPD: payment password
    CString m_strSIG;              // SIG: seal
    CString m_strUsage;            // PUR: purpose
    CString m_strRemark;           // 72A: remark
    CString m_strOverHead;         // 72C: additional field

    static constexpr const char* kQORType = "017";
    static constexpr size_t kTagCount = 24;
    static const QORTagRow<CQOR017> kTags[kTagCount];
};
