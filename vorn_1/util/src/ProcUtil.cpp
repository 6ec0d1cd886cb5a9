#include "ProcUtil.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <cstdarg>
#include <netinet/in.h>
#include <sys/socket.h>
#include <syslog.h>

#include "GbkText.h"
#include "LocalTime.h"
#include "SysRefDataSvr.h"
#include "Trace.h"

namespace {

// The command line of the process whose /proc folder is dir, its arguments
// each ended by a NUL, read with plain reads (no stream that could throw)
// and no further than nMax bytes. false for a process that ends while it is
// read and for a zombie, whose command line reads empty: an ended process
// never passes for a running one.
bool readCmdline(const std::string& dir, size_t nMax, std::string& have)
{
    have.clear();
    const int fd = open((dir + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 && have.size() <= nMax)
        have.append(buf, static_cast<size_t>(n));
    close(fd);
    return n >= 0 && !have.empty();
}

// The vector as /proc shows a command line: each argument ended by a NUL.
std::string cmdlineOf(const std::vector<std::string>& argv)
{
    std::string want;
    for (const std::string& a : argv) {
        want += a;
        want += '\0';
    }
    return want;
}

// The folder part of argv0 (which holds a '/') resolved in the folder
// `in`, then argv0's last part; "" when the folder cannot be resolved. The
// last part stays as it is: a bin folder holds links to the built programs.
std::string resolvedIn(const std::string& in, const std::string& argv0)
{
    const size_t slash = argv0.rfind('/');
    std::string folder = argv0.substr(0, slash);
    if (folder.empty())
        folder = "/";
    else if (folder[0] != '/')
        folder = in + "/" + folder;
    char buf[PATH_MAX];
    if (realpath(folder.c_str(), buf) == nullptr)
        return std::string();
    std::string path(buf);
    if (path != "/")
        path += '/';
    return path + argv0.substr(slash + 1);
}

// The path a working folder had when it was removed while the process of
// /proc folder dir works in it: its link reads "PATH (deleted)" and the
// folder has no links left. "" for a folder that is there, and when the
// link cannot be read.
std::string removedFolder(const std::string& dir)
{
    static const std::string kDeleted = " (deleted)";
    char buf[PATH_MAX];
    const ssize_t n = readlink((dir + "/cwd").c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf)
        return std::string();
    const std::string link(buf, static_cast<size_t>(n));
    struct stat st;
    if (link[0] != '/' || link.size() <= kDeleted.size() + 1 ||
        link.compare(link.size() - kDeleted.size(), kDeleted.size(), kDeleted) != 0 ||
        stat((dir + "/cwd").c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_nlink != 0)
        return std::string();
    return link.substr(0, link.size() - kDeleted.size());
}

// The program path of the process whose /proc folder is dir and whose
// argv[0] is argv0 (ProcUtil.h): resolved in its working folder, or its
// executable when argv0 names no folder. A program "./NAME" whose working
// folder was removed while it runs (a work folder removed by hand) is NAME
// in the path that folder had: it is still that folder's program, and a
// copy started in the folder made anew at that path must see it. "" when
// it cannot be resolved (a process that ended meanwhile).
std::string programPath(const std::string& dir, const std::string& argv0)
{
    if (argv0.find('/') == std::string::npos) {
        char buf[PATH_MAX];
        return realpath((dir + "/exe").c_str(), buf) != nullptr ? std::string(buf) : std::string();
    }
    const std::string path = resolvedIn(dir + "/cwd", argv0);
    if (!path.empty() || argv0.rfind("./", 0) != 0 || argv0.find('/', 2) != std::string::npos)
        return path;
    const std::string removed = removedFolder(dir);
    return removed.empty() ? std::string() : removed + "/" + argv0.substr(2);
}

// The PID namespace of the process whose /proc folder is dir, as its link
// names it ("pid:[inode]"); "" when it cannot be read.
std::string pidNamespace(const std::string& dir)
{
    char buf[64];
    const ssize_t n = readlink((dir + "/ns/pid").c_str(), buf, sizeof buf);
    return n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Whether the process of dir, whose command line is have, runs strProgram
// in the namespace ns.
bool runsProgram(const std::string& dir, const std::string& have, const std::string& ns, const std::string& strProgram)
{
    return pidNamespace(dir) == ns && programPath(dir, have.substr(0, have.find('\0'))) == strProgram;
}

// The number of running processes (with bOwnUser only those of this
// process's user) whose command line, read no further than nMax bytes,
// satisfies match and which run strProgram in this process's PID namespace
// (ProcUtil.h); their pids in *pPids when it is given. -1 when /proc or
// this process's namespace cannot be read.
template <class Match>
int countProcesses(bool bOwnUser, size_t nMax, const std::string& strProgram, Match match,
                   std::vector<int>* pPids = nullptr)
{
    if (pPids != nullptr)
        pPids->clear();
    const std::string ns = pidNamespace("/proc/self");
    if (ns.empty())
        return -1;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return -1;
    const uid_t me = getuid();
    int count = 0;
    std::string have;
    while (const struct dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0])))
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        struct stat st;
        if (bOwnUser && (stat(dir.c_str(), &st) != 0 || st.st_uid != me))
            continue;
        // The command line first: the namespace and the path are read only
        // for the few processes that show the program's.
        if (!readCmdline(dir, nMax, have) || !match(have) || !runsProgram(dir, have, ns, strProgram))
            continue;
        ++count;
        if (pPids != nullptr)
            pPids->push_back(std::atoi(e->d_name));
    }
    closedir(proc);
    return count;
}

// The number of running processes whose argv[0] (read from /proc) is
// exactly pName and which run the program pName names for this process
// (ProcUtil.h); with bOwnUser only the processes of this process's user.
// -1 when /proc cannot be read, or for a name of more than 900 bytes.
int countRunning(const char* pName, bool bOwnUser)
{
    if (pName == nullptr || std::strlen(pName) > 900)
        return -1;
    const std::string name(pName);
    const std::string program = programPath("/proc/self", name);
    if (program.empty())
        return -1;
    return countProcesses(bOwnUser, name.size(), program, [&](const std::string& have) {
        return have.compare(0, have.find('\0'), name) == 0;
    });
}

int startProgram(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
                 int* pErr = nullptr)
{
    if (pErr != nullptr)
        *pErr = 0;
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return -1;
    }
    if (pid == 0) {
        close(pipefd[0]);
        execlp(szProgName, szAg0, szAgr1, szAgr2, static_cast<char*>(nullptr));
        const int err = errno;
        Trace2(0, __FILE__, __LINE__, "调用程序%s失败\n", szProgName);
        ssize_t n = write(pipefd[1], &err, sizeof err);
        (void)n;
        _exit(0);
    }
    close(pipefd[1]);
    // The pipe closes unread when the program replaced the child.
    int err = 0;
    ssize_t n;
    do {
        n = read(pipefd[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    close(pipefd[0]);
    if (n > 0 && pErr != nullptr)
        *pErr = err;
    return n > 0 ? -1 : 0;
}

} // namespace

int CheckProcNum(char* pName)
{
    return countRunning(pName, true);
}

int CheckProcNum(const char* pName)
{
    return countRunning(pName, false);
}

int CheckProcNum(const std::vector<std::string>& argv, const std::string& strFolder, std::vector<int>* pPids)
{
    if (pPids != nullptr)
        pPids->clear();
    if (argv.empty() || argv[0].find('/') == std::string::npos)
        return -1;
    // A folder that is not there runs nothing.
    const std::string program = resolvedIn(strFolder, argv[0]);
    if (program.empty())
        return 0;
    const std::string want = cmdlineOf(argv);
    return countProcesses(true, want.size(), program, [&](const std::string& have) { return have == want; },
                          pPids);
}

bool IsRunningAs(pid_t pid, const std::vector<std::string>& argv, const std::string& strFolder)
{
    if (pid <= 0 || argv.empty() || argv[0].find('/') == std::string::npos)
        return false;
    const std::string dir = "/proc/" + std::to_string(pid);
    const std::string want = cmdlineOf(argv);
    const std::string program = resolvedIn(strFolder, argv[0]);
    std::string have;
    return !program.empty() && readCmdline(dir, want.size(), have) && have == want &&
           runsProgram(dir, have, pidNamespace("/proc/self"), program);
}

int qorsexec(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
             const char*)
{
    return startProgram(szProgName, szAg0, szAgr1, szAgr2);
}

int qorsexecforce(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
                  const char*)
{
    return startProgram(szProgName, szAg0, szAgr1, szAgr2);
}

int qorsexecErr(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2, int* pErr)
{
    return startProgram(szProgName, szAg0, szAgr1, szAgr2, pErr);
}

namespace {

// The formatted text cut at 1,023 bytes, never in the middle of a GBK
// character.
std::string formatCut(const char* pFormat, va_list args)
{
    // _debug("...%d", 0) picks the named form with a null format.
    if (pFormat == nullptr)
        return std::string();
    const int kMax = 1023;
    va_list copy;
    va_copy(copy, args);
    char buf[kMax + 1];
    const int n = std::vsnprintf(buf, sizeof buf, pFormat, args);
    std::string text;
    if (n < 0) {
        text.clear();
    } else if (n <= kMax) {
        text.assign(buf, static_cast<size_t>(n));
    } else {
        std::string whole(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), pFormat, copy);
        text.assign(whole.data(), static_cast<size_t>(GbkCutLength(whole.data(), n, kMax)));
    }
    va_end(copy);
    return text;
}

void debugLine(const char* sProName, const char* sPriStr, va_list args)
{
    const std::string text = formatCut(sPriStr, args);
    std::printf("[%s] %s: %s\n", static_cast<const char*>(GetTime("YYYY-MM-DD HH:MM:SS")), sProName,
                text.c_str());
}

} // namespace

void _debug(int iTraceflag, const char* sProName, const char* sPriStr, ...)
{
    if (iTraceflag == 0)
        return;
    va_list args;
    va_start(args, sPriStr);
    debugLine(sProName, sPriStr, args);
    va_end(args);
}

void _debug(const char* sProName, const char* sPriStr, ...)
{
    va_list args;
    va_start(args, sPriStr);
    debugLine(sProName, sPriStr, args);
    va_end(args);
}

int _debug(const char* sPriStr, ...)
{
    va_list args;
    va_start(args, sPriStr);
    const std::string text = formatCut(sPriStr, args);
    va_end(args);
    return std::puts(text.c_str());
}

int ConnectToSer(const char* server_addr, int server_port, char* retstr, int connfd)
{
    int fd = connfd;
    if (fd == 0) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) {
            std::strcpy(retstr, "创建SOCKET失败!");
            return -1;
        }
    }
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        // A socket made here is not left open behind the failure.
        if (connfd == 0)
            close(fd);
        std::strcpy(retstr, "setscockopt fail(!=0)");
        return -1;
    }
    struct sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server_port));
    if (inet_pton(AF_INET, server_addr, &addr.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<const struct sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        std::strcpy(retstr, "连接失败!");
        return -1;
    }
    return fd;
}

int GetProcName(const CString& QORCode, CString& ProcName)
{
    SysRefDataSvr srd(false, 0);
    return srd.GetQORProgName(static_cast<const char*>(QORCode), ProcName);
}

int userlog(int iFd, const char* pFormat, ...)
{
    va_list args;
    va_start(args, pFormat);
    const std::string text = formatCut(pFormat, args);
    va_end(args);
    return static_cast<int>(write(iFd, text.data(), text.size()));
}

void fErrorExit(int exitcode, const char* strErr)
{
    userlog(1, "ExitCode=%d %s\n", exitcode, strErr);
    std::exit(exitcode);
}

void daemon_init(const char* pProgName, int iFacility)
{
    pid_t pid = fork();
    if (pid < 0)
        fErrorExit(-1, "无法创建子进程");
    if (pid > 0)
        fErrorExit(0, "启动进程正常退出");
    setsid();
    for (int sig = 0; sig <= 23; ++sig)
        signal(sig, SIG_IGN);
    pid = fork();
    if (pid < 0)
        fErrorExit(-1, "无法创建子进程");
    if (pid > 0)
        fErrorExit(0, "父进程正常退出");
    // The root folder is always there, and there is no one to tell.
    const int moved = chdir("/");
    (void)moved;
    umask(0);
    for (int fd = 0; fd < 64; ++fd)
        close(fd);
    openlog(pProgName, LOG_PID, iFacility);
}
