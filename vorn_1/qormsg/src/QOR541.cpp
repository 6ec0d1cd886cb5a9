#include "QOR541.h"

const QORTagRow<CQOR541> CQOR541::kTags[] = {
    {TI_SBN, 0, &CQOR541::m_strSenderCode, QOR_STEP_NONE},
    {TI_CLZ, 0, &CQOR541::m_strSeqNO, QOR_STEP_NONE},
    {TI_WD0, 0, &CQOR541::m_strWorkDateB, QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR541, "541");
