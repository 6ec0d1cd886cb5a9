// CQOR702: message type 702, the day-switch notice: the centre's date and
// time, the receiving bank, the previous and the new work date, and the MAC
// and PIN keys of the two days (no sender of the centre fills the keys).
//
// The literal scheme of QORTagMsg.h: the type names its tags and limits and
// has an error text of its own per tag. "CUM" and "PRM" are left out when
// empty; every other tag is written, empty or not.
#pragma once

#include "QORTagMsg.h"

class CQOR702 : public CQORLiteralMsg<CQOR702> {
public:
    CQOR702() { InitBody(); }

    CString m_strCenterDate;    // CCD
    CString m_strCenterTime;    // CCT
    CString m_strRecvBnkCode;   // RBN
    CString m_strPreWkDate;     // PWD
    CString m_strWorkDateB;     // WD0
    CString m_strTodayMacKey;   // CUK
    CString m_strPreDayMacKey;  // PRK
    CString m_strTodayPasswd;   // CUM
    CString m_strPreDayPasswd;  // PRM

    static constexpr size_t kLiteralCount = 9;
    static const QORLiteralRow<CQOR702> kLiterals[kLiteralCount];
};
