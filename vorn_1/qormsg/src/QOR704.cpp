#include "QOR704.h"

// Tag list of type 704, in text order.
const QORLiteralRow<CQOR704> CQOR704::kLiterals[] = {
    {"CCD", TAG_DATE, 8, 8, 0, &CQOR704::m_strCenterDate, "704报文取中心处理日期出错", false},
    {"CCT", TAG_NUMBER, 6, 6, 0, &CQOR704::m_strCenterTime, "704报文取中心处理时间出错", false},
    {"RBN", TAG_TEXT, 5, 12, 0, &CQOR704::m_strRecvBnkCode, "704报文取接收行行号出错", false},
    {"PWD", TAG_DATE, 8, 8, 0, &CQOR704::m_strPreFieldWkDate, "704报文取前一场次工作日出错", false},
    {"WD0", TAG_DATE, 8, 8, 0, &CQOR704::m_strWorkDateB, "704报文取工作日期出错", false},
    {"CCH", TAG_NUMBER, 1, 2, 0, &CQOR704::m_strFieldID, "704报文取当前场次号出错", false},
    {"PCH", TAG_NUMBER, 1, 2, 0, &CQOR704::m_strPreFieldID, "704报文取前一场次号出错", false},
};

QOR_REGISTER_CLASS(CQOR704, "704");
