// CString: the reference-counted, copy-on-write byte string of every
// interface of the system (message fields, tag values, file names, SQL
// fragments, error texts).
//
// Contract:
// - The bytes are GBK text; every length and index counts bytes.
// - A CString holds one pointer, m_pchData, to the first character of its
//   block; the block's header (CStringData) lies just before it and the text
//   is always NUL-terminated. Converting to const char* yields that pointer.
// - Blocks are sized exactly (header + length + 1); a block only has spare
//   room when a shorter text was written into it in place.
// - Every empty string points at the one shared empty block (_afxDataNil),
//   which is never freed and never reference counted.
// - Copies share a block and bump its count; a shared block is copied before
//   it is changed. A locked block (count -1) is never shared.
// - Reference counts are plain integers: a CString and all copies of it
//   belong to one thread.
#pragma once

#ifdef QOR_SIMU
// The simulator tree's count is 64 bits wide: its block header is 16 bytes.
using CStringRefs = long long;
#else
using CStringRefs = int;
#endif

struct CStringData {
    CStringRefs nRefs; // strings sharing the block; -1: locked or the empty block
    int nDataLength;  // text length in bytes, without the NUL
    int nAllocLength; // text bytes the block can hold, without the NUL

    char* data() { return reinterpret_cast<char*>(this + 1); }
};

// The shared empty block and the pointer every empty string uses.
extern CStringData* _afxDataNil;

class CString {
public:
    CString();
    CString(const CString& stringSrc);
    CString(const char* lpsz);
    CString(const char* lpsz, int nLength);
    CString(char ch, int nLength);
    ~CString();

    const CString& operator=(const CString& stringSrc);
    const CString& operator=(const char* lpsz);
    const CString& operator=(char ch);

    int GetLength() const { return GetData()->nDataLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    operator const char*() const { return m_pchData; }
    void Empty();

    // Concatenation.
    const CString& operator+=(const CString& string);
    const CString& operator+=(const char* lpsz);
    const CString& operator+=(char ch);
    friend CString operator+(const CString& string1, const CString& string2);
    friend CString operator+(const CString& string, const char* lpsz);
    friend CString operator+(const char* lpsz, const CString& string);
    friend CString operator+(const CString& string, char ch);
    friend CString operator+(char ch, const CString& string);

    // Extraction: a result that is the whole string shares its block.
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;

    // Search: byte indexes, -1 when not found; all stop at the first NUL.
    int Find(const char* lpszSub, int nStart) const;
    int Find(const char* lpszSub) const;
    int Find(char ch, int nStart) const;
    int Find(char ch) const;
    int FindOneOf(const char* lpszCharSet) const;

    // strcmp of the two texts.
    int Compare(const char* lpsz) const;

    // Modification in place (a shared block is made private first).
    void TrimLeft();
    void TrimRight();
    void Trim();
    void TrimLeftChar(char ch);
    void TrimRightChar(char ch);
    void MakeUpper();
    void MakeLower();
    int Replace(const char* lpszOld, const char* lpszNew);
    // vsnprintf into a 4,096-byte buffer; longer output is cut to at most
    // 4,095 bytes, never through a double-byte character. The simulator
    // tree formats into a buffer of the full length (at least 4,096 bytes)
    // and keeps at most 4,094 bytes.
    void Format(const char* lpszFormat, ...) __attribute__((format(printf, 2, 3)));

    // Direct buffer access.
    char* GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    char* GetBufferSetLength(int nNewLength);
    char* LockBuffer();
    void UnlockBuffer();
    void FreeExtra();

    // The block's header (for tests and the few callers that need the counts).
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }

protected:
    char* m_pchData;

    void Init();
    void AllocBuffer(int nLen);
    void Release();
    static void Release(CStringData* pData);
    static void FreeData(CStringData* pData);
    void CopyBeforeWrite();
    void AllocBeforeWrite(int nLen);
    void AssignCopy(int nSrcLen, const char* lpszSrcData);
    void ConcatCopy(int nSrc1Len, const char* lpszSrc1Data, int nSrc2Len,
                    const char* lpszSrc2Data);
    void ConcatInPlace(int nSrcLen, const char* lpszSrcData);
    void AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const;
    static int SafeStrlen(const char* lpsz);

private:
    // The double-byte walk shared by TrimRight and TrimRightChar.
    template <class IsTrimmable> void TrimRightWalk(IsTrimmable isTrimmable);
};

bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, const char* s2);
bool operator==(const char* s1, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, const char* s2);

int min(int i1, int i2);
// Upper- / lower-case the ASCII letters of a NUL-terminated GBK text in place.
// The second byte of a double-byte character is never changed. A null
// pointer is ignored.
void UPPER(char* s);
void LOWER(char* s);
CString itoa(int ino);
