#include "QOR702.h"

// Tag list of type 702, in text order.
const QORLiteralRow<CQOR702> CQOR702::kLiterals[] = {
    {"CCD", TAG_NUMBER, 8, 8, 0, &CQOR702::m_strCenterDate, "702报文取中心处理日期出错", false},
    {"CCT", TAG_NUMBER, 6, 6, 0, &CQOR702::m_strCenterTime, "702报文取中心处理时间出错", false},
    {"RBN", TAG_TEXT, 14, 14, 0, &CQOR702::m_strRecvBnkCode, "702报文取接收行行号出错", false},
    {"PWD", TAG_NUMBER, 8, 8, 0, &CQOR702::m_strPreWkDate, "702报文取前一工作日出错", false},
    {"WD0", TAG_NUMBER, 8, 8, 0, &CQOR702::m_strWorkDateB, "702报文取工作日期出错", false},
    {"CUK", TAG_TEXT, 16, 16, 1, &CQOR702::m_strTodayMacKey, "702报文取当前工作日MAC KEY出错", false},
    {"PRK", TAG_TEXT, 16, 16, 1, &CQOR702::m_strPreDayMacKey, "702报文取上一工作日MAC KEY出错", false},
    {"CUM", TAG_TEXT, 16, 16, 1, &CQOR702::m_strTodayPasswd, "702报文取当前工作日密码 KEY出错", true},
    {"PRM", TAG_TEXT, 16, 16, 1, &CQOR702::m_strPreDayPasswd, "702报文取上一工作日密码 KEY出错", true},
};

QOR_REGISTER_CLASS(CQOR702, "702");
