#include "ConcurLogFile.h"

#include "EnvPath.h"
#include "LocalTime.h"
#include "PrivateFile.h"
#include "Trace.h"
#include "cstring.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CConcurLogFile::CConcurLogFile(const char* szLogFile)
    : m_nFile(-1), m_nDebugLevel(GetLogInfoLevel())
{
    if (szLogFile == nullptr || *szLogFile == '\0')
        return;
    const char* pLogPath = GetLogFilePath();
    char szDate[9];
    GetCurrentDate(szDate);
    char szDir[128];
    int n = snprintf(szDir, sizeof szDir, "%s/%s", pLogPath == nullptr ? "" : pLogPath, szDate);
    if (pLogPath == nullptr || n < 0 || n >= static_cast<int>(sizeof szDir))
        return;
    CreatePrivateDir(CString(szDir)); // a failure shows at the open
    CString strPath = CString(szDir) + "/" + szLogFile;
    m_nFile = flock_open(strPath, 0);
}

CConcurLogFile::~CConcurLogFile()
{
    if (m_nFile > 0)
        flock_close(m_nFile);
}

int CConcurLogFile::WriteLog(int nDebugLevel, const char* pText)
{
    if (m_nFile < 0)
        return 0;
    if (nDebugLevel <= m_nDebugLevel) {
        CString strLine;
        strLine.Format("process[%d]:", static_cast<int>(getpid()));
        strLine += GetTime("YYYYMMDDHHMMSS");
        strLine += pText;
        strLine += '\n';
        // Positioning at the end and writing happen under an exclusive lock
        // of the file, so lines of processes writing at once never overlap.
        flock(m_nFile, LOCK_EX);
        lseek(m_nFile, 0, SEEK_END);
        const char* p = strLine;
        size_t nLeft = static_cast<size_t>(strLine.GetLength());
        while (nLeft > 0) {
            ssize_t w = write(m_nFile, p, nLeft);
            if (w <= 0)
                break;
            p += w;
            nLeft -= static_cast<size_t>(w);
        }
        flock(m_nFile, LOCK_UN);
    }
    return -1;
}

int flock_open(const char* fname, int remove)
{
    int fd = OpenPrivateFile(fname, O_RDWR | O_CREAT);
    if (fd < 0)
        return -1;
    if (remove)
        unlink(fname);
    return fd;
}

int flock_close(int fdlck)
{
    if (fdlck < 1)
        return -1;
    return close(fdlck);
}
