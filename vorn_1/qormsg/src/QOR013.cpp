#include "QOR013.h"

// Tag list of type 013, in text order.
const QORTagRow<CQOR013> CQOR013::kTags[] = {
    {TI_CLZ, 0,  &CQOR013::m_strSeqNO,            QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR013::m_strWorkDateB,        QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR013::m_strSenderCode,       QOR_STEP_NONE},
    {TI_52A, -1, &CQOR013::m_strPayerOpenBnkCode, QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR013::m_strRecvBnkCode,      QOR_STEP_NONE},
    {TI_58A, -1, &CQOR013::m_strRecvOpenBnkCode,  QOR_STEP_NONE},
    {TI_CUN, 0,  &CQOR013::m_strCurrencyType,     QOR_STEP_NONE},
    {TI_32A, 0,  &CQOR013::m_strKKAmount,         QOR_STEP_NONE},
    {TI_051, 0,  &CQOR013::m_strOldWorkDate,      QOR_STEP_NONE},
    {TI_02B, 0,  &CQOR013::m_strOldQORCode,       QOR_STEP_NONE},
    {TI_OLZ, 0,  &CQOR013::m_strOldSeqNo,         QOR_STEP_NONE},
    {TI_CQ2, 0,  &CQOR013::m_strOldPayerAcc,      QOR_STEP_NONE},
    {TI_CR2, 0,  &CQOR013::m_strOldPayerName,     QOR_STEP_NONE},
    {TI_SIG, 0,  &CQOR013::m_strSIG,              QOR_STEP_NONE},
    {TI_C42, 0,  &CQOR013::m_strRstCode,          QOR_STEP_NONE},
    {TI_72A, -1, &CQOR013::m_strRemark,           QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR013, "013");
