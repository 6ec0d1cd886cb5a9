// LogFile: a CFile that appends time-stamped lines.
//
// Open ignores its flags and mode: the file is opened read-write, created
// and appending, as a private file (CFile::OpenPrivate: 0600, its missing
// folders 0700). A record is the 14 digits of the local time
// (YYYYMMDDHHMMSS), the text and a line feed, written at once.
// m_nMaxLineLen (10,000 by default) is not read here; the server log file
// uses it as its maximum number of lines per file.
#pragma once

#include "CFile.h"

class LogFile : public CFile {
public:
    LogFile();
    LogFile(const char* pName, int nMaxLineLen);

    int Open(const char* pPath, int nOpenFlags, int nMode) override;
    // -1 when the record was written, else 0.
    int WriteLog(const char* pText);

protected:
    int m_nMaxLineLen;
};
