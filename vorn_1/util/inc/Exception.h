// The root of the system's exception family.
//
// CQORSException carries a return code (by convention four characters: a
// code of the error table formatted "%04d", a fixed code such as "2999",
// "8000" or "9301", or "S001" for a missing system parameter) and an
// explanation in GBK text. CMsgException is its subclass for faults in
// building or parsing a message. Both are thrown by value and caught by
// reference; copies share the two texts by reference count.
//
// The family is a std::exception, and what() gives the explanation (the
// same bytes as GetErrInfo). Every exception the system raises is one --
// this family and its subclasses in every tree, the data-access layer's
// zub::Exception, the codec's CommException, the outbox's CutOffError -- so
// a `catch (const std::exception&)` in a program's loop, or wherever a
// handler or a resume runs, catches all of them and no program ends by an
// exception nothing catches. Where a caller tells the family from other
// failures, its `catch (const CQORSException&)` comes before the
// `catch (const std::exception&)`: placed after it, it would never be
// reached. (A signal a piece of work throws to its own caller and no
// further -- centerpub's CWorkWaits, "left for a later pass" -- is no
// failure and no std::exception, so that no failure road's catch takes it
// on its way; its callers catch it by name.)
#pragma once

#include <exception>

#include "cstring.h"

class CQORSException : public std::exception {
public:
    CQORSException(const CString& strErrCode, const CString& strErrInfo);
    CQORSException(const CQORSException& other) = default;
    ~CQORSException() override;

    const CString& GetErrCode() const { return m_strErrCode; }
    const CString& GetErrInfo() const { return m_strErrInfo; }
    // The explanation, GetErrInfo's text; valid while the exception lives.
    const char* what() const noexcept override;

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
