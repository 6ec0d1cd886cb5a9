// Process utilities of the centre programs: the one judge of the centre's
// processes and the single-instance check made once at start on it, the
// start of an outside program without waiting for it,
// and helpers for debugging output, daemon start-up and TCP connection that
// belong to the set although no program calls them.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "cstring.h"

// The centre's own processes, judged in one place for the watchdog's count,
// the single-instance check and the run command (cfgload --procs). A
// process is a centre's only by what no other user can forge or change:
// - every uid of its /proc/PID/status (real, effective, saved and file
//   system) this user's: the owner of /proc/PID is only the effective uid,
//   which a set-user-ID program of the system (su waiting for a password)
//   makes root's while another user chose its command line, working folder
//   and environment;
// - its program (/proc/PID/exe) the very file, by device and inode, of one
//   of the centre's program files (links followed: a bin folder holds links
//   into the build), or the file that stood at such a file's real path when
//   it started and was removed since (a rebuild replaces a program's file
//   under its running copy): a script's program is its interpreter, never
//   one of these;
// - this process's PID namespace (a test's centre, or a copy under unshare,
//   is another's);
// - its mark: the work folder it was started for, the first VORN_WORK of its
//   environment as its exec made it (/proc/PID/environ, which only its own
//   user and root may read), compared in one form (WorkMark), so /work2 is
//   another folder than /work. A process without a mark (started by hand,
//   or by an older run command) counts only where it runs its program from
//   the centre's bin folder: its argv[0]'s folder resolved in its working
//   folder, which is the working folder itself for "./NAME" (its real path,
//   or the path a folder removed under it had); never where no bin folder is
//   given.
// Its command line counts only where the caller asks for one, and no path
// another user may rename counts at all. A scan of /proc takes whatever it
// finds (kernel threads and zombies have no program file, processes end
// while it reads, files may not be read) and passes over what it cannot
// judge, never failing on it.
struct CentreJudge {
    std::vector<std::string> programs; // the centre's program files
    std::string strMark;               // the centre's work folder; "" for a centre started for none
    std::string strBin;                // where an unmarked process runs from; "": it never counts
    std::vector<std::string> argv;     // when given, the whole command line
    std::string strArgv0;              // when given, the first word of the command line
    bool bAnyUser = false;             // every uid one user's, not necessarily this process's
};

struct CentreProcess {
    pid_t pid = 0;
    std::vector<std::string> argv; // its command line
    std::string strMark;           // its mark in WorkMark's form; "" without one
    int pidfd = -1;                // with FindCentreProcesses' bPidfds, for the caller to close
};

// A work folder's path in the one form marks are compared and printed in:
// its real path where it resolves, otherwise the path with no "." or ".."
// part, no doubled slash and no slash at its end; a relative path as given
// (no work folder's: it never equals a real path).
std::string WorkMark(const std::string& strPath);

// The pidfd (close-on-exec) of process pid when it is one of the centre's
// by the judge, -1 when it is not (or is gone). The pidfd is opened before
// anything of /proc is read, and the process is found alive through it
// afterwards, so what was judged is the process it names however pids
// wrap: a signal sent through it (pidfd_send_signal) reaches that process
// or none.
int OpenCentreProcess(pid_t pid, const CentreJudge& judge, CentreProcess* pFound = nullptr);
// The centre's processes by the judge, in /proc's order, into *pFound when
// given (with bPidfds each with its pidfd open); their number, -1 when
// /proc or this process's PID namespace cannot be read.
int FindCentreProcesses(const CentreJudge& judge, std::vector<CentreProcess>* pFound, bool bPidfds = false);
// The Wardens of centres of other work folders that run beside this one,
// in this process's PID and IPC namespaces (one centre at a time: the first
// tree's configuration memory has one key), strMark and strBin naming this
// one: this user's by every uid, with "./Warden" alone as command line, its
// program a Warden (a file of that name of this user's, no other user's to
// write, without a set-user-ID or set-group-ID bit: another centre may run
// another build) and either a mark other than strMark, or no mark and a
// working folder ".../server/vorn_1/bin" other than strBin (a centre of an
// older run). strMark of each is the other work folder. -1 when /proc or
// the namespaces cannot be read.
int FindOtherCentres(const std::string& strMark, const std::string& strBin, std::vector<CentreProcess>& found);

// The single-instance check and the watchdog's count go by that judge,
// with the caller's own mark as the centre's.

// The number of the centre's processes, this user's, whose argv[0] is
// exactly pName and whose program is the one pName names for the caller:
// resolved in the caller's working folder where it holds a folder (an
// unmarked copy then counts where it works in that folder), else the
// caller's own program file (an unmarked copy counts where it works in the
// caller's working folder). The caller goes on only when it is exactly 1
// (itself). -1 when /proc cannot be read or the program path cannot be
// resolved (every start is then refused), or for a name of more than 900
// bytes.
int CheckProcNum(char* pName);
// The same over every user's processes: one whose uids are all one other
// user's counts where /proc lets this process read it, as root's does.
int CheckProcNum(const char* pName);
// The number of the centre's processes, this user's, whose whole command
// line is exactly argv and whose program is argv[0] resolved in strFolder
// (argv[0] names a folder, as "./Outflow" does; an unmarked copy counts
// where it works in strFolder); their pids in *pPids when it is given. -1
// when /proc cannot be read; 0 when the program file is not there.
int CheckProcNum(const std::vector<std::string>& argv, const std::string& strFolder,
                 std::vector<int>* pPids = nullptr);
// true when pid is a live process counted by the form above.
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
