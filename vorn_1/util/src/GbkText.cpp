#include "GbkText.h"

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
