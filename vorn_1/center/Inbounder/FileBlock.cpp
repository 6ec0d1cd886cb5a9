#include "FileBlock.h"

bool ReplaceFileBlockPath(CString& strMsg, const CString& strLocalPath)
{
    const int nStart = strMsg.Find("{F:");
    if (nStart < 0)
        return false;
    const int nEnd = strMsg.Find("}", nStart);
    if (nEnd < 0)
        return false;
    const CString strOld = strMsg.Mid(nStart, nEnd - nStart);
    return strMsg.Replace(strOld, CString("{F:") + strLocalPath) > 0;
}

int CountFileBlocks(const CString& strMsg)
{
    int n = 0;
    for (int at = strMsg.Find("{F:"); at >= 0; at = strMsg.Find("{F:", at + 3))
        ++n;
    return n;
}
