#include "DetailDownload.h"

namespace download {

CString ResultCode(int nResult)
{
    CString strCode;
    if (nResult < 0)
        strCode = "1601";
    else
        strCode.Format("%04d", nResult);
    return strCode;
}

} // namespace download
