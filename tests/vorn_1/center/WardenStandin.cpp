// A stand-in for the programs Warden starts: appends one line
// "<name> <monotonic ms> <pid> [arg]..." to $STANDIN_LOG, each argument in
// brackets, then stays (a name starting with "Stay") or ends at once with
// the status $STANDIN_EXIT (default 0). Linked into the bin folder under
// the names a test needs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const char* pSlash = strrchr(argv[0], '/');
    const std::string name = pSlash != nullptr ? pSlash + 1 : argv[0];
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::string line = name + " " + std::to_string(ts.tv_sec * 1000 + ts.tv_nsec / 1000000) + " " +
                       std::to_string(getpid());
    for (int i = 1; i < argc; ++i)
        line += std::string(" [") + argv[i] + "]";
    line += "\n";
    if (const char* pLog = getenv("STANDIN_LOG")) {
        const int fd = open(pLog, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            if (write(fd, line.data(), line.size()) < 0) {
            }
            close(fd);
        }
    }
    if (name.rfind("Stay", 0) == 0)
        for (;;)
            pause();
    const char* pExit = getenv("STANDIN_EXIT");
    return pExit != nullptr ? atoi(pExit) : 0;
}
