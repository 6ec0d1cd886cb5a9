#include "Trace.h"

#include "EnvPath.h"
#include "FileSystem.h"
#include "GbkText.h"
#include "LocalTime.h"
#include "PrivateFile.h"
#include "SysRefDataSvr.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int kTraceLineMax = 10239; // head and message, without the NUL
const int kTracePathMax = 128;   // directory and file path buffers

} // namespace

int GetTraceLevel()
{
    SysRefDataSvr srd(false, 0);
    return srd.GetTraceLevel();
}

int GetLogInfoLevel()
{
    return GetTraceLevel();
}

#ifdef QOR_SIMU
void Trace(int nLevel, const char* szcmf, ...)
{
    const int kMessageMax = 10238;
    if (GetTraceLevel() < nLevel || szcmf == nullptr)
        return;
    char szLine[kMessageMax + 2];
    va_list args;
    va_start(args, szcmf);
    int n = vsnprintf(szLine, sizeof szLine, szcmf, args);
    va_end(args);
    if (n <= 0)
        return;
    int nLen = GbkCutLength(szLine, n, kMessageMax);
    WriteAllBytes(STDERR_FILENO, szLine, static_cast<size_t>(nLen));
}
#endif

void Trace2(int nLevel, const char* szFileName, int iLineNum, const char* szcmf, ...)
{
    if (GetTraceLevel() < nLevel)
        return;

    char szLine[kTraceLineMax + 1];
    memset(szLine, 0, sizeof szLine);
    char szTime[16];
    Gettime(szTime);
    // The caller passes __FILE__, which holds the folder the tree was built
    // in: the head names the source file alone.
    const char* szSource = szFileName == nullptr ? "" : szFileName;
    if (const char* slash = strrchr(szSource, '/'))
        szSource = slash + 1;
    int nHead = snprintf(szLine, sizeof szLine, "[%08d|%s|%16s|%05d] ", static_cast<int>(getpid()),
                         szTime, szSource, iLineNum);
    if (nHead < 0)
        nHead = 0;
    if (nHead > kTraceLineMax)
        nHead = GbkCutLength(szLine, nHead, kTraceLineMax);
    int nLen = nHead;
    if (szcmf != nullptr && nHead < kTraceLineMax) {
        va_list args;
        va_start(args, szcmf);
        int nMsg = vsnprintf(szLine + nHead, sizeof szLine - static_cast<size_t>(nHead), szcmf, args);
        va_end(args);
        if (nMsg > 0)
            nLen = nHead + GbkCutLength(szLine + nHead, nMsg, kTraceLineMax - nHead);
    }
    szLine[nLen] = '\0';

    WriteAllBytes(STDERR_FILENO, szLine, static_cast<size_t>(nLen));

    const char* pLogPath = GetLogFilePath();
    const char* pProcName = getenv("PROC_NAME");
    if (pLogPath == nullptr || pProcName == nullptr)
        return;
    char szDate[9];
    GetCurrentDate(szDate);
    char szDir[kTracePathMax];
    char szFile[kTracePathMax];
    int nDir = snprintf(szDir, sizeof szDir, "%s/%s", pLogPath, szDate);
    int nFile = snprintf(szFile, sizeof szFile, "%s/%s/%s.log", pLogPath, szDate, pProcName);
    if (nDir < 0 || nDir >= kTracePathMax || nFile < 0 || nFile >= kTracePathMax)
        return;
    if (!CreatePrivateDir(CString(szDir)))
        return;
    CString strWhy;
    int fd = OpenPrivateFile(szFile, O_WRONLY | O_CREAT | O_APPEND, strWhy);
    if (fd < 0) {
        fprintf(stderr, "open log file[%s] error: %s\n", szFile, static_cast<const char*>(strWhy));
        return;
    }
    WriteAllBytes(fd, szLine, static_cast<size_t>(nLen));
    close(fd);
}
