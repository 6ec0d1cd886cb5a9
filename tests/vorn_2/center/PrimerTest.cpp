// Primer: a full srd.ini lands at the record's offsets and in the program
// table; the show prints the memory with the password masked and creates
// nothing; every refused value leaves the segment byte for byte as it was;
// segment and lock are owner-only; another program's segment or lock at
// key 13 is refused and nothing is written; a lock held too long ends
// Primer, naming its holder.
#include "MySemaphore.h"
#include "vorn2/SysRefDataSvr.h"

#include "vorn_test/ForeignIpc.h"
#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorn::test;

namespace {

const std::map<std::string, std::string> kFullIni = {
    {"sysname", "CENTRE"},       {"mqmgr", "QM2"},           {"dbname", "vorndb"},
    {"userid", "vorn"},          {"passwd", "s3cret"},       {"dburl", "pg://centre/vorn"},
    {"realrevque", "REALREV"},   {"batrecvque", "BATREV"},   {"realexptque", "REALEXPT"},
    {"batexptque", "BATEXPT"},   {"sjlenable", "YES"},       {"sjloldindex", "1234"},
    {"sjlnewindex", "77"},       {"supportmac", "3"},        {"maxpnt", "0"},
    {"maxbatpnt", "4"},          {"loglev", "-1"},           {"locip", "10.0.0.1"},
    {"ctllogpath", "/var/ctl"},  {"bigmsgpath", "/var/big"}, {"mqlogpath", "/var/mq"},
    {"syslogpath", "/var/sys"},  {"program", "614:SS0614;819:SS0819:extra;1:A"},
};

class PrimerTest : public ::testing::Test {
protected:
    std::string WriteIni(const std::map<std::string, std::string>& values,
                         const std::string& extra = "")
    {
        std::string text = extra;
        for (const auto& [key, value] : values)
            text += key + " = " + value + "\n";
        writeFile(wd_.file("srd.ini"), text);
        return wd_.path() + "/";
    }
    ProcResult Primer(const std::vector<std::string>& args, const std::string& dir)
    {
        return runProgramSameIpc("Primer", args, {{"CONFIG_PATH2", dir}});
    }
    // The whole segment as it stands (empty when there is none).
    std::string Segment()
    {
        int id = shmget(vorn2::SRD_SHM_KEY, 0, 0);
        if (id < 0)
            return "";
        void* p = shmat(id, nullptr, SHM_RDONLY);
        std::string s(static_cast<const char*>(p), vorn2::SRD_SHM_SIZE);
        shmdt(p);
        return s;
    }
    static std::string Field(const std::string& seg, size_t off, size_t len)
    {
        return seg.substr(off, len);
    }
    static int Int(const std::string& seg, size_t off)
    {
        int n;
        memcpy(&n, seg.data() + off, sizeof n);
        return n;
    }
    static std::string Padded(const std::string& s, size_t width)
    {
        return s + std::string(width - s.size(), ' ');
    }

    WorkDir wd_;
};

TEST_F(PrimerTest, FullFileGivesEveryOffsetOfTheRecordAndTheTable)
{
    // The counter and the two never-loaded queues keep what they held.
    {
        vorn2::SysRefDataSvr srd(true, 0);
        ASSERT_NE(srd.m_pSysRefData, nullptr);
        srd.m_pSysRefData->m_nMaxTranCount = 41;
        memcpy(srd.m_pSysRefData->m_szRealSndQueue, "KEEP", 4);
    }
    ProcResult r = Primer({"-i0"}, WriteIni(kFullIni));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("SJLOLDINDEX: [1234]\n"), std::string::npos);
    EXPECT_NE(r.out.find("当前使用共享内存1451字节\n"), std::string::npos);
    EXPECT_NE(r.out.find("初始化共享内存结束"), std::string::npos);

    std::string seg = Segment();
    struct TextCase {
        size_t offset, width;
        std::string value;
    } texts[] = {
        {0, 10, Padded("CENTRE", 10)},   {10, 10, Padded("QM2", 10)},
        {20, 80, Padded("vorndb", 80)},  {100, 80, Padded("vorn", 80)},
        {180, 80, Padded("s3cret", 80)}, {260, 80, Padded("pg://centre/vorn", 80)},
        {360, 100, Padded("/var/ctl", 100)}, {460, 100, Padded("/var/mq", 100)},
        {560, 100, Padded("/var/sys", 100)}, {660, 100, Padded("/var/big", 100)},
        {760, 20, Padded("10.0.0.1", 20)}, {780, 1, "1"},
        {781, 5, std::string("1234\0", 5)}, {787, 5, std::string("77\0\0\0", 5)},
        {804, 4, "KEEP"},
        {904, 100, Padded("REALREV", 100)}, {1104, 100, Padded("BATREV", 100)},
        {1204, 100, Padded("REALEXPT", 100)}, {1304, 100, Padded("BATEXPT", 100)},
        {1412, 39, "614SS0614    819SS0819    1  A         "},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(Field(seg, c.offset, c.width), c.value) << "offset " << c.offset;
    struct IntCase {
        size_t offset;
        int value;
    } ints[] = {{340, 3}, {344, 5}, {348, 4}, {352, 41}, {356, 9}, {1404, 3}, {1408, 1412}};
    for (const IntCase& c : ints)
        EXPECT_EQ(Int(seg, c.offset), c.value) << "offset " << c.offset;

    vorn2::SysRefDataSvr srd(false, 0);
    CString prog;
    EXPECT_EQ(srd.GetQORProgName("819", prog), 0);
    EXPECT_STREQ(prog, "SS0819");

    // Segment and lock are the owner's only: the record holds the password.
    struct shmid_ds shm;
    ASSERT_EQ(shmctl(shmget(vorn2::SRD_SHM_KEY, 0, 0), IPC_STAT, &shm), 0);
    EXPECT_EQ(shm.shm_perm.mode & 0777, 0600u);
    struct semid_ds sem;
    union { int val; struct semid_ds* buf; } arg;
    arg.buf = &sem;
    ASSERT_EQ(semctl(semget(vorn2::SRD_SHM_KEY, 0, 0), 0, IPC_STAT, arg), 0);
    EXPECT_EQ(sem.sem_perm.mode & 0777, 0600u);
}

TEST_F(PrimerTest, LevelsArgumentsAndLineMatching)
{
    auto ini = kFullIni;
    ini["sjlenable"] = "no";
    ini.erase("loglev");
    // A path without its trailing slash is joined as a path.
    std::string dir = WriteIni(ini, "sysnamex=WRONG\n");
    dir.pop_back();
    {
        vorn2::SysRefDataSvr srd(true, 0);
        srd.m_pSysRefData->m_nMaxProcessCount = 17;
        memcpy(srd.m_pSysRefData->m_szSjlOldIndex, "OLD", 4);
    }
    ProcResult r = Primer({"-i1"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string seg = Segment();
    EXPECT_EQ(Field(seg, 0, 10), Padded("CENTRE", 10));
    EXPECT_EQ(Int(seg, 344), 17);  // not written at level 1
    EXPECT_EQ(Int(seg, 356), 0);   // an absent number reads as 0
    EXPECT_EQ(Field(seg, 780, 1), "0");
    EXPECT_EQ(Field(seg, 781, 4), std::string("OLD\0", 4));

    // At most two characters show; three or more load at level 0.
    EXPECT_NE(Primer({"ab"}, dir).out.find("共享内存基本数据:"), std::string::npos);
    EXPECT_NE(Primer({"-i"}, dir).out.find("共享内存基本数据:"), std::string::npos);
    EXPECT_EQ(Primer({"abc"}, dir).exitCode, 0);
    EXPECT_EQ(Int(Segment(), 344), 5);
}

TEST_F(PrimerTest, ShowPrintsTheMemoryWithTheMaskAndCreatesNothing)
{
    ProcResult none = Primer({}, wd_.path());
    EXPECT_EQ(none.exitCode, 255);
    EXPECT_EQ(none.out, "申请共享内存出错[No such file or directory]\nShowData申请共享内存失败\n");
    EXPECT_EQ(Segment(), "");

    ASSERT_EQ(Primer({"-i0"}, WriteIni(kFullIni)).exitCode, 0);
    ProcResult r = Primer({}, wd_.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "共享内存基本数据:\nMQ管理器名[QM2]\n数据库名[vorndb]\n数据库用户[vorn]\n"
              "数据库口令[********]\n本机本地IP[10.0.0.1]\n是否支持密押[3]\n最大实时进程数[5]\n"
              "最大批量进程数[4]\n实时接收队列[REALREV]\n批量接收队列[BATREV]\n"
              "实时异常队列[REALEXPT]\n批量异常队列[BATEXPT]\nlog信息等级[9]\n"
              "控制程序日志目录[/var/ctl]\nMQ日志目录[/var/mq]\n系统日志目录[/var/sys]\n"
              "消息处理程序列表:\nQORS[614]:[SS0614]\nQORS[819]:[SS0819]\nQORS[1]:[A]\n");
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos);
}

TEST_F(PrimerTest, EveryRefusalLeavesTheSegmentAsItWas)
{
    ASSERT_EQ(Primer({"-i0"}, WriteIni(kFullIni)).exitCode, 0);
    const std::string before = Segment();

    std::string many;
    for (int i = 0; i < 286; ++i)
        many += std::to_string(100 + i) + ":P;";
    struct Case {
        std::string key, value;  // an empty value removes the key
        std::string message;
    } cases[] = {
        {"locip", "", "本地IP长度不能超过[20]\n"},
        {"sysname", "ELEVENCHARS", "系统名不能超过[10]\n"},
        {"dbname", std::string(80, 'd'), "数据库名不能超过[80]\n"},
        {"dburl", "", "数据库URL不能超过[80]\n"},
        {"bigmsgpath", std::string(100, 'b'), "日记队列不能超过[100]\n"},
        {"sjloldindex", "12345", "配置文件错误，SJLOLDINDEX[12345]必须小于4位\n"},
        {"program", "614:SS0614;;", "配置报文对应表错误\n"},
        {"program", "1234:X", "配置报文对应表错误\n"},
        {"program", "61:ABCDEFGHIJK", "配置报文对应表错误\n"},
        {"program", ":X", "配置报文对应表错误\n"},
        {"program", many, "配置报文对应表错误\n当前使用共享内存5130字节\n使用共享内存超过分配的空间!!!!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.value.substr(0, 20));
        auto ini = kFullIni;
        ini["mqmgr"] = "CHANGED";  // a key before the refused one
        if (c.value.empty())
            ini.erase(c.key);
        else
            ini[c.key] = c.value;
        ProcResult r = Primer({"-i0"}, WriteIni(ini));
        EXPECT_EQ(r.exitCode, 255);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_TRUE(Segment() == before);
    }
    // The lock was given back each time: a later load goes through.
    EXPECT_EQ(Primer({"-i0"}, WriteIni(kFullIni)).exitCode, 0);
}

TEST_F(PrimerTest, MissingFileAndEmptyProgramList)
{
    ProcResult r = Primer({"-i0"}, wd_.path() + "/nowhere/");
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.out.find("打不开文件" + wd_.path() + "/nowhere/srd.ini\n"), std::string::npos);
    EXPECT_EQ(Segment(), "");

    auto ini = kFullIni;
    ini["program"] = "";
    r = Primer({"-i0"}, WriteIni(ini));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("当前使用共享内存1412字节\n"), std::string::npos);
    EXPECT_NE(Primer({}, wd_.path()).out.find("无报文编码处理程序对应表项\n"), std::string::npos);
}

// Another user's object at key 13, the second tree's segment or its lock:
// given to root (this user, while nobody stays its creator), the lock
// given back or left taken, or a segment of nobody's own made after the
// run's check of the keys. Primer refuses it with the line that names the
// key and the holder, at once (a lock left taken is never waited on), and
// writes nothing: the segment stays as it stood. The control: the centre's
// own segment and lock at key 13 (whatever their mode) are reused and
// written.
TEST_F(PrimerTest, AnotherProgramsSegmentOrLockAtKey13IsRefusedAndNothingIsWritten)
{
    const std::string dir = WriteIni(kFullIni);
    const std::string nobody = "; owner uid 0 (root), creator uid 65534 (nobody), this user uid 0 (root); ";
    const ForeignObject cases[] = {
        {"nobody's segment given to root", true, 13, 5120, 0600, 65534, ForeignObject::ChildGone, true,
         {"申请共享内存出错[shared memory key 0xd (13) is not the centre's (another creator): id ID, 5120 bytes, "
          "the centre's 5120" + nobody + "created by pid PID, no longer running, 0 processes attached; "
          "left as it is]\n申请共享内存失败\n"}},
        {"nobody's own segment open to all, made after the run's check", true, 13, 5120, 0666, 65534,
         ForeignObject::ChildGone, false,
         {"申请共享内存出错[shared memory key 0xd (13) is not the centre's (another owner, another creator): id ID, "
          "5120 bytes, the centre's 5120; owner uid 65534 (nobody), creator uid 65534 (nobody), this user uid 0 "
          "(root); created by pid PID, no longer running, 0 processes attached; left as it is]\n"}},
        {"nobody's lock given to root", false, 13, 1, 0600, 65534, ForeignObject::ChildGone, true,
         {"semaphore key 0xd (13) is not the centre's (another creator): id ID, 1 semaphore, the centre's 1" + nobody +
          "last operated by pid PID, no longer running; left as it is\n", "锁定共享内存失败\n"},
         1},
        {"nobody's lock given to root, left taken", false, 13, 1, 0600, 65534, ForeignObject::ChildGone, true,
         {"semaphore key 0xd (13) is not the centre's (another creator): id ID, 1 semaphore, the centre's 1" + nobody +
          "last operated by pid PID, no longer running; left as it is\n", "锁定共享内存失败\n"},
         0},
    };
    for (const ForeignObject& c : cases) {
        SCOPED_TRACE(c.name);
        int hold = -1;
        const pid_t maker = MakeForeign(c, &hold);
        // Beside another program's lock, the segment is the centre's own.
        if (!c.shm) {
            int id = shmget(vorn2::SRD_SHM_KEY, vorn2::SRD_SHM_SIZE, IPC_CREAT | IPC_EXCL | 0600);
            ASSERT_GE(id, 0);
            void* p = shmat(id, nullptr, 0);
            memset(p, 'C', vorn2::SRD_SHM_SIZE);
            shmdt(p);
        }
        const ObjectState before = StateOf(c.shm, c.key);
        const std::string segment = Segment();
        const size_t count = ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem");

        ProcResult r = runProgramSameIpc("Primer", {"-i0"}, {{"CONFIG_PATH2", dir}}, 10);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 255);
        for (std::string text : c.says) {
            if (size_t at = text.find("ID"); at != std::string::npos)
                text.replace(at, 2, std::to_string(before.id));
            if (size_t at = text.find("PID"); at != std::string::npos)
                text.replace(at, 3, std::to_string(maker));
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        }
        EXPECT_EQ(r.out.find("初始化共享内存结束"), std::string::npos) << r.out;
        // Nothing was made, written or taken.
        EXPECT_EQ(ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem"), count);
        EXPECT_TRUE(Segment() == segment);
        const ObjectState after = StateOf(c.shm, c.key);
        EXPECT_EQ(after.id, before.id);
        EXPECT_EQ(after.uid, before.uid);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_TRUE(after.bytes == before.bytes);
        EXPECT_EQ(after.value, before.value);
        EXPECT_EQ(after.lastPid, before.lastPid);
        shmctl(shmget(vorn2::SRD_SHM_KEY, 0, 0), IPC_RMID, nullptr);
        semctl(semget(vorn2::SRD_SHM_KEY, 0, 0), 0, IPC_RMID);
        if (hold >= 0) {
            close(hold);
            waitpid(maker, nullptr, 0);
        }
    }

    // The centre's own, left wider by some program, are reused and written.
    ASSERT_EQ(Primer({"-i0"}, dir).exitCode, 0);
    const ObjectState segment = StateOf(true, vorn2::SRD_SHM_KEY), lock = StateOf(false, vorn2::SRD_SHM_KEY);
    struct shmid_ds ds;
    ASSERT_EQ(shmctl(segment.id, IPC_STAT, &ds), 0);
    ds.shm_perm.mode = 0666;
    ASSERT_EQ(shmctl(segment.id, IPC_SET, &ds), 0);
    auto ini = kFullIni;
    ini["mqmgr"] = "QM_OWN";
    ProcResult r = Primer({"-i0"}, WriteIni(ini));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Field(Segment(), 10, 10), Padded("QM_OWN", 10));
    EXPECT_EQ(StateOf(true, vorn2::SRD_SHM_KEY).id, segment.id);
    EXPECT_EQ(StateOf(false, vorn2::SRD_SHM_KEY).id, lock.id);
}

// A lock of the centre's own that a live process keeps taken is waited on
// for a bounded time: Primer warns from the 101st second on, then ends
// (status 1) with the line that names the key and the holder, having
// written nothing. (A holder that gives the lock back in time is waited
// for: SharedMemory.BusyLockIsRetriedAndADeadHolderReleasesIt.)
TEST_F(PrimerTest, ALockHeldTooLongEndsPrimerNamingItsHolder)
{
    const std::string dir = WriteIni(kFullIni);
    ASSERT_EQ(Primer({"-i0"}, dir).exitCode, 0);
    const std::string before = Segment();
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    fflush(nullptr);
    const pid_t holder = fork();
    if (holder == 0) {
        prctl(PR_SET_NAME, "holder");
        if (!freopen("/dev/null", "w", stdout))
            _exit(3);
        MySemaphore lock(vorn2::SRD_SHM_KEY);
        if (lock.Lock() != 0 || write(ready[1], "x", 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);

    auto ini = kFullIni;
    ini["mqmgr"] = "CHANGED";
    // Its two minutes on a clock a hundred times as fast: the shim makes
    // each timed wait on the lock a sleep, which libfaketime shortens.
    ProcResult r = runProgramSameIpc("Primer", {"-i0"},
        {{"CONFIG_PATH2", WriteIni(ini)}, {"LD_PRELOAD", binPath("libsemwait_on_clock.so") + " " + VORN_LIBFAKETIME},
            {"FAKETIME", "+0 x100"}},
        200);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.find("警告：[100]秒内"), std::string::npos);
    EXPECT_NE(r.out.find("警告：[101]秒内没有锁定资源!!!!!\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("警告：[120]秒内没有锁定资源!!!!!\n"), std::string::npos) << r.out;
    const std::string last = "semaphore key 0xd (13) still taken after 120 seconds: last operated by pid " +
                             std::to_string(holder) + " (holder); the program ends\n";
    ASSERT_GE(r.out.size(), last.size());
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last) << r.out;
    EXPECT_TRUE(Segment() == before);
}

} // namespace
