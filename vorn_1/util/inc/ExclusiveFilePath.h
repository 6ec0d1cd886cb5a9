// Unique names for work files shared by the first tree's processes.
#pragma once

#include "cstring.h"

// [szPath "/"] [szPrefix] YYMMDDHHMMSS NNN ["." szSuffix]: the local time and
// the rotating index of the shared configuration memory, taken together
// under its lock (so names never repeat across processes). Any argument may
// be null, leaving its part out. Creates no file and no directory; creates
// the shared configuration memory when it is missing.
CString MakeExclusiveFilePath(const char* szPath, const char* szSuffix, const char* szPrefix);

// [szPath "/"] [szPrefix] strName ["." szSuffix], any of the three null to
// leave its part out: the frame of both trees' unique names.
CString JoinExclusiveName(const char* szPath, const char* szPrefix, const CString& strName,
                          const char* szSuffix);
