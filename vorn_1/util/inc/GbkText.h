// Byte-level helpers for GBK text.
//
// A byte with its top bit set starts a double-byte character; the byte after
// it belongs to that character whatever its value (it may look like an ASCII
// letter or '|'). Every cut of a text to a byte limit goes through
// GbkCutLength so that no half character is ever left at the end.
#pragma once

#include "cstring.h"

#include <cstdarg>
#include <string>

// The length to keep when the nLen bytes at p must fit into nMax bytes: nLen
// when it fits, else the largest length <= nMax that does not end inside a
// double-byte character. Negative nMax counts as 0.
int GbkCutLength(const char* p, int nLen, int nMax);

// Whether the byte starts a double-byte character.
inline bool GbkIsLeadByte(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

// The printf formatting of fmt and args, cut to at most nMax bytes (never
// through a double-byte character), whatever its full length.
CString GbkFormatCutV(int nMax, const char* fmt, va_list args);

// Validity of a text as GBK, as the database's GBK client encoding takes it:
// a byte 0x01-0x7F stands alone; a byte 0x81-0xFE opens a double-byte
// character whose second byte is 0x40-0x7E or 0x80-0xFE, unless the pair is
// one of the codes the database has no character for (the user-defined
// areas, the unassigned codes). Anything else -- NUL, 0x80, 0xFF, a lead
// byte followed by a byte outside that range or by the end of the text -- is
// not GBK.
//
// The offset of the first byte of p[0..nLen) that is not part of a valid
// GBK character, or -1 when the whole text is valid.
int GbkInvalidAt(const char* p, int nLen);

// The text with every byte that is not part of a valid GBK character shown
// as "\xHH" (two upper-case hexadecimal digits); valid characters are kept
// as they are. The result is valid GBK. With nMax >= 0 the result stops
// before the first character or escape that would pass nMax bytes.
std::string GbkEscapeInvalid(const char* p, int nLen, int nMax = -1);
