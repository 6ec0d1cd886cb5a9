// CommException: the one exception of the message codec, the tag dictionary
// and the message classes.
//
// It is no member of the CQORSException family: the codec reports with it
// and the message layer catches it around every read and write, turning its
// text into the message's error text. Thrown by value, caught by reference.
// Like every exception of the system it is a std::exception (what() gives
// its text), so one that escaped the message layer would still reach the
// catch of its program's loop.
//
// Codes: -1 a structural fault of a text or a missing or mis-sized tag, -2 a
// tag value of the wrong kind, 1512 a mandatory tag that is empty after
// trimming, 2001 a message type without a message class.
#pragma once

#include <exception>

#include "cstring.h"

class CommException : public std::exception {
public:
    CommException(int iErrCode, const char* lpErrText)
        : m_strErrText(lpErrText), m_iErrCode(iErrCode)
    {
    }

    const char* what() const noexcept override { return static_cast<const char*>(m_strErrText); }

    CString m_strErrText;
    int m_iErrCode;
};

// Throws CommException with iCode and lpErrText (empty when null), followed,
// when lpTagName is given, by "(" + lpTagName + ")".
[[noreturn]] void ThrowMsgException(int iCode, const char* lpTagName, const char* lpErrText);
