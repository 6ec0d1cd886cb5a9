#include "MQMsgInfo.h"

#include <cstring>

MQMsgInfo::MQMsgInfo(int nBufferLen)
    : m_iMsgType(0), m_iFeedback(0), m_nExpire(-1), m_nPriority(1), m_iSegmentFlag(0),
      m_iBackoutCount(0), m_pBuffer(nullptr), m_nBufferLen(0), m_nDataLen(0), m_bAutoDelete(0)
{
    memcpy(m_pFormat, "MQSTR   ", sizeof m_pFormat); // MQFMT_STRING
    if (nBufferLen > 0) {
        m_pBuffer = new char[nBufferLen];
        m_nBufferLen = nBufferLen;
        m_bAutoDelete = 1;
    }
}

MQMsgInfo::~MQMsgInfo()
{
    if (m_bAutoDelete)
        delete[] m_pBuffer;
}
