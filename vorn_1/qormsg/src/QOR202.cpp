#include "QOR202.h"

// Tag list of type 202, in text order.
const QORTagRow<CQOR202> CQOR202::kTags[] = {
    {TI_CLZ, 0,  &CQOR202::m_strAnsNO,          QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR202::m_strAnsDate,        QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR202::m_strSendBankCode,   QOR_STEP_NONE},
    {TI_52A, 0,  &CQOR202::m_strRecvNetNode,    QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR202::m_strRecvBankCode,   QOR_STEP_NONE},
    {TI_58A, 0,  &CQOR202::m_strQueryNetNode,   QOR_STEP_NONE},
    {TI_AWK, 0,  &CQOR202::m_strSrcQueryDate,   QOR_STEP_NONE},
    {TI_ASE, 0,  &CQOR202::m_strSrcQueryNumber, QOR_STEP_NONE},
    {TI_051, 0,  &CQOR202::m_strOldSubDate,     QOR_STEP_NONE},
    {TI_OSB, 0,  &CQOR202::m_strOldSendBank,    QOR_STEP_NONE},
    {TI_ORB, 0,  &CQOR202::m_strOldRecvBank,    QOR_STEP_NONE},
    {TI_02B, 0,  &CQOR202::m_strOldTranQORCode, QOR_STEP_NONE},
    {TI_OLZ, 0,  &CQOR202::m_strOldTranSeqNo,   QOR_STEP_NONE},
    {TI_ODN, 0,  &CQOR202::m_strOldTranDetNo,   QOR_STEP_NONE},
    {TI_CUN, 0,  &CQOR202::m_strOldCurrsym,     QOR_STEP_NONE},
    {TI_32A, 0,  &CQOR202::m_strOldTranAmount, QOR_STEP_NONE},
    {TI_MSG, 0,  &CQOR202::m_strMsgContent,     QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR202, "202");
