#include "QOR642.h"

// Tag list of type 642, in text order.
const QORTagRow<CQOR642> CQOR642::kTags[] = {
    {TI_CCD, 0,  &CQOR642::m_strCentProcDate, QOR_STEP_NONE},
    {TI_CCT, 0,  &CQOR642::m_strCentProcTime, QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR642::m_strRecvBnkCode,  QOR_STEP_NONE},
    {TI_CHB, 0,  &CQOR642::m_strChgBnkNo,     QOR_STEP_NONE},
    {TI_BNN, 0,  &CQOR642::m_strBnkName,      QOR_STEP_NONE},
    {TI_ADD, -1, &CQOR642::m_strAdd,          QOR_STEP_NONE},
    {TI_LKN, -1, &CQOR642::m_strContactName,  QOR_STEP_NONE},
    {TI_LTN, 0,  &CQOR642::m_strContactTelNo, QOR_STEP_NONE},
    {TI_SST, 0,  &CQOR642::m_strStatus,       QOR_STEP_NONE},
    {TI_CHF, 0,  &CQOR642::m_strChgType,      QOR_STEP_NONE},
    {TI_BNT, 0,  &CQOR642::m_strBnkType,      QOR_STEP_NONE},
    {TI_PSC, -1, &CQOR642::m_strPostCode,     QOR_STEP_NONE},
    {TI_EML, -1, &CQOR642::m_strEMail,        QOR_STEP_NONE},
    {TI_72A, -1, &CQOR642::m_strRemark,       QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR642, "642");
