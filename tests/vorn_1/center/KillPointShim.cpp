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
//                      (BEGIN, savepoints, ROLLBACK, DEALLOCATE, and its
//                      own statements, which start "/* zub */": the commit
//                      mark, the session's set-up) are not;
//   pstmt:N            the same, counted from the process's start (a
//                      resume's own statements, another program's);
//   commit-made:TEXT:N the first COMMIT that follows the Nth statement
//                      holding TEXT is carried out by the server, and the
//                      session ends before its answer is read: the bytes
//                      that bring it are dropped and the socket is shut
//                      down, so the program finds its connection closed
//                      while the unit of work is durable. The process is
//                      not stopped. (TEXT "COMMIT" counts the COMMITs
//                      themselves: commit-made:COMMIT:N is the Nth one.)
// The TEXT moments count COMMITs sent alone and those sent in a pipeline
// (a rollback to a kept point, then COMMIT) alike.
// The process stops once; without KILL_STOP_AT the shim changes nothing.
// Stopping, it writes "killpoint: before [statement]" to standard error;
// ending a session at a commit, "killpoint: COMMIT made, its answer lost".
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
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

// The moment "stmt:N" (or, with bFromStart, "pstmt:N"): N, or 0 for
// another moment.
int StatementMoment(bool bFromStart)
{
    const char* at = std::getenv("KILL_STOP_AT");
    const char* prefix = bFromStart ? "pstmt:" : "stmt:";
    const size_t n = std::strlen(prefix);
    return at != nullptr && std::strncmp(at, prefix, n) == 0 ? std::atoi(at + n) : 0;
}

// The received message's statements are counted from the receive log's
// sync on ("stmt"), every statement from the start ("pstmt").
bool g_bReceived = false;
int g_nStatements = 0;
int g_nFromStart = 0;

bool IsControlStatement(const char* szSql)
{
    for (const char* control :
         {"BEGIN", "SAVEPOINT", "RELEASE", "ROLLBACK", "DEALLOCATE", "/* zub */"})
        if (std::strncmp(szSql, control, std::strlen(control)) == 0)
            return true;
    return false;
}

void CountStatement(const char* szSql)
{
    static const int nStopAt = StatementMoment(false);
    static const int nStopFromStart = StatementMoment(true);
    if ((nStopAt == 0 && nStopFromStart == 0) || g_bStopped || szSql == nullptr || IsControlStatement(szSql))
        return;
    if (nStopFromStart != 0 && ++g_nFromStart == nStopFromStart)
        Stop(szSql);
    if (nStopAt != 0 && g_bReceived && ++g_nStatements == nStopAt)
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
    return (m.kind == "sql" || m.kind == "commit" || m.kind == "before-commit" || m.kind == "commit-made") &&
           m.n > 0;
}

// Counts the statements holding the moment's text; stops before the Nth
// ("sql") or arms the moment at the next COMMIT ("commit",
// "before-commit", "commit-made").
int g_nSeen = 0;
bool g_bArmed = false;
bool g_bBeforeCommit = false;
bool g_bCommitMade = false;
// "commit-made": the armed COMMIT has been sent on this socket; its answer
// is dropped when it comes.
int g_nLoseAnswerOn = -1;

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
    g_bCommitMade = m.kind == "commit-made";
}

bool IsCommit(const char* szSql)
{
    return szSql != nullptr && std::strcmp(szSql, "COMMIT") == 0;
}

// An armed COMMIT about to be sent: stopped before it ("before-commit"),
// or its answer to be lost ("commit-made"). Whether it stops after it
// ("commit").
bool ArmedCommit(void* conn, const char* szSql)
{
    if (!g_bArmed || g_bStopped || !IsCommit(szSql))
        return false;
    if (g_bCommitMade) {
        static auto socketOf = Next<int (*)(const void*)>("PQsocket");
        g_bArmed = false;
        g_nLoseAnswerOn = socketOf(conn);
        return false;
    }
    if (g_bBeforeCommit)
        Stop();
    return !g_bBeforeCommit;
}

// The answer of the COMMIT whose answer is to be lost: the server's
// CommandComplete message "COMMIT" (type 'C', length 11).
bool BringsCommitAnswer(const void* buf, ssize_t n)
{
    static const char tag[] = {'C', 0, 0, 0, 11, 'C', 'O', 'M', 'M', 'I', 'T', 0};
    const char* p = static_cast<const char*>(buf);
    for (ssize_t i = 0; i + static_cast<ssize_t>(sizeof tag) <= n; ++i)
        if (std::memcmp(p + i, tag, sizeof tag) == 0)
            return true;
    return false;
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

// A COMMIT sent in a pipeline stops after it once the pipeline's results
// are read ("commit").
bool g_bStopAfterPipeline = false;

extern "C" int PQsendQueryParams(void* conn, const char* command, int nParams, const void* types,
                                 const char* const* values, const int* lengths, const int* formats,
                                 int resultFormat)
{
    static auto real =
        Next<int (*)(void*, const char*, int, const void*, const char* const*, const int*, const int*, int)>(
            "PQsendQueryParams");
    OnStatement(command);
    if (ArmedCommit(conn, command))
        g_bStopAfterPipeline = true;
    return real(conn, command, nParams, types, values, lengths, formats, resultFormat);
}

extern "C" int PQexitPipelineMode(void* conn)
{
    static auto real = Next<int (*)(void*)>("PQexitPipelineMode");
    const int result = real(conn);
    if (g_bStopAfterPipeline && !g_bStopped) {
        g_bStopAfterPipeline = false;
        Stop();
    }
    return result;
}

extern "C" void* PQexec(void* conn, const char* query)
{
    static auto real = Next<void* (*)(void*, const char*)>("PQexec");
    OnStatement(query);
    const bool bStopAfter = ArmedCommit(conn, query);
    void* result = real(conn, query);
    if (bStopAfter)
        Stop();
    return result;
}

// The answer of a COMMIT whose answer is to be lost: the server has carried
// the COMMIT out by the time it sends it. The bytes are dropped and the
// session ended, as a connection that breaks at that moment would leave it.
extern "C" ssize_t recv(int fd, void* buf, size_t len, int flags)
{
    static auto real = Next<ssize_t (*)(int, void*, size_t, int)>("recv");
    const ssize_t n = real(fd, buf, len, flags);
    if (fd != g_nLoseAnswerOn || n <= 0 || !BringsCommitAnswer(buf, n))
        return n;
    g_nLoseAnswerOn = -1;
    g_bStopped = true;
    std::fprintf(stderr, "killpoint: COMMIT made, its answer lost\n");
    shutdown(fd, SHUT_RDWR);
    errno = ECONNRESET;
    return -1;
}
