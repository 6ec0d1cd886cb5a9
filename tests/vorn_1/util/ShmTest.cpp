// The shared configuration memory: the configuration lock (taken, busy,
// given back, given back by a dying process), the rotating index, the
// fallbacks when the segment is missing, and another program's object at a
// key of the centre's, never used, whenever it was made, and named truly.
#include "KeyHolder.h"
#include "MySemaphore.h"
#include "PoolAccess.h"
#include "ShmHelpers.h"
#include "Trace.h"

#include "vorn_test/ForeignIpc.h"
#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <sched.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorn::test;
using utiltest::StdoutOf;

namespace {

// Another program that makes an object at a key between the look that found
// the key free and the creation that follows: armed for one key, the first
// creation there (IPC_CREAT) finds the object made just before it.
struct Interloper {
    bool armed = false;
    ForeignObject object{};
} interloper;

void MakeInterloperBefore(bool shm, key_t key, int flags)
{
    if (!interloper.armed || interloper.object.shm != shm || interloper.object.key != key || (flags & IPC_CREAT) == 0)
        return;
    interloper.armed = false;
    int hold = -1;
    MakeForeign(interloper.object, &hold);
}

} // namespace

// The library's lookups and creations, as the link gives them to this test
// (--wrap).
extern "C" int __real_shmget(key_t key, size_t size, int flags);
extern "C" int __real_semget(key_t key, int nsems, int flags);
extern "C" int __wrap_shmget(key_t key, size_t size, int flags)
{
    MakeInterloperBefore(true, key, flags);
    return __real_shmget(key, size, flags);
}
extern "C" int __wrap_semget(key_t key, int nsems, int flags)
{
    MakeInterloperBefore(false, key, flags);
    return __real_semget(key, nsems, flags);
}

namespace {

TEST(SharedMemory, MissingSegmentGivesTheFallbacks)
{
    std::string out = StdoutOf([] {
        SysRefDataSvr srd(false, 0);
        EXPECT_EQ(srd.m_pSysRefData, nullptr);
        EXPECT_EQ(srd.GetTraceLevel(), 9);
        EXPECT_EQ(srd.GetLogLevel(), 0);
        EXPECT_EQ(srd.GetMaxBackoutCnt(), -1);
        EXPECT_EQ(srd.GetMaxProcCnt(), -1);
        EXPECT_EQ(srd.GetCurProcCnt(), -1);
        CString s("kept");
        EXPECT_EQ(srd.GetMQManager(s), -1);
        EXPECT_EQ(srd.GetPassWD(s), -1);
        EXPECT_EQ(s, "kept");
        EXPECT_EQ(srd.GetQORProgName("614", s), -1);
        const char* table = "x";
        int count = 5;
        EXPECT_EQ(srd.GetProgInfo(&table, count), -1);
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(GetQMGRName(), "");
        EXPECT_EQ(GetTraceLevel(), 9);
    });
    EXPECT_NE(out.find("申请共享内存出错["), std::string::npos);
    EXPECT_LT(shmget(SRD_SHM_KEY, SRD_SHM_SIZE, 0), 0); // readers create nothing
}

TEST(SharedMemory, FirstIndexCreatesTheSegmentAndTheIndexRotates)
{
    EXPECT_EQ(GetOnlyIndex(), 1);
    int id = shmget(SRD_SHM_KEY, SRD_SHM_SIZE, 0);
    ASSERT_GE(id, 0);
    EXPECT_EQ(semctl(semget(10, 1, 0), 0, GETVAL), 1); // the lock, free
    EXPECT_EQ(semctl(semget(11, 1, 0), 0, GETVAL), 0); // the pool
    {
        SysRefDataSvr srd(false, 0);
        SysRefData zero{};
        zero.m_nMaxTranCount = 1;
        EXPECT_EQ(memcmp(srd.m_pSysRefData, &zero, sizeof zero), 0);
    }
    for (int i = 2; i < 1000; ++i)
        ASSERT_EQ(GetOnlyIndex(), i);
    EXPECT_EQ(GetOnlyIndex(), 0);
    EXPECT_EQ(GetOnlyIndex(), 1);
}

TEST(SharedMemory, LockTakenBusyAndGivenBack)
{
    std::string out = StdoutOf([] {
        SysRefDataSvr holder(true, -1);
        SysRefData* p = holder.LockSysRefData();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, holder.m_pSysRefData);

        MySemaphore second(10);
        EXPECT_EQ(second.Lock(), 1); // busy
        EXPECT_EQ(holder.UnlockSysRefData(), -1);
        EXPECT_EQ(second.Lock(), 0);
        EXPECT_EQ(second.UnLock(), 0);

        SysRefDataSvr noLock(true, 0);
        EXPECT_EQ(noLock.LockSysRefData(), nullptr);
        MySemaphore unset;
        EXPECT_EQ(unset.Lock(), -1);
        EXPECT_EQ(unset.UnLock(), -1);
    });
    EXPECT_NE(out.find("加锁冲突"), std::string::npos);
    EXPECT_NE(out.find("警告:没有用srd(TRUE,TRUE)的方式得到共享内存，又尝试加锁共享内存!!!!!"),
              std::string::npos);
    EXPECT_NE(out.find("MySemaphore Key = [-1]没有正常构造\n"), std::string::npos);
}

size_t Occurrences(const std::string& hay, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

// A retry every `period` seconds, its failed tries counted over `waited`
// seconds that began before the first try. The first try comes at once and
// each later one no sooner than a period after the one before, so there are
// at most waited / period + 1. A loaded machine only makes tries late: a
// retry on time that loses up to about a period to that (the time before the
// first try included) still makes floor(waited / period) - 1, the wait cut
// short when the retry succeeded being the other one not counted. A retry
// that spins falls outside at once; one slower by a few times falls outside
// once the wait lasts a few periods.
void ExpectRetriedEvery(double period, size_t tries, double waited, const std::string& out)
{
    const std::string shown = "waited " + std::to_string(waited) + "s, output begins: " + out.substr(0, 240);
    EXPECT_LE(static_cast<double>(tries), waited / period + 1) << shown;
    EXPECT_GE(static_cast<double>(tries), std::floor(waited / period) - 1) << shown;
}

// Another process holds the lock for four seconds: IncOnlyIndex retries once
// a second and then succeeds. A process that dies holding the lock gives it
// back (SEM_UNDO).
TEST(SharedMemory, BusyLockIsRetriedAndADeadHolderReleasesIt)
{
    constexpr unsigned kHeld = 4; // long enough that a retry every 3 seconds falls short
    GetOnlyIndex();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    fflush(nullptr);
    // From before the holder exists: the lock is free again only once the
    // holder has slept its time after this moment, and the wait holds every
    // try.
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        SysRefDataSvr holder(true, -1);
        holder.LockSysRefData();
        if (write(ready[1], "x", 1) != 1)
            _exit(1);
        sleep(kHeld);
        _exit(0); // dies holding the lock
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::string out = StdoutOf([] {
        SysRefDataSvr srd(true, -1);
        EXPECT_EQ(srd.IncOnlyIndex(), 2);
    });
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    waitpid(child, nullptr, 0);
    EXPECT_GE(waited, kHeld);
    ExpectRetriedEvery(1, Occurrences(out, "加锁冲突"), waited, out);
    EXPECT_EQ(semctl(semget(10, 1, 0), 0, GETVAL), 1);
}

TEST(SharedMemory, ProcessPoolCountsUnits)
{
    std::string out = StdoutOf([] {
        CPoolAccess pool(11, 2);
        EXPECT_EQ(pool.GetCurrentDepth(), 2);
        EXPECT_EQ(pool.Employ(), 0);
        EXPECT_EQ(pool.Employ(), 0);
        EXPECT_EQ(pool.Employ(), 1); // none free
        EXPECT_EQ(pool.Fire(), 0);
        EXPECT_EQ(pool.GetCurrentDepth(), 1);
        CPoolAccess unset;
        EXPECT_EQ(unset.GetCurrentDepth(), -1);
    });
    EXPECT_NE(out.find("创建Key=[11]的信号量成功\n"), std::string::npos);
    EXPECT_NE(out.find("设置信号量=[11]的值为[2]\n"), std::string::npos);
    EXPECT_NE(out.find("CPoolAccess Key = [-1]没有正常构造\n"), std::string::npos);
}

TEST(SharedMemory, ResetFreesTheLock)
{
    std::string out = StdoutOf([] {
        MySemaphore lock(10);
        EXPECT_EQ(lock.Lock(), 0);
        EXPECT_EQ(lock.Lock(), 1); // busy
        EXPECT_EQ(lock.Reset(), 0);
        EXPECT_EQ(semctl(semget(10, 1, 0), 0, GETVAL), 1);
        EXPECT_EQ(lock.Lock(), 0);
        EXPECT_EQ(semctl(semget(10, 1, 0), 0, IPC_RMID), 0);
        EXPECT_EQ(lock.Reset(), -1); // the set is gone
        MySemaphore unset;
        EXPECT_EQ(unset.Reset(), -1);
    });
    EXPECT_NE(out.find("成功Reset"), std::string::npos);
    EXPECT_NE(out.find("给信号量=[10]赋初值失败\n"), std::string::npos);
    EXPECT_NE(out.find("MySemaphore Key = [-1]没有正常构造\n"), std::string::npos);
}

// The process count through the pool: units given back and taken, and a
// taker that finds none free retries (every 2 seconds) until one is given
// back, here after its second failed try: long enough that a retry every 4
// seconds falls short.
TEST(SharedMemory, ProcessCountThroughThePool)
{
    StdoutOf([] {
        EXPECT_EQ(GetCurResPoolDepth(), 0); // the pool starts empty
        EXPECT_EQ(SubProcessCnt(), 0);
        EXPECT_EQ(SubProcessCnt(), 0);
        EXPECT_EQ(GetCurResPoolDepth(), 2);
        EXPECT_EQ(AddProcessCnt(), 0);
        EXPECT_EQ(GetCurResPoolDepth(), 1);
        EXPECT_EQ(AddProcessCnt(), 0); // the last unit, held by this process
    });
    EXPECT_GE(shmget(SRD_SHM_KEY, SRD_SHM_SIZE, 0), 0); // writer accessors made the segment

    int lines[2];
    ASSERT_EQ(pipe(lines), 0);
    fflush(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        close(lines[0]);
        if (dup2(lines[1], 1) < 0)
            _exit(3);
        setvbuf(stdout, nullptr, _IONBF, 0);
        _exit(AddProcessCnt() == 0 ? 0 : 1);
    }
    close(lines[1]);
    // Once the child has found the pool busy twice, a unit is given back.
    constexpr size_t kBusyTries = 2;
    std::string childOut;
    char buf[256];
    ssize_t n;
    while (Occurrences(childOut, "加锁冲突") < kBusyTries && (n = read(lines[0], buf, sizeof buf)) > 0)
        childOut.append(buf, static_cast<size_t>(n));
    ASSERT_GE(Occurrences(childOut, "加锁冲突"), kBusyTries) << childOut;
    StdoutOf([] { EXPECT_EQ(SubProcessCnt(), 0); });
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    while ((n = read(lines[0], buf, sizeof buf)) > 0)
        childOut.append(buf, static_cast<size_t>(n));
    close(lines[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The child slept twice after the clock started; its next try, after
    // the unit came back, took it.
    EXPECT_GE(waited, 2.0 * kBusyTries);
    EXPECT_EQ(Occurrences(childOut, "加锁冲突"), kBusyTries) << childOut;
    ExpectRetriedEvery(2, kBusyTries, waited, childOut);
    // The child's unit came back when it ended; this process still holds one.
    StdoutOf([] { EXPECT_EQ(GetCurResPoolDepth(), 1); });
}

// Nobody's object at a key of the first tree's, given to root (this user,
// while nobody stays its creator, who may still read and change it): the
// segment at 10 (made after cfgload's check, say), the lock at 10 left
// taken, the pool at 11. The library's writers and readers refuse it with
// the line that names the key and its holder, at once, and never attach,
// write, take or wait on it. The centre's own objects, as every other case
// here makes them, are used.
TEST(SharedMemory, AnotherProgramsObjectGivenToRootIsNeverUsed)
{
    const std::string given = " is not the centre's (another creator): id ";
    const ForeignObject cases[] = {
        {"the segment", true, 10, 5120, 0600, 65534, ForeignObject::ChildGone, true,
         {"申请共享内存出错[shared memory key 0xa (10)" + given}},
        {"the lock, left taken", false, 10, 1, 0600, 65534, ForeignObject::ChildGone, true,
         {"semaphore key 0xa (10)" + given}, 0},
        {"the pool", false, 11, 1, 0600, 65534, ForeignObject::ChildGone, true, {"semaphore key 0xb (11)" + given}},
    };
    for (const ForeignObject& c : cases) {
        SCOPED_TRACE(c.name);
        int hold = -1;
        MakeForeign(c, &hold);
        const ObjectState before = StateOf(c.shm, c.key);
        int index = -1, depth = 0;
        const std::string out = StdoutOf([&] {
            index = GetOnlyIndex();
            SysRefDataSvr reader(false, 0);
            EXPECT_EQ(reader.m_pSysRefData == nullptr, c.shm);
            depth = GetCurResPoolDepth();
        });
        EXPECT_NE(out.find(c.says[0]), std::string::npos) << out;
        // Nothing counted in another program's segment nor under its lock.
        EXPECT_EQ(index, c.key == 11 ? 1 : 0);
        EXPECT_EQ(depth, c.key == 11 ? -1 : 0);
        const ObjectState after = StateOf(c.shm, c.key);
        EXPECT_EQ(after.id, before.id);
        EXPECT_TRUE(after.bytes == before.bytes);
        EXPECT_EQ(after.value, before.value);
        EXPECT_EQ(after.lastPid, before.lastPid);
        shmctl(shmget(10, 0, 0), IPC_RMID, nullptr);
        for (int key : {10, 11})
            semctl(semget(key, 0, 0), 0, IPC_RMID);
    }
}

// Another user's object made at a key of the centre's after the look that
// found the key free and before the centre's creation (of the centre's size,
// given to root): the creation fails where anything stands (IPC_EXCL), so
// the object is judged as it stands, refused and left as it is, never taken
// for one the centre made. Control: with nothing made in between, the
// centre's own object is made.
TEST(SharedMemory, AnObjectMadeAtAFreeKeyJustBeforeTheCentresIsRefused)
{
    struct Case {
        const char* name;
        bool shm;
        key_t key;
        int size;
        bool madeInBetween;
    };
    const Case cases[] = {
        {"a segment", true, 10, 5120, true},
        {"a segment, nothing in between", true, 10, 5120, false},
        {"a set", false, 11, 1, true},
        {"a set, nothing in between", false, 11, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IpcKind kind = c.shm ? IpcKind::Shm : IpcKind::Sem;
        interloper.object = {c.name, c.shm, c.key, c.size, 0600, 65534, ForeignObject::ChildGone, true, {}};
        interloper.armed = c.madeInBetween;
        int id = -2;
        std::string refusal;
        const KeyClaim claim = ClaimKey(kind, c.key, static_cast<unsigned long>(c.size), 0600, id, refusal);
        interloper.armed = false;
        const ObjectState after = StateOf(c.shm, c.key);
        if (c.madeInBetween) {
            EXPECT_EQ(static_cast<int>(claim), static_cast<int>(KeyClaim::Foreign)) << "id " << id;
            EXPECT_EQ(id, -1);
            EXPECT_EQ(refusal.rfind(KeyName(kind, c.key) + " is not the centre's (another creator): id " +
                                        std::to_string(after.id) + ",",
                                    0),
                      0u)
                << refusal;
            if (c.shm)
                EXPECT_EQ(after.bytes, std::string(5120, 'T'));
            else
                EXPECT_EQ(after.value, 7);
        } else {
            EXPECT_EQ(static_cast<int>(claim), static_cast<int>(KeyClaim::Made)) << refusal;
            EXPECT_EQ(id, after.id);
        }
        if (c.shm)
            shmctl(after.id, IPC_RMID, nullptr);
        else
            semctl(after.id, 0, IPC_RMID);
    }
}

// What fn says when run in a PID namespace of its own, below this one: one
// that sees none of this namespace's processes.
std::string FromANewPidNamespace(const std::function<std::string()>& fn)
{
    int out[2];
    if (pipe(out) != 0)
        return "(no pipe)";
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        if (unshare(CLONE_NEWPID) != 0)
            _exit(1);
        const pid_t inner = fork();
        if (inner == 0) {
            const std::string said = fn();
            _exit(write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
        }
        int status = 0;
        _exit(inner > 0 && waitpid(inner, &status, 0) == inner && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    close(out[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return said;
}

// The line that names a key's holder says what is true where the kernel
// shows pid 0: judged from a PID namespace that cannot see them, a segment
// made by a process outside it and a set last operated by one outside it;
// and a set no process ever operated, from anywhere. Control: judged here,
// where they run, the maker and the last operator are named by pid and
// name.
TEST(SharedMemory, AHoldersLineIsTrueForAPidThisNamespaceCannotSee)
{
    const ForeignObject segment{"segment", true, 10, 5120, 0600, 65534, ForeignObject::Child, true, {}};
    int hold = -1;
    const pid_t maker = MakeForeign(segment, &hold);
    const auto Judged = [] {
        int id = -1;
        std::string refusal;
        JudgeKey(IpcKind::Shm, 10, 5120, id, refusal);
        return refusal;
    };
    const std::string activity = "; created by ";
    EXPECT_NE(Judged().find(activity + "pid " + std::to_string(maker) + " (postgres), 1 process attached;"),
              std::string::npos)
        << Judged();
    EXPECT_NE(FromANewPidNamespace(Judged).find(activity + "a process outside this PID namespace, 1 process attached;"),
              std::string::npos)
        << FromANewPidNamespace(Judged);
    close(hold);
    waitpid(maker, nullptr, 0);

    const int set = semget(11, 1, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(set, 0) << strerror(errno);
    const auto Operator = [set] { return SemLastOperator(set); };
    const std::string never = "never operated, or last set by a process outside this PID namespace";
    EXPECT_EQ(Operator(), never);
    EXPECT_EQ(FromANewPidNamespace(Operator), never);
    struct sembuf giveAndTake[] = {{0, 1, 0}, {0, -1, 0}};
    ASSERT_EQ(semop(set, giveAndTake, 2), 0);
    EXPECT_EQ(Operator().rfind("last operated by pid " + std::to_string(getpid()) + " (", 0), 0u) << Operator();
    EXPECT_EQ(FromANewPidNamespace(Operator), "last operated by a process outside this PID namespace");
    semctl(set, 0, IPC_RMID);
}

} // namespace
