// Process utilities of the centre programs: the single-instance check made
// once at start, the start of an outside program without waiting for it,
// and helpers for debugging output, daemon start-up and TCP connection that
// belong to the set although no program calls them.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "cstring.h"

// The single-instance check and the watchdog's count recognise a program in
// one way. A process runs the program only when it is in the calling
// process's PID namespace and its program path is the same: its argv[0]
// (read from /proc) with the folder part resolved, symbolic links and all,
// in that process's own working folder, so "./Outflow" of another bin
// folder is another program (a "./Outflow" whose working folder was removed
// while it runs is the program of the path that folder had, and so of the
// folder made anew there); an argv[0] without a folder (a program found
// through PATH) stands for the process's executable. A process of another
// namespace (a test's centre, a copy started under unshare) or of another
// work folder is never taken for this one's, and a program that is only
// named (an editor, a `tail`, a `grep`) or whose name only begins with the
// program's is not counted; no shell, USER or scratch file is involved.

// The number of processes of the calling process's user that run the
// program pName names (the caller's own argv[0], resolved in the caller's
// working folder) under exactly that argv[0]; the caller goes on only when
// it is exactly 1 (itself). -1 when /proc cannot be read or the caller's
// own program path cannot be resolved (every start is then refused), or for
// a name of more than 900 bytes.
int CheckProcNum(char* pName);
// The same over every user's processes (another user's counts only where
// /proc lets this process read its working folder, as root's does).
int CheckProcNum(const char* pName);
// The number of processes of the calling process's user whose whole command
// line (every argument, read from /proc) is exactly argv and whose program
// path is argv[0] resolved in strFolder (argv[0] names a folder, as
// "./Outflow" does); their pids in *pPids when it is given. -1 when /proc
// cannot be read; 0 when strFolder does not exist.
int CheckProcNum(const std::vector<std::string>& argv, const std::string& strFolder,
                 std::vector<int>* pPids = nullptr);
// true when pid is a live process counted by the form above (a zombie's
// command line reads empty, so an ended child never matches).
bool IsRunningAs(pid_t pid, const std::vector<std::string>& argv, const std::string& strFolder);

// Starts szProgName, searched through PATH, with the argument vector szAg0
// (in the place of the program's name), szAgr1, szAgr2 (szAgr3 is not
// passed) and does not wait for it to end. 0 once the program runs; -1 when
// the fork fails or the program cannot be started (the child traces
// "调用程序%s失败\n" at level 0 and ends with status 0). The parent learns
// of a failed start through a close-on-exec pipe, so a task that names a
// missing program is not counted as done.
int qorsexec(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
             const char* szAgr3);
// As qorsexec, with the error number of a failed start in *pErr (0 when the
// start succeeded or the fork itself failed).
int qorsexecErr(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2, int* pErr);
// Behaves exactly like qorsexec.
int qorsexecforce(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
                  const char* szAgr3);

// Debugging output to standard output, the text formatted and cut at 1,023
// bytes (never in the middle of a GBK character): "[%s] %s: %s\n" with the
// local time as 14 digits (YYYYMMDDHHMMSS), sProName and the text; the first
// form writes nothing when iTraceflag is 0. The last form writes the text
// alone with a line end (puts) and returns what puts returns; a call whose
// first argument after the format is a text (or a literal 0) picks the
// named form instead. A null format is an empty text.
void _debug(int iTraceflag, const char* sProName, const char* sPriStr, ...)
    __attribute__((format(printf, 3, 4)));
void _debug(const char* sProName, const char* sPriStr, ...) __attribute__((format(printf, 2, 3)));
int _debug(const char* sPriStr, ...) __attribute__((format(printf, 1, 2)));

// A TCP connection to the dotted IPv4 address and port, on a new socket
// when connfd is 0, else on connfd. The connected socket, or -1 with the
// reason in retstr: "创建SOCKET失败!" (no socket), "setscockopt fail(!=0)"
// (SO_REUSEADDR refused), "连接失败!" (no connection, or an address that is
// no dotted IPv4 address; the socket is closed).
int ConnectToSer(const char* server_addr, int server_port, char* retstr, int connfd);

// The program that handles the three-digit message type QORCode, from the
// shared configuration's message-program table: 0 and its name in ProcName,
// -1 (ProcName unchanged) without such an entry or without configuration.
int GetProcName(const CString& QORCode, CString& ProcName);

// Writes the formatted text, cut at 1,023 bytes, to descriptor iFd; what
// the write returns.
int userlog(int iFd, const char* pFormat, ...) __attribute__((format(printf, 2, 3)));
// Writes "ExitCode=%d %s\n" to descriptor 1 and ends the process with
// exitcode.
[[noreturn]] void fErrorExit(int exitcode, const char* strErr);
// Turns the caller into a daemon: two forks (each parent ends through
// fErrorExit with 0, a failed fork with -1), a new session and the signals
// 0 to 23 ignored in between; it returns in the grandchild, whose working
// folder is "/", file-creation mask 0, descriptors 0 to 63 closed and system
// log opened under pProgName (with the process id) for iFacility.
void daemon_init(const char* pProgName, int iFacility);
