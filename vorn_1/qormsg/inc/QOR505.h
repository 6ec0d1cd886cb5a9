// CQOR505: message type 505, the forced exit notice.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 505.
#pragma once

#include "QORTagMsg.h"

class CQOR505 : public CQORInfoBackMsg<CQOR505> {
public:
    CQOR505() { InitBody(); }

    CString m_strRecvBnkCode;  // RBN: receiving bank
    CString m_strExitType;     // TYP: exit type
    CString m_strRemark;       // 72A: remark

    static constexpr const char* kQORType = "505";
    static constexpr size_t kTagCount = 3;
    static const QORTagRow<CQOR505> kTags[kTagCount];
};
