// A test-only shim, preloaded into Inbounder (LD_PRELOAD), that stops the
// process (SIGSTOP) at one exact moment of a receive, so a test can see it
// stopped from outside (/proc/<pid>/stat) and kill it there. KILL_STOP_AT
// names the moment:
//   receive-log-write  the first write to the receive log: the message has
//                      been got, nothing of it is logged, the get is open;
//   receive-log-sync   right after the receive log's sync: the line is on
//                      disk, the get is not committed yet;
//   handler            the probe handler opening $PROBE_LOG: the get is
//                      committed, the handler has not done its work;
//   sql:TEXT:N         before the Nth statement whose SQL holds TEXT is
//                      sent to the server (libpq): nothing of it has run;
//   commit:TEXT:N      right after the first COMMIT that follows the Nth
//                      statement holding TEXT: that unit of work is durable
//                      and nothing after it has happened;
//   before-commit:TEXT:N  right before that COMMIT is sent: nothing of the
//                      unit of work is durable;
//   stmt:N             before the Nth statement sent to the server once the
//                      receive log is synced -- the received message's own
//                      statements: its record, its handling, its end -- a
//                      COMMIT counted as one; the control statements the
//                      data-access layer sends along with a statement
//                      (BEGIN, savepoints, ROLLBACK, DEALLOCATE) are not.
// The process stops once; without KILL_STOP_AT the shim changes nothing.
// Stopping, it writes "killpoint: before [statement]" to standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

bool g_bStopped = false;

bool StopsAt(const char* szMoment)
{
    const char* at = std::getenv("KILL_STOP_AT");
    return !g_bStopped && at != nullptr && std::strcmp(at, szMoment) == 0;
}

void Stop(const char* szBefore = nullptr)
{
    g_bStopped = true;
    if (szBefore != nullptr)
        std::fprintf(stderr, "killpoint: before [%.200s]\n", szBefore);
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

// The statement moments of KILL_STOP_AT: kind "sql" or "commit", the text
// and the count.
struct SqlMoment {
    std::string kind;
    std::string text;
    int n = 0;
};

// The moment "stmt:N": N, or 0 for another moment.
int StatementMoment()
{
    const char* at = std::getenv("KILL_STOP_AT");
    return at != nullptr && std::strncmp(at, "stmt:", 5) == 0 ? std::atoi(at + 5) : 0;
}

// The received message's statements are counted from the receive log's
// sync on.
bool g_bReceived = false;
int g_nStatements = 0;

bool IsControlStatement(const char* szSql)
{
    for (const char* control : {"BEGIN", "SAVEPOINT", "RELEASE", "ROLLBACK", "DEALLOCATE"})
        if (std::strncmp(szSql, control, std::strlen(control)) == 0)
            return true;
    return false;
}

void CountStatement(const char* szSql)
{
    static const int nStopAt = StatementMoment();
    if (nStopAt == 0 || !g_bReceived || g_bStopped || szSql == nullptr || IsControlStatement(szSql))
        return;
    if (++g_nStatements == nStopAt)
        Stop(szSql);
}

bool ParseSqlMoment(SqlMoment& m)
{
    const char* at = std::getenv("KILL_STOP_AT");
    if (at == nullptr)
        return false;
    const std::string s(at);
    const size_t first = s.find(':');
    const size_t last = s.rfind(':');
    if (first == std::string::npos || last == first)
        return false;
    m.kind = s.substr(0, first);
    m.text = s.substr(first + 1, last - first - 1);
    m.n = std::atoi(s.c_str() + last + 1);
    return (m.kind == "sql" || m.kind == "commit" || m.kind == "before-commit") && m.n > 0;
}

// Counts the statements holding the moment's text; stops before the Nth
// ("sql") or arms the stop at the next COMMIT ("commit", "before-commit").
int g_nSeen = 0;
bool g_bArmed = false;
bool g_bBeforeCommit = false;

void OnStatement(const char* szSql)
{
    CountStatement(szSql);
    static SqlMoment m;
    static const bool bSql = ParseSqlMoment(m);
    if (!bSql || g_bStopped || szSql == nullptr)
        return;
    if (std::strstr(szSql, m.text.c_str()) == nullptr)
        return;
    if (++g_nSeen != m.n)
        return;
    if (m.kind == "sql")
        Stop();
    else
        g_bArmed = true;
    g_bBeforeCommit = m.kind == "before-commit";
}

// Prepared statements run by name: the text each name was prepared with.
std::map<std::string, std::string>& Prepared()
{
    static std::map<std::string, std::string> names;
    return names;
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
    if (IsReceiveLog(fd))
        g_bReceived = true;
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

extern "C" int PQsendPrepare(void* conn, const char* name, const char* query, int nParams, const void* types)
{
    static auto real = Next<int (*)(void*, const char*, const char*, int, const void*)>("PQsendPrepare");
    Prepared()[name ? name : ""] = query ? query : "";
    return real(conn, name, query, nParams, types);
}

extern "C" int PQsendQueryPrepared(void* conn, const char* name, int nParams, const char* const* values,
                                   const int* lengths, const int* formats, int resultFormat)
{
    static auto real = Next<int (*)(void*, const char*, int, const char* const*, const int*, const int*, int)>(
        "PQsendQueryPrepared");
    const auto found = Prepared().find(name ? name : "");
    if (found != Prepared().end())
        OnStatement(found->second.c_str());
    return real(conn, name, nParams, values, lengths, formats, resultFormat);
}

extern "C" int PQsendQueryParams(void* conn, const char* command, int nParams, const void* types,
                                 const char* const* values, const int* lengths, const int* formats,
                                 int resultFormat)
{
    static auto real =
        Next<int (*)(void*, const char*, int, const void*, const char* const*, const int*, const int*, int)>(
            "PQsendQueryParams");
    OnStatement(command);
    return real(conn, command, nParams, types, values, lengths, formats, resultFormat);
}

extern "C" void* PQexec(void* conn, const char* query)
{
    static auto real = Next<void* (*)(void*, const char*)>("PQexec");
    OnStatement(query);
    const bool bCommit = g_bArmed && !g_bStopped && query != nullptr && std::strcmp(query, "COMMIT") == 0;
    if (bCommit && g_bBeforeCommit)
        Stop();
    void* result = real(conn, query);
    if (bCommit && !g_bBeforeCommit)
        Stop();
    return result;
}
