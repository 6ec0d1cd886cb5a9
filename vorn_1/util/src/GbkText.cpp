#include "GbkText.h"

#include <cstdio>
#include <vector>

int GbkCutLength(const char* p, int nLen, int nMax)
{
    if (nMax < 0)
        nMax = 0;
    if (nLen <= nMax)
        return nLen;
    // Walk whole characters from the start: the end of the last character
    // that still fits is the cut.
    int i = 0;
    while (i < nMax) {
        int w = GbkIsLeadByte(p[i]) ? 2 : 1;
        if (i + w > nMax)
            break;
        i += w;
    }
    return i;
}

CString GbkFormatCutV(int nMax, const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int nNeed = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (nNeed <= 0)
        return CString();
    std::vector<char> text(static_cast<size_t>(nNeed) + 1);
    vsnprintf(text.data(), text.size(), fmt, args);
    return CString(text.data(), GbkCutLength(text.data(), nNeed, nMax));
}
