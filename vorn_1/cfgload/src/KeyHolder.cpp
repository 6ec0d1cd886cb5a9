#include "KeyHolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sstream>
#include <sys/sem.h>
#include <unistd.h>
#include <vector>

namespace {

// One object of a /proc/sysvipc table, by the names of the table's heading
// (the kernel has added columns over time; named columns stay).
using Row = std::map<std::string, std::string>;

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// 1 and the key's row, 0 when no object has the key, -1 with err.
int FindRow(const char* table, key_t key, Row& row, std::string& err)
{
    std::ifstream in(table);
    std::string line;
    if (!in || !std::getline(in, line)) {
        err = errno != 0 ? strerror(errno) : "empty";
        return -1;
    }
    const std::vector<std::string> heading = Words(line);
    const std::string wanted = std::to_string(key); // keys are shown as signed decimals
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Words(line);
        if (fields.size() < heading.size() || fields[0] != wanted)
            continue;
        for (size_t i = 0; i < heading.size(); ++i)
            row[heading[i]] = fields[i];
        return 1;
    }
    return 0;
}

unsigned long Number(const Row& row, const char* name)
{
    auto it = row.find(name);
    return it == row.end() ? 0 : strtoul(it->second.c_str(), nullptr, 10);
}

std::string User(unsigned long uid)
{
    std::string text = "uid " + std::to_string(uid);
    if (const struct passwd* pw = getpwuid(static_cast<uid_t>(uid)))
        text += std::string(" (") + pw->pw_name + ")";
    return text;
}

// "pid N (name)" while the process runs, "pid N, no longer running" after.
std::string Process(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string comm;
    if (!in || !std::getline(in, comm))
        return "pid " + std::to_string(pid) + ", no longer running";
    return "pid " + std::to_string(pid) + " (" + comm + ")";
}

std::string Count(unsigned long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Who made or last used the object, and who uses it now.
std::string Activity(IpcKind kind, const Row& row)
{
    if (kind == IpcKind::Shm) {
        const long cpid = static_cast<long>(Number(row, "cpid"));
        std::string text = cpid > 0 ? "created by " + Process(cpid)
                                    : std::string("created by a process outside this PID namespace");
        return text + ", " + Count(Number(row, "nattch"), "process", "processes") + " attached";
    }
    // A set keeps the pid of its last operation (SETVAL included), not its
    // creator's; reading it needs read permission on the set.
    const int pid = semctl(static_cast<int>(Number(row, "semid")), 0, GETPID);
    if (pid < 0)
        return std::string();
    return pid == 0 ? std::string("never operated") : "last operated by " + Process(pid);
}

} // namespace

KeyState JudgeKey(IpcKind kind, key_t key, unsigned long size, std::string& refusal)
{
    const bool shm = kind == IpcKind::Shm;
    const char* table = shm ? "/proc/sysvipc/shm" : "/proc/sysvipc/sem";
    char name[64];
    snprintf(name, sizeof name, "%s key 0x%x (%d)", shm ? "shared memory" : "semaphore",
             static_cast<unsigned>(key), static_cast<int>(key));

    Row row;
    std::string err;
    errno = 0;
    const int found = FindRow(table, key, row, err);
    if (found < 0) {
        refusal = std::string("cannot read ") + table + " (" + err + "), so " + name + " cannot be judged";
        return KeyState::Foreign;
    }
    if (found == 0)
        return KeyState::Free;

    const unsigned long me = geteuid();
    const unsigned long has = Number(row, shm ? "size" : "nsems");
    const unsigned long uid = Number(row, "uid");
    const unsigned long cuid = Number(row, "cuid");
    std::string why;
    auto add = [&why](const char* reason) { why += (why.empty() ? "" : ", ") + std::string(reason); };
    if (has != size)
        add("another size");
    if (uid != me)
        add("another owner");
    // The creator may still change or remove an object it gave to this user.
    if (cuid != me)
        add("another creator");
    if (why.empty())
        return KeyState::Own;

    const char* one = shm ? "byte" : "semaphore";
    const char* many = shm ? "bytes" : "semaphores";
    const std::string activity = Activity(kind, row);
    refusal = std::string(name) + " is not the centre's (" + why + "): id " +
              row[shm ? "shmid" : "semid"] + ", " + Count(has, one, many) + ", the centre's " +
              std::to_string(size) + "; owner " + User(uid) + ", creator " + User(cuid) +
              ", this user " + User(me) + "; " + (activity.empty() ? "" : activity + "; ") +
              "left as it is";
    return KeyState::Foreign;
}
