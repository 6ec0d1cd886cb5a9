// The root of the system's exception family.
//
// CQORSException carries a return code (by convention four characters: a
// code of the error table formatted "%04d", a fixed code such as "2999",
// "8000" or "9301", or "S001" for a missing system parameter) and an
// explanation in GBK text. CMsgException is its subclass for faults in
// building or parsing a message. Both are thrown by value and caught by
// reference; their only virtual operation is the destructor, so any member of
// the family may be destroyed through a CQORSException reference. Copies
// share the two texts by reference count.
#pragma once

#include "cstring.h"

class CQORSException {
public:
    CQORSException(const CString& strErrCode, const CString& strErrInfo);
    CQORSException(const CQORSException& other) = default;
    virtual ~CQORSException();

    const CString& GetErrCode() const { return m_strErrCode; }
    const CString& GetErrInfo() const { return m_strErrInfo; }

protected:
    CString m_strErrCode;
    CString m_strErrInfo;
};

class CMsgException : public CQORSException {
public:
    CMsgException(const CString& strErrCode, const CString& strErrInfo);
    CMsgException(const CMsgException& other) = default;
    ~CMsgException() override;
};
