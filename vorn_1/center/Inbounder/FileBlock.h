// The file block of a received text and the attached file that came with it.
//
// A message's attached file is written by the transport to a local file; the
// text's file block "{F:<path>}" still names the sender's path, so the
// receiver puts the local path in its place before the text is handled.
// That local copy is the only file the centre reads for a received text: a
// text with more than one file block, or one without a file that names one,
// is refused before any handler sees it.
#pragma once

#include "cstring.h"

// Replaces every occurrence of the text from the first "{F:" up to (not
// including) the first "}" after it by "{F:" + strLocalPath. false when
// "{F:" or the "}" is missing or nothing was replaced (the text is then
// unchanged).
bool ReplaceFileBlockPath(CString& strMsg, const CString& strLocalPath);

// How many file block openers "{F:" the text holds, wherever they stand:
// the codec takes one inside a tag block, or behind another file block, as
// a file block too (the last one read naming the body file).
int CountFileBlocks(const CString& strMsg);
