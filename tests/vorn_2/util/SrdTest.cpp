// The second tree's configuration reader: getters attached and unattached,
// the program lookup, the rotating index and unique names across processes,
// the day's scratch file, the trace logger with its level filter.
#include "vorn2/EnvPath.h"
#include "vorn2/StrUtil.h"
#include "vorn2/SysRefDataSvr.h"
#include "vorn2/Trace.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/shm.h>
#include "LocalTime.h"
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorn::test;

namespace {

// The value is padded with blanks to the full width and gets no terminator, so "QM2" in 10 bytes
// is three letters and seven blanks. The copy is not bounded: a value must not be longer than its
// field.
void Put(char* field, size_t width, const std::string& value)
{
    memset(field, ' ', width);
    memcpy(field, value.data(), value.size());
}

// A segment holding a few fields and the table 614 SS0614, 819 FULLNAME10.
void Fill()
{
    // Opening with true makes the segment when none exists. What is written here outlives this
    // object, and the readers opened later with false see it.
    vorn2::SysRefDataSvr srd(true, 0);
    // A failed ASSERT leaves only Fill, not the test that called it.
    ASSERT_NE(srd.m_pSysRefData, nullptr);
    vorn2::SysRefData* p = srd.m_pSysRefData;
    Put(p->m_szMQMgrName, 10, "QM2");
    Put(p->m_szDBUrl, 80, "pg://x");
    memset(p->m_szBigMsgPath, 'b', 100);  // full width, no terminator
    Put(p->m_szBatExptQueue, 100, "BE");
    p->m_nLogLevel = 4;
    p->m_nSupportMac = 0;
    p->m_nMaxProcessCount = 6;
    p->m_nMaxBatProcessCount = 2;
    char* table = reinterpret_cast<char*>(p) + vorn2::SRD_RECORD_SIZE;
    // Each entry is 13 bytes, a three-character type and a name padded to ten, so two entries make
    // the 26 bytes. The second name fills its ten and has no blank to mark its end.
    memcpy(table, "614SS0614    819FULLNAME10", 26);
    // The table is found by its distance from the start of the record, which holds at whatever
    // address a process maps the segment.
    p->m_nMsgProcOffset = vorn2::SRD_RECORD_SIZE;
    p->m_nMsgProcCount = 2;
}

// The unattached half has to run before Fill, because a reader opened after it would find the
// segment.
TEST(Srd2, GettersUnattachedAndAttached)
{
    {
        vorn2::SysRefDataSvr srd(false, 0);
        EXPECT_EQ(srd.m_pSysRefData, nullptr);
        EXPECT_EQ(srd.GetLogLevel(), 1);
        EXPECT_EQ(srd.GetMacSupport(), 1);
        EXPECT_EQ(srd.GetMaxProcCnt(), -1);
        EXPECT_EQ(srd.GetMaxBatProcCnt(), -1);
        // The text is preset to show that a failed getter leaves the caller's value alone.
        CString s("kept");
        EXPECT_EQ(srd.GetDBUrl(s), -1);
        EXPECT_STREQ(s, "kept");
        EXPECT_EQ(srd.GetQORProgName("614", s), -1);
        // GetProgInfo behaves differently on failure: it clears both outputs, so they start out
        // non-null and non-zero.
        const char* p = "x";
        int n = 5;
        EXPECT_EQ(srd.GetProgInfo(&p, n), -1);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(vorn2::GetTraceLevel(), 1);
        EXPECT_STREQ(vorn2::GetQMGRName(), "");
        // A reader without a lock set up refuses to lock.
        EXPECT_EQ(srd.LockSysRefData(), nullptr);
    }
    Fill();
    vorn2::SysRefDataSvr srd(false, 0);
    EXPECT_EQ(srd.GetLogLevel(), 4);
    EXPECT_EQ(srd.GetMacSupport(), 0);
    EXPECT_EQ(srd.GetMaxProcCnt(), 6);
    EXPECT_EQ(srd.GetMaxBatProcCnt(), 2);
    CString s;
    EXPECT_EQ(srd.GetDBUrl(s), 0);
    EXPECT_STREQ(s, "pg://x");
    EXPECT_EQ(srd.GetBigMsgPath(s), 0);
    // The field has no terminator, so the getter must stop at its width of 100.
    EXPECT_EQ(std::string(s), std::string(100, 'b'));
    EXPECT_EQ(srd.GetBatExptQueue(s), 0);
    EXPECT_STREQ(s, "BE");
    // Fill never sets this field. An empty field of an attached segment is still a success, with
    // an empty text.
    EXPECT_EQ(srd.GetRealRevQueue(s), 0);
    EXPECT_STREQ(s, "");
    EXPECT_STREQ(vorn2::GetQMGRName(), "QM2");
    EXPECT_EQ(vorn2::GetTraceLevel(), 4);

    // Only the first three characters of the type count, so "8190" finds 819, while "61" is too
    // short to match 614. A type that is not found leaves the name at "-".
    struct Case {
        const char* type;
        int result;
        const char* name;
    } cases[] = {{"614", 0, "SS0614"}, {"819", 0, "FULLNAME10"}, {"8190", 0, "FULLNAME10"},
                 {"61", -1, "-"},      {"999", -1, "-"}};
    for (const Case& c : cases) {
        CString name("-");
        EXPECT_EQ(srd.GetQORProgName(c.type, name), c.result) << c.type;
        EXPECT_STREQ(name, c.name) << c.type;
        EXPECT_EQ(vorn2::GetProcName(c.type, name), c.result) << c.type;
    }
    const char* p = nullptr;
    int n = 0;
    EXPECT_EQ(srd.GetProgInfo(&p, n), 0);
    EXPECT_EQ(n, 2);
    // The pointer leads into the table itself, where the type is followed directly by the name, so
    // three bytes are taken by count.
    EXPECT_EQ(std::string(p, 3), "614");
}

TEST(Srd2, IndexRunsToNineHundredNinetyNineThenZeroAndNeverWithoutTheLock)
{
    {
        vorn2::SysRefDataSvr srd(true, 0);
        srd.m_pSysRefData->m_nMaxTranCount = 998;
        // No lock set up: nothing is counted.
        EXPECT_EQ(srd.IncOnlyIndex(), -1);
        EXPECT_EQ(srd.m_pSysRefData->m_nMaxTranCount, 998);
    }
    // The refused call above left 998, so the first draw gives 999 and the next wraps to 0. The
    // index thus has 1000 values, which always fit three digits.
    EXPECT_EQ(vorn2::GetOnlyIndex(), 999);
    EXPECT_EQ(vorn2::GetOnlyIndex(), 0);
    EXPECT_EQ(vorn2::GetOnlyIndex(), 1);
    // The second tree counts apart from the first tree's key 10.
    EXPECT_LT(shmget(10, 0, 0), 0);
}

// The index has only 1000 values, so 2000 names use it more than once. The rest of the name must
// have changed by the time an index comes round again, and both processes must draw from the same
// counter.
TEST(Srd2, TwoProcessesDrawTwoThousandNamesAndNoneRepeats)
{
    WorkDir wd;
    std::string files[2] = {wd.file("a"), wd.file("b")};
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
        pids[i] = fork();
        if (pids[i] == 0) {
            // The child's own output is kept out of the test's. Exit code 3 reaches the parent's
            // check below.
            if (!freopen("/dev/null", "w", stdout))
                _exit(3);
            std::ofstream out(files[i]);
            for (int k = 0; k < 1000; ++k)
                out << static_cast<const char*>(vorn2::MakeExclusiveFilePath("d", "MQ", nullptr))
                    << "\n";
            // _exit runs no destructors and flushes no streams, so names still buffered would be
            // lost without this close.
            out.close();
            _exit(0);
        }
    }
    // Both children must have ended before their files are read. The check also catches a child
    // killed by a signal.
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> names;
    for (const std::string& f : files) {
        std::ifstream in(f);
        std::string line;
        while (std::getline(in, line))
            names.insert(line);
    }
    // The set drops repeats, so 2000 means that no name was missing and none was drawn twice.
    EXPECT_EQ(names.size(), 2000u);
}

TEST(Srd2, ExclusiveNamesLieInADateDirectory)
{
    // The temporary is gone at the end of this statement, but the count stays in the segment, so
    // the next name ends in 042.
    vorn2::SysRefDataSvr(true, -1).m_pSysRefData->m_nMaxTranCount = 41;
    CString strDate = vorn2::GetTime("YYYYMMDD");
    CString a = vorn2::MakeExclusiveFilePath("/big", "MQ", nullptr);
    // The parts are "/big", a slash, the eight-digit date, a slash, twelve characters ending in
    // the index, and ".MQ": 29 in all.
    ASSERT_EQ(a.GetLength(), 4 + 1 + 8 + 1 + 12 + 3);
    EXPECT_STREQ(a.Left(14), "/big/" + strDate + "/");
    EXPECT_STREQ(a.Right(6), "042.MQ");
    // Without a directory there is no leading slash, and without an extension no dot: 8 + 1 + 12 =
    // 21 characters.
    CString b = vorn2::MakeExclusiveFilePath(nullptr, nullptr, nullptr);
    EXPECT_EQ(b.GetLength(), 8 + 1 + 12);
    EXPECT_STREQ(b.Left(9), strDate + "/");
    EXPECT_STREQ(b.Right(3), "043");
    // The third argument goes straight before the date, with no slash between.
    CString c = vorn2::MakeExclusiveFilePath(nullptr, "mbd", "p");
    EXPECT_STREQ(c.Left(10), "p" + strDate + "/");

    // An empty value is not taken as a path; "/tmp" stands in for it. The scratch directory below
    // has no such substitute and gives null when its variable is unset.
    setenv("DSFBIGMSGPATH", "", 1);
    EXPECT_STREQ(vorn2::GetFileMsgPath(), "/tmp");
    setenv("DSFBIGMSGPATH", "/data/b", 1);
    EXPECT_STREQ(vorn2::GetFileMsgPath(), "/data/b");
    EXPECT_STREQ(vorn2::GetMsgBodyFilePath(), "/data/b");
    EXPECT_STREQ(vorn2::GetAllMsgFilePath(), "/data/b");
    unsetenv("QORS2TMPPATH");
    EXPECT_EQ(vorn2::GetTempFilePath(), nullptr);
}

TEST(Srd2, TheDaysScratchFileTakesLinesUpToItsPathLimit)
{
    WorkDir wd;
    char date[9];
    GetCurrentDate(date);
    setenv("QORS2TMPPATH", wd.path().c_str(), 1);
    char abc[] = "abc", line[] = "line\n";
    EXPECT_EQ(vorn2::WriteAppendFile(abc, 3), 0);
    EXPECT_EQ(vorn2::WriteAppendFile(line, 5), 0);  // ends in a newline: none added
    EXPECT_EQ(vorn2::WriteAppendFile(abc, 2), 0);   // only the bytes given
    EXPECT_EQ(vorn2::WriteAppendFile(abc, 0), 0);   // nothing
    // The first and third writes gained a newline, the second kept its own, and the write of zero
    // bytes did not even add an empty line.
    EXPECT_EQ(readFile(wd.path() + "/" + date + ".dat"), "abc\nline\nab\n");

    // Not openable (the directory is a file): nothing, 0.
    writeFile(wd.file("plain"), "");
    setenv("QORS2TMPPATH", wd.file("plain").c_str(), 1);
    EXPECT_EQ(vorn2::WriteAppendFile(abc, 3), 0);
    EXPECT_EQ(readFile(wd.file("plain")), "");

    // The path holds at most 99 characters: the directory, "/", the date and
    // ".dat" (relative names, so the length is the test's own).
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(wd.path().c_str()), 0);
    // 86 + 1 + 8 + 4 is exactly 99 characters; one more in the directory makes 100, which is over
    // the limit.
    const std::string fits(86, 'f'), over(87, 'o');
    wd.mkdir(fits);
    wd.mkdir(over);
    for (const std::string& dir : {fits, over}) {
        setenv("QORS2TMPPATH", dir.c_str(), 1);
        // Both calls return 0, so the result does not tell whether anything was written. Only the
        // file checks below do.
        EXPECT_EQ(vorn2::WriteAppendFile(abc, 3), 0);
    }
    // The working directory belongs to the whole process and would otherwise carry over into later
    // tests.
    EXPECT_EQ(chdir(cwd), 0);
    unsetenv("QORS2TMPPATH");
    EXPECT_EQ(readFile(wd.path() + "/" + fits + "/" + date + ".dat"), "abc\n");
    EXPECT_EQ(access((wd.path() + "/" + over + "/" + date + ".dat").c_str(), F_OK), -1);
}

TEST(Srd2, TraceWritesStandardErrorAlwaysAndTheFileUpToItsLevel)
{
    WorkDir wd;
    setenv("LOGDIR", wd.path().c_str(), 1);
    // The program name is the last part of the path and also names the log file. Level 3 limits
    // the file only.
    vorn2::CTrace logger("/opt/bin/Opsdesk", 3);
    EXPECT_STREQ(logger.m_sProName, "Opsdesk");
    vorn2::g_CTrace = &logger;
    ::testing::internal::CaptureStderr();
    vorn2::Trace2(3, "Src.cpp", 12, "kept %d", 1);
    vorn2::Trace2(4, "Src.cpp", 13, "filtered\n");
    std::string err = ::testing::internal::GetCapturedStderr();
    // The global points at a local object, so it is cleared before that object goes out of scope.
    vorn2::g_CTrace = nullptr;
    // Both lines reach standard error whatever their level, each with a newline added, so
    // "filtered\n" ends in two.
    EXPECT_EQ(err, "kept 1\nfiltered\n\n");

    char date[9];
    GetCurrentDate(date);
    std::string log = readFile(wd.path() + "/" + date + "/Opsdesk.log");
    char pid[16];
    snprintf(pid, sizeof pid, "[%08d|", static_cast<int>(getpid()));
    EXPECT_EQ(log.substr(0, 10), pid);
    // The process id takes the first ten characters. The twelve after it are skipped because they
    // differ from run to run.
    EXPECT_EQ(log.substr(22), "|         Src.cpp|00012] kept 1\n");
    EXPECT_EQ(log.find("filtered"), std::string::npos);

    // A path that does not fit is not opened.
    setenv("LOGDIR", std::string(130, 'x').c_str(), 1);
    vorn2::CTrace longPath("p", 9);
    ::testing::internal::CaptureStderr();
    longPath.trace(1, "f", 1, "x\n");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("open log file["), std::string::npos);
    unsetenv("LOGDIR");

    // Trace follows the configured level, read at each call (1 unattached).
    ::testing::internal::CaptureStderr();
    // Unlike Trace2, Trace applies the level to standard error too, and it adds no newline.
    vorn2::Trace(1, "one ");
    vorn2::Trace(2, "two ");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "one ");
    char t[13];
    vorn2::GetTimeStr2(t);
    EXPECT_EQ(strlen(t), 12u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[8], '.');
}

} // namespace
