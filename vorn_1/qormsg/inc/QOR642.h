// CQOR642: message type 642, the bank directory change notice: one entry of
// the bank or special-participant directory as it stands, with the kind of
// change.
//
// The message-class pattern (QORTagMsg.h) over the tag list of type 642.
#pragma once

#include "QORTagMsg.h"

class CQOR642 : public CQORInfoBackMsg<CQOR642> {
public:
    CQOR642() { InitBody(); }

    CString m_strCentProcDate;   // CCD: centre processing date
    CString m_strCentProcTime;   // CCT: centre processing time
    CString m_strRecvBnkCode;    // RBN: receiving bank
    CString m_strChgBnkNo;       // CHB: changed bank or participant
    CString m_strBnkName;        // BNN: name
    CString m_strAdd;            // ADD: address
    CString m_strContactName;    // LKN: contact
    CString m_strContactTelNo;   // LTN: contact telephone
    CString m_strStatus;         // SST: status
    CString m_strChgType;        // CHF: kind of change
    CString m_strBnkType;        // BNT: kind of entry
    CString m_strPostCode;       // PSC: post code
    CString m_strEMail;          // EML: e-mail
    CString m_strRemark;         // 72A: remark

    static constexpr const char* kQORType = "642";
    static constexpr size_t kTagCount = 14;
    static const QORTagRow<CQOR642> kTags[kTagCount];
};
