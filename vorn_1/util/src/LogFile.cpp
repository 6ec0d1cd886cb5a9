/*
 * Appends time-stamped lines to a log file through CFile.
 */
#include "LogFile.h"

#include "LocalTime.h"

#include <fcntl.h>

LogFile::LogFile() : m_nMaxLineLen(10000)
{
}

LogFile::LogFile(const char* pName, int nMaxLineLen) : m_nMaxLineLen(nMaxLineLen)
{
    LogFile::Open(pName, 0, 0);
}

// The two unnamed arguments are ignored; O_APPEND puts what is written behind the existing
// content.
int LogFile::Open(const char* pPath, int, int)
{
    return CFile::OpenPrivate(pPath, O_RDWR | O_CREAT | O_APPEND);
}

int LogFile::WriteLog(const char* pText)
{
    CString strLine = GetTime("[YYYY-MM-DD HH:MM:SS] ");
    strLine += pText;
    strLine += '\n';
    return Write(static_cast<const char*>(strLine), strLine.GetLength());
}
