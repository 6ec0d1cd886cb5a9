// CServerLogFile: the receiver's own log, written by one process, moving to a
// new uniquely named file after a maximum number of lines.
//
// Files live in $QORSLOGPATH/YYYYMMDD and are named prefix + YYMMDDHHMMSS +
// three-digit rotating index + ".log" (prefix "qorsdev" when none is given).
// Lines are LogFile records. The level filter is the trace level when the
// object was built. With the maximum M, the first file takes M + 1 lines and
// every later one M + 2 (the line that triggers a rotation opens the new file
// and the count restarts behind it).
#pragma once

#include "LogFile.h"

class CServerLogFile : public LogFile {
public:
    CServerLogFile(const char* szPre, int nMaxLine);
    ~CServerLogFile() override;

    // -1 when filtered out or written, 0 when the write failed (or there is
    // no file).
    int WriteLog(int nDebugLevel, const char* pText);

    // Makes every line written so far durable (lines are written at once,
    // unbuffered, so this is the file's fsync; the first sync of a new file
    // also syncs its folder, so the file's name survives too). -1 done, 0
    // failed or no file.
    int Sync();

private:
    void OpenNewFile();
    bool m_bNewFile = false;

    int m_nCurLineCount;
    int m_nDebugLevel;
    CString m_strPre;
};
