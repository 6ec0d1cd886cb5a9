// Text helpers private to the library.
#pragma once

#include "GbkText.h"
#include "cstring.h"

namespace vorn2 {

// The first bytes of a text that fit nMax, never half a double-byte
// character (the library's fixed refusal buffers).
inline CString GbkLeft(const CString& str, int nMax)
{
    return CString(str, GbkCutLength(str, str.GetLength(), nMax));
}

} // namespace vorn2
