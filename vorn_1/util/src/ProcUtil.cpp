#include "ProcUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "Trace.h"

namespace {

// A shell word holding exactly `text`.
std::string shellQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string userName()
{
    const char* user = std::getenv("USER");
    if (user != nullptr && *user != '\0')
        return user;
    const struct passwd* pw = getpwuid(getuid());
    return pw != nullptr ? pw->pw_name : std::to_string(getuid());
}

int countListing(const char* pName, const std::string& listing)
{
    if (pName == nullptr || std::strlen(pName) > 900)
        return -1;
    char scratch[] = "temp.log.XXXXXX";
    const int fd = mkstemp(scratch);
    if (fd < 0)
        return -1;
    close(fd);
    const std::string cmd =
        listing + " | grep -- " + shellQuote(pName) + " >" + shellQuote(scratch);
    if (std::system(cmd.c_str()) == -1) {
        unlink(scratch);
        return -1;
    }
    FILE* fp = std::fopen(scratch, "r");
    if (fp == nullptr) {
        unlink(scratch);
        return -1;
    }
    int count = 0;
    char line[1024];
    while (std::fgets(line, 1023, fp) != nullptr) {
        if (std::strstr(line, pName) != nullptr && std::strstr(line, "grep") == nullptr)
            ++count;
    }
    std::fclose(fp);
    unlink(scratch);
    return count;
}

int startProgram(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2)
{
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return -1;
    }
    if (pid == 0) {
        close(pipefd[0]);
        execlp(szProgName, szAg0, szAgr1, szAgr2, static_cast<char*>(nullptr));
        const int err = errno;
        Trace2(0, __FILE__, __LINE__, "调用程序%s失败\n", szProgName);
        ssize_t n = write(pipefd[1], &err, sizeof err);
        (void)n;
        _exit(0);
    }
    close(pipefd[1]);
    // The pipe closes unread when the program replaced the child.
    int err = 0;
    ssize_t n;
    do {
        n = read(pipefd[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    close(pipefd[0]);
    return n > 0 ? -1 : 0;
}

} // namespace

int CheckProcNum(char* pName)
{
    return countListing(pName, "ps -f -u " + shellQuote(userName()));
}

int CheckProcNum(const char* pName)
{
    return countListing(pName, "ps -ef");
}

int qorsexec(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
             const char*)
{
    return startProgram(szProgName, szAg0, szAgr1, szAgr2);
}

int qorsexecforce(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
                  const char*)
{
    return startProgram(szProgName, szAg0, szAgr1, szAgr2);
}
