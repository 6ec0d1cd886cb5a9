// cfgload: fills the first tree's shared configuration memory (key 10) from
// a configuration file, shows what it holds, or judges the centre's keys
// or its processes.
//
//   cfgload FILE     load FILE (see CfgImage.h for the format)
//   cfgload --show   print the record and the message-program table as
//                    FIELD=VALUE lines, the password masked
//   cfgload --keys   judge every System V key of the centre's in both trees
//                    (segment and lock 10, pool 11, the second tree's
//                    segment and lock 13) and say nothing when each is free
//                    or the centre's own; makes, attaches and changes
//                    nothing (the run command asks it before a start)
//   cfgload --procs [-m] [-c CMDLINE] [-p PID] [-e SECONDS] WORK BIN PROGRAM...
//                    the processes of the centre of work folder WORK, by the
//                    one judge (ProcUtil.h: every uid this user's, in this
//                    PID namespace, a program one of the files PROGRAM, the
//                    mark WORK, or none and run from BIN), one line each:
//                    "PID ARGV..." (the words of its command line joined by
//                    blanks, a control character shown as '?'); -m: an
//                    unmarked process never counts; -c: only those whose
//                    command line is the words of CMDLINE; -p: process PID
//                    only; -e: ends each one found, through a pidfd opened
//                    before it was judged (no pid reused since can be hit):
//                    TERM, up to SECONDS for all to end, then KILL
//   cfgload --procs -o WORK BIN
//                    the Wardens of other work folders' centres beside this
//                    one (FindOtherCentres), "PID WORK" a line
//   cfgload --remove remove the centre's own objects at those keys, as
//                    judged there, and name each on standard output
//                    ("removed shared memory key 0xa (10)"); what it leaves
//                    it names on standard error: another program's object
//                    (its line, as --keys says it), or all of the centre's
//                    while a process is attached to one of its segments
//                    ("the centre's shared memory and semaphores are kept:
//                    1 process is attached to its shared memory"); exit
//                    status 1 when it leaves anything (the run command's
//                    reset asks it)
//
// A key of the centre's that another program holds is refused, naming the
// key and its holder (KeyHolder.h), one line each on standard error, and
// nothing is made, attached or written.
//
// Exit status 0 on success, 1 on any failure or a key held by another
// program (or left by --remove), 2 on a usage error.
#include "CfgFields.h"
#include "CfgImage.h"
#include "KeyHolder.h"
#include "ProcUtil.h"
#include "SysRefDataSvr.h"
#include "vorn2/SysRefData.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <poll.h>
#include <string>
#include <vector>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/syscall.h>

namespace {

struct CentreKey {
    IpcKind kind;
    key_t key;
    unsigned long size; // bytes of the segment, semaphores of the set
};

const CentreKey kSegment = {IpcKind::Shm, SRD_SHM_KEY, SRD_SHM_SIZE};
const CentreKey kLock = {IpcKind::Sem, SRD_SHM_KEY, 1};
const CentreKey kPool = {IpcKind::Sem, SRD_POOL_SEM_KEY, 1};
// The second tree's, filled by its own Primer.
const CentreKey kSegment2 = {IpcKind::Shm, vorn2::SRD_SHM_KEY, vorn2::SRD_SHM_SIZE};
const CentreKey kLock2 = {IpcKind::Sem, vorn2::SRD_SHM_KEY, 1};

// Sets the centre's own object id to owner-only: it holds (or guards) the
// database password, also when an earlier program made it with wider
// permissions.
void NarrowToOwner(IpcKind kind, int id)
{
    if (kind == IpcKind::Shm) {
        struct shmid_ds ds;
        if (shmctl(id, IPC_STAT, &ds) == 0) {
            ds.shm_perm.mode = SRD_SHM_MODE;
            shmctl(id, IPC_SET, &ds);
        }
        return;
    }
    struct semid_ds ds;
    if (semctl(id, 0, IPC_STAT, &ds) == 0) {
        ds.sem_perm.mode = SRD_SHM_MODE;
        semctl(id, 0, IPC_SET, &ds);
    }
}

// False, with a line for each, when a key holds another program's object;
// each of the centre's own objects found, with the id judged, goes to
// onOwn (nothing another program made at a key since is then touched).
bool KeysAreTheCentres(std::initializer_list<CentreKey> keys,
                       const std::function<void(const CentreKey&, int)>& onOwn = {})
{
    bool all = true;
    for (const CentreKey& k : keys) {
        std::string refusal;
        int id;
        switch (JudgeKey(k.kind, k.key, k.size, id, refusal)) {
        case KeyState::Foreign:
            fprintf(stderr, "cfgload: %s\n", refusal.c_str());
            all = false;
            break;
        case KeyState::Own:
            if (onOwn)
                onOwn(k, id);
            break;
        case KeyState::Free:
            break;
        }
    }
    return all;
}

// The centre's own objects found are narrowed to their owner by the id judged.
void Narrow(const CentreKey& k, int id)
{
    NarrowToOwner(k.kind, id);
}

int Load(const char* path)
{
    static CfgImage image;
    std::string err;
    if (!ParseCfgFile(path, image, err)) {
        fprintf(stderr, "cfgload: %s\n", err.c_str());
        return 1;
    }
    // Every key is judged before anything is made, so a refusal leaves
    // nothing behind.
    if (!KeysAreTheCentres({kSegment, kLock, kPool}))
        return 1;
    // The library makes each object with IPC_EXCL or judges it as it
    // stands, and uses none that another program made since the first look
    // (its line goes to standard output); the look again names it here.
    SysRefDataSvr srd(true, -1);
    if (!KeysAreTheCentres({kSegment, kLock, kPool}, Narrow))
        return 1;
    if (srd.m_pSysRefData == nullptr) {
        fprintf(stderr, "cfgload: cannot create or attach the shared configuration memory\n");
        return 1;
    }
    SysRefData* p = srd.LockSysRefData();
    if (p == nullptr) {
        fprintf(stderr, "cfgload: cannot take the configuration lock\n");
        return 1;
    }
    // The rotating index is run-time state shared by the running programs:
    // a reload keeps it unless the file sets it.
    if (!image.hasTranCount)
        image.record()->m_nMaxTranCount = p->m_nMaxTranCount;
    memcpy(image.record()->m_byIndexRoundSecond, p->m_byIndexRoundSecond,
           sizeof p->m_byIndexRoundSecond);
    memcpy(p, image.bytes, sizeof image.bytes);
    srd.UnlockSysRefData();
    printf("cfgload: loaded %s (%d message programs)\n", path, image.progCount);
    return 0;
}

int Show()
{
    if (!KeysAreTheCentres({kSegment}))
        return 1;
    SysRefDataSvr srd(false, 0);
    const unsigned char* base = reinterpret_cast<const unsigned char*>(srd.m_pSysRefData);
    if (base == nullptr) {
        // A segment another program made between the look and the attach.
        if (!KeysAreTheCentres({kSegment}))
            return 1;
        fprintf(stderr, "cfgload: no shared configuration memory (key %d)\n", SRD_SHM_KEY);
        return 1;
    }
    for (size_t i = 0; i < kCfgFieldCount; ++i) {
        const CfgField& f = kCfgFields[i];
        const unsigned char* p = base + f.offset;
        if (f.kind == CfgKind::Int) {
            int v;
            memcpy(&v, p, sizeof v);
            printf("%s=%d\n", f.name, v);
            continue;
        }
        CString value(reinterpret_cast<const char*>(p), static_cast<int>(f.width));
        value.TrimRight();
        if (f.secret && !value.IsEmpty())
            value = "********";
        printf("%s=%s\n", f.name, static_cast<const char*>(value));
    }
    const char* table = nullptr;
    int count = 0;
    srd.GetProgInfo(&table, count);
    for (int i = 0; i < count; ++i) {
        const char* entry = table + i * SRD_PROG_ENTRY_SIZE;
        CString name(entry + SRD_PROG_TYPE_LEN, SRD_PROG_NAME_LEN);
        name.TrimRight();
        printf("MsgProg=%.3s %s\n", entry, static_cast<const char*>(name));
    }
    return 0;
}

// Judges and nothing more: a key that is free stays free.
int Keys()
{
    return KeysAreTheCentres({kSegment, kLock, kPool, kSegment2, kLock2}) ? 0 : 1;
}

// A line of --procs: the pid, then the words joined by blanks, a control
// character shown as '?', so that every process is one line.
void PrintProcess(pid_t pid, const std::vector<std::string>& words)
{
    std::string line = std::to_string(pid);
    for (const std::string& w : words)
        line += " " + w;
    for (size_t i = 0; i < line.size(); ++i)
        if (static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7f)
            line[i] = '?';
    printf("%s\n", line.c_str());
}

double Now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Waits up to dSeconds for the processes of pidfds to end (a pidfd reads
// ready once its process has ended); those that still run stay in pidfds.
void AwaitEnd(std::vector<int>& pidfds, double dSeconds)
{
    const double dUntil = Now() + dSeconds;
    while (!pidfds.empty()) {
        std::vector<pollfd> fds;
        for (int fd : pidfds)
            fds.push_back({fd, POLLIN, 0});
        const double dLeft = dUntil - Now();
        if (dLeft <= 0)
            return;
        const int n = poll(fds.data(), fds.size(), static_cast<int>(dLeft * 1000) + 1);
        if (n < 0 && errno != EINTR)
            return;
        std::vector<int> left;
        for (const pollfd& p : fds) {
            if (p.revents != 0)
                close(p.fd);
            else
                left.push_back(p.fd);
        }
        pidfds = left;
    }
}

bool SendThrough(int pidfd, int sig)
{
    return syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
}

int Procs(int argc, char** argv)
{
    static const char* const kUsage = "usage: cfgload --procs [-m] [-c CMDLINE] [-p PID] [-e SECONDS] WORK BIN "
                                      "PROGRAM... | cfgload --procs -o WORK BIN\n";
    bool bOthers = false, bMarkedOnly = false;
    pid_t pid = 0;
    double dEnd = -1;
    CentreJudge judge;
    int i = 2;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string opt = argv[i];
        if (opt == "-o" || opt == "-m") {
            (opt == "-o" ? bOthers : bMarkedOnly) = true;
            continue;
        }
        if (i + 1 >= argc || (opt != "-c" && opt != "-p" && opt != "-e")) {
            fputs(kUsage, stderr);
            return 2;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        if (opt == "-c") {
            for (size_t at = 0; at < value.size();) {
                const size_t blank = value.find(' ', at);
                const size_t stop = blank == std::string::npos ? value.size() : blank;
                if (stop > at)
                    judge.argv.push_back(value.substr(at, stop - at));
                at = stop + 1;
            }
        } else if (opt == "-p") {
            const long n = strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n <= 0 || n > 0x3fffffff) {
                fputs(kUsage, stderr);
                return 2;
            }
            pid = static_cast<pid_t>(n);
        } else {
            dEnd = strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(dEnd >= 0 && dEnd <= 3600)) {
                fputs(kUsage, stderr);
                return 2;
            }
        }
    }
    if (argc - i < 2 || (bOthers && (argc - i != 2 || pid != 0 || dEnd >= 0 || bMarkedOnly || !judge.argv.empty()))) {
        fputs(kUsage, stderr);
        return 2;
    }
    judge.strMark = argv[i];
    judge.strBin = bMarkedOnly ? "" : argv[i + 1];
    if (bOthers) {
        std::vector<CentreProcess> others;
        if (FindOtherCentres(argv[i], argv[i + 1], others) < 0) {
            fprintf(stderr, "cfgload: cannot read /proc or this process's namespaces\n");
            return 1;
        }
        for (const CentreProcess& p : others)
            PrintProcess(p.pid, {p.strMark});
        return 0;
    }
    judge.programs.assign(argv + i + 2, argv + argc);
    std::vector<CentreProcess> found;
    if (pid != 0) {
        CentreProcess one;
        const int pidfd = OpenCentreProcess(pid, judge, &one);
        if (pidfd >= 0) {
            one.pidfd = pidfd;
            found.push_back(one);
        }
    } else if (FindCentreProcesses(judge, &found, true) < 0) {
        fprintf(stderr, "cfgload: cannot read /proc or this process's PID namespace\n");
        return 1;
    }
    std::vector<int> ending;
    for (const CentreProcess& p : found) {
        if (dEnd < 0 || SendThrough(p.pidfd, SIGTERM)) {
            PrintProcess(p.pid, p.argv);
            if (dEnd >= 0) {
                ending.push_back(p.pidfd);
                continue;
            }
        }
        close(p.pidfd);
    }
    fflush(stdout);
    AwaitEnd(ending, dEnd);
    for (int fd : ending)
        SendThrough(fd, SIGKILL);
    AwaitEnd(ending, 1);
    for (int fd : ending)
        close(fd);
    return 0;
}

// Removes what the judge calls the centre's, by the id judged: no other
// user may remove or change an object this user owns and made, so the id
// is still the object judged, while another program may make a new object
// at a key that was free. A process attached to a segment of the centre's
// is a program of the centre that still runs where the stop found none:
// nothing of the centre's is removed then, the semaphores that guard the
// segment included.
int Remove()
{
    struct Own {
        CentreKey key;
        int id;
    };
    std::vector<Own> own;
    unsigned long attached = 0;
    bool left = !KeysAreTheCentres({kSegment, kSegment2, kLock, kPool, kLock2}, [&](const CentreKey& k, int id) {
        own.push_back({k, id});
        if (k.kind == IpcKind::Shm) {
            struct shmid_ds ds;
            if (shmctl(id, IPC_STAT, &ds) == 0)
                attached += ds.shm_nattch;
        }
    });
    if (attached > 0) {
        fprintf(stderr, "cfgload: the centre's shared memory and semaphores are kept: %lu %s attached to its shared memory\n",
                attached, attached == 1 ? "process is" : "processes are");
        return 1;
    }
    for (const Own& o : own) {
        const int rc = o.key.kind == IpcKind::Shm ? shmctl(o.id, IPC_RMID, nullptr) : semctl(o.id, 0, IPC_RMID);
        const std::string name = KeyName(o.key.kind, o.key.key);
        if (rc == 0) {
            printf("removed %s\n", name.c_str());
        } else if (errno != EINVAL && errno != EIDRM) {
            fprintf(stderr, "cfgload: %s cannot be removed (%s)\n", name.c_str(), strerror(errno));
            left = true;
        }
    }
    return left ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "--procs") == 0)
        return Procs(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: cfgload FILE | cfgload --show | cfgload --keys | cfgload --remove | cfgload --procs ...\n");
        return 2;
    }
    int rc = strcmp(argv[1], "--show") == 0   ? Show()
             : strcmp(argv[1], "--keys") == 0 ? Keys()
             : strcmp(argv[1], "--remove") == 0 ? Remove()
                                              : Load(argv[1]);
    fflush(stdout);
    return rc;
}
