// The start-up the centre programs share: the single-instance check with
// the program's environment and signals, and the connection to the database
// named by the shared configuration.
#pragma once

#include "Exception.h"

class SysRefDataSvr;

// A failure of the database at start: code "9302"; the text names the
// database and the user, never the password.
class CDatabaseException : public CQORSException {
public:
    CDatabaseException(const CString& strErrCode, const CString& strErrInfo);
    CDatabaseException(const CDatabaseException& other) = default;
    ~CDatabaseException() override;
};

namespace centerpub {

// The single-instance check with the program's own name (argv0), counting
// as Warden does only this centre's processes (CheckProcNum: the user's, in
// this PID namespace, of the same program file and mark): unless it counts exactly
// this process, prints "已经启动了进程%s:" and gives false.
// Otherwise sets PROC_NAME to the last part of argv0, ignores SIGINT and
// SIGCHLD and gives true.
bool StartOnce(const char* argv0);

// Opens the process's default connection with the database name, user and
// password of the configuration. When none results: CDatabaseException
// "9302" "连接数据库失败,连接字符串为[<database>/<user>]".
void ConnectDb(SysRefDataSvr& srd);

// ConnectDb with its failure traced at level 5 ("catch Exception e.code
// =[%s] e.errInof=[%s]\n"); false then.
bool ConnectDbTraced(SysRefDataSvr& srd);

// The whole start of a program that runs once per user: StartOnce, then
// ConnectDbTraced, then "开始处理..." and a newline on standard output.
// false when the program is to end (with status 0).
bool StartConnected(const char* argv0, SysRefDataSvr& srd);

} // namespace centerpub
