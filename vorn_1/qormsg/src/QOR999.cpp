#include "QOR999.h"

// Tag list of type 999, in text order.
const QORTagRow<CQOR999> CQOR999::kTags[] = {
    {TI_WD0,      0,  &CQOR999::m_strWorkDate,     QOR_STEP_NONE},
    {TI_OLZ,      0,  &CQOR999::m_strOldSeqNO,     QOR_STEP_NONE},
    {TI_02B,      0,  &CQOR999::m_strSrcQORCode,   QOR_STEP_NONE},
    {TI_051,      0,  &CQOR999::m_strSrcSubDate,   QOR_STEP_NONE},
    {TI_RBN,      0,  &CQOR999::m_strRecvBankCode, QOR_STEP_NONE},
    {TI_C42,      0,  &CQOR999::m_strRstCode,      QOR_STEP_NONE},
    {TI_72A_256g, -1, &CQOR999::m_strMsg,          QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR999, "999");
