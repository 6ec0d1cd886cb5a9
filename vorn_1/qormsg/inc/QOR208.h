// CQOR208: message type 208, business status query answer.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 208;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR208 : public CQORTagMsg<CQOR208> {
public:
    CQOR208() { InitBody(); }

    CString m_strSeqNO;          // CLZ: answer number
    CString m_strAnsDate;        // WD0: answer date
    CString m_strSendBankNO;     // SBN: answering side
    CString m_strRecvBankCode;   // RBN: querying bank
    CString m_strQueryNetNode;   // 58A: querying node
    CString m_strSrcQueryDate;   // AWK: date of the answered query
    CString m_strSrcQueryNumber; // ASE: number of the answered query
    CString m_strOldTransDate;   // 051: date of the queried business
    CString m_strOldTranQORCode; // 02B: message type of the queried business
    CString m_strOldSeqNO;       // OLZ: serial number of the queried business
    CString m_strQueryRst;       // QST: query result
    CString m_strOldTranStatus;  // OST: state of the queried business
    CString m_strRstCode;        // C42: result code
    CString m_strRemark;         // 72A: remark

    static constexpr const char* kQORType = "208";
    static constexpr size_t kTagCount = 14;
    static const QORTagRow<CQOR208> kTags[kTagCount];
};
