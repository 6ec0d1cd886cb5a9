// CQOR201: message type 201, inquiry about an earlier business.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 201;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR201 : public CQORTagMsg<CQOR201> {
public:
    CQOR201() { InitBody(); }

    CString m_strQueryNO;        // CLZ: inquiry number
    CString m_strQueryDate;      // WD0: inquiry date
    CString m_strSendBankCode;   // SBN: inquiring bank
    CString m_strQueryNetNode;   // 52A: inquiring node
    CString m_strRecvBankCode;   // RBN: queried bank
    CString m_strRecvNetNode;    // 58A: queried node
    CString m_strOldSubDate;     // 051: date of the queried business
    CString m_strOldSendBank;    // OSB: sending bank of the queried business
    CString m_strOldRecvBank;    // ORB: receiving bank of the queried business
    CString m_strOldTranQORCode; // 02B: message type of the queried business
    CString m_strOldTranSeqNo;   // OLZ: serial number of the queried business
    CString m_strOldTranDetNo;   // ODN: detail number within the queried business
    CString m_strOldCurrsym;     // CUN: currency of the queried business
    CString m_strOldTranAmount;  // 32A: amount of the queried business, smallest unit
    CString m_strMsgContent;     // MSG: inquiry text

    static constexpr const char* kQORType = "201";
    static constexpr size_t kTagCount = 15;
    static const QORTagRow<CQOR201> kTags[kTagCount];
};
