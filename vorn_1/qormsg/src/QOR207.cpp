#include "QOR207.h"

// Tag list of type 207, in text order.
const QORTagRow<CQOR207> CQOR207::kTags[] = {
    {TI_CLZ, 0,  &CQOR207::m_strSeqNO,          QOR_STEP_NONE},
    {TI_WD0, 0,  &CQOR207::m_strQueryDate,      QOR_STEP_NONE},
    {TI_SBN, 0,  &CQOR207::m_strSendBankNO,     QOR_STEP_NONE},
    {TI_52A, 0,  &CQOR207::m_strQueryNetNode,   QOR_STEP_NONE},
    {TI_OBN, 0,  &CQOR207::m_strOldBankNO,      QOR_STEP_NONE},
    {TI_OLZ, 0,  &CQOR207::m_strOldSeqNO,       QOR_STEP_NONE},
    {TI_051, 0,  &CQOR207::m_strOldTransDate,   QOR_STEP_NONE},
    {TI_02B, 0,  &CQOR207::m_strOldTranQORCode, QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR207, "207");
