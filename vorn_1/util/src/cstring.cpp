#include "cstring.h"

#include "GbkText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The shared empty block: a header with count -1 and both lengths 0,
// followed by the empty text. It is never freed and never written.
static struct {
    CStringData header;
    char text[sizeof(int)];
} _afxInitData = {{-1, 0, 0}, {0}};
static_assert(sizeof(CStringData) == (sizeof(CStringRefs) == 8 ? 16 : 12), "block header layout");
CStringData* _afxDataNil = &_afxInitData.header;

namespace {

// Blanks as isspace sees them in the POSIX locale; bytes from 0x80 up are
// never blanks (they belong to double-byte characters).
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// ---- internal operations -------------------------------------------------

void CString::Init()
{
    m_pchData = _afxDataNil->data();
}

int CString::SafeStrlen(const char* lpsz)
{
    return lpsz == nullptr ? 0 : static_cast<int>(strlen(lpsz));
}

void CString::AllocBuffer(int nLen)
{
    if (nLen <= 0) {
        Init();
        return;
    }
    // Exactly header + text + NUL: no rounding, no reserve.
    CStringData* pData = static_cast<CStringData*>(
        malloc(sizeof(CStringData) + static_cast<size_t>(nLen) + 1));
    if (pData == nullptr)
        abort();
    pData->nRefs = 1;
    pData->nDataLength = nLen;
    pData->nAllocLength = nLen;
    pData->data()[nLen] = '\0';
    m_pchData = pData->data();
}

void CString::FreeData(CStringData* pData)
{
    free(pData);
}

void CString::Release(CStringData* pData)
{
    if (pData != _afxDataNil) {
        // A locked block (-1) drops to -2 and is freed by its one owner.
        if (--pData->nRefs <= 0)
            FreeData(pData);
    }
}

void CString::Release()
{
    Release(GetData());
    Init();
}

void CString::CopyBeforeWrite()
{
    if (GetData()->nRefs > 1) {
        CStringData* pData = GetData();
        AllocBuffer(pData->nDataLength);
        memcpy(m_pchData, pData->data(), static_cast<size_t>(pData->nDataLength) + 1);
        Release(pData);
    }
}

void CString::AllocBeforeWrite(int nLen)
{
    if (GetData()->nRefs > 1 || nLen > GetData()->nAllocLength) {
        Release();
        AllocBuffer(nLen);
    }
}

void CString::AssignCopy(int nSrcLen, const char* lpszSrcData)
{
    // A source inside this string's block survives AllocBeforeWrite: the
    // block is dropped only when another string shares it (and keeps it) or
    // when it is too small to hold the source.
    AllocBeforeWrite(nSrcLen);
    if (GetData() == _afxDataNil)
        return; // nSrcLen is 0: the empty block stays as it is
    memmove(m_pchData, lpszSrcData, static_cast<size_t>(nSrcLen));
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
}

void CString::ConcatCopy(int nSrc1Len, const char* lpszSrc1Data, int nSrc2Len,
                         const char* lpszSrc2Data)
{
    int nNewLen = nSrc1Len + nSrc2Len;
    AllocBuffer(nNewLen);
    if (nNewLen > 0) {
        if (nSrc1Len > 0)
            memcpy(m_pchData, lpszSrc1Data, static_cast<size_t>(nSrc1Len));
        if (nSrc2Len > 0)
            memcpy(m_pchData + nSrc1Len, lpszSrc2Data, static_cast<size_t>(nSrc2Len));
    }
}

void CString::ConcatInPlace(int nSrcLen, const char* lpszSrcData)
{
    if (nSrcLen == 0)
        return;
    CStringData* pData = GetData();
    if (pData->nRefs > 1 || pData->nDataLength + nSrcLen > pData->nAllocLength) {
        ConcatCopy(pData->nDataLength, m_pchData, nSrcLen, lpszSrcData);
        Release(pData);
    } else {
        memmove(m_pchData + pData->nDataLength, lpszSrcData, static_cast<size_t>(nSrcLen));
        pData->nDataLength += nSrcLen;
        m_pchData[pData->nDataLength] = '\0';
    }
}

void CString::AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const
{
    int nNewLen = nCopyLen + nExtraLen;
    if (nNewLen == 0) {
        dest.Init();
    } else {
        dest.AllocBuffer(nNewLen);
        memcpy(dest.m_pchData, m_pchData + nCopyIndex, static_cast<size_t>(nCopyLen));
    }
}

// ---- construction and assignment -----------------------------------------

CString::CString()
{
    Init();
}

CString::CString(const CString& stringSrc)
{
    if (stringSrc.GetData()->nRefs >= 0) {
        m_pchData = stringSrc.m_pchData;
        ++GetData()->nRefs;
    } else {
        // Locked or empty: a private copy of the text up to its first NUL.
        Init();
        *this = stringSrc.m_pchData;
    }
}

CString::CString(const char* lpsz)
{
    Init();
    int nLen = SafeStrlen(lpsz);
    if (nLen != 0) {
        AllocBuffer(nLen);
        memcpy(m_pchData, lpsz, static_cast<size_t>(nLen));
    }
}

CString::CString(const char* lpsz, int nLength)
{
    Init();
    if (lpsz == nullptr)
        return;
    // strnlen reads no further than nLength bytes.
    int nLen = nLength < 0 ? static_cast<int>(strlen(lpsz))
                           : static_cast<int>(strnlen(lpsz, static_cast<size_t>(nLength)));
    if (nLen != 0) {
        AllocBuffer(nLen);
        memcpy(m_pchData, lpsz, static_cast<size_t>(nLen));
    }
}

CString::CString(char ch, int nLength)
{
    Init();
    if (nLength > 0) {
        AllocBuffer(nLength);
        memset(m_pchData, ch, static_cast<size_t>(nLength));
    }
}

CString::~CString()
{
    Release(GetData());
}

const CString& CString::operator=(const CString& stringSrc)
{
    if (m_pchData != stringSrc.m_pchData) {
        if ((GetData()->nRefs < 0 && GetData() != _afxDataNil) || stringSrc.GetData()->nRefs < 0) {
            AssignCopy(stringSrc.GetData()->nDataLength, stringSrc.m_pchData);
        } else {
            Release();
            m_pchData = stringSrc.m_pchData;
            ++GetData()->nRefs;
        }
    }
    return *this;
}

const CString& CString::operator=(const char* lpsz)
{
    AssignCopy(SafeStrlen(lpsz), lpsz);
    return *this;
}

const CString& CString::operator=(char ch)
{
    AssignCopy(1, &ch);
    return *this;
}

void CString::Empty()
{
    if (GetData()->nDataLength == 0)
        return;
    if (GetData()->nRefs >= 0)
        Release();
    else
        *this = "";
}

// ---- concatenation -------------------------------------------------------

const CString& CString::operator+=(const CString& string)
{
    ConcatInPlace(string.GetData()->nDataLength, string.m_pchData);
    return *this;
}

const CString& CString::operator+=(const char* lpsz)
{
    ConcatInPlace(SafeStrlen(lpsz), lpsz);
    return *this;
}

const CString& CString::operator+=(char ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

CString operator+(const CString& string1, const CString& string2)
{
    CString s;
    s.ConcatCopy(string1.GetLength(), string1.m_pchData, string2.GetLength(), string2.m_pchData);
    return s;
}

CString operator+(const CString& string, const char* lpsz)
{
    CString s;
    s.ConcatCopy(string.GetLength(), string.m_pchData, CString::SafeStrlen(lpsz), lpsz);
    return s;
}

CString operator+(const char* lpsz, const CString& string)
{
    CString s;
    s.ConcatCopy(CString::SafeStrlen(lpsz), lpsz, string.GetLength(), string.m_pchData);
    return s;
}

CString operator+(const CString& string, char ch)
{
    CString s;
    s.ConcatCopy(string.GetLength(), string.m_pchData, 1, &ch);
    return s;
}

CString operator+(char ch, const CString& string)
{
    CString s;
    s.ConcatCopy(1, &ch, string.GetLength(), string.m_pchData);
    return s;
}

// ---- extraction ----------------------------------------------------------

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetLength())
        return *this;
    CString dest;
    AllocCopy(dest, nCount, 0, 0);
    return dest;
}

CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    int nLen = GetLength();
    if (nCount >= nLen)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, nLen - nCount, 0);
    return dest;
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    int nLen = GetLength();
    if (static_cast<long long>(nFirst) + nCount > nLen)
        nCount = nLen - nFirst;
    if (nFirst > nLen)
        nCount = 0;
    if (nFirst == 0 && nCount == nLen)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, nFirst, 0);
    return dest;
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength() - nFirst);
}

// ---- search and comparison -----------------------------------------------

int CString::Find(const char* lpszSub, int nStart) const
{
    if (lpszSub == nullptr || nStart > GetLength())
        return -1;
    if (nStart < 0)
        nStart = 0;
    const char* p = strstr(m_pchData + nStart, lpszSub);
    return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

int CString::Find(const char* lpszSub) const
{
    return Find(lpszSub, 0);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart >= GetLength())
        return -1;
    if (nStart < 0)
        nStart = 0;
    const char* p = strchr(m_pchData + nStart, ch);
    return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::FindOneOf(const char* lpszCharSet) const
{
    if (lpszCharSet == nullptr)
        return -1;
    const char* p = strpbrk(m_pchData, lpszCharSet);
    return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

int CString::Compare(const char* lpsz) const
{
    return strcmp(m_pchData, lpsz == nullptr ? "" : lpsz);
}

bool operator==(const CString& s1, const CString& s2)
{
    return strcmp(s1, s2) == 0;
}

bool operator==(const CString& s1, const char* s2)
{
    return s1.Compare(s2) == 0;
}

bool operator==(const char* s1, const CString& s2)
{
    return s2.Compare(s1) == 0;
}

bool operator!=(const CString& s1, const CString& s2)
{
    return !(s1 == s2);
}

bool operator!=(const CString& s1, const char* s2)
{
    return !(s1 == s2);
}

// ---- modification in place -----------------------------------------------

void CString::TrimLeft()
{
    if (IsEmpty())
        return;
    CopyBeforeWrite();
    const char* p = m_pchData;
    while (IsBlank(*p))
        ++p;
    if (p != m_pchData) {
        int nDataLength = GetLength() - static_cast<int>(p - m_pchData);
        memmove(m_pchData, p, static_cast<size_t>(nDataLength) + 1);
        GetData()->nDataLength = nDataLength;
    }
}

template <class IsTrimmable> void CString::TrimRightWalk(IsTrimmable isTrimmable)
{
    if (IsEmpty())
        return;
    CopyBeforeWrite();
    // Walk whole characters from the start, so the second byte of a
    // double-byte character is never taken for a blank or for ch.
    char* p = m_pchData;
    char* pRun = nullptr;
    while (*p != '\0') {
        if (isTrimmable(*p)) {
            if (pRun == nullptr)
                pRun = p;
            ++p;
        } else {
            pRun = nullptr;
            if (GbkIsLeadByte(*p)) {
                if (p[1] == '\0')
                    break;
                p += 2;
            } else {
                ++p;
            }
        }
    }
    if (pRun != nullptr) {
        *pRun = '\0';
        GetData()->nDataLength = static_cast<int>(pRun - m_pchData);
    }
}

void CString::TrimRight()
{
    TrimRightWalk([](char c) { return IsBlank(c); });
}

void CString::Trim()
{
    TrimLeft();
    TrimRight();
}

void CString::TrimLeftChar(char ch)
{
    if (IsEmpty() || m_pchData[0] != ch)
        return;
    CopyBeforeWrite();
    const char* p = m_pchData;
    while (*p == ch)
        ++p;
    int nDataLength = GetLength() - static_cast<int>(p - m_pchData);
    memmove(m_pchData, p, static_cast<size_t>(nDataLength) + 1);
    GetData()->nDataLength = nDataLength;
}

void CString::TrimRightChar(char ch)
{
    TrimRightWalk([ch](char c) { return c == ch; });
}

void CString::MakeUpper()
{
    if (IsEmpty())
        return;
    CopyBeforeWrite();
    UPPER(m_pchData);
}

void CString::MakeLower()
{
    if (IsEmpty())
        return;
    CopyBeforeWrite();
    LOWER(m_pchData);
}

int CString::Replace(const char* lpszOld, const char* lpszNew)
{
    int nOldLen = SafeStrlen(lpszOld);
    if (nOldLen == 0 || IsEmpty())
        return 0;
    if (lpszNew == nullptr)
        lpszNew = "";
    int nNewLen = SafeStrlen(lpszNew);
    int nLen = GetLength();

    // Count non-overlapping occurrences over the whole stored length (text
    // behind an embedded NUL included); the old text itself holds no NUL.
    int nCount = 0;
    for (int i = 0; i + nOldLen <= nLen;) {
        if (memcmp(m_pchData + i, lpszOld, static_cast<size_t>(nOldLen)) == 0) {
            ++nCount;
            i += nOldLen;
        } else {
            ++i;
        }
    }
    if (nCount == 0)
        return 0;

    // Build the result aside (inserted text is never searched again), then
    // put it into a private block that is large enough.
    long long nResultLen = nLen + static_cast<long long>(nCount) * (nNewLen - nOldLen);
    char* pResult = static_cast<char*>(malloc(static_cast<size_t>(nResultLen) + 1));
    if (pResult == nullptr)
        abort();
    char* pOut = pResult;
    for (int i = 0; i < nLen;) {
        if (i + nOldLen <= nLen && memcmp(m_pchData + i, lpszOld, static_cast<size_t>(nOldLen)) == 0) {
            memcpy(pOut, lpszNew, static_cast<size_t>(nNewLen));
            pOut += nNewLen;
            i += nOldLen;
        } else {
            *pOut++ = m_pchData[i++];
        }
    }

    CopyBeforeWrite();
    int nResult = static_cast<int>(nResultLen);
    if (GetData()->nAllocLength < nResult) {
        CStringData* pOld = GetData();
        AllocBuffer(nResult);
        Release(pOld);
    }
    if (nResult > 0) {
        memcpy(m_pchData, pResult, static_cast<size_t>(nResult));
        GetData()->nDataLength = nResult;
        m_pchData[nResult] = '\0';
    } else if (GetData() != _afxDataNil) {
        GetData()->nDataLength = 0;
        m_pchData[0] = '\0';
    }
    free(pResult);
    return nCount;
}

#ifdef QOR_SIMU
void CString::Format(const char* lpszFormat, ...)
{
    // The simulator tree measures the output first and formats it whole into
    // a buffer of that size (at least 4,096 bytes), then keeps 4,094 bytes.
    const int kBufferMin = 4096;
    const int kKeepMax = 4094;
    va_list argList;
    va_start(argList, lpszFormat);
    va_list argCount;
    va_copy(argCount, argList);
    int n = vsnprintf(nullptr, 0, lpszFormat, argCount);
    va_end(argCount);
    if (n < 0) {
        va_end(argList);
        AssignCopy(0, "");
        return;
    }
    size_t nBuffer = static_cast<size_t>(n) + 1 > static_cast<size_t>(kBufferMin) ? static_cast<size_t>(n) + 1
                                                                                   : static_cast<size_t>(kBufferMin);
    char* pBuffer = static_cast<char*>(calloc(nBuffer, 1));
    if (pBuffer == nullptr)
        abort();
    vsnprintf(pBuffer, nBuffer, lpszFormat, argList);
    va_end(argList);
    int nKeep = n <= kKeepMax ? n : GbkCutLength(pBuffer, n, kKeepMax);
    AssignCopy(nKeep, pBuffer);
    free(pBuffer);
}
#else
void CString::Format(const char* lpszFormat, ...)
{
    // Built in a separate buffer first, so a string may be formatted from
    // its own text.
    char szBuffer[4096];
    memset(szBuffer, 0, sizeof szBuffer);
    va_list argList;
    va_start(argList, lpszFormat);
    int n = vsnprintf(szBuffer, sizeof szBuffer, lpszFormat, argList);
    va_end(argList);
    int nKeep;
    if (n < 0)
        nKeep = 0;
    else if (n < static_cast<int>(sizeof szBuffer))
        nKeep = n;
    else
        nKeep = GbkCutLength(szBuffer, n, static_cast<int>(sizeof szBuffer) - 1);
    AssignCopy(nKeep, szBuffer);
}
#endif

// ---- direct buffer access ------------------------------------------------

char* CString::GetBuffer(int nMinBufLength)
{
    if (GetData()->nRefs > 1 || nMinBufLength > GetData()->nAllocLength) {
        CStringData* pOld = GetData();
        int nOldLen = pOld->nDataLength;
        if (nMinBufLength < nOldLen)
            nMinBufLength = nOldLen;
        AllocBuffer(nMinBufLength);
        memcpy(m_pchData, pOld->data(), static_cast<size_t>(nOldLen) + 1);
        GetData()->nDataLength = nOldLen;
        Release(pOld);
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    CopyBeforeWrite();
    if (GetData() == _afxDataNil)
        return; // nothing can have been written into the empty block
    if (nNewLength == -1)
        nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(GetData()->nAllocLength)));
    if (nNewLength < 0)
        nNewLength = 0;
    if (nNewLength > GetData()->nAllocLength)
        nNewLength = GetData()->nAllocLength;
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

char* CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        return nullptr;
    GetBuffer(nNewLength);
    if (GetData() != _afxDataNil) {
        GetData()->nDataLength = nNewLength;
        m_pchData[nNewLength] = '\0';
    }
    return m_pchData;
}

char* CString::LockBuffer()
{
    char* lpsz = GetBuffer(0);
    if (GetData() != _afxDataNil)
        GetData()->nRefs = -1;
    return lpsz;
}

void CString::UnlockBuffer()
{
    if (GetData() != _afxDataNil && GetData()->nRefs == -1)
        GetData()->nRefs = 1;
}

void CString::FreeExtra()
{
    CStringData* pOld = GetData();
    if (pOld->nAllocLength != pOld->nDataLength) {
        AllocBuffer(pOld->nDataLength);
        memcpy(m_pchData, pOld->data(), static_cast<size_t>(pOld->nDataLength));
        Release(pOld);
    }
}

// ---- free functions ------------------------------------------------------

int min(int i1, int i2)
{
    return i1 < i2 ? i1 : i2;
}

void UPPER(char* s)
{
    if (s == nullptr)
        return;
    for (; *s != '\0'; ++s) {
        if (GbkIsLeadByte(*s)) {
            if (*++s == '\0')
                break;
        } else if (*s >= 'a' && *s <= 'z') {
            *s = static_cast<char>(*s - 'a' + 'A');
        }
    }
}

void LOWER(char* s)
{
    if (s == nullptr)
        return;
    for (; *s != '\0'; ++s) {
        if (GbkIsLeadByte(*s)) {
            if (*++s == '\0')
                break;
        } else if (*s >= 'A' && *s <= 'Z') {
            *s = static_cast<char>(*s - 'A' + 'a');
        }
    }
}

CString itoa(int ino)
{
    CString s;
    s.Format("%d", ino);
    return s;
}
