#include "ServerLogFile.h"

#include "EnvPath.h"
#include "ExclusiveFilePath.h"
#include "LocalTime.h"
#include "Trace.h"

#include <cstdio>

CServerLogFile::CServerLogFile(const char* szPre, int nMaxLine)
    : m_nCurLineCount(0), m_nDebugLevel(GetLogInfoLevel())
{
    m_nMaxLineLen = nMaxLine;
    m_strPre = (szPre == nullptr || *szPre == '\0') ? "qorsdev" : szPre;
    OpenNewFile();
}

CServerLogFile::~CServerLogFile()
{
    Close();
}

void CServerLogFile::OpenNewFile()
{
    const char* pLogPath = GetLogFilePath();
    char szDate[9];
    GetCurrentDate(szDate);
    char szDir[128];
    int n = snprintf(szDir, sizeof szDir, "%s/%s", pLogPath == nullptr ? "" : pLogPath, szDate);
    if (pLogPath == nullptr || n < 0 || n >= static_cast<int>(sizeof szDir)) {
        Close();
        return;
    }
    LogFile::Open(MakeExclusiveFilePath(szDir, "log", m_strPre), 0, 0);
}

int CServerLogFile::WriteLog(int nDebugLevel, const char* pText)
{
    if (nDebugLevel > m_nDebugLevel)
        return -1;
    int n = m_nCurLineCount;
    m_nCurLineCount = n + 1;
    if (n > m_nMaxLineLen) {
        m_nCurLineCount = 0;
        Close();
        OpenNewFile();
    }
    return LogFile::WriteLog(pText);
}
