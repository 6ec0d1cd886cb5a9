#include "vorn2/EnvPath.h"

#include "CFile.h"
// Angle brackets: the first tree's unique names, whose frame is shared.
#include <ExclusiveFilePath.h>
#include <FileSystem.h>
#include "LocalTime.h"
#include "vorn2/StrUtil.h"
#include "vorn2/SysRefDataSvr.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/time.h>

namespace vorn2 {

const char* GetLogFilePath() { return getenv("QORS2LOGPATH"); }
const char* GetDetailFilePath() { return getenv("QORS2DETAILPATH"); }
const char* GetAllMsgFilePath() { return getenv("DSFBIGMSGPATH"); }
const char* GetTempFilePath() { return getenv("QORS2TMPPATH"); }
const char* GetImageFilePath() { return getenv("QORS2IMGPATH"); }
const char* GetMsgBodyFilePath() { return getenv("DSFBIGMSGPATH"); }
const char* GetBatchRetriveFilePath() { return getenv("QORS2RETRIVEPATH"); }

CString GetFileMsgPath()
{
    const char* p = getenv("DSFBIGMSGPATH");
    return CString(p == nullptr || *p == '\0' ? "/tmp" : p);
}

bool IsMessageFolderFile(const char* pPath)
{
    if (::LiesInFolder(pPath, GetAllMsgFilePath()))
        return true;
    CString strDir;
    {
        SysRefDataSvr srd(false, 0);
        srd.GetBigMsgPath(strDir);
    }
    strDir.Trim();
    return strDir.IsEmpty() ? ::LiesInFolder(pPath, "/qorsdev/vorn_2/msgBody") : ::LiesInFolder(pPath, strDir);
}

int GetOnlyIndexAt(struct timeval& tvNow)
{
    SysRefDataSvr srd(true, -1);
    int nIndex = srd.IncOnlyIndexAt(tvNow);
    if (nIndex < 0) {
        gettimeofday(&tvNow, nullptr);
        nIndex = 0;
    }
    return nIndex;
}

int GetOnlyIndex()
{
    struct timeval tvNow;
    return GetOnlyIndexAt(tvNow);
}

CString MakeExclusiveFilePath(const char* szPath, const char* szSuffix, const char* szPrefix)
{
    struct timeval tvNow;
    int nIndex = GetOnlyIndexAt(tvNow);
    struct tm tmNow;
    localtime_r(&tvNow.tv_sec, &tmNow);
    CString strName;
    strName.Format("%04d%02d%02d/%02d%02d%02d%03d%03d", tmNow.tm_year + 1900, tmNow.tm_mon + 1,
                   tmNow.tm_mday, tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec,
                   static_cast<int>(tvNow.tv_usec / 1000), nIndex);
    return JoinExclusiveName(szPath, szPrefix, strName, szSuffix);
}

int WriteAppendFile(char* szData, int nLen)
{
    const char* pDir = GetTempFilePath();
    if (pDir == nullptr || *pDir == '\0')
        pDir = "/qorsdev/vorn_2/tmp";
    char szDate[9];
    GetCurrentDate(szDate);
    char szPath[100];
    int n = snprintf(szPath, sizeof szPath, "%s/%s.dat", pDir, szDate);
    if (n < 0 || n >= static_cast<int>(sizeof szPath))
        return 0;
    CFile file;
    if (!file.OpenPrivate(szPath, O_WRONLY | O_CREAT | O_APPEND))
        return 0;
    if (nLen > 0) {
        file.Write(szData, nLen);
        if (szData[nLen - 1] != '\n')
            file.Write("\n", 1);
    }
    return 0;
}

} // namespace vorn2
