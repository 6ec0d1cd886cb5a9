#include "QOR001.h"

#include <cstdio>

// Tag list of type 001, in text order.
const QORTagRow<CQOR001> CQOR001::kTags[] = {
    {TI_CLZ,      0,  &CQOR001::m_strSeqNO,        QOR_STEP_NONE},
    {TI_WD0,      0,  &CQOR001::m_strWorkDateB,    QOR_STEP_NONE},
    {TI_SBN,      0,  &CQOR001::m_strSenderCode,   QOR_STEP_NONE},
    {TI_52A,      -1, &CQOR001::m_strSendNode,     QOR_STEP_NONE},
    {TI_50C,      0,  &CQOR001::m_strPayerAcc,     QOR_STEP_NONE},
    {TI_50A,      0,  &CQOR001::m_strPayerName,    QOR_STEP_NONE},
    {TI_RBN,      0,  &CQOR001::m_strRecvBnkCode,  QOR_STEP_NONE},
    {TI_58A,      -1, &CQOR001::m_strRecvNode,     QOR_STEP_NONE},
    {TI_59C,      0,  &CQOR001::m_strRecvAcc,      QOR_STEP_NONE},
    {TI_ACT,      -1, &CQOR001::m_strRecvAccType,  QOR_STEP_NONE},
    {TI_59A,      0,  &CQOR001::m_strRecvName,     QOR_STEP_NONE},
    {TI_CUN,      0,  &CQOR001::m_strCurrencyType, QOR_STEP_NONE},
    {TI_32A,      0,  &CQOR001::m_strKKAmount,     QOR_STEP_NONE},
    {TI_CEF,      0,  &CQOR001::m_strOperType,     QOR_STEP_NONE},
    {TI_CET,      -1, &CQOR001::m_strWarType,      QOR_STEP_NONE},
    {TI_30B,      -1, &CQOR001::m_strWarWrk,       QOR_STEP_NONE},
    {TI_21A,      -1, &CQOR001::m_strWarNo,        QOR_STEP_BILL_NO},
    {TI_PPD,      -1, &CQOR001::m_strPayPassword,  QOR_STEP_NONE},
    {TI_SIG,      0,  &CQOR001::m_strSIG,          QOR_STEP_NONE},
    {TI_PUR,      0,  &CQOR001::m_strUsage,        QOR_STEP_NONE},
    {TI_72A_128g, -1, &CQOR001::m_strRemark,       QOR_STEP_NONE},
    {TI_72C,      -1, &CQOR001::m_strOverHead,     QOR_STEP_NONE},
};

void CQOR001::InitBody()
{
    CQORTagMsg<CQOR001>::InitBody();
#ifndef QOR_SIMU
    // (The simulator tree's body initialisation says nothing.)
    printf("m_strWarWrk = [%s]\n", (const char*)m_strWarWrk);
    m_strWarWrk.Empty();
    printf("after m_strWarWrk = ,m_strWarWrk = [%s]\n", (const char*)m_strWarWrk);
#endif
}

QOR_REGISTER_CLASS(CQOR001, "001");
