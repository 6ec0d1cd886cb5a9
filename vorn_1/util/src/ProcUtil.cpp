#include "ProcUtil.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Trace.h"

namespace {

// The number of running processes whose program name (argv[0], read from
// /proc) is exactly pName; with bOwnUser only the processes of this
// process's user. The exact name, not a text search over a process listing:
// an editor, a `tail` or a `grep` naming the program, or a longer name with
// the same prefix, is not the program, and no shell, USER or scratch file
// is needed. -1 when /proc cannot be read, or for a name of more than 900
// bytes.
int countRunning(const char* pName, bool bOwnUser)
{
    if (pName == nullptr || std::strlen(pName) > 900)
        return -1;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return -1;
    const uid_t me = getuid();
    int count = 0;
    while (const struct dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0])))
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        struct stat st;
        if (bOwnUser && (stat(dir.c_str(), &st) != 0 || st.st_uid != me))
            continue;
        std::ifstream cmdline(dir + "/cmdline", std::ios::binary);
        std::string argv0;
        if (std::getline(cmdline, argv0, '\0') && argv0 == pName)
            ++count;
    }
    closedir(proc);
    return count;
}

int startProgram(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
                 int* pErr = nullptr)
{
    if (pErr != nullptr)
        *pErr = 0;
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
    if (n > 0 && pErr != nullptr)
        *pErr = err;
    return n > 0 ? -1 : 0;
}

} // namespace

int CheckProcNum(char* pName)
{
    return countRunning(pName, true);
}

int CheckProcNum(const char* pName)
{
    return countRunning(pName, false);
}

int CheckProcNum(const std::vector<std::string>& argv, std::vector<int>* pPids)
{
    if (pPids != nullptr)
        pPids->clear();
    std::string want;
    for (const std::string& a : argv) {
        want += a;
        want += '\0';
    }
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return -1;
    const uid_t me = getuid();
    int count = 0;
    while (const struct dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0])))
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || st.st_uid != me)
            continue;
        // A zombie's command line reads empty, and one that ends while it is
        // read fails the read: an ended process never counts.
        std::string have;
        const int fd = open((dir + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0 && have.size() <= want.size())
            have.append(buf, static_cast<size_t>(n));
        close(fd);
        if (n < 0 || have.empty() || have != want)
            continue;
        ++count;
        if (pPids != nullptr)
            pPids->push_back(std::atoi(e->d_name));
    }
    closedir(proc);
    return count;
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

int qorsexecErr(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2, int* pErr)
{
    return startProgram(szProgName, szAg0, szAgr1, szAgr2, pErr);
}
