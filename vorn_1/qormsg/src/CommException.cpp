#include "CommException.h"

void ThrowMsgException(int iCode, const char* lpTagName, const char* lpErrText)
{
    CString strText(lpErrText);
    if (lpTagName != nullptr) {
        strText += "(";
        strText += lpTagName;
        strText += ")";
    }
    throw CommException(iCode, strText);
}
