#include "QORText.h"

#include <cstring>

namespace {

// The bytes that escaping replaces, with their three-byte forms.
struct EscapeRow {
    char byte;
    const char* code;
};
const EscapeRow kEscapes[] = {{'%', "%25"}, {':', "%3A"}, {'{', "%7B"}, {'}', "%7D"}};

const char* EscapeOf(char c)
{
    for (const EscapeRow& row : kEscapes)
        if (row.byte == c)
            return row.code;
    return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

bool AllDigits(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!IsDigit(p[i]))
            return false;
    return true;
}

} // namespace

int GetEncodedLen(const char* p)
{
    if (p == nullptr)
        return 0;
    int n = 0;
    for (; *p != '\0'; ++p)
        n += EscapeOf(*p) != nullptr ? 3 : 1;
    return n;
}

CString Encode(const char* p)
{
    int nLen = GetEncodedLen(p);
    CString strOut;
    if (nLen == 0)
        return strOut;
    char* pOut = strOut.GetBufferSetLength(nLen);
    for (; *p != '\0'; ++p) {
        const char* code = EscapeOf(*p);
        if (code != nullptr) {
            memcpy(pOut, code, 3);
            pOut += 3;
        } else {
            *pOut++ = *p;
        }
    }
    return strOut;
}

CString Decode(const char* p)
{
    CString strOut;
    if (p == nullptr || *p == '\0')
        return strOut;
    int nLen = static_cast<int>(strlen(p));
    char* pOut = strOut.GetBufferSetLength(nLen);
    int n = 0;
    while (*p != '\0') {
        char decoded = 0;
        if (*p == '%') {
            for (const EscapeRow& row : kEscapes)
                if (strncmp(p, row.code, 3) == 0)
                    decoded = row.byte;
        }
        if (decoded != 0) {
            pOut[n++] = decoded;
            p += 3;
        } else {
            pOut[n++] = *p++;
        }
    }
    strOut.ReleaseBuffer(n);
    return strOut;
}

int IsNumberString(const char* p)
{
    if (p == nullptr || *p == '\0')
        return 0;
    if (!IsDigit(*p) && *p != '+' && *p != '-')
        return 0;
    for (++p; *p != '\0'; ++p)
        if (!IsDigit(*p))
            return 0;
    return 1;
}

int IsBankNoString(const char* p)
{
    if (p == nullptr || !IsDigit(*p))
        return 0;
    while (IsDigit(*p))
        ++p;
    while (*p == ' ')
        ++p;
    return *p == '\0';
}

int IsValidDate8(const char* p)
{
    if (!AllDigits(p, 8))
        return 0;
    int nYear = TwoDigits(p) * 100 + TwoDigits(p + 2);
    int nMonth = TwoDigits(p + 4);
    int nDay = TwoDigits(p + 6);
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12 || nDay < 1)
        return 0;
    int nMax = kDays[nMonth - 1];
    bool bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    if (nMonth == 2 && bLeap)
        nMax = 29;
    return nDay <= nMax ? 1 : 0;
}

int IsDateString(const char* p)
{
    if (p == nullptr)
        return 0;
    size_t n = strlen(p);
    if (n < 8 || !AllDigits(p, n))
        return 0;
    return IsValidDate8(p);
}

int IsTimeString1(const char* p)
{
    if (p == nullptr)
        return 0;
    size_t n = strlen(p);
    if (n < 6 || !AllDigits(p, n))
        return 0;
    return TwoDigits(p) <= 23 && TwoDigits(p + 2) <= 59 && TwoDigits(p + 4) <= 59 ? 1 : 0;
}

int IsChineseString(const char* p)
{
    if (p == nullptr || *p == '\0')
        return 0;
    const unsigned char* q = reinterpret_cast<const unsigned char*>(p);
    while (*q != '\0') {
        unsigned char lead = q[0], trail = q[1];
        if (lead < 0x81 || lead > 0xFE)
            return 0;
        if (trail < 0x40 || trail > 0xFE || trail == 0x7F)
            return 0;
        q += 2;
    }
    return 1;
}
