#include "QOR505.h"

// Tag list of type 505, in text order.
const QORTagRow<CQOR505> CQOR505::kTags[] = {
    {TI_RBN, 0,  &CQOR505::m_strRecvBnkCode, QOR_STEP_NONE},
    {TI_TYP, 0,  &CQOR505::m_strExitType,    QOR_STEP_NONE},
    {TI_72A, -1, &CQOR505::m_strRemark,      QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR505, "505");
