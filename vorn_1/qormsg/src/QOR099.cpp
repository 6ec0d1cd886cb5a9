#include "QOR099.h"

// Tag list of type 099, in text order.
const QORTagRow<CQOR099> CQOR099::kTags[] = {
    {TI_CLZ, 0,  &CQOR099::m_strSeqNO,       QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR099::m_strWorkDateB,   QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR099::m_strSenderCode,  QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR099::m_strRecvBnkCode, QOR_STEP_NONE},
    {TI_OLZ, 0,  &CQOR099::m_strSrcSeqNO,    QOR_STEP_NONE},
    {TI_02B, 0,  &CQOR099::m_strSrcQORCode,  QOR_STEP_NONE},
    {TI_C42, 0,  &CQOR099::m_strRstCode,     QOR_STEP_NONE},
    {TI_72A, -1, &CQOR099::m_strRemark,      QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR099, "099");
