// Text helpers of the message codec: the escaping of tag values and the
// tests of the tag kinds.
//
// Escaping works on bytes: "%" -> "%25", ":" -> "%3A", "{" -> "%7B",
// "}" -> "%7D". So the second byte of a GBK character that equals "{" or "}"
// is escaped too and comes back unchanged. Decoding replaces exactly these
// four sequences (upper-case hexadecimal); any other "%" stays as it is.
// Predicates return non-zero for true.
#pragma once

#include "cstring.h"

// Length of p after escaping: its length plus 2 for each escaped byte.
int GetEncodedLen(const char* p);
CString Encode(const char* p);
// The decoded text; an empty (or null) input gives an empty string.
CString Decode(const char* p);

// Not empty, first character a digit, "+" or "-", every further character a
// digit (a lone sign passes).
int IsNumberString(const char* p);
// At least eight characters, all digits, the first eight a valid date
// YYYYMMDD (any year; February 29 only in a leap year).
int IsDateString(const char* p);
// At least six characters, all digits, the first six a time HHMMSS with hour
// 00-23, minute and second 00-59.
int IsTimeString1(const char* p);
// Text of the Chinese kind: not empty and made of double-byte GBK characters
// only (lead byte 0x81-0xFE, trail byte 0x40-0xFE other than 0x7F). No
// dictionary row has this kind; the rule is this system's choice.
int IsChineseString(const char* p);

// A bank number: at least one digit, only digits, then nothing but the
// blanks a writer pads a short number with.
int IsBankNoString(const char* p);

// Whether the eight characters at p form a valid date YYYYMMDD.
int IsValidDate8(const char* p);
