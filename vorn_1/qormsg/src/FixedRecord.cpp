#include "FixedRecord.h"

#include "GbkText.h"
#include "QORText.h"

#include <cstring>

namespace fixedrec {

void Put(char* pField, int nWidth, const char* p, int nLen, FixedAlign align)
{
    const int nKeep = GbkCutLength(p, nLen, nWidth);
    const int nLead = align == FIX_LEFT ? 0 : nWidth - nKeep;
    if (align == FIX_ZERO)
        memset(pField, '0', static_cast<size_t>(nLead));
    memcpy(pField + nLead, p, static_cast<size_t>(nKeep));
}

CString Take(const char* pField, int nWidth, FixedRead read)
{
    CString v(pField, nWidth);
    switch (read) {
    case FIX_FULL:
        break;
    case FIX_TRIM_RIGHT:
        v.TrimRightChar(' ');
        break;
    case FIX_DECODE_TRIM_RIGHT:
        v = Decode(v);
        v.TrimRightChar(' ');
        break;
    case FIX_TRIM:
        v.TrimLeftChar(' ');
        v.TrimRightChar(' ');
        break;
    }
    return v;
}

} // namespace fixedrec
