#include "QOR501.h"

// Tag list of type 501, in text order.
const QORTagRow<CQOR501> CQOR501::kTags[] = {
    {TI_SBN, 0,  &CQOR501::m_strSenderCode, QOR_STEP_NONE},
    {TI_CLZ, 0,  &CQOR501::m_strSeqNo,      QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR501::m_strSubDate,    QOR_STEP_NONE},
    {TI_LPW, 0,  &CQOR501::m_strPWD,        QOR_STEP_NONE},
    {TI_LPN, -1, &CQOR501::m_strNewPWD,     QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR501, "501");
