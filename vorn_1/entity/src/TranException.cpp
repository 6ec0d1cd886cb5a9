/*
 * Passes the error code and text on to CQORSException.
 */
#include "TranException.h"

CTranException::CTranException(const CString& strErrCode, const CString& strErrInfo)
    : CQORSException(strErrCode, strErrInfo) {}

CTranException::~CTranException() = default;
