// The directories of the system's files, named by environment variables.
// Each getter returns the variable's value unchanged, or null when unset.
#pragma once

#include "cstring.h"

const char* GetLogFilePath();          // QORSLOGPATH: trace and log files
const char* GetAllMsgFilePath();       // QORSMSGPATH: files received over MQ, whole messages
const char* GetMsgBodyFilePath();      // QORSBODYPATH: message body files
const char* GetDetailFilePath();       // QORSDETAILPATH: detail work files
const char* GetTempFilePath();         // QORSTMPPATH: scratch files
const char* GetImageFilePath();        // QORSIMGPATH
const char* GetBatchRetriveFilePath(); // QORSRETRIVEPATH
// QORS_FILEMSG_PATH, or "/tmp" when it is unset or empty.
CString GetFileMsgPath();

// Whether pPath names a file in a folder where the centre keeps the files
// that travel with messages (LiesInFolder): the message folder (received
// copies, whole message files) or the body folder. A text's file block or
// a row naming any other file is neither read nor sent. As OutsideFile's
// folder check it is given the real path of the file opened.
bool IsMessageFolderFile(const char* pPath);
