// vorn-nsinit COMMAND [ARG...]
//
// The first process of a test case's own PID namespace, started as
// `unshare --pid --fork --mount-proc vorn-nsinit COMMAND...`. It gives the
// namespace a private /dev/shm, runs COMMAND as its child and ends with its
// status (128 + the signal when a signal ended it, with a line on stderr
// naming the signal).
//
// Why an init of our own: the first process of a PID namespace inherits
// every orphan in it (a daemon's double fork, the programs Warden starts, a
// Pinger), and a test binary in that place would never reap them, so they
// would stay as zombies that kill(pid, 0) and process listings take for
// running. The first process also ignores every signal it has no handler
// for, so SIGTERM and SIGINT are handed on to COMMAND here.
//
// Why a private /dev/shm: libfaketime names its shared clock objects there
// after the pid, and every namespace counts its pids from 1, so cases
// running side by side (or one killed earlier) would take each other's
// names.
//
// When this process ends, the kernel kills whatever is left in the
// namespace, so nothing a case started outlives it.
//
// It refuses to run anywhere but as the first process of a fresh PID
// namespace with its own /proc: started by hand on the machine, it would
// otherwise cover the machine's own /dev/shm (the database server's and a
// running centre's shared memory) and leave it covered. Even then it
// takes a mount namespace of its own whose mounts never propagate back, so
// the tmpfs cannot reach the namespace it was started from.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void noop(int) {}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vorn-nsinit COMMAND [ARG...]\n");
        return 2;
    }
    // /proc/self names this process as the /proc in use counts it: "1" only
    // when that /proc belongs to this PID namespace.
    char self[32] = {};
    const ssize_t selfLen = readlink("/proc/self", self, sizeof self - 1);
    if (getpid() != 1 || selfLen < 0 || std::string(self, static_cast<size_t>(selfLen)) != "1") {
        std::fprintf(stderr,
                     "vorn-nsinit: refused: not the first process of a new PID namespace with its own "
                     "/proc (pid %d); start it as `unshare --ipc --pid --fork --mount-proc --kill-child "
                     "vorn-nsinit COMMAND...`\n",
                     static_cast<int>(getpid()));
        return 125;
    }
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "vorn-nsinit: a private mount namespace: %s\n", std::strerror(errno));
        return 125;
    }
    if (mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
        std::fprintf(stderr, "vorn-nsinit: mount /dev/shm: %s\n", std::strerror(errno));
        return 125;
    }

    // Signals are taken with sigwaitinfo; the handlers only keep them from
    // being dropped as ignored.
    sigset_t waited, old;
    sigemptyset(&waited);
    for (int sig : {SIGCHLD, SIGTERM, SIGINT}) {
        sigaddset(&waited, sig);
        signal(sig, noop);
    }
    sigprocmask(SIG_BLOCK, &waited, &old);

    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "vorn-nsinit: fork: %s\n", std::strerror(errno));
        return 125;
    }
    if (child == 0) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        for (int sig : {SIGCHLD, SIGTERM, SIGINT})
            signal(sig, SIG_DFL);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "vorn-nsinit: exec %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }

    for (;;) {
        siginfo_t info;
        if (sigwaitinfo(&waited, &info) < 0)
            continue;
        if (info.si_signo != SIGCHLD) {
            kill(child, info.si_signo);
            continue;
        }
        int status = 0;
        pid_t pid;
        while ((pid = waitpid(-1, &status, WNOHANG)) > 0)
            if (pid == child) {
                if (WIFEXITED(status))
                    return WEXITSTATUS(status);
                // ctest shows only the exit status: say what it stands for.
                std::fprintf(stderr, "vorn-nsinit: the case was ended by signal %d (%s)\n",
                             WTERMSIG(status), strsignal(WTERMSIG(status)));
                return 128 + WTERMSIG(status);
            }
    }
}
