// The second tree's functions on NUL-terminated GBK text: in-place editing,
// searching, character-class tests, date checks, hex conversions, the
// capital-letter writing of an amount, the expansion of $(NAME) references,
// its own time formatters and the program-table lookup.
//
// A byte with the high bit set starts a double-byte character with the byte
// after it; the full-width space is A1 A1. White space is a byte <= 32 for
// which isspace holds; where bNotCutCrLf is non-zero, line feed and carriage
// return are kept. Editing functions change the caller's buffer and return
// it (null or empty returned unchanged); tests return 1 or 0 and take a
// null or empty text as true; an nMaxLen of 0 means the whole text.
//
// Taken unchanged from the common helpers: IsIncludeChinese, IsNumberItemSZ,
// GetLogIndexMsg, IsDateSZ (CommFunc.h).
#pragma once

#include "CommFunc.h"
#include <cstdio>
#include "cstring.h"

namespace vorn2 {

using ::GetLogIndexMsg;
using ::IsDateSZ;
using ::IsIncludeChinese;
using ::IsNumberItemSZ;

char* StrUpperCase(char* sSrcStr);
char* StrLowerCase(char* sSrcStr);
char* StrRemoveChar(char* sSrcStr, char ch);
char* StrReplaceChar(char* sSrcStr, char chFind, char chReplace);
char* StrRemoveSpace(char* sSrcStr, int bNotCutCrLf);
// The common helpers' trimming (CommFunc.h), a null pointer returned as is.
char* StrTrimLeft(char* sSrcStr, int bNotCutCrLf);
char* StrTrimRight(char* sSrcStr, int bNotCutCrLf);
char* StrTrim(char* sSrcStr, int bNotCutCrLf);
// Each run of white space before a non-space byte becomes one ch; white
// space at the end goes.
char* StrSetSpliter(char* sSrcStr, char ch);
// Every occurrence of sFind (at character boundaries, left to right, not
// overlapping, never inside replacement text) replaced by sReplace; the
// caller's buffer must hold the result. Nothing changes for an empty sFind
// or a null sReplace.
char* StrReplaceStr(char* sSrcStr, char* sFind, char* sReplace);

// The first occurrence starting at a character boundary; null for a null or
// empty sSearch or none; sSearch for a null or empty sFind.
char* StrStrExt(char* sSearch, const char* sFind);
// Occurrences at character boundaries, overlapping ones counted.
int StrStrTimes(char* sSearch, const char* sFind);

int IsEmptyStr(const char* sSrcStr);
int IsSpaceStr(const char* sSrcStr, int nMaxLen);
int IsNumberString(const char* sSrcStr, int nMaxLen);
int IsChineseString(const char* sSrcStr, int nMaxLen);
// Eight characters (nMaxLen 0: the text's length must be 8), every character
// of the text a digit, a date YYYYMMDD of a year from 1900.
int IsDateString(const char* sDateStr, int nMaxLen);
// Only the characters allowed in message fields; bNoBraces non-zero leaves
// out { } and :. At the first other character *nOffset (when given) is set
// to its number counted from 1 and the result is 0. IsXGSetString also
// accepts double-byte characters.
int IsXSetString(const char* sSrcStr, int bNoBraces, int nMaxLen, int* nOffset);
int IsXGSetString(const char* sSrcStr, int bNoBraces, int nMaxLen, int* nOffset);

// Pairs of hex digits (either case; letters up to Z count 10..35, anything
// else 0) into bytes; *nSize (when given) = length / 2.
void HexToBin(const char* sInpStr, unsigned char* sOutStr, int* nSize);
CString BinToHex(unsigned char* sInpStr, int nSize);
// Exactly nSize bytes: the source cut (never through a double-byte
// character; the width is then filled with cFiller behind it), or padded
// with cFiller behind it (bFillAtTail) or before it.
CString StrCopyExt(const char* sSrcStr, int nSize, char cFiller, int bFillAtTail);
// Every byte as "%02x " on standard error.
void StrPrintHexCode(const char* sSrcStr);
// The amount in Chinese capital characters ("零元整", "值太大" from 10^16).
CString AmountToStr(double dValue);

// The local time written into a format (upper-cased first): YYYY or YY,
// then MM and DD; HH, MM and SS; the text between tokens is kept and the text
// after the last token only when SS was found.
CString GetTime(const char* pFormat);
// The tokens of a format of at most 19 characters overwritten in place by
// the local time (a longer format is cut to 19).
CString StrCurrentTime(const char* sDateFormat);
// Every $(NAME) replaced by the variable's value (or nothing when unset),
// repeated from the start so that references inside values expand too. The
// result stays within 10,239 bytes and expansion stops after a bounded
// number of rounds, so a variable that refers to itself cannot loop.
CString StrReplaceEnvName(const char* sSrcStr);
// The program of a message type from the second tree's configuration: 0
// and the name, -1 when not attached or not in the table.
int GetProcName(const CString& strQORCode, CString& strProcName);

// A stdio file; true is -1, false 0. No program of the system makes one.
class CBuffedFile {
public:
    CBuffedFile();
    virtual ~CBuffedFile();
    CBuffedFile(const CBuffedFile&) = delete;
    CBuffedFile& operator=(const CBuffedFile&) = delete;

    // Closes an owned file, expands $(NAME) in the name, opens "r+b" or
    // "rb"; with both flags creates it ("w") when that fails.
    int Open(const char* sFileName, int bCanWrite, int bCanCreate);
    // Opens the file created or emptied ("w+b").
    int OpenRewrite(const char* sFileName);
    // The size, or -1 without a file; the position is kept.
    int GetFileSize();
    int Lock() { return -1; }

    FILE* m_hFile;
    CString m_strFileName;
    int m_bAutoClose;

private:
    void CloseOwned();
};

} // namespace vorn2
