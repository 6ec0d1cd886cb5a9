#include "QOR503.h"

// Tag list of type 503, in text order.
const QORTagRow<CQOR503> CQOR503::kTags[] = {
    {TI_WD0, 0,  &CQOR503::m_strWorkDateB, QOR_STEP_NONE},
    {TI_SND, 0,  &CQOR503::m_strSenderCode, QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR503, "503");
