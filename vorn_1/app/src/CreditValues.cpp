#include "CreditValues.h"

#include <cstdlib>
#include <cstring>

#include "GbkText.h"

double CentsToMoney(const char* szCents)
{
    return std::strtod(szCents ? szCents : "", nullptr) / 100;
}

int DecimalInt(const char* szText)
{
    return static_cast<int>(std::strtol(szText ? szText : "", nullptr, 10));
}

CString NoLeadingZeros(const CString& strSeqNo)
{
    CString s = strSeqNo;
    s.TrimLeftChar('0');
    return s;
}

CString CutText(const CString& strText, int nMax)
{
    const int nLen = GbkCutLength(strText, strText.GetLength(), nMax);
    return nLen == strText.GetLength() ? strText : strText.Left(nLen);
}

CString ZeroPadded(const CString& strText, int nWidth)
{
    const int nPad = nWidth - strText.GetLength();
    return nPad > 0 ? CString('0', nPad) + strText : strText;
}

bool IsFtAcctKind(const CString& strKind)
{
    static const char* const kKinds[] = {"11", "12", "13", "21", "22", "31"};
    for (const char* k : kKinds)
        if (strKind == k)
            return true;
    return false;
}
