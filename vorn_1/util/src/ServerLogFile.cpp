#include "ServerLogFile.h"

#include "EnvPath.h"
#include "ExclusiveFilePath.h"
#include "LocalTime.h"
#include "Trace.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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
    m_bNewFile = IsOpened() != 0;
}

int CServerLogFile::Sync()
{
    if (!IsOpened() || !CFile::Sync())
        return 0;
    if (m_bNewFile) {
        const int fd = open(GetFileDir(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return 0;
        const bool bDone = fsync(fd) == 0;
        close(fd);
        if (!bDone)
            return 0;
        m_bNewFile = false;
    }
    return -1;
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
