#include "QOR006.h"

#include <cstdio>

// Tag list of type 006, in text order.
const QORTagRow<CQOR006> CQOR006::kTags[] = {
    {TI_CLZ, 0,  &CQOR006::m_strSeqNO,              QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR006::m_strWorkDateB,          QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR006::m_strSenderCode,         QOR_STEP_NONE},
    {TI_02B, 0,  &CQOR006::m_strOldQORCode,         QOR_STEP_NONE},
    {TI_051, 0,  &CQOR006::m_strOldWorkDate,        QOR_STEP_NONE},
    {TI_OLZ, 0,  &CQOR006::m_strOldSeqNo,           QOR_STEP_NONE},
    {TI_OSB, 0,  &CQOR006::m_strOldPayerBnkNo,      QOR_STEP_NONE},
    {TI_ORB, 0,  &CQOR006::m_strOldRecverBnkNo,     QOR_STEP_NONE},
    {TI_ORO, -1, &CQOR006::m_strOldRecverOpenBnkNo, QOR_STEP_NONE},
    {TI_ORA, 0,  &CQOR006::m_strOldRecverAcct,      QOR_STEP_NONE},
    {TI_OPE, 0,  &CQOR006::m_strOldRecverName,      QOR_STEP_NONE},
    {TI_OPO, -1, &CQOR006::m_strOldPayerOpenBnkNo,  QOR_STEP_NONE},
    {TI_OSA, 0,  &CQOR006::m_strOldPayerAcc,        QOR_STEP_NONE},
    {TI_OPR, 0,  &CQOR006::m_strOldPayerName,       QOR_STEP_NONE},
    {TI_CUN, 0,  &CQOR006::m_strCurrencyType,       QOR_STEP_NONE},
    {TI_32A, 0,  &CQOR006::m_strKKAmount,           QOR_STEP_NONE},
    {TI_72A, -1, &CQOR006::m_strRemark,             QOR_STEP_REMARK_BLANK},
};

void CQOR006::InitBody()
{
    CQORTagMsg<CQOR006>::InitBody();
    printf("m_strRemark = [%s]\n", (const char*)m_strRemark);
    m_strRemark.Empty();
    printf("after = m_strRemark = [%s]\n", (const char*)m_strRemark);
}

QOR_REGISTER_CLASS(CQOR006, "006");
