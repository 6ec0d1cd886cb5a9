// The second tree's trace: its own logger CTrace behind Trace2, the short
// standard-error trace Trace and the level lookup.
//
// Trace2 writes every message to standard error and hands it to the
// process-wide logger g_CTrace, which appends a stamped line to
// $LOGDIR/YYYYMMDD/<program>.log ("/home/palmek/server/vorn_2/log" without
// LOGDIR) when the level is at most the level it was made with. Each line
// opens, appends and closes the file (a private file, CFile::OpenPrivate:
// 0600, its day folder 0700); no file stays open. A program sets
// g_CTrace at start-up (Opsdesk: "Opsdesk"; Pactguard: "%s[%02d]"); before
// that Trace2 reaches standard error only. Failures to write the file are
// reported on standard error and otherwise ignored.
#pragma once

#include "CFile.h"

namespace vorn2 {

class CTrace {
public:
    // Keeps the part of sProName after its last '/' (at most 29 bytes, never
    // cut through a double-byte character) and the level.
    CTrace(const char* sProName, int iLogLevel);
    CTrace(const CTrace&) = delete;
    CTrace& operator=(const CTrace&) = delete;

    // Nothing when nLevel > m_LogLevel; else the line
    // "[%08d|%s|%16s|%05d] %s" (pid, HH:MM:SS.mmm, file, line, text), cut at
    // 10,511 bytes, then commit().
    void trace(int nLevel, const char* pFile, int nLine, const char* pLog);
    // Appends m_szTrace (when not empty) to today's file. The whole path must
    // fit 127 bytes; a longer one is not opened ("open log file[...] error").
    void commit();

    char m_szTrace[10512];
    char m_sProName[30];
    CFile m_cLogFile;
    int m_LogLevel;
};

extern CTrace* g_CTrace;

// Formats into 10,240 bytes (cut at 10,238, never through a double-byte
// character), appends a newline, writes to standard error, then
// g_CTrace->trace when a logger is set.
void Trace2(int nLevel, const char* pFile, int nLine, const char* szcmf, ...)
    __attribute__((format(printf, 4, 5)));
// Nothing.
void TraceCommit();
// "%02d:%02d:%02d.%03d" of the local time (13 bytes with the NUL).
void GetTimeStr2(char* systime);
// When nLevel <= GetTraceLevel(): the formatted message (at most 1,023
// bytes) to standard error as it is, no stamp, no newline.
void Trace(int nLevel, const char* szcmf, ...) __attribute__((format(printf, 2, 3)));
// The configured log level through a reading-mode reader; 1 unattached.
int GetTraceLevel();

} // namespace vorn2
