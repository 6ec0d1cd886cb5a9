// CQOR013: message type 013, free-trade-zone credit return.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 013;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR013 : public CQORInfoBackMsg<CQOR013> {
public:
    CQOR013() { InitBody(); }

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
    CString m_strOldPayerAcc;       // CQ2: payer account of the returned transfer
    CString m_strOldPayerName;      // CR2: payer name of the returned transfer
    CString m_strSIG;               // SIG: seal
    CString m_strRstCode;           // C42: return code
    CString m_strRemark;            // 72A: remark

    static constexpr const char* kQORType = "013";
    static constexpr size_t kTagCount = 16;
    static const QORTagRow<CQOR013> kTags[kTagCount];
};
