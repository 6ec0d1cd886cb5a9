#include "Exception.h"

CQORSException::CQORSException(const CString& strErrCode, const CString& strErrInfo)
{
    m_strErrCode = strErrCode;
    m_strErrInfo = strErrInfo;
}

CQORSException::~CQORSException() = default;

CMsgException::CMsgException(const CString& strErrCode, const CString& strErrInfo)
    : CQORSException(strErrCode, strErrInfo)
{
}

CMsgException::~CMsgException() = default;
