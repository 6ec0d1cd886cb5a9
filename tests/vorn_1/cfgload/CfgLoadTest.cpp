// cfgload: the first tree's shared configuration memory filled from a file
// and read back field by field through the library's reader; owner-only
// permissions; the password masked when shown; bad files load nothing.
#include "SysRefDataSvr.h"
#include "Trace.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <sys/sem.h>
#include <sys/shm.h>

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

} // namespace
