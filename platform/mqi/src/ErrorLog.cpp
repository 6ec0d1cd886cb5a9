#include "ErrorLog.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Names.h"

namespace mqi {

namespace {

// How long a line waits for another writer of the log: a writer holds it for
// one write, so only a holder that never lets go (another user's descriptor
// of an older store's log) keeps it longer, and the line is then left out
// rather than the call held.
constexpr int kLockTries = 200;
constexpr long kLockPauseNs = 5000000;

bool lockLog(int fd)
{
    for (int i = 0; i < kLockTries; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        const struct timespec pause = {0, kLockPauseNs};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

// Appends `line` whole or not at all. One write with O_APPEND puts a line
// after every other writer's, but on a disk that fills it may write only
// the first part of it, and the next line would run into that part: so the
// log is locked, its length taken, and a short write cut back to it. Every
// writer of the log takes the lock, so nothing was appended in between.
void appendWhole(int fd, const std::string& line)
{
    if (!lockLog(fd))
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        ssize_t w;
        do
            w = ::write(fd, line.data(), line.size());
        while (w < 0 && errno == EINTR);
        if (w > 0 && static_cast<size_t>(w) != line.size()) {
            // Should the cut fail too, nothing more can be done for the log.
            const int cut = ::ftruncate(fd, st.st_size);
            (void)cut;
        }
    }
    ::flock(fd, LOCK_UN);
}

} // namespace

std::string errorLogPath(const std::string& folder) { return folder + "/" + kErrorLogFile; }

void logStoreFailure(const std::string& folder, const char* call, long reason, const std::string& what)
{
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    ::localtime_r(&ts.tv_sec, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ts.tv_nsec / 1000000);
    std::string line = std::string(stamp) + " pid " + std::to_string(::getpid()) + " " + call + " " +
                       std::to_string(reason) + ": " + what;
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    line += '\n';
    // A log that is not the store's own file (a link, a FIFO planted in its
    // place) is left alone, like one that cannot be written.
    OpenFailure ignored;
    int fd = openStoreFile(errorLogPath(folder), O_WRONLY | O_CREAT | O_APPEND, ignored);
    if (fd < 0)
        return;
    appendWhole(fd, line);
    ::close(fd);
}

void logOpenFailure(const std::string& folder, const char* call, long reason, const OpenFailure& failure)
{
    if (failure.kind != OpenFailure::kFolderRefused)
        logStoreFailure(folder, call, reason, failure.why);
}

} // namespace mqi
