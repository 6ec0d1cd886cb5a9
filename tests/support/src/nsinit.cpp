// vorn-nsinit COMMAND [ARG...]
//
// The first process of a test case's own PID namespace, started as
// `unshare --pid --fork --mount-proc vorn-nsinit COMMAND...`. It gives the
// namespace a private /dev/shm, runs COMMAND as its child and ends with its
// status (128 + the signal when a signal ended it).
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
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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
            if (pid == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}
