#include "QOR102.h"

// Tag list of type 102, in text order.
const QORTagRow<CQOR102> CQOR102::kTags[] = {
    {TI_CLZ,     0,  &CQOR102::m_strSeqNO,           QOR_STEP_NONE},
    {TI_WD0,     0,  &CQOR102::m_strWorkDateB,       QOR_STEP_NONE},
    {TI_SBN,     0,  &CQOR102::m_strSenderCode,      QOR_STEP_NONE},
    {TI_C42_1n,  0,  &CQOR102::m_strRstCode,         QOR_STEP_NONE},
    {TI_50C_ZMQ, -1, &CQOR102::m_strRecvAcc,         QOR_STEP_NONE},
    {TI_50A_A,   -1, &CQOR102::m_strRecvName,        QOR_STEP_NONE},
    {TI_ACT,     -1, &CQOR102::m_strRecvAccType,     QOR_STEP_NONE},
    {TI_RBN,     -1, &CQOR102::m_strRecvBnkCode,     QOR_STEP_NONE},
    {TI_RNM,     -1, &CQOR102::m_strRecvBnkName,     QOR_STEP_NONE},
    {TI_52A_A,   -1, &CQOR102::m_strRecvOpenBnkCode, QOR_STEP_NONE},
    {TI_BNM,     -1, &CQOR102::m_strRecvOpenBnkName, QOR_STEP_NONE},
    {TI_BNT,     -1, &CQOR102::m_strRecvBnkType,     QOR_STEP_NONE},
    {TI_ACK,     -1, &CQOR102::m_strAcctType,        QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR102, "102");
