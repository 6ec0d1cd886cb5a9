// CQOR031: message type 031, cross-border credit.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 031;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR031 : public CQORInfoBackMsg<CQOR031> {
public:
    CQOR031() { InitBody(); }

    CString m_strSeqNO;                   // CLZ: business serial number
    CString m_strWorkDateB;               // WD0: work date
    CString m_strSenderCode;              // SBN: sending bank
    CString m_strSendNode;                // CBA: cross-border payer's bank code
    CString m_strSendOpenBnkName;         // CBB: cross-border payer's bank name
    CString m_strPayerIntermediary1;      // CBC: cross-border paying intermediary 1 code
    CString m_strPayerIntermediaryName1;  // CBD: cross-border paying intermediary 1 name
    CString m_strPayerIntermediary2;      // CBE: cross-border paying intermediary 2 code
    CString m_strPayerIntermediaryName2;  // CBF: cross-border paying intermediary 2 name
    CString m_strPayerAcc;                // 51C: free-trade-zone payer account
    CString m_strPayerName;               // CBG: cross-border payer name
    CString m_strPayerAddress;            // CBH: cross-border payer address
    CString m_strRecvBnkCode;             // RBN: receiving bank
    CString m_strRecvCode;                // CBI: cross-border payee's bank code
    CString m_strRecvOpenBnkName;         // CBJ: cross-border payee's bank name
    CString m_strRecvIntermediary1;       // CBK: cross-border receiving intermediary 1 code
    CString m_strRecvIntermediaryName1;   // CBL: cross-border receiving intermediary 1 name
    CString m_strRecvIntermediary2;       // CBM: cross-border receiving intermediary 2 code
    CString m_strRecvIntermediaryName2;   // CBN: cross-border receiving intermediary 2 name
    CString m_strRecvAcc;                 // 60C: free-trade-zone payee account
    CString m_strRecvAccType;             // ACT: account type
    CString m_strRecvName;                // CBO: cross-border payee name
    CString m_strRecvAddress;             // CBP: cross-border payee address
    CString m_strSeqType;                 // AEF: transaction kind
    CString m_strCurrencyType;            // CUN: currency
    CString m_strKKAmount;                // 32A: amount
    CString m_strExpenseWay;              // CBQ: cross-border charge bearer
    CString m_strSendCharge;              // CBR: sending bank's charge
    CString m_strRecvCharge;              // CBS: receiving bank's charge
    CString m_strValueDate;               // ITD: value date
    CString m_strOperType;                // CEF: business kind
    CString m_strSIG;                     // SIG: seal
    CString m_strUsage;                   // PUR: purpose
    CString m_strOperTypeCode;            // CBT: cross-border business kind code
    CString m_strCustomerRemark;          // CBU: cross-border customer remark
    CString m_strBankRemark;              // CBV: cross-border bank remark
    CString m_strOverHead;                // CBW: cross-border additional field

    static constexpr const char* kQORType = "031";
    static constexpr size_t kTagCount = 37;
    static const QORTagRow<CQOR031> kTags[kTagCount];
};
