#include "EnvPath.h"

#include "FileSystem.h"

#include <cstdlib>

const char* GetLogFilePath() { return getenv("QORSLOGPATH"); }
const char* GetAllMsgFilePath() { return getenv("QORSMSGPATH"); }
const char* GetMsgBodyFilePath() { return getenv("QORSBODYPATH"); }
const char* GetDetailFilePath() { return getenv("QORSDETAILPATH"); }
const char* GetTempFilePath() { return getenv("QORSTMPPATH"); }
const char* GetImageFilePath() { return getenv("QORSIMGPATH"); }
const char* GetBatchRetriveFilePath() { return getenv("QORSRETRIVEPATH"); }

CString GetFileMsgPath()
{
    const char* p = getenv("QORS_FILEMSG_PATH");
    return CString(p == nullptr || *p == '\0' ? "/tmp" : p);
}

bool IsMessageFolderFile(const char* pPath)
{
    return LiesInFolder(pPath, GetAllMsgFilePath()) || LiesInFolder(pPath, GetMsgBodyFilePath());
}
