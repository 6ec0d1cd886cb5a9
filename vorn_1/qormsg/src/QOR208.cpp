#include "QOR208.h"

// Tag list of type 208, in text order.
const QORTagRow<CQOR208> CQOR208::kTags[] = {
    {TI_CLZ, 0,  &CQOR208::m_strSeqNO,          QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR208::m_strAnsDate,        QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR208::m_strSendBankNO,     QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR208::m_strRecvBankCode,   QOR_STEP_NONE},
    {TI_58A, 0,  &CQOR208::m_strQueryNetNode,   QOR_STEP_NONE},
    {TI_AWK, 0,  &CQOR208::m_strSrcQueryDate,   QOR_STEP_NONE},
    {TI_ASE, 0,  &CQOR208::m_strSrcQueryNumber, QOR_STEP_NONE},
    {TI_051, 0,  &CQOR208::m_strOldTransDate,   QOR_STEP_NONE},
    {TI_02B, 0,  &CQOR208::m_strOldTranQORCode, QOR_STEP_NONE},
    {TI_OLZ, 0,  &CQOR208::m_strOldSeqNO,       QOR_STEP_NONE},
    {TI_QST, 0,  &CQOR208::m_strQueryRst,       QOR_STEP_NONE},
    {TI_OST, 0,  &CQOR208::m_strOldTranStatus, QOR_STEP_NONE},
    {TI_C42, 0,  &CQOR208::m_strRstCode,        QOR_STEP_NONE},
    {TI_72A, -1, &CQOR208::m_strRemark,         QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR208, "208");
