/*
 * Opens the trace file once, at construction, and keeps its descriptor until destruction; a
 * negative descriptor means tracing is off and turns write into a no-op.
 */
#include "StatementTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace zub {
namespace db {
namespace detail {

StatementTrace::StatementTrace() {
    const char* path = std::getenv("ZUB_SQL_TRACE");
    // An unset or empty variable, or a failed open, leaves fd_ at -1. A new file is readable and
    // writable by its owner only.
    if (path && *path) fd_ = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

StatementTrace::~StatementTrace() {
    if (fd_ >= 0) ::close(fd_);
}

void StatementTrace::write(const std::string& text) {
    if (fd_ < 0) return;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    localtime_r(&tv.tv_sec, &tm);
    char head[64];
    std::snprintf(head, sizeof head, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%d] ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(tv.tv_usec / 1000), static_cast<int>(::getpid()));
    std::string line = head;
    line.reserve(line.size() + text.size() + 1);
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    const char* p = line.data();
    std::size_t left = line.size();
    // A short write is continued from where it stopped; an error drops the rest of the line
    // without telling the caller.
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace detail
} // namespace db
} // namespace zub
