#include "QOR009.h"

#include <cstdio>

// Tag list of type 009, in text order.
const QORTagRow<CQOR009> CQOR009::kTags[] = {
    {TI_CLZ, 0,  &CQOR009::m_strSeqNO,       QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR009::m_strWorkDateB,   QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR009::m_strSenderCode,  QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR009::m_strRecvBnkCode, QOR_STEP_NONE},
    {TI_OLZ, 0,  &CQOR009::m_strSrcSeqNO,    QOR_STEP_NONE},
    {TI_02B, 0,  &CQOR009::m_strSrcQORCode,  QOR_STEP_NONE},
    {TI_C42, 0,  &CQOR009::m_strRstCode,     QOR_STEP_NONE},
    {TI_72A, -1, &CQOR009::m_strRemark,      QOR_STEP_NONE},
};

void CQOR009::InitBody()
{
    CQORTagMsg<CQOR009>::InitBody();
#ifndef QOR_SIMU
    // The simulator tree's body initialisation says nothing.
    printf("m_strRemark = [%s]\n", (const char*)m_strRemark);
#endif
}

QOR_REGISTER_CLASS(CQOR009, "009");
