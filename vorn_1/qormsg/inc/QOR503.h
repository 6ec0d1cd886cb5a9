// CQOR503: message type 503, logout (bank to centre).
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 503;
// each member holds its tag's value, trimmed (serial numbers without their
// leading zeros), or is empty.
#pragma once

#include "QORTagMsg.h"

class CQOR503 : public CQORInfoBackMsg<CQOR503> {
public:
    CQOR503() { InitBody(); }

    CString m_strWorkDateB;  // WD0: work date
    CString m_strSenderCode; // SND: bank that logs out

    static constexpr const char* kQORType = "503";
    static constexpr size_t kTagCount = 2;
    static const QORTagRow<CQOR503> kTags[kTagCount];
};
