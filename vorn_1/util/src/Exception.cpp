#include "Exception.h"

CQORSException::CQORSException(const CString& strErrCode, const CString& strErrInfo)
{
    m_strErrCode = strErrCode;
    m_strErrInfo = strErrInfo;
}

CQORSException::~CQORSException() = default;

const char* CQORSException::what() const noexcept
{
    return static_cast<const char*>(m_strErrInfo);
}

CMsgException::CMsgException(const CString& strErrCode, const CString& strErrInfo)
    : CQORSException(strErrCode, strErrInfo)
{
}

CMsgException::~CMsgException() = default;
