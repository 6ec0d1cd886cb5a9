// CQOR033: message type 033, cross-border credit return.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 033;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR033 : public CQORInfoBackMsg<CQOR033> {
public:
    CQOR033() { InitBody(); }

    CString m_strSeqNO;             // CLZ: business serial number
    CString m_strWorkDateB;         // WD0: work date
    CString m_strSenderCode;        // SBN: sending bank
    CString m_strPayerOpenBnkCode;  // CBA: cross-border payer's bank code
    CString m_strPayerOpenBnkName;  // CBB: cross-border payer's bank name
    CString m_strRecvBnkCode;       // RBN: receiving bank
    CString m_strRecvOpenBnkCode;   // CBI: cross-border payee's bank code
    CString m_strRecvOpenBnkName;   // CBJ: cross-border payee's bank name
    CString m_strCurrencyType;      // CUN: currency
    CString m_strKKAmount;          // 32A: amount
    CString m_strOldWorkDate;       // 051: entrust date of the returned transfer
    CString m_strOldQORCode;        // 02B: type of the returned transfer
    CString m_strOldSeqNo;          // OLZ: business serial number of the returned transfer
    CString m_strOldPayerAcc;       // CQ2: payer account of the returned transfer
    CString m_strOldPayerName;      // CBG: payer name of the returned transfer
    CString m_strSIG;               // SIG: seal
    CString m_strRstCode;           // C42: return code
    CString m_strRemark;            // 72A: remark

    static constexpr const char* kQORType = "033";
    static constexpr size_t kTagCount = 18;
    static const QORTagRow<CQOR033> kTags[kTagCount];
};
