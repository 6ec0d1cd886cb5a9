#include "QOR101.h"

// Tag list of type 101, in text order.
const QORTagRow<CQOR101> CQOR101::kTags[] = {
    {TI_CLZ,     0,  &CQOR101::m_strSeqNO,       QOR_STEP_NONE},
    {TI_WD0,     0,  &CQOR101::m_strWorkDateB,   QOR_STEP_NONE},
    {TI_SBN,     0,  &CQOR101::m_strSenderCode, QOR_STEP_NONE},
    {TI_RBN,     -1, &CQOR101::m_strRecvBnkCode, QOR_STEP_NONE},
    {TI_50C_ZMQ, 0,  &CQOR101::m_strRecvAcc,     QOR_STEP_NONE},
    {TI_ACT,     0,  &CQOR101::m_strRecvAccType, QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR101, "101");
