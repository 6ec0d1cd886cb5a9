/*
 * Turns the local time into text, either by a caller's pattern or in one of three fixed layouts.
 * The pattern functions share one path, GetTime handing the current second to GetTimeAt. The fixed
 * writers fill a caller's buffer, which must hold the characters and a closing NUL.
 */
#include "LocalTime.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>

namespace {

struct tm LocalAt(time_t t)
{
    struct tm tmWhen;
    localtime_r(&t, &tmWhen);
    return tmWhen;
}

struct tm LocalNow()
{
    return LocalAt(time(nullptr));
}

} // namespace

CString GetTime(const char* pFormat)
{
    return GetTimeAt(time(nullptr), pFormat);
}

// Only the values of the tokens found reach the result, whatever stands between them in the
// pattern: "yyyy-mm-dd" on 5 March 2024 gives "20240305".
CString GetTimeAt(time_t tWhen, const char* pFormat)
{
    CString strPattern(pFormat);
    strPattern.MakeUpper();
    struct tm tmNow = LocalAt(tWhen);
    CString strResult;
    char szPart[32];
    int nStart = 0;
    int nPos;

    if ((nPos = strPattern.Find("YYYY")) >= 0) {
        snprintf(szPart, sizeof szPart, "%4d", tmNow.tm_year + 1900);
        strResult += szPart;
        nStart = nPos + 4;
    } else if ((nPos = strPattern.Find("YY")) >= 0) {
        snprintf(szPart, sizeof szPart, "%02d", tmNow.tm_year + 1900 - 2000);
        strResult += szPart;
        nStart = nPos + 2;
    } else {
        nStart = -1; // no year: no month and no day
    }

    // The order matters because MM stands for both month and minute. Each search starts behind the
    // last match, so in "YYYYMMDDHHMM" the month takes the MM at 4 and the minute the one at 10.
    // In "HH:MM" there is no year, the month is passed over and the MM is the minute.
    const struct {
        const char* token;
        int value;
        bool needsYear;
    } steps[] = {
        {"MM", tmNow.tm_mon + 1, true}, {"DD", tmNow.tm_mday, true},
        {"HH", tmNow.tm_hour, false},   {"MM", tmNow.tm_min, false},
        {"SS", tmNow.tm_sec, false},
    };
    for (const auto& step : steps) {
        if (step.needsYear && nStart < 0)
            continue;
        if (nStart < 0)
            nStart = 0;
        if ((nPos = strPattern.Find(step.token, nStart)) >= 0) {
            snprintf(szPart, sizeof szPart, "%02d", step.value);
            strResult += szPart;
            nStart = nPos + 2;
        }
    }
    return strResult;
}

// Each writer formats into a roomy buffer and copies exactly its documented
// number of characters and the NUL.
void GetCurrentDate(char* szDate)
{
    struct tm tmNow = LocalNow();
    char szText[64];
    snprintf(szText, sizeof szText, "%04d%02d%02d", tmNow.tm_year + 1900, tmNow.tm_mon + 1,
             tmNow.tm_mday);
    memcpy(szDate, szText, 8);
    szDate[8] = '\0';
}

// Writes 13 characters, such as "2024:14:07:09"; with QOR_SIMU defined it writes getTime's 9
// instead.
void Gettime(char* szDaySwitchTime)
{
#ifdef QOR_SIMU
    getTime(szDaySwitchTime);
    return;
#endif
    struct tm tmNow = LocalNow();
    char szText[64];
    snprintf(szText, sizeof szText, "%04d:%02d:%02d:%02d", tmNow.tm_year + 1900, tmNow.tm_hour,
             tmNow.tm_min, tmNow.tm_sec);
    memcpy(szDaySwitchTime, szText, 13);
    szDaySwitchTime[13] = '\0';
}

int getTime(char* szSysTime)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm tmNow;
    localtime_r(&tv.tv_sec, &tmNow);
    char szText[64];
    // Seconds and milliseconds come from one clock reading, so they belong together: 14:07:09 and
    // 45678 microseconds give "140709045".
    snprintf(szText, sizeof szText, "%02d%02d%02d%03d", tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec,
             static_cast<int>(tv.tv_usec / 1000) % 1000);
    memcpy(szSysTime, szText, 9);
    szSysTime[9] = '\0';
    return 0;
}
