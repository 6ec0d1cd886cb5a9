// CQOR541: message type 541, a bank's or special participant's request for
// the business-code list (the message-class pattern, QORTagMsg.h).
#pragma once

#include "QORTagMsg.h"

class CQOR541 : public CQORTagMsg<CQOR541> {
public:
    CQOR541() { InitBody(); }

    CString m_strSenderCode;  // SBN: the requester
    CString m_strSeqNO;       // CLZ: serial number of the request
    CString m_strWorkDateB;   // WD0: work date of the request

    static constexpr const char* kQORType = "541";
    static constexpr size_t kTagCount = 3;
    static const QORTagRow<CQOR541> kTags[kTagCount];
};
