#include "QOR017.h"

// Tag list of type 017, in text order.
const QORTagRow<CQOR017> CQOR017::kTags[] = {
    {TI_CLZ,      0,  &CQOR017::m_strSeqNO,           QOR_STEP_NONE},
    {TI_WD0,      0,  &CQOR017::m_strWorkDateB,       QOR_STEP_NONE},
    {TI_SBN,      0,  &CQOR017::m_strSenderCode,      QOR_STEP_NONE},
    {TI_52A,      0,  &CQOR017::m_strSendNode,        QOR_STEP_NONE},
    {TI_51C_35g,  0,  &CQOR017::m_strPayerAcc,        QOR_STEP_NONE},
    {TI_50A,      0,  &CQOR017::m_strPayerName,       QOR_STEP_NONE},
    {TI_RBN,      0,  &CQOR017::m_strRecvBnkCode,     QOR_STEP_NONE},
    {TI_58A,      0,  &CQOR017::m_strRecvNode,        QOR_STEP_NONE},
    {TI_58C,      -1, &CQOR017::m_strRecvOpenBnkName, QOR_STEP_NONE},
    {TI_60C,      0,  &CQOR017::m_strRecvAcc,         QOR_STEP_NONE},
    {TI_ACT,      -1, &CQOR017::m_strRecvAccType,     QOR_STEP_NONE},
    {TI_59A,      0,  &CQOR017::m_strRecvName,        QOR_STEP_NONE},
    {TI_AEF,      0,  &CQOR017::m_strSeqType,         QOR_STEP_NONE},
    {TI_CUN,      0,  &CQOR017::m_strCurrencyType,    QOR_STEP_NONE},
    {TI_32A,      0,  &CQOR017::m_strKKAmount,        QOR_STEP_NONE},
    {TI_CEF,      0,  &CQOR017::m_strOperType,        QOR_STEP_NONE},
    {TI_CET,      -1, &CQOR017::m_strWarType,         QOR_STEP_NONE},
    {TI_30B,      -1, &CQOR017::m_strWarWrk,          QOR_STEP_NONE},
    {TI_21A,      -1, &CQOR017::m_strWarNo,           QOR_STEP_BILL_NO},
    {TI_PPD,      -1, &CQOR017::m_strPayPassword,     QOR_STEP_NONE},
    {TI_SIG,      0,  &CQOR017::m_strSIG,             QOR_STEP_NONE},
    {TI_PUR,      0,  &CQOR017::m_strUsage,           QOR_STEP_NONE},
    {TI_72A_128g, -1, &CQOR017::m_strRemark,          QOR_STEP_NONE},
    {TI_72C_21g,  -1, &CQOR017::m_strOverHead,        QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR017, "017");
