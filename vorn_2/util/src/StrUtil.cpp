#include "vorn2/StrUtil.h"

#include "GbkText.h"
#include "vorn2/SysRefDataSvr.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace vorn2 {

namespace {

bool IsWhite(char c, int bNotCutCrLf)
{
    unsigned char u = static_cast<unsigned char>(c);
    if (u > 32 || !isspace(u))
        return false;
    return !(bNotCutCrLf && (c == '\n' || c == '\r'));
}

bool IsHigh(char c) { return GbkIsLeadByte(c); }

bool IsWideSpace(const char* p)
{
    return static_cast<unsigned char>(p[0]) == 0xA1 && static_cast<unsigned char>(p[1]) == 0xA1;
}

bool IsEmpty(const char* p) { return p == nullptr || *p == '\0'; }

// The number of bytes to look at: nMaxLen, or the whole text for 0, never
// past the text's end.
size_t Span(const char* p, int nMaxLen)
{
    size_t n = strlen(p);
    return nMaxLen > 0 && static_cast<size_t>(nMaxLen) < n ? static_cast<size_t>(nMaxLen) : n;
}

} // namespace

char* StrUpperCase(char* sSrcStr)
{
    for (char* p = sSrcStr; !IsEmpty(p); ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return sSrcStr;
}

char* StrLowerCase(char* sSrcStr)
{
    for (char* p = sSrcStr; !IsEmpty(p); ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    return sSrcStr;
}

char* StrRemoveChar(char* sSrcStr, char ch)
{
    if (IsEmpty(sSrcStr))
        return sSrcStr;
    char* q = sSrcStr;
    for (const char* p = sSrcStr; *p != '\0'; ++p)
        if (*p != ch)
            *q++ = *p;
    *q = '\0';
    return sSrcStr;
}

char* StrReplaceChar(char* sSrcStr, char chFind, char chReplace)
{
    for (char* p = sSrcStr; !IsEmpty(p); ++p)
        if (*p == chFind)
            *p = chReplace;
    return sSrcStr;
}

char* StrRemoveSpace(char* sSrcStr, int bNotCutCrLf)
{
    if (IsEmpty(sSrcStr))
        return sSrcStr;
    char* q = sSrcStr;
    const char* p = sSrcStr;
    while (*p != '\0') {
        if (IsWhite(*p, bNotCutCrLf)) {
            ++p;
        } else if (IsWideSpace(p)) {
            p += 2;
        } else if (IsHigh(*p) && p[1] != '\0') {
            *q++ = *p++;
            *q++ = *p++;
        } else {
            *q++ = *p++;
        }
    }
    *q = '\0';
    return sSrcStr;
}

char* StrTrimLeft(char* sSrcStr, int bNotCutCrLf)
{
    return sSrcStr == nullptr ? sSrcStr : ::StrTrimLeft(sSrcStr, bNotCutCrLf);
}

char* StrTrimRight(char* sSrcStr, int bNotCutCrLf)
{
    return sSrcStr == nullptr ? sSrcStr : ::StrTrimRight(sSrcStr, bNotCutCrLf);
}

char* StrTrim(char* sSrcStr, int bNotCutCrLf)
{
    return sSrcStr == nullptr ? sSrcStr : ::StrTrim(sSrcStr, bNotCutCrLf);
}

char* StrSetSpliter(char* sSrcStr, char ch)
{
    if (IsEmpty(sSrcStr))
        return sSrcStr;
    char* q = sSrcStr;
    const char* p = sSrcStr;
    while (*p != '\0') {
        if (IsWhite(*p, 0)) {
            while (IsWhite(*p, 0))
                ++p;
            if (*p != '\0')
                *q++ = ch;
        } else {
            *q++ = *p++;
        }
    }
    *q = '\0';
    return sSrcStr;
}

char* StrStrExt(char* sSearch, const char* sFind)
{
    if (IsEmpty(sSearch))
        return nullptr;
    if (IsEmpty(sFind))
        return sSearch;
    size_t nFind = strlen(sFind);
    for (char* p = sSearch; *p != '\0';) {
        if (strncmp(p, sFind, nFind) == 0)
            return p;
        p += IsHigh(*p) && p[1] != '\0' ? 2 : 1;
    }
    return nullptr;
}

int StrStrTimes(char* sSearch, const char* sFind)
{
    if (IsEmpty(sSearch))
        return 0;
    if (IsEmpty(sFind))
        return static_cast<int>(strlen(sSearch));
    size_t nFind = strlen(sFind);
    int n = 0;
    for (const char* p = sSearch; *p != '\0';) {
        if (strncmp(p, sFind, nFind) == 0)
            ++n;
        p += IsHigh(*p) && p[1] != '\0' ? 2 : 1;
    }
    return n;
}

char* StrReplaceStr(char* sSrcStr, char* sFind, char* sReplace)
{
    if (IsEmpty(sSrcStr) || IsEmpty(sFind) || sReplace == nullptr)
        return sSrcStr;
    size_t nFind = strlen(sFind);
    std::string out;
    char* p = sSrcStr;
    char* hit;
    while ((hit = StrStrExt(p, sFind)) != nullptr) {
        out.append(p, static_cast<size_t>(hit - p));
        out.append(sReplace);
        p = hit + nFind;
    }
    out.append(p);
    memcpy(sSrcStr, out.c_str(), out.size() + 1);
    return sSrcStr;
}

int IsEmptyStr(const char* sSrcStr) { return IsEmpty(sSrcStr) ? 1 : 0; }

int IsSpaceStr(const char* sSrcStr, int nMaxLen)
{
    if (IsEmpty(sSrcStr))
        return 1;
    size_t n = Span(sSrcStr, nMaxLen);
    for (size_t i = 0; i < n;) {
        if (IsWhite(sSrcStr[i], 0))
            ++i;
        else if (i + 1 < n && IsWideSpace(sSrcStr + i))
            i += 2;
        else
            return 0;
    }
    return 1;
}

int IsNumberString(const char* sSrcStr, int nMaxLen)
{
    if (IsEmpty(sSrcStr))
        return 1;
    size_t n = Span(sSrcStr, nMaxLen);
    for (size_t i = 0; i < n; ++i)
        if (sSrcStr[i] < '0' || sSrcStr[i] > '9')
            return 0;
    return 1;
}

int IsChineseString(const char* sSrcStr, int nMaxLen)
{
    if (IsEmpty(sSrcStr))
        return 1;
    size_t nText = strlen(sSrcStr);
    size_t n = nMaxLen > 0 ? static_cast<size_t>(nMaxLen) : nText;
    if (n % 2 != 0 || n > nText)
        return 0;
    for (size_t i = 0; i < n; i += 2)
        if (!IsHigh(sSrcStr[i]))
            return 0;
    return 1;
}

int IsDateString(const char* sDateStr, int nMaxLen)
{
    if (IsEmpty(sDateStr))
        return 1;
    size_t nText = strlen(sDateStr);
    size_t n = nMaxLen > 0 ? static_cast<size_t>(nMaxLen) : nText;
    if (n != 8 || nText < 8)
        return 0;
    for (size_t i = 0; i < nText; ++i)
        if (sDateStr[i] < '0' || sDateStr[i] > '9')
            return 0;
    int nYear = atoi(std::string(sDateStr, 4).c_str());
    int nMonth = atoi(std::string(sDateStr + 4, 2).c_str());
    int nDay = atoi(std::string(sDateStr + 6, 2).c_str());
    if (nDay < 1 || nDay > 31 || nMonth < 1 || nMonth > 12 || nYear < 1900)
        return 0;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool bLeap = nYear % 400 == 0 || (nYear % 4 == 0 && nYear % 100 != 0);
    int nMax = nMonth == 2 && bLeap ? 29 : kDays[nMonth - 1];
    return nDay <= nMax ? 1 : 0;
}

namespace {

int CheckCharSet(const char* p, int bNoBraces, int nMaxLen, int* nOffset, bool bWide)
{
    if (IsEmpty(p))
        return 1;
    static const char kPunct[] = ".,-()/='\"+?!&*<>;@#";
    int nTaken = 0;
    while (*p != '\0' && (nMaxLen <= 0 || nTaken < nMaxLen)) {
        ++nTaken;
        unsigned char c = static_cast<unsigned char>(*p);
        if (c & 0x80) {
            if (!bWide) {
                if (nOffset)
                    *nOffset = nTaken;
                return 0;
            }
            if (!IsHigh(p[1]))
                return 0;
            p += 2;
            continue;
        }
        bool bOk = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                   c == ' ' || c == '\t' || c == '\n' || c == '\r' || strchr(kPunct, c) != nullptr ||
                   (!bNoBraces && (c == '{' || c == '}' || c == ':'));
        if (!bOk) {
            if (nOffset)
                *nOffset = nTaken;
            return 0;
        }
        ++p;
    }
    return 1;
}

} // namespace

int IsXSetString(const char* sSrcStr, int bNoBraces, int nMaxLen, int* nOffset)
{
    return CheckCharSet(sSrcStr, bNoBraces, nMaxLen, nOffset, false);
}

int IsXGSetString(const char* sSrcStr, int bNoBraces, int nMaxLen, int* nOffset)
{
    return CheckCharSet(sSrcStr, bNoBraces, nMaxLen, nOffset, true);
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 0;
}

} // namespace

void HexToBin(const char* sInpStr, unsigned char* sOutStr, int* nSize)
{
    int n = sInpStr == nullptr ? 0 : static_cast<int>(strlen(sInpStr) / 2);
    if (nSize != nullptr)
        *nSize = n;
    if (n > 0)
        memset(sOutStr, 0, static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        sOutStr[i] =
            static_cast<unsigned char>(HexValue(sInpStr[2 * i]) << 4 | HexValue(sInpStr[2 * i + 1]));
}

CString BinToHex(unsigned char* sInpStr, int nSize)
{
    CString s;
    if (nSize <= 0)
        return s;
    char* p = s.GetBufferSetLength(2 * nSize);
    ::Bin2Hex(reinterpret_cast<const char*>(sInpStr), nSize, p);
    return s;
}

CString StrCopyExt(const char* sSrcStr, int nSize, char cFiller, int bFillAtTail)
{
    if (sSrcStr == nullptr)
        sSrcStr = "";
    if (nSize <= 0)
        return CString();
    int nLen = static_cast<int>(strlen(sSrcStr));
    if (nLen >= nSize) {
        int nKeep = GbkCutLength(sSrcStr, nLen, nSize);
        return CString(sSrcStr, nKeep) + CString(cFiller, nSize - nKeep);
    }
    CString strFill(cFiller, nSize - nLen);
    return bFillAtTail ? CString(sSrcStr) + strFill : strFill + sSrcStr;
}

void StrPrintHexCode(const char* sSrcStr)
{
    for (const char* p = sSrcStr; !IsEmpty(p); ++p)
        fprintf(stderr, "%02x ", static_cast<unsigned char>(*p));
}

CString AmountToStr(double dValue)
{
    if (dValue == 0)
        return CString("零元整");
    if (dValue < 0)
        return CString("负") + AmountToStr(-dValue);
    char szNum[64];
    int nLen = snprintf(szNum, sizeof szNum, "%019.2lf", dValue);
    if (!std::isfinite(dValue) || nLen > 19)
        return CString("值太大");

    static const char* const kDigits[10] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    static const char* const kUnits[18] = {"仟", "佰", "拾", "万", "仟", "佰", "拾", "亿", "仟",
                                           "佰", "拾", "万", "仟", "佰", "拾", "元", "角", "分"};
    const std::string kZero = "零";
    const std::string kYuan = "元", kYi = "亿", kWan = "万";
    auto endsWith = [](const std::string& s, const std::string& t) {
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
    };

    std::string out;
    int nLastNonZero = 0;
    bool bPrevNonZero = false;
    bool bGroupWritten = true;
    int nPos = 0;  // digit position 0..17, the point skipped
    for (int i = 0; i < 19; ++i) {
        if (szNum[i] == '.')
            continue;
        int d = szNum[i] - '0';
        const std::string unit = kUnits[nPos];
        if (d != 0) {
            out += kDigits[d];
            out += unit;
            nLastNonZero = nPos;
            bPrevNonZero = true;
            bGroupWritten = false;
        } else {
            if (bPrevNonZero)
                out += kZero;
            bPrevNonZero = false;
            bool bUnit = unit == kYuan || (!bGroupWritten && unit == kYi) ||
                         (!bGroupWritten && unit == kWan && nLastNonZero >= 8);
            if (bUnit) {
                if (out.empty()) {
                    out = kZero;
                } else {
                    if (endsWith(out, kZero))
                        out.erase(out.size() - kZero.size());
                    out += unit;
                    out += kZero;
                    bGroupWritten = true;
                }
            }
        }
        ++nPos;
    }
    if (endsWith(out, kZero))
        out.erase(out.size() - kZero.size());
    if (endsWith(out, kYuan) || endsWith(out, "角"))
        out += "整";
    return CString(out.c_str());
}

namespace {

struct tm LocalNow()
{
    time_t t = time(nullptr);
    struct tm tmNow;
    localtime_r(&t, &tmNow);
    return tmNow;
}

std::string Two(int n)
{
    char sz[16];
    snprintf(sz, sizeof sz, "%02d", n);
    return sz;
}

} // namespace

CString GetTime(const char* pFormat)
{
    std::string fmt = pFormat == nullptr ? "" : pFormat;
    for (char& c : fmt)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    struct tm now = LocalNow();
    std::string out;
    size_t pos = 0;
    // Appends the text between pos and the token and the value; false when
    // the token is not found (nothing appended).
    auto take = [&](const char* token, const std::string& value) {
        size_t at = fmt.find(token, pos);
        if (at == std::string::npos)
            return false;
        out += fmt.substr(pos, at - pos) + value;
        pos = at + strlen(token);
        return true;
    };
    char szYear[16];
    snprintf(szYear, sizeof szYear, "%4d", now.tm_year + 1900);
    bool bYear = take("YYYY", szYear) || take("YY", Two((now.tm_year + 1900) % 100));
    if (bYear) {
        take("MM", Two(now.tm_mon + 1));
        take("DD", Two(now.tm_mday));
    }
    take("HH", Two(now.tm_hour));
    take("MM", Two(now.tm_min));
    if (take("SS", Two(now.tm_sec)))
        out += fmt.substr(pos);
    return CString(out.c_str());
}

CString StrCurrentTime(const char* sDateFormat)
{
    char szFmt[20];
    memset(szFmt, 0, sizeof szFmt);
    if (sDateFormat != nullptr)
        strncpy(szFmt, sDateFormat, 19);
    StrUpperCase(szFmt);
    struct tm now = LocalNow();
    auto put = [&](const char* token, size_t nFrom, int value, int width) {
        if (nFrom > strlen(szFmt))
            return;
        char* p = strstr(szFmt + nFrom, token);
        if (p == nullptr)
            return;
        char sz[16];
        snprintf(sz, sizeof sz, width == 4 ? "%04d" : "%02d", value);
        memcpy(p, sz, static_cast<size_t>(width));
    };
    size_t n = 0;
    if (strstr(szFmt, "YYYY") != nullptr) {
        put("YYYY", 0, now.tm_year + 1900, 4);
        n = 4;
    } else if (strstr(szFmt, "YY") != nullptr) {
        put("YY", 0, (now.tm_year + 1900) % 100, 2);
        n = 2;
    }
    if (n > 0) {
        put("MM", n, now.tm_mon + 1, 2);
        put("DD", n, now.tm_mday, 2);
    }
    put("HH", n, now.tm_hour, 2);
    put("MM", n, now.tm_min, 2);
    put("SS", n, now.tm_sec, 2);
    return CString(szFmt);
}

CString StrReplaceEnvName(const char* sSrcStr)
{
    if (IsEmpty(sSrcStr))
        return CString();
    const size_t kWorkMax = 10239;  // the work buffer of 10,240 bytes
    const int kMaxRounds = 1024;
    std::string work(sSrcStr);
    if (work.size() > kWorkMax)
        work.resize(static_cast<size_t>(GbkCutLength(work.c_str(), static_cast<int>(work.size()),
                                                     static_cast<int>(kWorkMax))));
    for (int nRound = 0; nRound < kMaxRounds; ++nRound) {
        size_t open = work.find("$(");
        if (open == std::string::npos)
            break;
        size_t close = work.find(')', open + 2);
        if (close == std::string::npos)
            break;
        std::string name = work.substr(open + 2, close - open - 2);
        std::string ref = "$(" + name + ")";
        const char* value = getenv(name.c_str());
        std::string repl = value == nullptr ? "" : value;
        // Every occurrence, left to right, never inside inserted text.
        std::string next;
        size_t from = 0, hit;
        while ((hit = work.find(ref, from)) != std::string::npos) {
            next.append(work, from, hit - from);
            next += repl;
            from = hit + ref.size();
        }
        next.append(work, from, std::string::npos);
        // An expansion that no longer fits the work buffer is not made.
        if (next.size() > kWorkMax || next == work)
            break;
        work.swap(next);
    }
    return CString(work.c_str());
}

int GetProcName(const CString& strQORCode, CString& strProcName)
{
    SysRefDataSvr srd(false, 0);
    return srd.GetQORProgName(strQORCode, strProcName);
}

CBuffedFile::CBuffedFile() : m_hFile(nullptr), m_bAutoClose(0)
{
}

CBuffedFile::~CBuffedFile()
{
    CloseOwned();
}

void CBuffedFile::CloseOwned()
{
    if (m_bAutoClose && m_hFile != nullptr)
        fclose(m_hFile);
    if (m_bAutoClose)
        m_hFile = nullptr;
    m_bAutoClose = 0;
}

int CBuffedFile::Open(const char* sFileName, int bCanWrite, int bCanCreate)
{
    CloseOwned();
    CString strName = StrReplaceEnvName(sFileName);
    m_hFile = fopen(strName, bCanWrite ? "r+b" : "rb");
    if (m_hFile == nullptr && bCanWrite && bCanCreate)
        m_hFile = fopen(strName, "w");
    if (m_hFile == nullptr)
        return 0;
    m_bAutoClose = -1;
    return -1;
}

int CBuffedFile::OpenRewrite(const char* sFileName)
{
    CloseOwned();
    CString strName = StrReplaceEnvName(sFileName);
    m_hFile = fopen(strName, "w+b");
    if (m_hFile == nullptr)
        return 0;
    m_bAutoClose = -1;
    return -1;
}

int CBuffedFile::GetFileSize()
{
    if (m_hFile == nullptr)
        return -1;
    long nPos = ftell(m_hFile);
    fseek(m_hFile, 0, SEEK_END);
    long nSize = ftell(m_hFile);
    fseek(m_hFile, nPos, SEEK_SET);
    return static_cast<int>(nSize);
}

} // namespace vorn2
