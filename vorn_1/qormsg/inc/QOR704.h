// CQOR704: message type 704, the netting-session switch notice: the
// centre's date and time, the receiving bank, the previous session and its
// work date, the new session and its work date.
//
// The literal scheme of QORTagMsg.h. Its "RBN" takes 5 to 12 characters,
// while the codec writes bank tags padded to 14: a 704 the centre built does
// not read back.
#pragma once

#include "QORTagMsg.h"

class CQOR704 : public CQORLiteralMsg<CQOR704> {
public:
    CQOR704() { InitBody(); }

    CString m_strCenterDate;       // CCD
    CString m_strCenterTime;       // CCT
    CString m_strRecvBnkCode;      // RBN
    CString m_strPreFieldID;       // PCH
    CString m_strPreFieldWkDate;   // PWD
    CString m_strWorkDateB;        // WD0
    CString m_strFieldID;          // CCH

    static constexpr size_t kLiteralCount = 7;
    static const QORLiteralRow<CQOR704> kLiterals[kLiteralCount];
};
