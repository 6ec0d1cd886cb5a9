// The local time rendered as digit strings.
#pragma once

#include "cstring.h"

#include <ctime>

// The current local time by a pattern of tokens (case-insensitive), digits
// only: YYYY (four-digit year) or YY (year - 2000, two digits), then in this
// order and each searched behind the previous one: MM month, DD day, HH hour,
// MM minute, SS second, all two digits. Without a year token no month and no
// day are produced (an "MM" is then the minute). Characters between tokens
// are not copied: "[YYYY-MM-DD HH:MM:SS] " gives YYYYMMDDHHMMSS.
CString GetTime(const char* pFormat);
// GetTime for the given moment instead of now.
CString GetTimeAt(time_t tWhen, const char* pFormat);

// The local date "%04d%02d%02d" (szDate holds at least 9 bytes).
void GetCurrentDate(char* szDate);

#ifndef QOR_SIMU
// The local time as "YYYY:HH:MM:SS" (year, hour, minute, second; 13
// characters and a NUL). The month and the day are not part of it.
#else
// The simulator tree's form: the local time of day as HHMMSSmmm (hour,
// minute, second, milliseconds; 9 digits and a NUL), what getTime writes.
#endif
void Gettime(char* szDaySwitchTime);

// The local time of day as HHMMSS and three digits of milliseconds (9
// characters and a NUL). Returns 0.
int getTime(char* szSysTime);
