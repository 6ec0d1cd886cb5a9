#include "ErrorLog.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "Names.h"

namespace mqi {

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
    ssize_t w = ::write(fd, line.data(), line.size());
    (void)w;
    ::close(fd);
}

void logOpenFailure(const std::string& folder, const char* call, long reason, const OpenFailure& failure)
{
    if (failure.kind != OpenFailure::kFolderRefused)
        logStoreFailure(folder, call, reason, failure.why);
}

} // namespace mqi
