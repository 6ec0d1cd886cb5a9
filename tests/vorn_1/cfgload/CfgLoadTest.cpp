// cfgload: the first tree's shared configuration memory filled from a file
// and read back field by field through the library's reader; owner-only
// permissions; the password masked when shown; bad files load nothing; a
// key of the centre's that another program holds is refused and left as it
// is, and a lock of the centre's left taken ends a load after its wait,
// naming its holder; --keys judges every key of both trees and changes
// nothing; --remove removes the centre's own objects and nothing else.
#include "SysRefDataSvr.h"
#include "Trace.h"

#include "vorn_test/ForeignIpc.h"
#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vorn::test;

namespace {

const char kFullConfig[] =
    "# first tree configuration\n"
    "SysName = CLEARING\n"
    "MQMgrName=QM_CENTER1\n" // fills its 10 bytes: no terminator
    "DBname=vorndb\n"
    "UserId=vorn\n"
    "PassWD=s3cret pass\n"
    "MaxBackoutCount=3\n"
    "MaxProcessCount=20\n"
    "MaxTranCount=500\n"
    "LogLevel=4\n"
    "TraceLevel=7\n"
    "CtlLogPath=/var/ctl\n"
    "MQLogPath=/var/mq\n"
    "SysLogPath=/var/sys\n"
    "BigMsgPath=/data/大报文\n"
    "LocalIP=10.1.2.3\n"
    "SjlEnable=1\n"
    "SjlOldIndex=000001\n"
    "SjlNewIndex=000002\n"
    "CurProcessCount=2\n"
    "\n"
    "MsgProg=614 SS0614\n"
    "MsgProg=514 SS0514\n"
    "MsgProg=614 OTHER\n";

class CfgLoadTest : public ::testing::Test {
protected:
    ProcResult Load(const std::string& text)
    {
        writeFile(wd_.file("cfg"), text);
        return runProgramSameIpc("cfgload", {wd_.file("cfg")});
    }
    WorkDir wd_;
};

TEST_F(CfgLoadTest, EveryFieldReadsBack)
{
    ProcResult r = Load(kFullConfig);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    SysRefDataSvr srd(false, 0);
    ASSERT_NE(srd.m_pSysRefData, nullptr);
    struct {
        int (SysRefDataSvr::*get)(CString&);
        const char* want;
    } texts[] = {
        {&SysRefDataSvr::GetMQManager, "QM_CENTER1"}, {&SysRefDataSvr::GetDBname, "vorndb"},
        {&SysRefDataSvr::GetUserId, "vorn"},          {&SysRefDataSvr::GetPassWD, "s3cret pass"},
        {&SysRefDataSvr::GetLocalIP, "10.1.2.3"},     {&SysRefDataSvr::GetCtlLogPath, "/var/ctl"},
        {&SysRefDataSvr::GetMQLogPath, "/var/mq"},    {&SysRefDataSvr::GetSysLogPath, "/var/sys"},
        {&SysRefDataSvr::GetBigMsgPath, "/data/大报文"},
    };
    for (const auto& t : texts) {
        CString got("unset");
        EXPECT_EQ((srd.*t.get)(got), 0);
        EXPECT_EQ(got, t.want);
    }
    SysRefData* p = srd.m_pSysRefData;
    EXPECT_EQ(std::string(p->m_szSysName, 8), "CLEARING");
    EXPECT_EQ(srd.GetMaxBackoutCnt(), 3);
    EXPECT_EQ(srd.GetMaxProcCnt(), 20);
    EXPECT_EQ(p->m_nMaxTranCount, 500);
    EXPECT_EQ(srd.GetLogLevel(), 4);
    EXPECT_EQ(srd.GetTraceLevel(), 7);
    EXPECT_EQ(p->m_szSjlEnable, '1');
    EXPECT_EQ(std::string(p->m_szSjlOldIndex, 6), "000001");
    EXPECT_EQ(std::string(p->m_szSjlNewIndex, 6), "000002");
    EXPECT_EQ(srd.GetCurProcCnt(), 2);
    EXPECT_EQ(p->m_nMsgProcCount, 3);
    EXPECT_EQ(p->m_nMsgProcOffset, 728);

    CString prog;
    EXPECT_EQ(srd.GetQORProgName("614", prog), 0);
    EXPECT_EQ(prog, "SS0614"); // the first match counts
    EXPECT_EQ(srd.GetQORProgName("514", prog), 0);
    EXPECT_EQ(prog, "SS0514");
    EXPECT_EQ(srd.GetQORProgName("999", prog), -1);
    EXPECT_EQ(prog, "SS0514");
    const char* table = nullptr;
    int count = -1;
    EXPECT_EQ(srd.GetProgInfo(&table, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::string(table, 13), "614SS0614    ");
    EXPECT_EQ(GetQMGRName(), "QM_CENTER1");
}

TEST_F(CfgLoadTest, SegmentIsOwnerOnlyAndShowMasksThePassword)
{
    ASSERT_EQ(Load(kFullConfig).exitCode, 0);
    int id = shmget(SRD_SHM_KEY, SRD_SHM_SIZE, 0);
    ASSERT_GE(id, 0);
    struct shmid_ds ds;
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_perm.mode & 0777, 0600);
    for (int key : {10, 11}) {
        struct semid_ds sds;
        int sid = semget(key, 1, 0);
        ASSERT_GE(sid, 0);
        ASSERT_EQ(semctl(sid, 0, IPC_STAT, &sds), 0);
        EXPECT_EQ(sds.sem_perm.mode & 0777, 0600) << key;
    }

    ProcResult show = runProgramSameIpc("cfgload", {"--show"});
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_NE(show.out.find("PassWD=********\n"), std::string::npos) << show.out;
    EXPECT_EQ(show.out.find("s3cret"), std::string::npos);
    EXPECT_NE(show.out.find("MQMgrName=QM_CENTER1\n"), std::string::npos);
    EXPECT_NE(show.out.find("SjlEnable=1\n"), std::string::npos);
    EXPECT_NE(show.out.find("MsgProg=614 SS0614\nMsgProg=514 SS0514\n"), std::string::npos);

    // To another user the centre's objects are root's, which it may not
    // even stat: its cfgload names each from /proc/sysvipc and reads none.
    // It runs a copy in the test's folder: the build may lie where that
    // user may not reach it (a clone in root's home, or in a folder of mode
    // 0700).
    const std::string copy = wd_.file("cfgload");
    writeFile(copy, readFile(binPath("cfgload")));
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    const ProcResult other =
        runProgramSameIpc("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", copy, "--keys"});
    EXPECT_EQ(other.exitCode, 1);
    const std::string theirs = "(another owner, another creator): id ";
    const std::string users = "owner uid 0 (root), creator uid 0 (root), this user uid 65534 (nobody); ";
    EXPECT_NE(other.err.find("cfgload: shared memory key 0xa (10) is not the centre's " + theirs +
                             std::to_string(id) + ", 5120 bytes, the centre's 5120; " + users + "created by pid "),
              std::string::npos)
        << other.err;
    for (int key : {10, 11}) {
        char name[32];
        snprintf(name, sizeof name, "0x%x (%d)", key, key);
        EXPECT_NE(other.err.find("cfgload: semaphore key " + std::string(name) + " is not the centre's " + theirs +
                                 std::to_string(semget(key, 1, 0)) + ", 1 semaphore, the centre's 1; " + users +
                                 "left as it is\n"),
                  std::string::npos)
            << other.err;
    }
}

TEST_F(CfgLoadTest, AReloadKeepsTheRotatingIndexUnlessTheFileSetsIt)
{
    ASSERT_EQ(Load("TraceLevel=1\n").exitCode, 0);
    EXPECT_EQ(GetOnlyIndex(), 1);
    EXPECT_EQ(GetOnlyIndex(), 2);
    ASSERT_EQ(Load("TraceLevel=2\n").exitCode, 0);
    EXPECT_EQ(GetOnlyIndex(), 3);
    EXPECT_EQ(GetTraceLevel(), 2);
    ASSERT_EQ(Load("MaxTranCount=41\n").exitCode, 0);
    EXPECT_EQ(GetOnlyIndex(), 42);
}

TEST_F(CfgLoadTest, ABadFileLoadsNothing)
{
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"Colour=blue\n", "unknown field 'Colour'"},
        {"m_szDBname=x\n", "unknown field"},
        {"TraceLevel\n", "no '='"},
        {"TraceLevel=high\n", "TraceLevel"},
        {"MQMgrName=ELEVENCHARS\n", "longer than 10 bytes"},
        {"SjlEnable=10\n", "longer than 1 bytes"},
        {"MsgProg=61 SS0614\n", "three digits"},
        {"MsgProg=614 PROGRAM_NAME\n", "1 to 10 bytes"},
        {"MsgProg=614\n", "1 to 10 bytes"},
    };
    for (const auto& c : cases) {
        ProcResult r = Load(std::string("TraceLevel=3\n") + c.text);
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(":2:"), std::string::npos) << r.err; // the line is named
        EXPECT_LT(shmget(SRD_SHM_KEY, SRD_SHM_SIZE, 0), 0) << c.text;
    }
    EXPECT_EQ(runProgramSameIpc("cfgload", {wd_.file("missing")}).exitCode, 1);
    EXPECT_EQ(runProgramSameIpc("cfgload", {}).exitCode, 2);
    ProcResult show = runProgramSameIpc("cfgload", {"--show"});
    EXPECT_EQ(show.exitCode, 1);
}

TEST_F(CfgLoadTest, AKeyAnotherProgramHoldsIsRefusedAndLeftAsItIs)
{
    const std::string root = "this user uid 0 (root)";
    const ForeignObject cases[] = {
        {"PostgreSQL's segment, its server running", true, 10, 56, 0600, 0, ForeignObject::Child, false,
         {"cfgload: shared memory key 0xa (10) is not the centre's (another size): id ",
          ", 56 bytes, the centre's 5120; owner uid 0 (root), creator uid 0 (root), " + root +
              "; created by pid PID (postgres), 1 process attached; left as it is\n"}},
        {"a larger segment open to all, made by the test", true, 10, 8192, 0666, 0, ForeignObject::Test, false,
         {"(another size)", "8192 bytes, the centre's 5120", "created by pid PID (cfgload_test), 0 processes attached"}},
        {"nobody's segment of the centre's size", true, 10, 5120, 0600, 65534, ForeignObject::ChildGone, false,
         {"shared memory key 0xa (10) is not the centre's (another owner, another creator)",
          "5120 bytes, the centre's 5120; owner uid 65534 (nobody), creator uid 65534 (nobody), " + root,
          "created by pid PID, no longer running"}},
        {"nobody's segment given to root", true, 10, 5120, 0600, 65534, ForeignObject::ChildGone, true,
         {"(another creator)", "owner uid 0 (root), creator uid 65534 (nobody)"}},
        {"nobody's configuration lock", false, 10, 1, 0600, 65534, ForeignObject::ChildGone, false,
         {"cfgload: semaphore key 0xa (10) is not the centre's (another owner, another creator): id ",
          ", 1 semaphore, the centre's 1; owner uid 65534 (nobody), creator uid 65534 (nobody), " + root +
              "; last operated by pid PID, no longer running; left as it is\n"}},
        {"a pool set of 17, its maker running", false, 11, 17, 0666, 0, ForeignObject::Child, false,
         {"semaphore key 0xb (11) is not the centre's (another size)", "17 semaphores, the centre's 1",
          "last operated by pid PID (postgres)"}},
    };
    for (const ForeignObject& o : cases) {
        SCOPED_TRACE(o.name);
        int hold = -1;
        const pid_t maker = MakeForeign(o, &hold);
        const ObjectState before = StateOf(o.shm, o.key);
        ASSERT_GE(before.id, 0);

        ProcResult r = Load(kFullConfig);
        EXPECT_EQ(r.exitCode, 1);
        for (std::string text : o.says) {
            if (size_t at = text.find("PID"); at != std::string::npos)
                text.replace(at, 3, std::to_string(maker));
            EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
        }
        // Nothing of the centre's was made, and the other program's object
        // is as its maker left it.
        EXPECT_EQ(ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem"), 1u) << r.err;
        const ObjectState after = StateOf(o.shm, o.key);
        EXPECT_EQ(after.id, before.id);
        EXPECT_EQ(after.mode, static_cast<unsigned>(o.mode));
        EXPECT_EQ(after.uid, before.uid);
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_EQ(after.value, before.value);
        EXPECT_EQ(after.lastPid, before.lastPid);
        if (o.shm) {
            ProcResult show = runProgramSameIpc("cfgload", {"--show"});
            EXPECT_EQ(show.exitCode, 1);
            EXPECT_EQ(show.err, r.err); // says the same
            EXPECT_EQ(show.out, "");
            EXPECT_EQ(shmctl(before.id, IPC_RMID, nullptr), 0);
        } else {
            EXPECT_EQ(semctl(before.id, 0, IPC_RMID), 0);
        }
        if (hold >= 0) {
            close(hold);
            waitpid(maker, nullptr, 0);
        }
    }

    // Control: the centre's own objects from an earlier load, whatever mode
    // a program gave them since, are reused (and narrowed again).
    ASSERT_EQ(Load("TraceLevel=1\n").exitCode, 0);
    const struct {
        const char* name;
        bool shm;
        key_t key;
    } own[] = {{"segment", true, 10}, {"lock", false, 10}, {"pool", false, 11}};
    const int shmId = shmget(10, 0, 0);
    struct shmid_ds ds;
    ASSERT_EQ(shmctl(shmId, IPC_STAT, &ds), 0);
    ds.shm_perm.mode = 0666;
    ASSERT_EQ(shmctl(shmId, IPC_SET, &ds), 0);
    std::vector<int> ids;
    for (const auto& o : own)
        ids.push_back(StateOf(o.shm, o.key).id);
    ProcResult r = Load(kFullConfig);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (size_t i = 0; i < std::size(own); ++i) {
        const ObjectState st = StateOf(own[i].shm, own[i].key);
        EXPECT_EQ(st.id, ids[i]) << own[i].name;
        EXPECT_EQ(st.mode, 0600u) << own[i].name;
    }
    EXPECT_EQ(GetTraceLevel(), 7);
    EXPECT_EQ(ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem"), 3u);
}

// cfgload --keys judges the keys of both trees (segment and lock 10, pool
// 11, the second tree's segment and lock 13) as the programs do and changes
// nothing: free keys and the centre's own objects pass; nobody's segment or
// lock at key 13 given to root (the owner is this user, the creator is not;
// the lock left taken), or nobody's own segment judged by a user
// namespace's root, is named, one line, and left as it is.
TEST_F(CfgLoadTest, KeysJudgesEveryKeyOfBothTreesAndChangesNothing)
{
    const struct {
        bool shm;
        key_t key;
    } keys[] = {{true, 10}, {false, 10}, {false, 11}, {true, 13}, {false, 13}};
    const std::string root = "; owner uid 0 (root), creator uid 65534 (nobody), this user uid 0 (root); ";
    const ForeignObject segment13 = {
        "nobody's segment 13 given to root", true, 13, 5120, 0600, 65534, ForeignObject::ChildGone, true,
        {"cfgload: shared memory key 0xd (13) is not the centre's (another creator): id ID, 5120 bytes, "
         "the centre's 5120" + root + "created by pid PID, no longer running, 0 processes attached; left as it is\n"}};
    const ForeignObject lock13 = {
        "nobody's lock 13 given to root, left taken", false, 13, 1, 0600, 65534, ForeignObject::ChildGone, true,
        {"cfgload: semaphore key 0xd (13) is not the centre's (another creator): id ID, 1 semaphore, "
         "the centre's 1" + root + "last operated by pid PID, no longer running; left as it is\n"},
        0};
    // Judged by the root of a user namespace of its own (a container's
    // root), which may not stat what another user owns: named from
    // /proc/sysvipc, the same line.
    const ForeignObject nobodys13 = {
        "nobody's own segment 13, judged by a user namespace's root", true, 13, 5120, 0600, 65534,
        ForeignObject::ChildGone, false,
        {"cfgload: shared memory key 0xd (13) is not the centre's (another owner, another creator): id ID, 5120 "
         "bytes, the centre's 5120; owner uid 65534 (nobody), creator uid 65534 (nobody), this user uid 0 (root); "
         "created by pid PID, no longer running, 0 processes attached; left as it is\n"}};
    const struct {
        const char* name;
        bool centres;                 // the centre's own objects at the other keys
        const ForeignObject* foreign; // what stands at its key instead
        int exitCode;
        bool ownUserNamespace = false;
    } cases[] = {
        {"every key free", false, nullptr, 0},
        {"the centre's own objects of both trees", true, nullptr, 0},
        {segment13.name, true, &segment13, 1},
        {lock13.name, true, &lock13, 1},
        {nobodys13.name, true, &nobodys13, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string said;
        int hold = -1;
        pid_t maker = -1;
        if (c.foreign != nullptr) {
            maker = MakeForeign(*c.foreign, &hold);
            said = c.foreign->says[0];
            said.replace(said.find("ID"), 2, std::to_string(StateOf(c.foreign->shm, 13).id));
            said.replace(said.find("PID"), 3, std::to_string(maker));
        }
        if (c.centres) {
            ASSERT_EQ(Load(kFullConfig).exitCode, 0);
            // The second tree's, made by this user (or nobody's found).
            ASSERT_GE(shmget(13, 5120, IPC_CREAT | 0600), 0);
            ASSERT_GE(semget(13, 1, IPC_CREAT | 0600), 0);
        }
        std::vector<ObjectState> before;
        for (const auto& k : keys)
            before.push_back(StateOf(k.shm, k.key));
        const size_t count = ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem");

        ProcResult r = c.ownUserNamespace
            ? runProgramSameIpc("unshare", {"--user", "--map-root-user", binPath("cfgload"), "--keys"})
            : runProgramSameIpc("cfgload", {"--keys"});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, said);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem"), count);
        for (size_t i = 0; i < std::size(keys); ++i) {
            const ObjectState after = StateOf(keys[i].shm, keys[i].key);
            EXPECT_EQ(after.id, before[i].id) << i;
            EXPECT_EQ(after.mode, before[i].mode) << i;
            EXPECT_EQ(after.uid, before[i].uid) << i;
            EXPECT_EQ(after.bytes, before[i].bytes) << i;
            EXPECT_EQ(after.value, before[i].value) << i;
            EXPECT_EQ(after.lastPid, before[i].lastPid) << i;
            if (keys[i].shm)
                shmctl(after.id, IPC_RMID, nullptr);
            else
                semctl(after.id, 0, IPC_RMID);
        }
        if (hold >= 0) {
            close(hold);
            waitpid(maker, nullptr, 0);
        }
    }
}

// The centre's own configuration lock left taken by a holder that ended
// without undo (the kernel gives back only what a holder took with it): a
// load waits its two minutes for it, here on a clock a hundred times as fast
// (libfaketime, and the shim that makes the semaphore's timed wait one on
// that clock), warning from the 101st second on, then ends (status 1) with
// the line that names the key and the holder on standard output, having
// written nothing. The control: the same holder, having given the lock
// back before it ended, leaves a load that takes it at once.
TEST_F(CfgLoadTest, ALockLeftTakenEndsTheLoadAfterItsWaitNamingItsHolder)
{
    const Env clock = {{"LD_PRELOAD", binPath("libsemwait_on_clock.so") + " " + VORN_LIBFAKETIME},
                       {"FAKETIME", "+0 x100"}};
    const struct {
        const char* name;
        bool givenBack;
    } cases[] = {{"left taken", false}, {"given back", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Load("TraceLevel=1\n").exitCode, 0);
        const int lock = semget(SRD_SHM_KEY, 1, 0);
        ASSERT_GE(lock, 0);
        fflush(nullptr);
        const pid_t holder = fork();
        if (holder == 0) {
            struct sembuf take = {0, -1, IPC_NOWAIT}, give = {0, 1, IPC_NOWAIT};
            _exit(semop(lock, &take, 1) == 0 && (!c.givenBack || semop(lock, &give, 1) == 0) ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(holder, &status, 0), holder);
        ASSERT_EQ(status, 0);

        writeFile(wd_.file("cfg"), kFullConfig);
        const ProcResult r = runProgramSameIpc("cfgload", {wd_.file("cfg")}, clock, 60);
        EXPECT_FALSE(r.timedOut);
        if (c.givenBack) {
            EXPECT_EQ(r.exitCode, 0) << r.out;
            EXPECT_EQ(GetTraceLevel(), 7);
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out.find("警告：[100]秒内"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("警告：[101]秒内没有锁定资源!!!!!\n"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("警告：[120]秒内没有锁定资源!!!!!\n"), std::string::npos) << r.out;
            const std::string last = "semaphore key 0xa (10) still taken after 120 seconds: last operated by pid " +
                                     std::to_string(holder) + ", no longer running; the program ends\n";
            ASSERT_GE(r.out.size(), last.size()) << r.out;
            EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last) << r.out;
            EXPECT_EQ(GetTraceLevel(), 1);
        }
        for (key_t key : {10, 11})
            semctl(semget(key, 1, 0), 0, IPC_RMID);
        shmctl(shmget(SRD_SHM_KEY, 0, 0), IPC_RMID, nullptr);
    }
}

// cfgload --remove (the reset's) removes what the one judge calls the
// centre's, in both trees, naming each, and leaves the rest as it is: with
// every key free it says nothing; the centre's own objects all go; nobody's
// segment 13 given to root (this user owns it, nobody made it) is named
// and left beside the centre's own, which go; while a process is attached
// to the centre's segment, nothing is removed and it says why.
TEST_F(CfgLoadTest, RemoveTakesTheCentresOwnObjectsAndNamesWhatItLeaves)
{
    const ForeignObject segment13 = {
        "nobody's segment 13 given to root", true, 13, 5120, 0600, 65534, ForeignObject::ChildGone, true,
        {"cfgload: shared memory key 0xd (13) is not the centre's (another creator): id ID, 5120 bytes, the centre's "
         "5120; owner uid 0 (root), creator uid 65534 (nobody), this user uid 0 (root); created by pid PID, no longer "
         "running, 0 processes attached; left as it is\n"}};
    const std::string all = "removed shared memory key 0xa (10)\nremoved shared memory key 0xd (13)\n"
                            "removed semaphore key 0xa (10)\nremoved semaphore key 0xb (11)\n"
                            "removed semaphore key 0xd (13)\n";
    const struct {
        const char* name;
        bool centres;                 // the centre's own objects of both trees
        const ForeignObject* foreign; // at key 13 instead of the centre's segment
        bool attached;                // the test attached to the centre's segment
        std::string out, err;
        int exitCode;
        size_t left;                  // objects that stay
    } cases[] = {
        {"every key free", false, nullptr, false, "", "", 0, 0},
        {"the centre's own objects of both trees", true, nullptr, false, all, "", 0, 0},
        {segment13.name, true, &segment13, false,
         "removed shared memory key 0xa (10)\nremoved semaphore key 0xa (10)\nremoved semaphore key 0xb (11)\n"
         "removed semaphore key 0xd (13)\n",
         segment13.says[0], 1, 1},
        {"a process attached to the centre's segment", true, nullptr, true, "",
         "cfgload: the centre's shared memory and semaphores are kept: 1 process is attached to its shared memory\n",
         1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err = c.err;
        ObjectState foreign;
        if (c.foreign != nullptr) {
            int hold = -1;
            const pid_t maker = MakeForeign(*c.foreign, &hold);
            foreign = StateOf(true, 13);
            err.replace(err.find("ID"), 2, std::to_string(foreign.id));
            err.replace(err.find("PID"), 3, std::to_string(maker));
        }
        if (c.centres) {
            ASSERT_EQ(Load(kFullConfig).exitCode, 0);
            if (c.foreign == nullptr) {
                ASSERT_GE(shmget(13, 5120, IPC_CREAT | IPC_EXCL | 0600), 0);
            }
            ASSERT_GE(semget(13, 1, IPC_CREAT | IPC_EXCL | 0600), 0);
        }
        void* at = c.attached ? shmat(shmget(10, 0, 0), nullptr, SHM_RDONLY) : nullptr;

        const ProcResult r = runProgramSameIpc("cfgload", {"--remove"});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem"), c.left);
        if (c.foreign != nullptr) {
            const ObjectState after = StateOf(true, 13);
            EXPECT_EQ(after.id, foreign.id);
            EXPECT_EQ(after.bytes, foreign.bytes);
        }
        if (at != nullptr)
            shmdt(at);
        for (key_t key : {10, 13})
            shmctl(shmget(key, 0, 0), IPC_RMID, nullptr);
        for (key_t key : {10, 11, 13})
            semctl(semget(key, 0, 0), 0, IPC_RMID);
    }
}

} // namespace
