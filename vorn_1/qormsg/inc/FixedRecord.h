// The fixed-width record engine: one line of bytes cut into fields at fixed
// offsets, described by a constant table per record and walked by the same
// two functions for writing and for reading.
//
// A table lists, in line order, each field's name, offset, width, the record
// member that holds it (a CString, or a char for one-byte flags), how it is
// laid into the line and how it is taken back:
// - writing: the line starts as blanks; a CString field is copied left- or
//   right-justified (FIX_RIGHT: blanks in front, FIX_ZERO: '0's in front)
//   and a longer value keeps its first bytes -- never half of a GBK
//   double-byte character: the byte the half would have taken stays blank
//   (or '0' for FIX_ZERO). A char field is its byte as it is.
// - reading: FIX_FULL keeps every byte of the field, trailing blanks
//   included; FIX_TRIM_RIGHT drops trailing blanks; FIX_DECODE_TRIM_RIGHT
//   first undoes the codec's escaping ("%3A" to ":" and so on), then drops
//   trailing blanks; FIX_TRIM drops blanks at both ends.
// A record's width is the end of its last field; tables have no gaps (the
// record layout test checks this).
#pragma once

#include "cstring.h"

#include <cstddef>

enum FixedAlign { FIX_LEFT, FIX_RIGHT, FIX_ZERO };
enum FixedRead { FIX_FULL, FIX_TRIM_RIGHT, FIX_DECODE_TRIM_RIGHT, FIX_TRIM };

template <class R> struct FixedField {
    const char* szName;
    int nOffset;
    int nWidth;
    CString R::*pStr;  // the member, or null for a char field
    char R::*pChr;     // the one-byte member, or null
    FixedAlign align;
    FixedRead read;
};

// Table rows for a CString field and for a one-byte char field.
template <class R>
constexpr FixedField<R> FixStr(const char* szName, int nOffset, int nWidth, CString R::*pStr,
                               FixedRead read, FixedAlign align = FIX_LEFT)
{
    return FixedField<R>{szName, nOffset, nWidth, pStr, nullptr, align, read};
}
template <class R> constexpr FixedField<R> FixChr(const char* szName, int nOffset, char R::*pChr)
{
    return FixedField<R>{szName, nOffset, 1, nullptr, pChr, FIX_LEFT, FIX_FULL};
}

namespace fixedrec {
// Lays the nLen bytes of p into the nWidth bytes at pField (see above).
void Put(char* pField, int nWidth, const char* p, int nLen, FixedAlign align);
// The field's value by the read treatment.
CString Take(const char* pField, int nWidth, FixedRead read);
} // namespace fixedrec

// The width of the record a table describes: the end of its last field.
template <class R> constexpr int FixedWidth(const FixedField<R>* table, size_t n)
{
    return table[n - 1].nOffset + table[n - 1].nWidth;
}
template <class R, size_t N> constexpr int FixedWidth(const FixedField<R> (&table)[N])
{
    return FixedWidth(table, N);
}

// Writes rec into line (FixedWidth bytes, not terminated).
template <class R>
void FixedWriteLine(const FixedField<R>* table, size_t n, const R& rec, char* line)
{
    const int nWidth = FixedWidth(table, n);
    for (int i = 0; i < nWidth; ++i)
        line[i] = ' ';
    for (size_t i = 0; i < n; ++i) {
        const FixedField<R>& f = table[i];
        if (f.pChr != nullptr) {
            line[f.nOffset] = rec.*f.pChr;
        } else {
            const CString& v = rec.*f.pStr;
            fixedrec::Put(line + f.nOffset, f.nWidth, v, v.GetLength(), f.align);
        }
    }
}
template <class R, size_t N>
void FixedWriteLine(const FixedField<R> (&table)[N], const R& rec, char* line)
{
    FixedWriteLine(table, N, rec, line);
}

// Reads rec from line (FixedWidth bytes).
template <class R>
void FixedReadLine(const FixedField<R>* table, size_t n, const char* line, R& rec)
{
    for (size_t i = 0; i < n; ++i) {
        const FixedField<R>& f = table[i];
        if (f.pChr != nullptr)
            rec.*f.pChr = line[f.nOffset];
        else
            rec.*f.pStr = fixedrec::Take(line + f.nOffset, f.nWidth, f.read);
    }
}
template <class R, size_t N>
void FixedReadLine(const FixedField<R> (&table)[N], const char* line, R& rec)
{
    FixedReadLine(table, N, line, rec);
}
