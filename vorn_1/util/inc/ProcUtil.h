// Process utilities of the centre programs: the single-instance check made
// once at start, the start of an outside program without waiting for it,
// and helpers for debugging output, daemon start-up and TCP connection that
// belong to the set although no program calls them.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "cstring.h"

// The number of processes of the calling process's user whose program name
// (argv[0], read from /proc) is exactly pName; the caller goes on only when
// it is exactly 1 (itself), so callers pass their own argv[0]. An editor, a
// `tail` or a `grep` naming the program, or a program whose name only begins
// with pName, is not counted; no shell, USER or scratch file is involved.
// -1 when /proc cannot be read (every start is then refused), or for a name
// of more than 900 bytes.
int CheckProcNum(char* pName);
// The same over every user's processes.
int CheckProcNum(const char* pName);
// The number of processes of the calling process's user whose whole command
// line (every argument, read from /proc) is exactly argv, their pids in
// *pPids when it is given; -1 when /proc cannot be read.
int CheckProcNum(const std::vector<std::string>& argv, std::vector<int>* pPids = nullptr);
// true when pid is a live process whose /proc command line is argv exactly
// (a zombie's reads empty, so an ended child never matches).
bool IsRunningAs(pid_t pid, const std::vector<std::string>& argv);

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
