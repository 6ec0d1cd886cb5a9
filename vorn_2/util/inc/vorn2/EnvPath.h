// The second tree's directories, unique index and unique file names.
#pragma once

#include "cstring.h"

#include <sys/time.h>

namespace vorn2 {

// Each getter returns the variable's value, or null when it is not set.
const char* GetLogFilePath();          // QORS2LOGPATH
const char* GetDetailFilePath();       // QORS2DETAILPATH
const char* GetAllMsgFilePath();       // DSFBIGMSGPATH: files received over MQ
const char* GetTempFilePath();         // QORS2TMPPATH
const char* GetImageFilePath();        // QORS2IMGPATH
const char* GetMsgBodyFilePath();      // DSFBIGMSGPATH: message body files ("mbd")
const char* GetBatchRetriveFilePath(); // QORS2RETRIVEPATH
// DSFBIGMSGPATH, or "/tmp" when it is unset or empty.
CString GetFileMsgPath();
// Whether pPath names a file (the first tree's LiesInFolder) in a folder
// where the second tree writes the files that travel with its messages:
// DSFBIGMSGPATH, the configured big-message path (bigmsgpath), or, while
// none is configured, the fixed body folder of its senders
// (/qorsdev/vorn_2/msgBody). A text's file block naming any other file is
// not read.
bool IsMessageFolderFile(const char* pPath);

// The next rotating index of the second tree (1..999, then 0) through a
// writing-mode reader with the lock (the segment created when missing);
// prints the semaphore's message. 0 when no segment or lock can be had.
int GetOnlyIndex();
// As GetOnlyIndex, with the moment taken under the same lock.
int GetOnlyIndexAt(struct timeval& tvNow);

// [szPath "/"] [szPrefix] YYYYMMDD "/" HHMMSSmmm NNN ["." szSuffix]: the
// moment and the rotating index taken together under the configuration
// lock, so names never repeat across processes. Creates no directory.
CString MakeExclusiveFilePath(const char* szPath, const char* szSuffix, const char* szPrefix);

// Appends nLen bytes (and a newline when the last byte is none) to
// $QORS2TMPPATH/YYYYMMDD.dat ("/qorsdev/vorn_2/tmp" when unset or empty);
// 0 in every case. A path longer than 99 bytes is not opened.
int WriteAppendFile(char* szData, int nLen);

} // namespace vorn2
