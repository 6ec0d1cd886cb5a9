// The statement trace: when the environment variable ZUB_SQL_TRACE names a
// file (when a connection opens), one line per statement, commit and
// rollback is appended to it, prefixed with the local time and the process
// id. A test aid: values of password columns are masked, other values are
// written as bound.
#pragma once

#include <string>

namespace zub {
namespace db {
namespace detail {

class StatementTrace {
public:
    StatementTrace();
    ~StatementTrace();
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    bool enabled() const { return fd_ >= 0; }
    // Appends one line (line ends inside `text` become blanks) in one write,
    // so lines of several processes sharing the file never mix.
    void write(const std::string& text);

private:
    int fd_ = -1;
};

} // namespace detail
} // namespace db
} // namespace zub
