// CQOR751: message type 751, the communication check the centre sends to a
// direct bank (Pinger); the bank's answer 752 is not read by the centre.
//
// The literal scheme of QORTagMsg.h: CWD, CWT, CID and RBN, every one
// written even when empty (RBN blank-padded to 14 by the codec). The reader
// takes what the centre writes: a check number of 12 to 32 digits (Pinger
// writes 32) and a receiving bank of 5 to 14 characters (the padded 14).
#pragma once

#include "QORTagMsg.h"

class CQOR751 : public CQORLiteralMsg<CQOR751> {
public:
    CQOR751() { InitBody(); }

    CString m_strFescHandleDate; // CWD: date of the check, the work date
    CString m_strFescHandleTime; // CWT: time of the check, HHMMSS
    CString m_strFescSeqNO;      // CID: check number
    CString m_strRecvCode;       // RBN: receiving bank

    static constexpr size_t kLiteralCount = 4;
    static const QORLiteralRow<CQOR751> kLiterals[kLiteralCount];
};
