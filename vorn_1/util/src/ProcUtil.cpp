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
#include <sys/syscall.h>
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

// What a process's /proc file holds, read with plain reads (no stream that
// could throw) through the process's /proc folder dirfd, no further than
// nMax bytes (a little past it: enough to tell a longer text); false when
// it cannot be opened or read (a process that ended, a file this process
// may not read).
bool readProcFile(int dirfd, const char* name, size_t nMax, std::string& have)
{
    have.clear();
    const int fd = openat(dirfd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) {
        have.append(buf, static_cast<size_t>(n));
        if (have.size() > nMax)
            break;
    }
    close(fd);
    return n >= 0;
}

// The words of a command line as /proc shows it (each ended by a NUL).
std::vector<std::string> wordsOf(const std::string& cmdline)
{
    std::vector<std::string> words;
    for (size_t at = 0; at < cmdline.size();) {
        const size_t end = cmdline.find('\0', at);
        words.push_back(cmdline.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? cmdline.size() : end + 1;
    }
    return words;
}

// What a link of a /proc folder reads; "" when it cannot be read.
std::string readLinkAt(int dirfd, const char* name)
{
    char buf[PATH_MAX];
    const ssize_t n = readlinkat(dirfd, name, buf, sizeof buf);
    return n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The path without "." and ".." parts, doubled slashes or a slash at its
// end (absolute paths only).
std::string lexicalPath(const std::string& path)
{
    std::vector<std::string> parts;
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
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

// The working folder of the process of /proc folder dir by its real path;
// for a folder removed while the process works in it (its link reads "PATH
// (deleted)" and the folder has no links left) the path it had: a centre
// whose work folder was removed by hand is still that folder's. "" when it
// cannot be read.
std::string workingFolder(const std::string& dir)
{
    static const std::string kDeleted = " (deleted)";
    char buf[PATH_MAX];
    if (realpath((dir + "/cwd").c_str(), buf) != nullptr)
        return buf;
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

// Whether every uid of the "Uid:" line of a /proc status text (real,
// effective, saved, file system) is `uid`; with bAny, whether they are one
// user's, whoever that is.
bool uidsAre(const std::string& status, uid_t uid, bool bAny)
{
    const size_t at = status.find("\nUid:");
    if (at == std::string::npos)
        return false;
    unsigned long ids[4];
    if (std::sscanf(status.c_str() + at + 5, "%lu %lu %lu %lu", &ids[0], &ids[1], &ids[2], &ids[3]) != 4)
        return false;
    const unsigned long want = bAny ? ids[0] : static_cast<unsigned long>(uid);
    return ids[0] == want && ids[1] == want && ids[2] == want && ids[3] == want;
}

// The mark of an environment as /proc shows it: the first VORN_WORK. false
// without one (an empty one is none).
bool markOf(const std::string& environ, std::string& mark)
{
    static const std::string kName = "VORN_WORK=";
    mark.clear();
    for (const std::string& e : wordsOf(environ))
        if (e.compare(0, kName.size(), kName) == 0) {
            mark = WorkMark(e.substr(kName.size()));
            break;
        }
    return !mark.empty();
}

// The caller's own mark, in the same form.
std::string ownMark()
{
    const char* pMark = getenv("VORN_WORK");
    return pMark != nullptr && *pMark != '\0' ? WorkMark(pMark) : std::string();
}

// A program file by the file it names: its device and inode, and the real
// path it was found at (for a copy started before the file was replaced).
struct ProgramFile {
    dev_t dev;
    ino_t ino;
    std::string strReal;
};

std::vector<ProgramFile> programFiles(const std::vector<std::string>& programs)
{
    std::vector<ProgramFile> files;
    char buf[PATH_MAX];
    for (const std::string& p : programs) {
        struct stat st;
        if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && realpath(p.c_str(), buf) != nullptr)
            files.push_back({st.st_dev, st.st_ino, buf});
    }
    return files;
}

// Whether the program of /proc folder dirfd is one of files: the very
// file, or one removed from such a file's real path since it started.
bool runsOneOf(int dirfd, const std::vector<ProgramFile>& files)
{
    struct stat st;
    if (fstatat(dirfd, "exe", &st, 0) != 0)
        return false;
    for (const ProgramFile& f : files)
        if (f.dev == st.st_dev && f.ino == st.st_ino)
            return true;
    if (st.st_nlink != 0)
        return false;
    const std::string link = readLinkAt(dirfd, "exe");
    for (const ProgramFile& f : files)
        if (link == f.strReal + " (deleted)")
            return true;
    return false;
}

// The folder an unmarked process runs its program from: the folder part of
// its argv[0] resolved in its working folder, which is that folder itself
// for "./NAME" and for a name found through PATH; "" when it cannot be
// resolved.
std::string folderOf(pid_t pid, const std::string& argv0)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    const size_t slash = argv0.rfind('/');
    if (slash == std::string::npos || (argv0.rfind("./", 0) == 0 && slash == 1))
        return workingFolder(dir);
    const std::string path = resolvedIn(dir + "/cwd", argv0);
    const size_t last = path.rfind('/');
    return last == std::string::npos ? std::string() : last == 0 ? std::string("/") : path.substr(0, last);
}

// What one scan compares against, worked out once.
struct Scan {
    const CentreJudge& judge;
    std::vector<ProgramFile> files;
    std::string strMark, strBin, strCmdline, strPidNs;
    uid_t me;
    explicit Scan(const CentreJudge& j)
        : judge(j), files(programFiles(j.programs)), strMark(j.strMark.empty() ? "" : WorkMark(j.strMark)),
          strBin(j.strBin.empty() ? "" : WorkMark(j.strBin)), me(getuid())
    {
        for (const std::string& a : j.argv)
            strCmdline += a + '\0';
        const int self = open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (self >= 0) {
            strPidNs = readLinkAt(self, "ns/pid");
            close(self);
        }
    }
};

int pidfdOpen(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

bool pidfdAlive(int pidfd)
{
    return syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) == 0;
}

// The judgement of process pid, whose /proc folder is read through dirfd.
bool judged(const Scan& scan, pid_t pid, int dirfd, CentreProcess* pFound)
{
    std::string status, cmdline, environ, mark;
    if (!readProcFile(dirfd, "status", 1 << 16, status) || !uidsAre(status, scan.me, scan.judge.bAnyUser) ||
        scan.strPidNs.empty() || readLinkAt(dirfd, "ns/pid") != scan.strPidNs || !runsOneOf(dirfd, scan.files))
        return false;
    const size_t nMax = scan.strCmdline.empty() ? 1 << 20 : scan.strCmdline.size();
    if (!readProcFile(dirfd, "cmdline", nMax, cmdline) || cmdline.empty() ||
        (!scan.strCmdline.empty() && cmdline != scan.strCmdline))
        return false;
    const std::vector<std::string> argv = wordsOf(cmdline);
    if (!scan.judge.strArgv0.empty() && argv[0] != scan.judge.strArgv0)
        return false;
    // An environment that may not be read tells nothing: no mark is taken
    // for none.
    if (!readProcFile(dirfd, "environ", SIZE_MAX, environ))
        return false;
    if (markOf(environ, mark) ? mark != scan.strMark : scan.strBin.empty() || folderOf(pid, argv[0]) != scan.strBin)
        return false;
    if (pFound != nullptr) {
        pFound->pid = pid;
        pFound->argv = argv;
        pFound->strMark = mark;
    }
    return true;
}

// The pidfd of pid when pass (given the process's /proc folder) accepts
// it, -1 otherwise; opened before the folder is read, and the process
// alive through it after.
template <class Pass>
int judgedPidfd(pid_t pid, Pass pass)
{
    if (pid <= 0)
        return -1;
    const int pidfd = pidfdOpen(pid);
    if (pidfd < 0)
        return -1;
    const int dirfd = open(("/proc/" + std::to_string(pid)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = dirfd >= 0 && pass(dirfd) && pidfdAlive(pidfd);
    if (dirfd >= 0)
        close(dirfd);
    if (!ok) {
        close(pidfd);
        return -1;
    }
    return pidfd;
}

// Calls each(pid) for every process of /proc; false when /proc cannot be
// read.
template <class Each>
bool eachProcess(Each each)
{
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return false;
    while (const struct dirent* e = readdir(proc)) {
        if (std::isdigit(static_cast<unsigned char>(e->d_name[0])))
            each(static_cast<pid_t>(std::atol(e->d_name)));
    }
    closedir(proc);
    return true;
}

int findJudged(const Scan& scan, std::vector<CentreProcess>* pFound, bool bPidfds)
{
    if (pFound != nullptr)
        pFound->clear();
    if (scan.strPidNs.empty())
        return -1;
    int count = 0;
    const bool read = eachProcess([&](pid_t pid) {
        CentreProcess found;
        const int pidfd = judgedPidfd(pid, [&](int dirfd) { return judged(scan, pid, dirfd, &found); });
        if (pidfd < 0)
            return;
        ++count;
        if (bPidfds)
            found.pidfd = pidfd;
        else
            close(pidfd);
        if (pFound != nullptr)
            pFound->push_back(found);
    });
    return read ? count : -1;
}

// The judge of the program pName names for this process (ProcUtil.h); false
// when it cannot be resolved, or for a name of more than 900 bytes.
bool judgeOfName(const char* pName, bool bAnyUser, CentreJudge& judge)
{
    if (pName == nullptr || *pName == '\0' || std::strlen(pName) > 900)
        return false;
    const std::string name(pName);
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) == nullptr)
        return false;
    const std::string cwd(buf);
    std::string program;
    if (name.find('/') != std::string::npos) {
        program = resolvedIn(cwd, name);
        judge.strBin = program.substr(0, program.rfind('/'));
        if (judge.strBin.empty())
            judge.strBin = "/";
    } else {
        program = "/proc/self/exe";
        judge.strBin = cwd;
    }
    if (program.empty())
        return false;
    judge.programs = {program};
    judge.strArgv0 = name;
    judge.strMark = ownMark();
    judge.bAnyUser = bAnyUser;
    return true;
}

int countRunning(const char* pName, bool bAnyUser)
{
    CentreJudge judge;
    if (!judgeOfName(pName, bAnyUser, judge))
        return -1;
    return FindCentreProcesses(judge, nullptr);
}

// The judge of argv run from strFolder (ProcUtil.h); false when argv[0]
// names no folder.
bool judgeOfEntry(const std::vector<std::string>& argv, const std::string& strFolder, CentreJudge& judge)
{
    if (argv.empty() || argv[0].find('/') == std::string::npos)
        return false;
    judge.programs = {resolvedIn(strFolder, argv[0])};
    judge.strBin = strFolder;
    judge.argv = argv;
    judge.strMark = ownMark();
    return true;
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

std::string WorkMark(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/')
        return strPath;
    const std::string lexical = lexicalPath(strPath);
    char buf[PATH_MAX];
    return realpath(lexical.c_str(), buf) != nullptr ? std::string(buf) : lexical;
}

int OpenCentreProcess(pid_t pid, const CentreJudge& judge, CentreProcess* pFound)
{
    const Scan scan(judge);
    return judgedPidfd(pid, [&](int dirfd) { return judged(scan, pid, dirfd, pFound); });
}

int FindCentreProcesses(const CentreJudge& judge, std::vector<CentreProcess>* pFound, bool bPidfds)
{
    return findJudged(Scan(judge), pFound, bPidfds);
}

int FindOtherCentres(const std::string& strMark, const std::string& strBin, std::vector<CentreProcess>& found)
{
    static const std::string kBin = "/server/vorn_1/bin", kDeleted = " (deleted)";
    found.clear();
    const std::string mark = WorkMark(strMark), bin = WorkMark(strBin);
    std::string pidNs, ipcNs;
    const int self = open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (self >= 0) {
        pidNs = readLinkAt(self, "ns/pid");
        ipcNs = readLinkAt(self, "ns/ipc");
        close(self);
    }
    if (pidNs.empty() || ipcNs.empty())
        return -1;
    const uid_t me = getuid();
    const std::string warden = std::string("./Warden") + '\0';
    const bool read = eachProcess([&](pid_t pid) {
        CentreProcess other;
        const int pidfd = judgedPidfd(pid, [&](int dirfd) {
            std::string status, cmdline, environ, theirs;
            struct stat st;
            if (!readProcFile(dirfd, "status", 1 << 16, status) || !uidsAre(status, me, false) ||
                readLinkAt(dirfd, "ns/pid") != pidNs || readLinkAt(dirfd, "ns/ipc") != ipcNs ||
                !readProcFile(dirfd, "cmdline", warden.size(), cmdline) || cmdline != warden ||
                fstatat(dirfd, "exe", &st, 0) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me ||
                (st.st_mode & (S_ISUID | S_ISGID | S_IWGRP | S_IWOTH)) != 0)
                return false;
            std::string exe = readLinkAt(dirfd, "exe");
            if (st.st_nlink == 0 && exe.size() > kDeleted.size() &&
                exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
                exe.erase(exe.size() - kDeleted.size());
            if (exe.size() < 7 || exe.compare(exe.size() - 7, 7, "/Warden") != 0 ||
                !readProcFile(dirfd, "environ", SIZE_MAX, environ))
                return false;
            if (!markOf(environ, theirs)) {
                const std::string cwd = workingFolder("/proc/" + std::to_string(pid));
                if (cwd.size() <= kBin.size() + 1 || cwd.compare(cwd.size() - kBin.size(), kBin.size(), kBin) != 0 ||
                    cwd == bin)
                    return false;
                theirs = cwd.substr(0, cwd.size() - kBin.size());
            } else if (theirs == mark) {
                return false;
            }
            other.pid = pid;
            other.argv = {"./Warden"};
            other.strMark = theirs;
            return true;
        });
        if (pidfd < 0)
            return;
        close(pidfd);
        found.push_back(other);
    });
    return read ? static_cast<int>(found.size()) : -1;
}

int CheckProcNum(char* pName)
{
    return countRunning(pName, false);
}

int CheckProcNum(const char* pName)
{
    return countRunning(pName, true);
}

int CheckProcNum(const std::vector<std::string>& argv, const std::string& strFolder, std::vector<int>* pPids)
{
    if (pPids != nullptr)
        pPids->clear();
    CentreJudge judge;
    if (!judgeOfEntry(argv, strFolder, judge))
        return -1;
    std::vector<CentreProcess> found;
    const int count = FindCentreProcesses(judge, &found);
    if (pPids != nullptr)
        for (const CentreProcess& p : found)
            pPids->push_back(p.pid);
    return count;
}

bool IsRunningAs(pid_t pid, const std::vector<std::string>& argv, const std::string& strFolder)
{
    CentreJudge judge;
    if (!judgeOfEntry(argv, strFolder, judge))
        return false;
    const int pidfd = OpenCentreProcess(pid, judge);
    if (pidfd < 0)
        return false;
    close(pidfd);
    return true;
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
