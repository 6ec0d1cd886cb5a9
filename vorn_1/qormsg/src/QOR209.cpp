#include "QOR209.h"

// Tag list of type 209, in text order.
const QORTagRow<CQOR209> CQOR209::kTags[] = {
    {TI_CLZ,      0,  &CQOR209::m_strSeqNO,        QOR_STEP_NONE},
    {TI_WD0,      0,  &CQOR209::m_strWorkDate,     QOR_STEP_NONE},
    {TI_SBN,      0,  &CQOR209::m_strSendBankCode, QOR_STEP_NONE},
    {TI_RBN,      0,  &CQOR209::m_strRecvBnkCode,  QOR_STEP_NONE},
    {TI_IFT,      0,  &CQOR209::m_strInforType,    QOR_STEP_NONE},
    {TI_72A_255g, 0,  &CQOR209::m_strMsg,          QOR_STEP_NONE},
    {TI_52A,      0,  &CQOR209::m_strSendNode,     QOR_STEP_NONE},
    {TI_58A,      -1, &CQOR209::m_strRecvNode,     QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR209, "209");
