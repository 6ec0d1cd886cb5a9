#include "ExclusiveFilePath.h"

#include "SysRefDataSvr.h"

#include <cstdio>

CString MakeExclusiveFilePath(const char* szPath, const char* szSuffix, const char* szPrefix)
{
    CString strTime;
    int nIndex = GetOnlyIndexAt(strTime);
    char szIndex[16];
    snprintf(szIndex, sizeof szIndex, "%03d", nIndex);
    CString strName = strTime + szIndex;
    if (szPrefix != nullptr)
        strName = szPrefix + strName;
    if (szPath != nullptr)
        strName = CString(szPath) + "/" + strName;
    if (szSuffix != nullptr)
        strName = strName + "." + szSuffix;
    return strName;
}
