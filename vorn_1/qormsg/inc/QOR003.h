// CQOR003: message type 003, credit return (returns a credit transfer).
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 003;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
//
// Construction and Init() print the class's debug line(s) on standard output.
#pragma once

#include "QORTagMsg.h"

class CQOR003 : public CQORInfoBackMsg<CQOR003> {
public:
    CQOR003() { InitBody(); }
    void InitBody() override;

    CString m_strSeqNO;             // CLZ: business serial number
    CString m_strWorkDateB;         // WD0: work date
    CString m_strSenderCode;        // SBN: sending bank
    CString m_strPayerOpenBnkCode;  // 52A: payer's account bank
    CString m_strRecvBnkCode;       // RBN: receiving bank
    CString m_strRecvOpenBnkCode;   // 58A: payee's account bank
    CString m_strCurrencyType;      // CUN: currency
    CString m_strKKAmount;          // 32A: amount
    CString m_strOldWorkDate;       // 051: entrust date of the returned transfer
    CString m_strOldQORCode;        // 02B: type of the returned transfer
    CString m_strOldSeqNo;          // OLZ: business serial number of the returned transfer
    CString m_strOldPayerAcc;       // CQ1: payer account of the returned transfer
    CString m_strOldPayerName;      // CR2: payer name of the returned transfer
    CString m_strSIG;               // SIG: seal
    CString m_strRstCode;           // C42: return code
    CString m_strRemark;            // 72A: remark

    static constexpr const char* kQORType = "003";
    static constexpr size_t kTagCount = 16;
    static const QORTagRow<CQOR003> kTags[kTagCount];
};
