// CQOR202: message type 202, reply to an inquiry.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 202;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR202 : public CQORTagMsg<CQOR202> {
public:
    CQOR202() { InitBody(); }

    CString m_strAnsNO;          // CLZ: reply number
    CString m_strAnsDate;        // WD0: reply date
    CString m_strSendBankCode;   // SBN: replying (queried) bank
    CString m_strRecvNetNode;    // 52A: node of the replying bank
    CString m_strRecvBankCode;   // RBN: inquiring bank, receiver of the reply
    CString m_strQueryNetNode;   // 58A: inquiring node
    CString m_strSrcQueryDate;   // AWK: date of the answered inquiry
    CString m_strSrcQueryNumber; // ASE: number of the answered inquiry
    CString m_strOldSubDate;     // 051: date of the queried business
    CString m_strOldSendBank;    // OSB: sending bank of the queried business
    CString m_strOldRecvBank;    // ORB: receiving bank of the queried business
    CString m_strOldTranQORCode; // 02B: message type of the queried business
    CString m_strOldTranSeqNo;   // OLZ: serial number of the queried business
    CString m_strOldTranDetNo;   // ODN: detail number within the queried business
    CString m_strOldCurrsym;     // CUN: currency
    CString m_strOldTranAmount;  // 32A: amount
    CString m_strMsgContent;     // MSG: reply text

    static constexpr const char* kQORType = "202";
    static constexpr size_t kTagCount = 17;
    static const QORTagRow<CQOR202> kTags[kTagCount];
};
