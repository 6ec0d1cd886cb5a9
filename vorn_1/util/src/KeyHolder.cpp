#include "KeyHolder.h"

#include "SemOps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sstream>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <vector>

namespace {

// A claim starts again only when an object appeared at the key between the
// look and the creation and was gone again at the next look: never twice in
// a row by chance, and a hundred times only by another program doing it on
// purpose.
const int kClaimTries = 100;

// What is known of one object, from IPC_STAT or from its /proc/sysvipc row.
struct Seen {
    int id = -1;
    unsigned long size = 0; // bytes, or semaphores
    unsigned long uid = 0, cuid = 0;
    long cpid = 0;          // a segment's creator (0: outside this PID namespace)
    unsigned long nattch = 0;
};

bool IsShm(IpcKind kind)
{
    return kind == IpcKind::Shm;
}

// 1 and what IPC_STAT shows, 0 when the object is gone, -1 with errno.
int Stat(IpcKind kind, int id, Seen& seen)
{
    int rc;
    if (IsShm(kind)) {
        struct shmid_ds ds;
        rc = shmctl(id, IPC_STAT, &ds);
        if (rc == 0) {
            seen.size = ds.shm_segsz;
            seen.uid = ds.shm_perm.uid;
            seen.cuid = ds.shm_perm.cuid;
            seen.cpid = ds.shm_cpid;
            seen.nattch = ds.shm_nattch;
        }
    } else {
        struct semid_ds ds;
        SemArg arg;
        arg.buf = &ds;
        rc = semctl(id, 0, IPC_STAT, arg);
        if (rc == 0) {
            seen.size = ds.sem_nsems;
            seen.uid = ds.sem_perm.uid;
            seen.cuid = ds.sem_perm.cuid;
        }
    }
    if (rc == 0)
        return 1;
    return errno == EINVAL || errno == EIDRM ? 0 : -1;
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

unsigned long Number(std::map<std::string, std::string>& row, const char* name)
{
    auto it = row.find(name);
    return it == row.end() ? 0 : strtoul(it->second.c_str(), nullptr, 10);
}

// What the object's row of a /proc/sysvipc table shows, its columns taken
// by the names of the table's heading (the kernel has added columns over
// time; named columns stay). 1 and the row, 0 when no object has the id,
// -1 with err.
int FromTable(IpcKind kind, int id, Seen& seen, std::string& err)
{
    std::ifstream in(IsShm(kind) ? "/proc/sysvipc/shm" : "/proc/sysvipc/sem");
    std::string line;
    errno = 0;
    if (!in || !std::getline(in, line)) {
        err = errno != 0 ? strerror(errno) : "empty";
        return -1;
    }
    const std::vector<std::string> heading = Words(line);
    const char* idColumn = IsShm(kind) ? "shmid" : "semid";
    const std::string wanted = std::to_string(id);
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Words(line);
        if (fields.size() < heading.size())
            continue;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < heading.size(); ++i)
            row[heading[i]] = fields[i];
        if (row[idColumn] != wanted)
            continue;
        seen.size = Number(row, IsShm(kind) ? "size" : "nsems");
        seen.uid = Number(row, "uid");
        seen.cuid = Number(row, "cuid");
        seen.cpid = static_cast<long>(Number(row, "cpid"));
        seen.nattch = Number(row, "nattch");
        return 1;
    }
    return 0;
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
std::string Activity(IpcKind kind, const Seen& seen)
{
    if (!IsShm(kind))
        return SemLastOperator(seen.id);
    std::string text = seen.cpid > 0 ? "created by " + Process(seen.cpid)
                                     : std::string("created by a process outside this PID namespace");
    return text + ", " + Count(seen.nattch, "process", "processes") + " attached";
}

std::string Refusal(IpcKind kind, key_t key, unsigned long size, const Seen& seen, const std::string& why)
{
    const bool shm = IsShm(kind);
    const std::string activity = Activity(kind, seen);
    return KeyName(kind, key) + " is not the centre's (" + why + "): id " + std::to_string(seen.id) + ", " +
           Count(seen.size, shm ? "byte" : "semaphore", shm ? "bytes" : "semaphores") + ", the centre's " +
           std::to_string(size) + "; owner " + User(seen.uid) + ", creator " + User(seen.cuid) +
           ", this user " + User(geteuid()) + "; " + (activity.empty() ? "" : activity + "; ") +
           "left as it is";
}

} // namespace

std::string KeyName(IpcKind kind, key_t key)
{
    char name[64];
    snprintf(name, sizeof name, "%s key 0x%x (%d)", IsShm(kind) ? "shared memory" : "semaphore",
             static_cast<unsigned>(key), static_cast<int>(key));
    return name;
}

std::string SemLastOperator(int semId)
{
    // A set keeps the pid of its last operation (SETVAL included), not its
    // creator's; reading it needs read permission on the set. The kernel
    // shows pid 0 both for a set never operated and for one last operated by
    // a process this PID namespace cannot see; the time of its last take or
    // give back (semop), which SETVAL leaves as it is, tells a set that has
    // been taken from one that never was.
    const int pid = semctl(semId, 0, GETPID);
    if (pid < 0)
        return std::string();
    if (pid > 0)
        return "last operated by " + Process(pid);
    struct semid_ds ds;
    SemArg arg;
    arg.buf = &ds;
    if (semctl(semId, 0, IPC_STAT, arg) == 0 && ds.sem_otime != 0)
        return "last operated by a process outside this PID namespace";
    return "never operated, or last set by a process outside this PID namespace";
}

KeyState JudgeKey(IpcKind kind, key_t key, unsigned long size, int& id, std::string& refusal)
{
    id = -1;
    Seen seen;
    // Without IPC_CREAT and with no permission asked, the lookup finds any
    // object at the key, whoever's it is.
    seen.id = IsShm(kind) ? shmget(key, 0, 0) : semget(key, 0, 0);
    if (seen.id < 0) {
        if (errno == ENOENT)
            return KeyState::Free;
        refusal = KeyName(kind, key) + " cannot be judged (" + strerror(errno) + ")";
        return KeyState::Foreign;
    }
    int found = Stat(kind, seen.id, seen);
    if (found < 0) {
        // IPC_STAT is refused on another user's owner-only object; its row
        // in /proc is not.
        std::string err;
        found = FromTable(kind, seen.id, seen, err);
        if (found < 0) {
            refusal = std::string("cannot read ") + (IsShm(kind) ? "/proc/sysvipc/shm" : "/proc/sysvipc/sem") +
                      " (" + err + "), so " + KeyName(kind, key) + " cannot be judged";
            return KeyState::Foreign;
        }
    }
    if (found == 0)
        return KeyState::Free; // removed since the lookup

    const unsigned long me = geteuid();
    std::string why;
    auto add = [&why](const char* reason) { why += (why.empty() ? "" : ", ") + std::string(reason); };
    if (seen.size != size)
        add("another size");
    if (seen.uid != me)
        add("another owner");
    // The creator may still change or remove an object it gave to this user.
    if (seen.cuid != me)
        add("another creator");
    if (why.empty()) {
        id = seen.id;
        return KeyState::Own;
    }
    refusal = Refusal(kind, key, size, seen, why);
    return KeyState::Foreign;
}

KeyClaim ClaimKey(IpcKind kind, key_t key, unsigned long size, int mode, int& id, std::string& refusal)
{
    for (int tries = 0; tries < kClaimTries; ++tries) {
        switch (JudgeKey(kind, key, size, id, refusal)) {
        case KeyState::Own:
            return KeyClaim::Own;
        case KeyState::Foreign:
            return KeyClaim::Foreign;
        case KeyState::Free:
            break;
        }
        const int flags = IPC_CREAT | IPC_EXCL | mode;
        const int made = IsShm(kind) ? shmget(key, size, flags) : semget(key, static_cast<int>(size), flags);
        if (made >= 0) {
            id = made;
            return KeyClaim::Made;
        }
        if (errno != EEXIST) {
            refusal = strerror(errno);
            return KeyClaim::Failed;
        }
        // Something was made at the key since the look: judged as it stands.
    }
    refusal = KeyName(kind, key) + " is made and removed again and again by another program; left as it is";
    return KeyClaim::Foreign;
}
