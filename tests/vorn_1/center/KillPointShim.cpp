// A test-only shim, preloaded into Inbounder (LD_PRELOAD), that stops the
// process (SIGSTOP) at one exact moment of a receive, so a test can see it
// stopped from outside (/proc/<pid>/stat) and kill it there. KILL_STOP_AT
// names the moment:
//   receive-log-write  the first write to the receive log: the message has
//                      been got, nothing of it is logged, the get is open;
//   receive-log-sync   right after the receive log's sync: the line is on
//                      disk, the get is not committed yet;
//   handler            the probe handler opening $PROBE_LOG: the get is
//                      committed, the handler has not done its work.
// The process stops once; without KILL_STOP_AT the shim changes nothing.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

bool g_bStopped = false;

bool StopsAt(const char* szMoment)
{
    const char* at = std::getenv("KILL_STOP_AT");
    return !g_bStopped && at != nullptr && std::strcmp(at, szMoment) == 0;
}

void Stop()
{
    g_bStopped = true;
    raise(SIGSTOP);
}

bool IsReceiveLog(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const char* base = std::strrchr(target, '/');
    return base != nullptr && std::strncmp(base + 1, "RecvMsg", 7) == 0;
}

template <class F> F Next(const char* szName)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, szName));
}

} // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count)
{
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (StopsAt("receive-log-write") && IsReceiveLog(fd))
        Stop();
    return real(fd, buf, count);
}

extern "C" int fsync(int fd)
{
    static auto real = Next<int (*)(int)>("fsync");
    const int result = real(fd);
    if (StopsAt("receive-log-sync") && IsReceiveLog(fd))
        Stop();
    return result;
}

extern "C" FILE* fopen(const char* path, const char* mode)
{
    static auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
    const char* probe = std::getenv("PROBE_LOG");
    if (StopsAt("handler") && probe != nullptr && std::strcmp(path, probe) == 0)
        Stop();
    return real(path, mode);
}
