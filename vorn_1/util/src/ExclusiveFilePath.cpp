#include "ExclusiveFilePath.h"

#include "SysRefDataSvr.h"

#include <cstdio>

CString MakeExclusiveFilePath(const char* szPath, const char* szSuffix, const char* szPrefix)
{
    CString strTime;
    int nIndex = GetOnlyIndexAt(strTime);
    char szIndex[16];
    snprintf(szIndex, sizeof szIndex, "%03d", nIndex);
    return JoinExclusiveName(szPath, szPrefix, strTime + szIndex, szSuffix);
}

CString JoinExclusiveName(const char* szPath, const char* szPrefix, const CString& strName,
                          const char* szSuffix)
{
    CString strFull = strName;
    if (szPrefix != nullptr)
        strFull = szPrefix + strFull;
    if (szPath != nullptr)
        strFull = CString(szPath) + "/" + strFull;
    if (szSuffix != nullptr)
        strFull = strFull + "." + szSuffix;
    return strFull;
}
