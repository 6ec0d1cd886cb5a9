#include "AppendFile.h"

#include "CFile.h"
#include "EnvPath.h"
#include "LocalTime.h"

#include <fcntl.h>

int WriteAppendFile(char* szData, int nLen)
{
    char szDate[9];
    GetCurrentDate(szDate);
    const char* pTmp = GetTempFilePath();
    CString strPath;
    if (pTmp == nullptr || *pTmp == '\0')
        strPath.Format("/qorsdev/tmp/%s%s", szDate, ".dat");
    else
        strPath.Format("%s/%s%s", pTmp, szDate, ".dat");
    CFile file;
    if (!file.OpenPrivate(strPath, O_WRONLY | O_CREAT | O_APPEND))
        return 0;
    if (nLen > 0 && szData != nullptr)
        file.Write(szData, nLen);
    if (nLen <= 0 || szData == nullptr || szData[nLen - 1] != '\n')
        file.Write("\n", 1);
    return 0;
}
