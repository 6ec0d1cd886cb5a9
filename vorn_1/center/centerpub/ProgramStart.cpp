#include "ProgramStart.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ProcUtil.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "zub.h"

CDatabaseException::CDatabaseException(const CString& strErrCode, const CString& strErrInfo)
    : CQORSException(strErrCode, strErrInfo)
{
}

CDatabaseException::~CDatabaseException() = default;

namespace centerpub {

namespace {
// putenv keeps the buffer: it lives as long as the program.
char envProcName[128];
} // namespace

bool StartOnce(const char* argv0)
{
    std::string name(argv0);
    if (CheckProcNum(&name[0]) != 1) {
        std::printf("已经启动了进程%s:", argv0);
        std::fflush(stdout);
        return false;
    }
    const char* slash = std::strrchr(argv0, '/');
    std::snprintf(envProcName, sizeof envProcName, "PROC_NAME=%s", slash != nullptr ? slash + 1 : argv0);
    putenv(envProcName);
    signal(SIGINT, SIG_IGN);
    signal(SIGCHLD, SIG_IGN);
    return true;
}

void ConnectDb(SysRefDataSvr& srd)
{
    CString strDBName, strUser, strPass;
    srd.GetDBname(strDBName);
    srd.GetUserId(strUser);
    srd.GetPassWD(strPass);
    zub::db::Connection* conn = nullptr;
    try {
        conn = zub::GlobalData::dbConn(static_cast<const char*>(strDBName), static_cast<const char*>(strUser),
                                       static_cast<const char*>(strPass));
    } catch (const zub::Exception&) {
        conn = nullptr;
    }
    if (conn != nullptr)
        return;
    CString text;
    text.Format("连接数据库失败,连接字符串为[%s/%s]", static_cast<const char*>(strDBName),
                static_cast<const char*>(strUser));
    throw CDatabaseException("9302", text);
}

bool ConnectDbTraced(SysRefDataSvr& srd)
{
    try {
        ConnectDb(srd);
        return true;
    } catch (const CDatabaseException& e) {
        Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        return false;
    }
}

bool StartConnected(const char* argv0, SysRefDataSvr& srd)
{
    if (!StartOnce(argv0) || !ConnectDbTraced(srd))
        return false;
    std::printf("开始处理...\n");
    std::fflush(stdout);
    return true;
}

} // namespace centerpub
