#include "vorn2/Trace.h"

#include "FileSystem.h"
#include "GbkText.h"
#include "vorn2/SysRefDataSvr.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace vorn2 {

CTrace* g_CTrace = nullptr;

namespace {

const char kDefaultLogDir[] = "/home/palmek/server/vorn_2/log";
const int kLogPathMax = 127;

// vsnprintf into buf of nSize bytes, cut at nKeep bytes at most, never
// through a double-byte character; the length kept.
int FormatCut(char* buf, int nSize, int nKeep, const char* fmt, va_list args)
{
    int n = vsnprintf(buf, static_cast<size_t>(nSize), fmt, args);
    if (n < 0) {
        buf[0] = '\0';
        return 0;
    }
    int nHave = n < nSize - 1 ? n : nSize - 1;
    int nLen = GbkCutLength(buf, nHave, nKeep);
    buf[nLen] = '\0';
    return nLen;
}

} // namespace

CTrace::CTrace(const char* sProName, int iLogLevel) : m_LogLevel(iLogLevel)
{
    memset(m_szTrace, 0, sizeof m_szTrace);
    memset(m_sProName, 0, sizeof m_sProName);
    const char* p = sProName == nullptr ? "" : sProName;
    const char* slash = strrchr(p, '/');
    if (slash != nullptr)
        p = slash + 1;
    int nLen = GbkCutLength(p, static_cast<int>(strlen(p)), static_cast<int>(sizeof m_sProName) - 1);
    memcpy(m_sProName, p, static_cast<size_t>(nLen));
}

void CTrace::trace(int nLevel, const char* pFile, int nLine, const char* pLog)
{
    if (nLevel > m_LogLevel)
        return;
    char szTime[16];
    GetTimeStr2(szTime);
    int n = snprintf(m_szTrace, sizeof m_szTrace, "[%08d|%s|%16s|%05d] %s", static_cast<int>(getpid()),
                     szTime, pFile == nullptr ? "" : pFile, nLine, pLog == nullptr ? "" : pLog);
    int nMax = static_cast<int>(sizeof m_szTrace) - 1;
    if (n > nMax)
        m_szTrace[GbkCutLength(m_szTrace, nMax, nMax)] = '\0';
    commit();
}

void CTrace::commit()
{
    if (m_szTrace[0] == '\0')
        return;
    const char* pDir = getenv("LOGDIR");
    if (pDir == nullptr)
        pDir = kDefaultLogDir;
    time_t t = time(nullptr);
    struct tm tmNow;
    localtime_r(&t, &tmNow);
    char szPath[kLogPathMax + 1];
    int n = snprintf(szPath, sizeof szPath, "%s/%04d%02d%02d/%s.log", pDir, tmNow.tm_year + 1900,
                     tmNow.tm_mon + 1, tmNow.tm_mday, m_sProName);
    if (n < 0 || n > kLogPathMax) {
        fprintf(stderr, "open log file[%s] error: its path is longer than %d bytes\n", szPath, kLogPathMax);
        return;
    }
    if (!m_cLogFile.OpenPrivate(szPath, O_WRONLY | O_CREAT | O_APPEND)) {
        fprintf(stderr, "open log file[%s] error: %s\n", szPath, static_cast<const char*>(m_cLogFile.GetOpenRefusal()));
        return;
    }
    if (!m_cLogFile.Write(m_szTrace, static_cast<int>(strlen(m_szTrace))))
        fprintf(stderr, "write log file[%s] error\n", szPath);
    m_cLogFile.Close();
}

void Trace2(int nLevel, const char* pFile, int nLine, const char* szcmf, ...)
{
    char szMsg[10240];
    va_list args;
    va_start(args, szcmf);
    int nLen = FormatCut(szMsg, static_cast<int>(sizeof szMsg), 10238, szcmf, args);
    va_end(args);
    szMsg[nLen] = '\n';
    szMsg[nLen + 1] = '\0';
    WriteAllBytes(STDERR_FILENO, szMsg, static_cast<size_t>(nLen + 1));
    if (g_CTrace != nullptr)
        g_CTrace->trace(nLevel, pFile, nLine, szMsg);
}

void TraceCommit()
{
}

void GetTimeStr2(char* systime)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm tmNow;
    localtime_r(&tv.tv_sec, &tmNow);
    snprintf(systime, 13, "%02d:%02d:%02d.%03d", tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec,
             static_cast<int>(tv.tv_usec / 1000));
}

int GetTraceLevel()
{
    SysRefDataSvr srd(false, 0);
    return srd.GetLogLevel();
}

void Trace(int nLevel, const char* szcmf, ...)
{
    if (nLevel > GetTraceLevel())
        return;
    char szMsg[1024];
    va_list args;
    va_start(args, szcmf);
    int nLen = FormatCut(szMsg, static_cast<int>(sizeof szMsg), 1023, szcmf, args);
    va_end(args);
    WriteAllBytes(STDERR_FILENO, szMsg, static_cast<size_t>(nLen));
}

} // namespace vorn2
