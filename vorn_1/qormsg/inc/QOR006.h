// CQOR006: message type 006, debit reversal.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 006;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
//
// An empty remark (72A) is read as one blank and travels as such.
// Construction and Init() print the class's debug line(s) on standard output.
#pragma once

#include "QORTagMsg.h"

class CQOR006 : public CQORInfoBackMsg<CQOR006> {
public:
    CQOR006() { InitBody(); }
    void InitBody() override;

    CString m_strSeqNO;               // CLZ: business serial number
    CString m_strWorkDateB;           // WD0: work date
    CString m_strSenderCode;          // SBN: sending bank
    CString m_strOldQORCode;          // 02B: type of the reversed debit
    CString m_strOldWorkDate;         // 051: entrust date of the reversed debit
    CString m_strOldSeqNo;            // OLZ: business serial number of the reversed debit
    CString m_strOldPayerBnkNo;       // OSB: paying bank of the reversed debit
    CString m_strOldRecverBnkNo;      // ORB: receiving bank of the reversed debit
    CString m_strOldRecverOpenBnkNo;  // ORO: payee's account bank of the reversed debit
    CString m_strOldRecverAcct;       // ORA: payee account of the reversed debit
    CString m_strOldRecverName;       // OPE: payee name of the reversed debit
    CString m_strOldPayerOpenBnkNo;   // OPO: payer's account bank of the reversed debit
    CString m_strOldPayerAcc;         // OSA: payer account of the reversed debit
    CString m_strOldPayerName;        // OPR: payer name of the reversed debit
    CString m_strCurrencyType;        // CUN: currency
    CString m_strKKAmount;            // 32A: amount
    CString m_strRemark;              // 72A: remark

    static constexpr const char* kQORType = "006";
    static constexpr size_t kTagCount = 17;
    static const QORTagRow<CQOR006> kTags[kTagCount];
};
