// CQOR418: message type 418, the system state change notice.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 418;
// each member holds its tag's value, trimmed (the serial number without its
// leading zeros; written padded with zeros to 32 characters), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR418 : public CQORInfoBackMsg<CQOR418> {
public:
    CQOR418() { InitBody(); }

    CString m_strSeqNO;            // CLZ: centre serial number
    CString m_strWorkDateB;        // WD0: business work date
    CString m_strRecvBnkCode;      // RBN: receiving bank
    CString m_strSysStatusBefore;  // CI4: system state before the change
    CString m_strSysStatusAfter;   // CI5: system state after the change
    CString m_strRemark;           // 72A: remark

    static constexpr const char* kQORType = "418";
    static constexpr size_t kTagCount = 6;
    static const QORTagRow<CQOR418> kTags[kTagCount];
};
