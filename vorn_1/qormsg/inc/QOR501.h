// CQOR501: message type 501, login (bank to centre).
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 501;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
//
// LPW and LPN are secrets: texts shown in logs and message records have
// them masked (SecretTags.h).
#pragma once

#include "QORTagMsg.h"

class CQOR501 : public CQORInfoBackMsg<CQOR501> {
public:
    CQOR501() { InitBody(); }

    CString m_strSenderCode; // SBN: bank that logs in
    CString m_strSeqNo;      // CLZ: business serial number
    CString m_strSubDate;    // WD0: work date
    CString m_strPWD;        // LPW: login password
    CString m_strNewPWD;     // LPN: new password, empty when none

    static constexpr const char* kQORType = "501";
    static constexpr size_t kTagCount = 5;
    static const QORTagRow<CQOR501> kTags[kTagCount];
};
