// CQOR502: message type 502, login answer (centre to bank).
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 502;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR502 : public CQORInfoBackMsg<CQOR502> {
public:
    CQOR502() { InitBody(); }

    CString m_strWorkDateB;     // WD0: current work date
    CString m_strRecvBnkCode;   // RBN: bank that logged in
    CString m_strRstCode;       // C42: result code
    CString m_strLastWorkDate;  // OWD: previous work date
    CString m_strCurDateMACKey; // CMK: MAC key of the current work date
    CString m_strLstDateMACKey; // OMK: MAC key of the previous work date
    CString m_strCurDatePWDKey; // CPK: password key of the current work date
    CString m_strLstDatePWDKey; // OPK: password key of the previous work date
    CString m_strNetNo;         // CRN: current netting session

    static constexpr const char* kQORType = "502";
    static constexpr size_t kTagCount = 9;
    static const QORTagRow<CQOR502> kTags[kTagCount];
};
