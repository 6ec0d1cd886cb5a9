// The file block of a received text and the attached file that came with it.
//
// A message's attached file is written by the transport to a local file; the
// text's file block "{F:<path>}" still names the sender's path, so the
// receiver puts the local path in its place before the text is handled.
#pragma once

#include "cstring.h"

// Replaces every occurrence of the text from the first "{F:" up to (not
// including) the first "}" after it by "{F:" + strLocalPath. false when
// "{F:" or the "}" is missing or nothing was replaced (the text is then
// unchanged).
bool ReplaceFileBlockPath(CString& strMsg, const CString& strLocalPath);

// Whether the text holds a file block opener "{F:". A text that came
// without an attached file must not name a file: such a path would be one
// of the sender's machine, and the centre would read it locally.
bool HasFileBlock(const CString& strMsg);
