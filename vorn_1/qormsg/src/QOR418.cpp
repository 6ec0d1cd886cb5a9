#include "QOR418.h"

// Tag list of type 418, in text order.
const QORTagRow<CQOR418> CQOR418::kTags[] = {
    {TI_CLZ, 0,  &CQOR418::m_strSeqNO,           QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR418::m_strWorkDateB,       QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR418::m_strRecvBnkCode,     QOR_STEP_NONE},
    {TI_CI4, 0,  &CQOR418::m_strSysStatusBefore, QOR_STEP_NONE},
    {TI_CI5, 0,  &CQOR418::m_strSysStatusAfter,  QOR_STEP_NONE},
    {TI_72A, -1, &CQOR418::m_strRemark,          QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR418, "418");
