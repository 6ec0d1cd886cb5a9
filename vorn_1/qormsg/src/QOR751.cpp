#include "QOR751.h"

// Tag list of type 751, in text order.
const QORLiteralRow<CQOR751> CQOR751::kLiterals[] = {
    {"CWD", TAG_NUMBER, 8, 8, 0, &CQOR751::m_strFescHandleDate, "751报文取缴费中心委托日期出错", false},
    {"CWT", TAG_NUMBER, 6, 6, 0, &CQOR751::m_strFescHandleTime, "751报文取缴费中心委托时间出错", false},
    {"CID", TAG_NUMBER, 12, 32, 0, &CQOR751::m_strFescSeqNO, "751报文取缴费中心流水出错", false},
    {"RBN", TAG_TEXT, 5, 14, 0, &CQOR751::m_strRecvCode, "751报文取接收行行号/收付费企业代码出错", false},
};

QOR_REGISTER_CLASS(CQOR751, "751");
