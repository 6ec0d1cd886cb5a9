// Fixed-width record fields and the shared header of Opsdesk's messages.
#pragma once

#include <string>

#include "cstring.h"
#include "vorn2/BaseQOR.h"

namespace opsdesk {

// Copies v left-aligned into the `width` bytes at dst (already blank),
// cut to the width, never through a double-byte character.
void PutField(char* dst, int width, const std::string& v);

// "Msg" + local time "YYMMDDHHMMSS" + the five-digit unique index: made once
// per command, so every recipient gets the same identifier.
CString NewMsgID();

// The header of a message the centre sends: type, sub-system 'S', sender
// the centre, the given identifier, work date, priority '9', send time now.
void FillHeader(vorn2::CBaseQOR& m, const char* type, const CString& strCentre, const CString& strMsgID,
                const CString& strWorkDate);

} // namespace opsdesk
