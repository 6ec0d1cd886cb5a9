#include "QOR004.h"

#include <cstdio>

// Tag list of type 004, in text order.
const QORTagRow<CQOR004> CQOR004::kTags[] = {
    {TI_CLZ, 0,  &CQOR004::m_strSeqNo,        QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR004::m_strWorkDate,     QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR004::m_strSendSapBank,  QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR004::m_strRecvSapBank,  QOR_STEP_NONE},
    {TI_58A, -1, &CQOR004::m_strSendBankNo,   QOR_STEP_NONE},
    {TI_52A, -1, &CQOR004::m_strRecvBankNo,   QOR_STEP_NONE},
    {TI_50C, 0,  &CQOR004::m_strPayAcctNo,    QOR_STEP_NONE},
    {TI_32A, 0,  &CQOR004::m_strMoney,        QOR_STEP_NONE},
    {TI_CET, 0,  &CQOR004::m_strCheckType,    QOR_STEP_NONE},
    {TI_30B, 0,  &CQOR004::m_strCheckDate,    QOR_STEP_NONE},
    {TI_21A, 0,  &CQOR004::m_strCheckNo,      QOR_STEP_NONE},
    {TI_PPD, 0,  &CQOR004::m_strPayPasswd,    QOR_STEP_NONE},
    {TI_59C, 0,  &CQOR004::m_strRecvAcctNo,   QOR_STEP_NONE},
    {TI_59A, 0,  &CQOR004::m_strRecvAcctName, QOR_STEP_NONE},
    {TI_SIG, 0,  &CQOR004::m_strSIG,          QOR_STEP_NONE},
    {TI_72A, -1, &CQOR004::m_strRemark,       QOR_STEP_NONE},
};

void CQOR004::InitBody()
{
    CQORTagMsg<CQOR004>::InitBody();
    printf("m_strRemark=[%s]\n", (const char*)m_strRemark);
}

QOR_REGISTER_CLASS(CQOR004, "004");
