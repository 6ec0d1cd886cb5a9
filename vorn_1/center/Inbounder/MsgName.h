// How the receiver's lines name a text it refuses or cannot read: its
// message identifier and its first bytes, so an operator can find the
// message from the line alone. Passwords are masked, and the text is cut
// on a character boundary.
#pragma once

#include "cstring.h"

// "[报文标识号:<id>][报文开头:<first bytes>]": the identifier is the 20
// characters at offset 48 of the header (trailing blanks removed; empty for
// a shorter text), the first bytes at most 64 of the text with its
// passwords masked.
CString NameOfText(const CString& strMsg);
