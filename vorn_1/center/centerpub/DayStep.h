// What the clearing-day steps share: their failure, the flags of the closed
// date's DAYSWITCH rows and the system-log rows they write.
#pragma once

#include <string>

#include "cstring.h"

namespace centerpub {

// Raises CQORSException "9301" with format filled with a.
[[noreturn]] void Fail(const char* format, int a);
// "update DAYSWITCH set <column> = '<flag>' WHERE LDATE =<date quoted>";
// the result of execSQL (-1 failure, 0 or 1 otherwise).
int SetDayFlag(const char* column, const CString& date, const char* flag);
// A system-log row of the clearing day ("CLOCKWORK", type "9", unread).
void LogClock(const CString& date, const CString& code, const CString& text);
// The rows LogClock wrote since the last ForgetClockRows: a caller that
// reports a failure a step has already logged (the same code and text)
// writes no second row of it.
void ForgetClockRows();
bool ClockRowWritten(const CString& code, const CString& text);

} // namespace centerpub
