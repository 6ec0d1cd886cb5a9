#include "WriteWatch.h"

#include <cerrno>
#include <cstdio>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The instance kept, with no watch and nothing queued, for the next Start;
// -1 when none.
int g_fdIdle = -1;
// The forks of this process's line: a watch started at another count is
// its parent's.
unsigned g_nForks = 0;
bool g_bForkHandled = false;

// In a child just forked: the kept instance is its parent's too.
void InChild()
{
    ++g_nForks;
    // The parent still holds it, so no grace period is waited for.
    if (g_fdIdle != -1)
        close(g_fdIdle);
    g_fdIdle = -1;
}

// Reads away what fd's queue holds: true when it is empty after. An event
// of a watch on a file carries no name, so a read that leaves room for one
// more in its buffer took them all.
bool Drain(int fd)
{
    struct inotify_event events[16];
    const ssize_t n = read(fd, events, sizeof events);
    return n < 0 ? errno == EAGAIN : static_cast<size_t>(n) < sizeof events;
}

} // namespace

WriteWatch::~WriteWatch()
{
    Stop();
}

bool WriteWatch::Start(int fd)
{
    Stop();
    if (!g_bForkHandled) {
        const int nErr = pthread_atfork(nullptr, nullptr, InChild);
        if (nErr != 0) {
            errno = nErr;
            return false;
        }
        g_bForkHandled = true;
    }
    int fdInotify = g_fdIdle;
    g_fdIdle = -1;
    if (fdInotify == -1 && (fdInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) == -1)
        return false;
    char szPath[32];
    snprintf(szPath, sizeof szPath, "/proc/self/fd/%d", fd);
    const int wd = inotify_add_watch(fdInotify, szPath, IN_MODIFY);
    if (wd == -1) {
        // Nothing was added, nothing queued: kept as it was.
        const int nErr = errno;
        g_fdIdle = fdInotify;
        errno = nErr;
        return false;
    }
    m_fd = fdInotify;
    m_wd = wd;
    m_nForks = g_nForks;
    return true;
}

bool WriteWatch::Active() const
{
    return m_fd != -1 && m_nForks == g_nForks;
}

bool WriteWatch::Written() const
{
    int nQueued = 0;
    return !Active() || ioctl(m_fd, FIONREAD, &nQueued) != 0 || nQueued > 0;
}

void WriteWatch::Stop()
{
    if (m_fd == -1)
        return;
    // A parent's instance is only closed here: its watch and its queue stay
    // the parent's.
    if (Active()) {
        // The removal queues the watch's last event (IN_IGNORED); it fails
        // where the kernel dropped the watch already.
        (void)inotify_rm_watch(m_fd, m_wd);
        if (g_fdIdle == -1 && Drain(m_fd)) {
            g_fdIdle = m_fd;
            m_fd = -1;
        }
    }
    if (m_fd != -1)
        close(m_fd);
    m_fd = -1;
    m_wd = -1;
}
