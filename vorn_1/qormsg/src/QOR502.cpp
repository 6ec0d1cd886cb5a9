#include "QOR502.h"

// Tag list of type 502, in text order.
const QORTagRow<CQOR502> CQOR502::kTags[] = {
    {TI_WD0, 0,  &CQOR502::m_strWorkDateB,     QOR_STEP_NONE},
    {TI_RBN, 0,  &CQOR502::m_strRecvBnkCode,   QOR_STEP_NONE},
    {TI_C42, 0,  &CQOR502::m_strRstCode,       QOR_STEP_NONE},
    {TI_OWD, 0,  &CQOR502::m_strLastWorkDate, QOR_STEP_NONE},
    {TI_CMK, -1, &CQOR502::m_strCurDateMACKey, QOR_STEP_NONE},
    {TI_OMK, -1, &CQOR502::m_strLstDateMACKey, QOR_STEP_NONE},
    {TI_CPK, -1, &CQOR502::m_strCurDatePWDKey, QOR_STEP_NONE},
    {TI_OPK, -1, &CQOR502::m_strLstDatePWDKey, QOR_STEP_NONE},
    {TI_CRN, 0,  &CQOR502::m_strNetNo,         QOR_STEP_NONE},
};

QOR_REGISTER_CLASS(CQOR502, "502");
