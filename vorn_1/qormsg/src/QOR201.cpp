#include "QOR201.h"

// Tag list of type 201, in text order.
const QORTagRow<CQOR201> CQOR201::kTags[] = {
    {TI_CLZ, 0,  &CQOR201::m_strQueryNO,        QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR201::m_strQueryDate,      QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR201::m_strSendBankCode,   QOR_STEP_NONE},
    {TI_52A, 0,  &CQOR201::m_strQueryNetNode,   QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR201::m_strRecvBankCode,   QOR_STEP_NONE},
    {TI_58A, 1,  &CQOR201::m_strRecvNetNode,    QOR_STEP_NONE},
    {TI_051, 0,  &CQOR201::m_strOldSubDate,     QOR_STEP_NONE},
    {TI_OSB, 0,  &CQOR201::m_strOldSendBank,    QOR_STEP_NONE},
    {TI_ORB, 0,  &CQOR201::m_strOldRecvBank,    QOR_STEP_NONE},
    {TI_02B, 0,  &CQOR201::m_strOldTranQORCode, QOR_STEP_NONE},
    {TI_OLZ, 0,  &CQOR201::m_strOldTranSeqNo,   QOR_STEP_NONE},
    {TI_ODN, 0,  &CQOR201::m_strOldTranDetNo,   QOR_STEP_NONE},
    {TI_CUN, 0,  &CQOR201::m_strOldCurrsym,     QOR_STEP_NONE},
    {TI_32A, 0,  &CQOR201::m_strOldTranAmount, QOR_STEP_NONE},
    {TI_MSG, 0,  &CQOR201::m_strMsgContent,     QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR201, "201");
