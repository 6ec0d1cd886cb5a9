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

namespace {

// The double-byte codes (lead, trail) of the GBK frame that name no
// character of the database's GBK client encoding (the user-defined areas
// and the unassigned codes): the database refuses them, so they are not GBK
// here either. Inclusive ranges in code order; a test stores every other
// code of the frame.
const unsigned short kNoCharacter[][2] = {
    {0xA140, 0xA1A0}, {0xA240, 0xA2A0}, {0xA2AB, 0xA2B0}, {0xA2E3, 0xA2E4}, {0xA2EF, 0xA2F0}, {0xA2FD, 0xA2FE},
    {0xA340, 0xA3A0}, {0xA440, 0xA4A0}, {0xA4F4, 0xA4FE}, {0xA540, 0xA5A0}, {0xA5F7, 0xA5FE}, {0xA640, 0xA6A0},
    {0xA6B9, 0xA6C0}, {0xA6D9, 0xA6DF}, {0xA6EC, 0xA6ED}, {0xA6F3, 0xA6F3}, {0xA6F6, 0xA6FE}, {0xA740, 0xA7A0},
    {0xA7C2, 0xA7D0}, {0xA7F2, 0xA7FE}, {0xA896, 0xA8A0}, {0xA8BC, 0xA8BC}, {0xA8BF, 0xA8BF}, {0xA8C1, 0xA8C4},
    {0xA8EA, 0xA8FE}, {0xA958, 0xA958}, {0xA95B, 0xA95B}, {0xA95D, 0xA95F}, {0xA989, 0xA995}, {0xA997, 0xA9A3},
    {0xA9F0, 0xA9FE}, {0xAAA1, 0xAAFE}, {0xABA1, 0xABFE}, {0xACA1, 0xACFE}, {0xADA1, 0xADFE}, {0xAEA1, 0xAEFE},
    {0xAFA1, 0xAFFE}, {0xD7FA, 0xD7FE}, {0xF8A1, 0xF8FE}, {0xF9A1, 0xF9FE}, {0xFAA1, 0xFAFE}, {0xFBA1, 0xFBFE},
    {0xFCA1, 0xFCFE}, {0xFDA1, 0xFDFE}, {0xFE50, 0xFEFE},
};

bool NamesACharacter(unsigned code)
{
    for (const auto& r : kNoCharacter) {
        if (code < r[0])
            return true;
        if (code <= r[1])
            return false;
    }
    return true;
}

// The length of the valid GBK character at p (1 or 2), or 0 when the byte
// at p does not begin one; n is the number of bytes left.
int GbkCharLen(const unsigned char* p, int n)
{
    const unsigned char c = p[0];
    if (c >= 0x01 && c <= 0x7F)
        return 1;
    if (c < 0x81 || c > 0xFE || n < 2)
        return 0;
    const unsigned char t = p[1];
    if (t >= 0x40 && t <= 0xFE && t != 0x7F && NamesACharacter(c * 256u + t))
        return 2;
    return 0;
}

} // namespace

int GbkInvalidAt(const char* p, int nLen)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    int i = 0;
    while (i < nLen) {
        const int w = GbkCharLen(u + i, nLen - i);
        if (w == 0)
            return i;
        i += w;
    }
    return -1;
}

std::string GbkEscapeInvalid(const char* p, int nLen, int nMax)
{
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    std::string out;
    out.reserve(static_cast<size_t>(nLen > 0 ? nLen : 0));
    int i = 0;
    while (i < nLen) {
        const int w = GbkCharLen(u + i, nLen - i);
        const int nAdd = w == 0 ? 4 : w;
        if (nMax >= 0 && static_cast<int>(out.size()) + nAdd > nMax)
            break;
        if (w == 0) {
            out += "\\x";
            out += kHex[u[i] >> 4];
            out += kHex[u[i] & 0x0F];
            ++i;
        } else {
            out.append(p + i, static_cast<size_t>(w));
            i += w;
        }
    }
    return out;
}
