#include "QOR504.h"

// Tag list of type 504, in text order.
const QORTagRow<CQOR504> CQOR504::kTags[] = {
    {TI_WD0, 0,  &CQOR504::m_strWorkDateB,   QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR504::m_strRecvBnkCode, QOR_STEP_NONE},
    {TI_C42, 0,  &CQOR504::m_strRstCode,     QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR504, "504");
