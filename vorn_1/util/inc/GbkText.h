// Byte-level helpers for GBK text.
//
// A byte with its top bit set starts a double-byte character; the byte after
// it belongs to that character whatever its value (it may look like an ASCII
// letter or '|'). Every cut of a text to a byte limit goes through
// GbkCutLength so that no half character is ever left at the end.
#pragma once

#include "cstring.h"

#include <cstdarg>

// The length to keep when the nLen bytes at p must fit into nMax bytes: nLen
// when it fits, else the largest length <= nMax that does not end inside a
// double-byte character. Negative nMax counts as 0.
int GbkCutLength(const char* p, int nLen, int nMax);

// Whether the byte starts a double-byte character.
inline bool GbkIsLeadByte(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

// The printf formatting of fmt and args, cut to at most nMax bytes (never
// through a double-byte character), whatever its full length.
CString GbkFormatCutV(int nMax, const char* fmt, va_list args);
