#include "vorn2/QOR863.h"

namespace vorn2 {

const TagField<CQOR863> CQOR863::kTags[] = {
    {TI_CLZ, &CQOR863::m_strSeqNo, 0, nullptr},
    {TI_WD0, &CQOR863::m_strWorkDate, 0, nullptr},
    {TI_SBN, &CQOR863::m_strSendSapBank, 0, nullptr},
    {TI_RBN, &CQOR863::m_strRecvSapBank, 0, nullptr},
    {TI_52A, &CQOR863::m_strPreSendNode, 0, nullptr},
    {TI_58A, &CQOR863::m_strPreRecvNode, 1, nullptr},
    {TI_OLZ, &CQOR863::m_strPreSeqNo, 0, nullptr},
    {TI_02B, &CQOR863::m_strPreQorCode, 0, nullptr},
    {TI_52B, &CQOR863::m_strPayMoneyBankNo, 0, nullptr},
    {TI_52C_14g, &CQOR863::m_strRecvMoneyBankNo, 1, nullptr},
    {TI_51C_35g, &CQOR863::m_strCorpAcct, 1, nullptr},
    {TI_50A, &CQOR863::m_strCorpName, 1, nullptr},
    {TI_60C, &CQOR863::m_strAcctNo, 1, nullptr},
    {TI_59A, &CQOR863::m_strAcctName, 1, nullptr},
    {TI_72H, &CQOR863::m_strFinanceType, 0, nullptr},
    {TI_CUN, &CQOR863::m_strCurSym, 0, nullptr},
    {TI_32A, &CQOR863::m_strMoney, 0, nullptr},
    {TI_SIG, &CQOR863::m_strSIG, 1, nullptr},
    {TI_72A_128, &CQOR863::m_strRemark, 1, nullptr},
    {TI_72C, &CQOR863::m_strOverHead, 1, nullptr},
};
const int CQOR863::kTagCount = 20;
CString CQOR863::*const CQOR863::kDetail = &CQOR863::m_strNoDetail;
CString CQOR863::*const CQOR863::kCount = &CQOR863::m_strNoDetail;

CQOR863::CQOR863()
{
    InitBody();
}

QOR2_REGISTER_CLASS(CQOR863, "863")

} // namespace vorn2
