// CTranException: the exception of the system-parameter functions and of the
// centre serial number: a code ("S001" missing parameter, "2999" a parameter
// that cannot be read, locked or written) and a GBK text, on the root
// CQORSException. Thrown by value, caught by reference.
#pragma once

#include "Exception.h"

class CTranException : public CQORSException {
public:
    CTranException(const CString& strErrCode, const CString& strErrInfo);
    CTranException(const CTranException& other) = default;
    ~CTranException() override;
};
