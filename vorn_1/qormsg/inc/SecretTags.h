// Passwords carried in message texts.
//
// The login password, the new login password and the payment password travel
// as tag values ("LPW", "LPN", "PPD"). They never appear in clear in a trace,
// a log or a stored message record: MaskSecretTags overwrites their values
// with '*', byte for byte, so the text keeps its length (and its header's
// length field stays right). It finds them by the codec's own reading of a
// tag block (QORTagBlock.h), in every block of the text: whatever the codec
// would read as one of these tags is masked, a repeated tag each time, and
// a block the codec refuses keeps masked what it read of it. Linking the message layer installs it as the
// foundation library's secret masker, so every message text the library
// traces is masked.
//
// An error text that shows bytes of a message text (a byte that is not GBK
// and the bytes after it) takes them through ShownMasked, so it shows no
// byte of a password either.
#pragma once

#include <cstddef>
#include <string>

// Its time is linear in the text's length, however many blocks open in it.
std::string MaskSecretTags(const std::string& text);

// Whether a tag of that name is one of the password tags the mask hides.
bool IsSecretTag(const char* pName, size_t nNameLen);

// At most nCount bytes of pText[0..nLen) from nAt on (0 <= nAt < nLen), as
// an error text shows them: the bytes of a password masked as MaskSecretTags
// masks them in the whole text (a value that began before nAt as well), and
// the bytes that are not GBK escaped ("\xHH", GbkText.h).
std::string ShownMasked(const char* pText, int nLen, int nAt, int nCount);
