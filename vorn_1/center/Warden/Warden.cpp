// Warden: the watchdog of the first tree. Started once by an operator in
// the bin folder, it loads the second tree's configuration by running
// "./Primer -i0", makes sure it is the only Warden of this HOME, reads its
// list, turns itself into a daemon and then keeps every listed program
// running for ever (WardenWatch.h says how).
//
//   Warden        (no arguments; HOME names the folders)
//
// $HOME/server/vorn_1/config/Warden.ini  the list (WardenList.h)
// $HOME/server/vorn_1/bin                the programs
// $HOME/server/vorn_1/run/Warden.pid     the daemon's pid; held locked while
//                                        it runs, which keeps out a second one
//
// Exit status: 0 when another Warden runs, and for the operator's process
// once the daemon is under way; 1 when Primer fails, HOME is unset or too
// long, the run folder, the pid file or the list cannot be opened, or a fork
// fails. Every check is made before the daemon forks, so the status reaches
// the caller.
#include "WardenList.h"
#include "WardenWatch.h"

#include "FileSystem.h"
#include "PrivateFile.h"
#include "Trace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr size_t kPathMax = 127;

// The environment entry naming the trace log; putenv keeps the buffer.
char g_szEnvProcName[128];

// Runs "./Primer -i0" in the current folder, without a shell, and waits for
// it. true when it ended with status 0.
bool RunPrimer()
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        char szProg[] = "./Primer";
        char szArg[] = "-i0";
        char* argv[] = {szProg, szArg, nullptr};
        execv(szProg, argv);
        fprintf(stderr, "exec ./Primer: %s\n", strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The parents left behind end with _exit: the daemon carries on with
// everything they hold (stdio buffers, preloaded libraries' shared objects
// named in the environment every started program inherits), so their exit
// handlers must not flush or release it.
void InitDaemon()
{
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTSTP, SIG_IGN);
    signal(SIGALRM, SIG_IGN);
    pid_t pid = fork();
    if (pid < 0) {
        printf("Failed to fork first child!");
        exit(1);
    }
    if (pid > 0)
        _exit(0);
    setsid();
    signal(SIGHUP, SIG_IGN);
    pid = fork();
    if (pid < 0) {
        printf("Failed to fork second child!");
        exit(1);
    }
    if (pid > 0)
        _exit(0);
    umask(0);
}

// An ended child interrupts the sleep, so a killed program is seen at once.
void OnChild(int) {}

} // namespace

int main(int /*argc*/, char* argv[])
{
    // The trace file is named by the program's own name, without a folder.
    const char* pName = strrchr(argv[0], '/') != nullptr ? strrchr(argv[0], '/') + 1 : argv[0];
    snprintf(g_szEnvProcName, sizeof g_szEnvProcName, "PROC_NAME=%s", pName);
    putenv(g_szEnvProcName);

    // The programs read the configuration Primer loads: without it nothing
    // of the list could run as meant.
    if (!RunPrimer()) {
        Trace2(0, __FILE__, __LINE__, "运行[./Primer -i0]失败\n");
        return 1;
    }

    const char* pHome = getenv("HOME");
    const std::string strBase = std::string(pHome != nullptr ? pHome : "") + "/server/vorn_1";
    const std::string strList = strBase + "/config/Warden.ini";
    WardenFolders folders {
        .strBin = strBase + "/bin",
        .strRun = strBase + "/run",
        .strLog = strBase + "/log",
    };
    if (pHome == nullptr || *pHome == '\0' || strList.size() > kPathMax || folders.strBin.size() > kPathMax) {
        Trace2(0, __FILE__, __LINE__, "HOME[%s]为空或路径超过[%d]字节\n", pHome != nullptr ? pHome : "",
               static_cast<int>(kPathMax));
        return 1;
    }

    // One Warden per HOME: the lock on its pid file is held for the life of
    // the daemon (the open description passes through both forks) and is
    // never handed to the programs it starts (close-on-exec).
    const std::string strPidFile = folders.strRun + "/Warden.pid";
    if (!CreateDir(folders.strRun.c_str()) || !CreatePrivateDir(folders.strLog.c_str())) {
        Trace2(0, __FILE__, __LINE__, "创建目录[%s]错误[%s]\n", strBase.c_str(), strerror(errno));
        return 1;
    }
    const int fdLock = open(strPidFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fdLock < 0) {
        Trace2(0, __FILE__, __LINE__, "打开文件[%s]错误[%s]\n", strPidFile.c_str(), strerror(errno));
        return 1;
    }
    if (flock(fdLock, LOCK_EX | LOCK_NB) != 0) {
        Trace2(0, __FILE__, __LINE__, "Process-[%s]-IsAlive\n", pName);
        return 0;
    }

    std::vector<WardenEntry> entries;
    if (!ReadWardenList(strList, entries))
        return 1;
    Trace2(0, __FILE__, __LINE__, "进程目录[%s]\n", folders.strBin.c_str());

    InitDaemon();
    const std::string strPid = std::to_string(getpid()) + "\n";
    if (ftruncate(fdLock, 0) != 0 || pwrite(fdLock, strPid.data(), strPid.size(), 0) < 0)
        Trace2(0, __FILE__, __LINE__, "写文件[%s]错误[%s]\n", strPidFile.c_str(), strerror(errno));

    struct sigaction sa {};
    sa.sa_handler = OnChild;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGCHLD, &sa, nullptr);

    WardenWatch watch(folders, std::move(entries));
    for (;;) {
        const double dWait = watch.CheckAll();
        timespec ts {static_cast<time_t>(dWait), static_cast<long>((dWait - static_cast<time_t>(dWait)) * 1e9)};
        nanosleep(&ts, nullptr);
    }
}
