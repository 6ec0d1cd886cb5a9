// Primer: a full srd.ini lands at the record's offsets and in the program
// table; the show prints the memory with the password masked and creates
// nothing; every refused value leaves the segment byte for byte as it was;
// segment and lock are owner-only.
#include "vorn2/SysRefDataSvr.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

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

} // namespace
