#include "CommFunc.h"

#include "EnvPath.h"
#include "GbkText.h"
#include "OutsideFile.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

int CheckFloatEqual(double fFirstFloat, double fSecondFloat)
{
    double d = fabs(fFirstFloat - fSecondFloat);
    // A difference that is not a number compares false both ways: equal.
    return d > 0.005 ? 0 : -1;
}

int IsLessOrEqualFloat(double fFirstFloat, double fSecondFloat)
{
    if (CheckFloatEqual(fFirstFloat, fSecondFloat))
        return -1;
    return fFirstFloat < fSecondFloat ? 1 : 0;
}

int IsLessFloat(double fFirstFloat, double fSecondFloat)
{
    if (CheckFloatEqual(fFirstFloat, fSecondFloat))
        return 0;
    return fFirstFloat < fSecondFloat ? 1 : 0;
}

int Hex2Int(char hex)
{
    if (hex >= '0' && hex <= '9')
        return hex - '0';
    if (hex >= 'A' && hex <= 'F')
        return hex - 'A' + 10;
    return -1;
}

char Int2Hex(int hex)
{
    static const char kDigits[] = "0123456789ABCDEF";
    return hex >= 0 && hex <= 15 ? kDigits[hex] : '0';
}

int Bin2Hex(const char* binStr, long binLen, char* hexStr)
{
    if (binLen == 0)
        return 1;
    for (long i = 0; i < binLen; ++i) {
        unsigned char c = static_cast<unsigned char>(binStr[i]);
        hexStr[2 * i] = Int2Hex(c >> 4);
        hexStr[2 * i + 1] = Int2Hex(c & 0x0F);
    }
    return 0;
}

int Hex2Bin(const char* hexStr, long hexLen, char* binStr)
{
    if (hexStr == nullptr || hexLen == 0 || hexLen % 2 != 0)
        return 1;
    for (long i = 0; i < hexLen / 2; ++i) {
        int hi = Hex2Int(hexStr[2 * i]);
        int lo = Hex2Int(hexStr[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return 2;
        binStr[i] = static_cast<char>(hi << 4 | lo);
    }
    return 0;
}

int strXOR(char* checkstr, char* strpart1, char* strpart2, int nLen)
{
    for (int i = 0; i < nLen; ++i) {
        int a = Hex2Int(strpart1[i]);
        int b = Hex2Int(strpart2[i]);
        if (a < 0 || b < 0)
            return -1;
        checkstr[i] = Int2Hex(a ^ b);
    }
    return 0;
}

int IsAllZeroNumber(const char* p)
{
    for (; *p != '\0'; ++p)
        if (*p != '0')
            return 0;
    return -1;
}

int GetTextFileContent(CString& outstring, const char* filename)
{
    return ReadOutsideFile(filename, nullptr, outstring) ? -1 : 0;
}

int IsIncludeChinese(char* p)
{
    for (; *p != '\0'; ++p)
        if (static_cast<unsigned char>(*p) > 0x80)
            return -1;
    return 0;
}

namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

} // namespace

int IsNumberItemSZ(const char* pStr)
{
    if (*pStr == '\0')
        return 0;
    for (; *pStr != '\0'; ++pStr)
        if (!IsDigitChar(*pStr))
            return 0;
    return -1;
}

int IsAccountItemSZ(const char* szAccount)
{
    if (*szAccount == '\0')
        return 0;
    for (; *szAccount != '\0'; ++szAccount) {
        unsigned char c = static_cast<unsigned char>(*szAccount);
        if (!IsDigitChar(*szAccount) && !(c < 0x80 && isalpha(c)))
            return 0;
    }
    return -1;
}

int IsAmountItemSZ(const char* szAmount)
{
    if (!IsNumberItemSZ(szAmount))
        return 0;
    // The value taken as a 32-bit signed integer: its low 32 bits.
    uint32_t nLow = 0;
    for (const char* p = szAmount; *p != '\0'; ++p)
        nLow = nLow * 10u + static_cast<uint32_t>(*p - '0');
    return static_cast<int32_t>(nLow) < 0 ? 0 : -1;
}

int IsDateSZ(const char* p)
{
    if (strlen(p) != 8 || !IsNumberItemSZ(p))
        return 0;
    int nYear = atoi(CString(p, 4));
    int nMonth = atoi(CString(p + 4, 2));
    int nDay = atoi(CString(p + 6, 2));
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12 || nDay < 1)
        return 0;
    bool bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    int nMax = nMonth == 2 && bLeap ? 29 : kDays[nMonth - 1];
    return nDay <= nMax ? -1 : 0;
}

namespace {

const unsigned char kWideBlank = 0xA1;

bool IsBlank(char c, int bNotCutCrLf)
{
    if (bNotCutCrLf && (c == '\n' || c == '\r'))
        return false;
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x80 && isspace(u);
}

bool IsWideBlankAt(const char* p)
{
    return static_cast<unsigned char>(p[0]) == kWideBlank &&
           static_cast<unsigned char>(p[1]) == kWideBlank;
}

} // namespace

char* StrTrimRight(char* src, int bNotCutCrLf)
{
    int n = static_cast<int>(strlen(src));
    // The scan looks at the last character down to the second one: a single
    // blank in the first position stays, a wide blank starting there goes.
    int i = n - 1;
    while (i >= 1) {
        if (IsBlank(src[i], bNotCutCrLf)) {
            --i;
        } else if (IsWideBlankAt(src + i - 1)) {
            i -= 2;
        } else {
            break;
        }
    }
    src[i + 1 < 0 ? 0 : i + 1] = '\0';
    return src;
}

char* StrTrimLeft(char* src, int bNotCutCrLf)
{
    char* p = src;
    while (*p != '\0') {
        if (IsBlank(*p, bNotCutCrLf))
            ++p;
        else if (IsWideBlankAt(p))
            p += 2;
        else
            break;
    }
    if (p != src)
        memmove(src, p, strlen(p) + 1);
    return src;
}

char* StrTrim(char* src, int bNotCutCrLf)
{
    StrTrimLeft(src, bNotCutCrLf);
    return StrTrimRight(src, bNotCutCrLf);
}

CString GetLogIndexMsg(CString strModeCode, CString strEntID, CString strSubmitNode,
                       CString strSTranCetSeqNO)
{
    return "模块" + strModeCode + " 企业" + strEntID + " 发起节点" + strSubmitNode + " 流水" +
           strSTranCetSeqNO;
}

namespace {

// The priority rows by message code.
enum PriorityRule { kUrgent54, kUrgent32, kFixed9, kFixed8, kFixed6, kRule202 };

struct PriorityRow {
    int nFirst;
    int nLast;
    PriorityRule rule;
};

const PriorityRow kPriorityRows[] = {
    {101, 102, kUrgent54}, {402, 403, kUrgent54}, {801, 803, kUrgent54},
    // 501 and 502 share the rule of the urgent payments.
    {501, 502, kUrgent54},
    {103, 104, kUrgent32}, {303, 304, kUrgent32}, {306, 306, kUrgent32},
    {105, 107, kFixed9},   {109, 109, kFixed9},   {201, 201, kFixed9},   {203, 203, kFixed9},
    {301, 302, kFixed9},   {305, 305, kFixed9},   {307, 307, kFixed9},   {401, 401, kFixed9},
    {404, 404, kFixed9},
    {108, 108, kFixed8},   {601, 603, kFixed8},   {605, 605, kFixed8},   {607, 607, kFixed8},
    {609, 609, kFixed8},   {625, 626, kFixed8},   {633, 635, kFixed8},   {637, 642, kFixed8},
    {611, 611, kFixed6},   {613, 615, kFixed6},   {617, 624, kFixed6},   {627, 632, kFixed6},
    {202, 202, kRule202},
};

int Urgency(int iEmerTag, int nNormal, int nUpTo5, int nAbove5)
{
    if (iEmerTag == 0)
        return nNormal;
    return iEmerTag <= 5 ? nUpTo5 : nAbove5;
}

} // namespace

int GetMQEmerTag(const char* szCmtCode, int iEmerTag, int iMsgFlag, int iMsgLen)
{
    int nCode = atoi(szCmtCode);
    for (const PriorityRow& row : kPriorityRows) {
        if (nCode < row.nFirst || nCode > row.nLast)
            continue;
        switch (row.rule) {
        case kUrgent54: return Urgency(iEmerTag, 7, 5, 4);
        case kUrgent32: return Urgency(iEmerTag, 7, 3, 2);
        case kFixed9: return 9;
        case kFixed8: return 8;
        case kFixed6: return 6;
        case kRule202:
            if (iMsgFlag != 0)
                return iEmerTag == 0 ? 7 : 4;
            if (iMsgLen < 2000)
                return 9;
            return iMsgLen < 4000 ? 8 : 7;
        }
    }
    return 1;
}

int GetMsgEmerTag(char chEmer)
{
    return chEmer >= '0' && chEmer <= '9' ? chEmer - '0' : 9;
}

namespace {

CString LocalTimeText(const char* fmt)
{
    time_t t = time(nullptr);
    struct tm tmNow;
    localtime_r(&t, &tmNow);
    char sz[32];
    strftime(sz, sizeof sz, fmt, &tmNow);
    return CString(sz);
}

} // namespace

CString GenSeries()
{
    static int s_nSeries = 0;
    if (++s_nSeries >= 1000000)
        s_nSeries = 1;
    time_t t = time(nullptr);
    struct tm tmNow;
    localtime_r(&t, &tmNow);
    CString s;
    s.Format("%04d%02d%02d%02d%02d%02d%08d%06d", tmNow.tm_year + 1900, tmNow.tm_mon + 1,
             tmNow.tm_mday, tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec, static_cast<int>(getpid()),
             s_nSeries);
    return s;
}

CString GetFileMsgFullName()
{
    return GetFileMsgPath() + "/" + "m" + GenSeries();
}

CString GetTimeStr() { return LocalTimeText("%H%M%S"); }
CString GetDateStr() { return LocalTimeText("%Y%m%d"); }
CString GetDateTimeStr() { return LocalTimeText("%Y%m%d%H%M%S"); }

namespace {

// The first iLen bytes of the text, cut before a double-byte character that
// would not fit whole; the rest of the width is left to the caller's padding.
CString CutToWidth(const char* p, int iLen)
{
    int n = static_cast<int>(strlen(p));
    return CString(p, GbkCutLength(p, n, iLen < 0 ? 0 : iLen));
}

} // namespace

CString GetFixZerStr(const char* szInStr, int iLen)
{
    CString s = CutToWidth(szInStr, iLen);
    if (s.GetLength() < iLen)
        s = CString('0', iLen - s.GetLength()) + s;
    return s;
}

int CheckTransNoEqual(const char* pTransNo1, const char* pTransNo2)
{
    return GetFixZerStr(pTransNo1, 11) == GetFixZerStr(pTransNo2, 11) ? -1 : 0;
}

CString GetFixLenStr(const char* szInStr, int iLen)
{
    CString s = CutToWidth(szInStr, iLen);
    if (s.GetLength() < iLen)
        s += CString(' ', iLen - s.GetLength());
    return s;
}

CString GetFixLenStr(int iInNum, int iLen)
{
    return GetFixLenStr(itoa(iInNum), iLen);
}

int CmpNetWrkNo(CString strWorkDate1, int iNetNo1, CString strWorkDate2, int iNetNo2)
{
    CString s1, s2;
    s1.Format("%s%02d", (const char*)strWorkDate1, iNetNo1);
    s2.Format("%s%02d", (const char*)strWorkDate2, iNetNo2);
    return strcmp(s1, s2);
}

CString MakeSignStr(CString strInput)
{
    strInput.Trim();
    if (!strInput.IsEmpty())
        strInput += "|";
    return strInput;
}
