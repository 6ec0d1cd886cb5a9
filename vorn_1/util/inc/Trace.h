// Trace2: the trace log of every program of the first tree.
//
// A line is written only when nLevel is at most the trace level of the
// shared configuration memory, read at every call (9 without the memory).
// The line is the head "[%08d|%s|%16s|%05d] " (process id, local time as
// year:hour:minute:second, the caller's source name right-aligned in 16 --
// the file name alone, without the folders of a path such as __FILE__ -- the
// caller's line) and the formatted message; at most 10,239 bytes in all, a
// longer message being cut (never through a double-byte character). No line
// feed is added. The line goes to standard error and is appended to
// $QORSLOGPATH/YYYYMMDD/$PROC_NAME.log (the day directory is created 0700
// when missing, the file 0600, PrivateFile.h; the file is opened and closed
// for each line, so processes sharing a PROC_NAME share the file). Without QORSLOGPATH or PROC_NAME, or when the
// path would not fit 128 bytes, the line reaches standard error only.
// Nothing is reported to the caller.
//
// The simulator tree (QOR_SIMU) names this writer ReTrace, and every call of
// Trace2 in its build is a call of ReTrace; its time field is Gettime's
// HHMMSSmmm. It also has Trace: the message alone (at most 10,238 bytes) to
// standard error when nLevel is at most the trace level; no head, no file.
#pragma once

#ifdef QOR_SIMU
#define Trace2 ReTrace
void Trace(int nLevel, const char* szcmf, ...) __attribute__((format(printf, 2, 3)));
#endif

void Trace2(int nLevel, const char* szFileName, int iLineNum, const char* szcmf, ...)
    __attribute__((format(printf, 4, 5)));

// The trace level of the shared configuration memory (9 when unattached).
int GetTraceLevel();
// The level filter of the server and concurrent log files: GetTraceLevel().
int GetLogInfoLevel();
