#include "WardenWatch.h"

#include "PrivateFile.h"
#include "ProcUtil.h"
#include "Trace.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kQuickEnd = 10; // a run shorter than this doubles the pause
constexpr int kPauseMax = 60;

std::string JoinedArgs(const std::vector<std::string>& argv)
{
    std::string s;
    for (const std::string& a : argv)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

// Writes the pid file in one rename, so a reader never sees half of it.
// Readable by all, writable by the owner only (the daemon's umask is 0).
void WritePidFile(const std::string& strPath, pid_t pid, const std::vector<std::string>& argv)
{
    const std::string strTmp = strPath + ".new";
    const std::string strText = std::to_string(pid) + "\n" + JoinedArgs(argv) + "\n";
    const int fd = open(strTmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const bool bWritten = write(fd, strText.data(), strText.size()) == static_cast<ssize_t>(strText.size());
    close(fd);
    if (bWritten)
        rename(strTmp.c_str(), strPath.c_str());
}

pid_t ReadPidFile(const std::string& strPath)
{
    std::ifstream in(strPath);
    long n = 0;
    if (!(in >> n) || n <= 1)
        return 0;
    return static_cast<pid_t>(n);
}

} // namespace

double WardenNow()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int getProcessNum(const std::vector<std::string>& argv, const std::string& strBin, std::vector<int>& pids)
{
    return CheckProcNum(argv, strBin, &pids);
}

WardenWatch::WardenWatch(const WardenFolders& folders, std::vector<WardenEntry> entries)
    : m_folders(folders)
{
    for (WardenEntry& e : entries) {
        Slot slot;
        slot.entry = std::move(e);
        const pid_t pid = ReadPidFile(PidPath(slot));
        if (IsRunningAs(pid, slot.entry.argv, m_folders.strBin)) {
            slot.pid = pid;
            slot.dStarted = WardenNow() - kQuickEnd; // its start is unknown: not a quick end
        }
        m_slots.push_back(std::move(slot));
    }
}

std::string WardenWatch::PidPath(const Slot& slot) const
{
    return m_folders.strRun + "/" + slot.entry.strFileName + ".pid";
}

double WardenWatch::CheckAll()
{
    for (Slot& slot : m_slots)
        CheckProc(slot, WardenNow());
    const double dNow = WardenNow();
    double dWait = 1;
    for (const Slot& slot : m_slots)
        if (slot.pid == 0 && slot.dDue - dNow < dWait)
            dWait = slot.dDue - dNow;
    return dWait < 0 ? 0 : dWait;
}

void WardenWatch::Schedule(Slot& slot, double dNow, double dRan, const char* pWhy)
{
    if (dRan >= kQuickEnd)
        slot.nPause = 1;
    const int nPause = slot.nPause;
    slot.dDue = dNow + nPause;
    slot.nPause = nPause * 2 > kPauseMax ? kPauseMax : nPause * 2;
    Trace2(0, __FILE__, __LINE__, "Process[%s] %s, start again in [%d]s\n", slot.entry.strProcName.c_str(), pWhy,
           nPause);
}

// Whether the copy in slot.pid has ended: Warden's own child when it was
// reaped (its status traced), a copy taken over when its pid no longer runs
// the entry's vector.
bool WardenWatch::Ended(Slot& slot)
{
    if (!slot.bChild)
        return !IsRunningAs(slot.pid, slot.entry.argv, m_folders.strBin);
    int status = 0;
    const pid_t got = waitpid(slot.pid, &status, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR))
        return false;
    if (got == slot.pid && WIFEXITED(status))
        Trace2(0, __FILE__, __LINE__, "Process[%s] pid[%d] ended with status [%d]\n", slot.entry.strProcName.c_str(),
               static_cast<int>(slot.pid), WEXITSTATUS(status));
    else if (got == slot.pid && WIFSIGNALED(status))
        Trace2(0, __FILE__, __LINE__, "Process[%s] pid[%d] ended by signal [%d]\n", slot.entry.strProcName.c_str(),
               static_cast<int>(slot.pid), WTERMSIG(status));
    return true;
}

void WardenWatch::CheckProc(Slot& slot, double dNow)
{
    // The programs expect to run in the bin folder.
    if (chdir(m_folders.strBin.c_str()) != 0) {
    }
    if (slot.pid != 0) {
        if (!Ended(slot))
            return;
        const double dRan = dNow - slot.dStarted;
        slot.pid = 0;
        slot.bChild = false;
        unlink(PidPath(slot).c_str());
        Schedule(slot, dNow, dRan, "ended");
        return;
    }
    if (dNow < slot.dDue)
        return;
    std::vector<int> pids;
    const int nCount = getProcessNum(slot.entry.argv, m_folders.strBin, pids);
    // A copy found running, or a count that could not be taken, is looked
    // at again in the next pass, a second from now; left due, it would make
    // every pass a busy walk of /proc.
    if (nCount != 0)
        slot.dDue = dNow + 1;
    if (nCount < 0) {
        Trace2(0, __FILE__, __LINE__, "getProcessNum of [%s] error\n", slot.entry.strProcName.c_str());
        return;
    }
    if (nCount > 0) {
        // Started by someone else: left alone, and reported once.
        std::string strFound;
        for (int pid : pids)
            strFound += (strFound.empty() ? "" : " ") + std::to_string(pid);
        if (strFound != slot.strFound)
            Trace2(0, __FILE__, __LINE__, "Process[%s] runs as pid[%s], not started by Warden\n",
                   slot.entry.strProcName.c_str(), strFound.c_str());
        slot.strFound = strFound;
        return;
    }
    slot.strFound.clear();
    Trace2(0, __FILE__, __LINE__, "Process[%s] is invalid, start it...\n", slot.entry.strProcName.c_str());
    std::string strWhy;
    if (!Start(slot, strWhy)) {
        Schedule(slot, dNow, 0, ("cannot start: " + strWhy).c_str());
        return;
    }
    // The pause after a start: each program gets a second before the next.
    timespec ts {1, 0};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

bool WardenWatch::Start(Slot& slot, std::string& strWhy)
{
    if (!slot.entry.bPlainName) {
        strWhy = "no program name of the bin folder";
        return false;
    }
    const std::string strProg = m_folders.strBin + "/" + slot.entry.argv[0].substr(2);
    if (access(strProg.c_str(), X_OK) != 0) {
        strWhy = strProg + ": " + strerror(errno);
        return false;
    }
    const std::string strOut = m_folders.strLog + "/" + slot.entry.strFileName + ".out";
    std::vector<char*> argv;
    for (std::string& a : slot.entry.argv)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; a successful exec
    // closes it unwritten.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        strWhy = strerror(errno);
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        strWhy = strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        // As nohup leaves it: hang-ups ignored, everything else as usual.
        for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGALRM, SIGCHLD})
            signal(sig, SIG_DFL);
        signal(SIGHUP, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        umask(022);
        int nErr = 0;
        // The output file refused, in the words of its refusal: it is named
        // in the report, not the program.
        CString strOutWhy;
        const int fdIn = open("/dev/null", O_RDONLY);
        const int fdOut = OpenPrivateFile(strOut.c_str(), O_WRONLY | O_CREAT | O_APPEND, strOutWhy);
        if (fdIn < 0 || fdOut < 0 || dup2(fdIn, 0) < 0 || dup2(fdOut, 1) < 0 || dup2(fdOut, 2) < 0)
            nErr = errno;
        if (nErr == 0 && chdir(m_folders.strBin.c_str()) != 0)
            nErr = errno;
        if (nErr == 0) {
            execv(strProg.c_str(), argv.data());
            nErr = errno;
        }
        std::string strReport(reinterpret_cast<const char*>(&nErr), sizeof nErr);
        if (fdIn >= 0 && fdOut < 0)
            strReport += strOut + ": " + static_cast<const char*>(strOutWhy);
        if (write(fds[1], strReport.data(), strReport.size()) < 0) {
        }
        _exit(127);
    }
    close(fds[1]);
    // The child's errno, then the output file's refusal when it was that.
    std::string strReport;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            strReport.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (strReport.size() >= sizeof(int)) {
        int nErr = 0;
        memcpy(&nErr, strReport.data(), sizeof nErr);
        waitpid(pid, nullptr, 0);
        strWhy = strReport.size() > sizeof nErr ? strReport.substr(sizeof nErr)
                                                : std::string(strProg) + ": " + strerror(nErr);
        return false;
    }
    slot.pid = pid;
    slot.bChild = true;
    slot.dStarted = WardenNow();
    WritePidFile(PidPath(slot), pid, slot.entry.argv);
    return true;
}
