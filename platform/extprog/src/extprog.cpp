// Stand-in for an outside program that the centre starts by name (the
// per-type program of message type 614, "SS0514", "SS0614"). It records how
// it was started -- its own name (built in, EXTPROG_NAME), process id, every
// entry of its argument vector and environment -- as one line appended to a
// log file, and exits 0.
//
// The log file is $EXTPROG_LOG, else $QORSLOGPATH/extprog.log, else
// ./extprog.log. The line is
//   <name> pid=<pid> argv0="<argv[0]>" args=["<arg1>",...] env=["<NAME=VALUE>",...]
// with each string C-escaped (backslash, double quote, control bytes as
// \n, \t or \xHH), so the line holds no line feed whatever was passed.
// GBK bytes above 0x7F are written unchanged. The value of an environment
// variable whose name holds PASSWORD or PASSWD is written as "******".
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

extern char** environ;

namespace {

void AppendQuoted(std::string& out, const char* s)
{
    out += '"';
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        switch (*p) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (*p < 0x20 || *p == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", *p);
                out += buf;
            } else {
                out += static_cast<char>(*p);
            }
        }
    }
    out += '"';
}

// A NAME=VALUE entry whose name speaks of a password keeps its name only.
std::string Masked(const char* entry)
{
    const char* eq = std::strchr(entry, '=');
    std::string name = eq ? std::string(entry, eq - entry) : std::string(entry);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (eq && (name.find("PASSWORD") != std::string::npos || name.find("PASSWD") != std::string::npos))
        return std::string(entry, eq - entry) + "=******";
    return entry;
}

void AppendList(std::string& out, char* const* items, int count, bool maskSecrets)
{
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        if (maskSecrets)
            AppendQuoted(out, Masked(items[i]).c_str());
        else
            AppendQuoted(out, items[i]);
    }
    out += ']';
}

std::string LogPath()
{
    const char* explicitLog = std::getenv("EXTPROG_LOG");
    if (explicitLog && *explicitLog)
        return explicitLog;
    const char* logRoot = std::getenv("QORSLOGPATH");
    if (logRoot && *logRoot)
        return std::string(logRoot) + "/extprog.log";
    return "extprog.log";
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own name: a caller may put anything in argv[0] (Outflow
    // passes the work date there).
    const char* name = EXTPROG_NAME;

    std::string line = name;
    line += " pid=" + std::to_string(static_cast<long>(getpid()));
    line += " argv0=";
    AppendQuoted(line, argc > 0 ? argv[0] : "");
    line += " args=";
    AppendList(line, argv + 1, argc > 0 ? argc - 1 : 0, false);
    int envCount = 0;
    while (environ && environ[envCount])
        ++envCount;
    line += " env=";
    AppendList(line, environ, envCount, true);
    line += '\n';

    const std::string path = LogPath();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot open %s: %s\n", name, path.c_str(), std::strerror(errno));
        return 0;
    }
    // One write: lines of programs started at the same moment never mix.
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
    return 0;
}
