/*
 * Converts bytes to lowercase hex text and back, into buffers the caller has sized.
 */
#include "HexText.h"

namespace {

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any other character counts as the digit 0.
    return 0;
}

} // namespace

// dst takes 2 * len + 1 bytes, the closing NUL included.
void strtohex(unsigned char* src, unsigned char* dst, int len)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < len; ++i) {
        *dst++ = static_cast<unsigned char>(kDigits[src[i] >> 4]);
        *dst++ = static_cast<unsigned char>(kDigits[src[i] & 0x0F]);
    }
    *dst = '\0';
}

int hextostr(unsigned char* src, unsigned char* dst)
{
    while (*src != '\0') {
        int nHigh = HexValue(*src++);
        int nLow = 0;
        // An odd last digit becomes a high half: "abc" gives 0xAB 0xC0.
        if (*src != '\0')
            nLow = HexValue(*src++);
        *dst++ = static_cast<unsigned char>(nHigh << 4 | nLow);
    }
    return 0;
}
