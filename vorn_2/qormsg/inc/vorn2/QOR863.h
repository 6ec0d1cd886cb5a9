// The single-item settlement message 863: twenty tags of one tag block, no
// details, no body file.
//
// Tags in this order (optional on reading: 51C, 50A, 60C, 59A, 72A, 72C,
// and 58A, 52C and SIG, which the centre's sender leaves empty, so that what
// it sends reads back through this class): CLZ, WD0, SBN, RBN, 52A, 58A, OLZ,
// 02B, 52B, 52C, 51C, 50A, 60C, 59A, 72H, CUN, 32A, SIG, 72A (128), 72C.
#pragma once

#include "vorn2/QORTagMsg.h"

namespace vorn2 {

class CQOR863 : public CQORTagMsgT<CQOR863, CQORNoDetailMsg> {
public:
    CQOR863();

    CString m_strSeqNo;
    CString m_strWorkDate;
    CString m_strSendSapBank;
    CString m_strRecvSapBank;
    CString m_strPreSendNode;
    CString m_strPreRecvNode;
    CString m_strPreSeqNo;
    CString m_strPreQorCode;
    CString m_strPayMoneyBankNo;
    CString m_strRecvMoneyBankNo;
    CString m_strCorpAcct;
    CString m_strCorpName;
    CString m_strAcctNo;
    CString m_strAcctName;
    CString m_strFinanceType;
    CString m_strCurSym;
    CString m_strMoney;
    CString m_strSIG;
    CString m_strRemark;
    CString m_strOverHead;

    static const TagField<CQOR863> kTags[];
    static const int kTagCount;
    static CString CQOR863::*const kDetail;
    static CString CQOR863::*const kCount;
};

} // namespace vorn2
