// The simulator tree's foundation library: what its build (QOR_SIMU) makes
// of the first tree's sources. The string's 64-bit count and 16-byte header,
// Format's 4,094-byte cut, Gettime and the trace writers, the silent
// configuration lookup, and the MQ agent's empty file name and silent get.
#include "CommFunc.h"
#include "LocalTime.h"
#include "MQAgent.h"
#include "PrivateFile.h"
#include "Trace.h"
#include "cstring.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <regex>
#include <sys/time.h>
#include <type_traits>
#include <unistd.h>

using namespace vorn::test;

namespace {

std::string Str(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

TEST(SimuString, CountIsSixtyFourBitsAndTheHeaderSixteenBytes)
{
    static_assert(std::is_same_v<decltype(CStringData::nRefs), long long>);
    EXPECT_EQ(sizeof(CStringData), 16u);
    CString a("abc");
    EXPECT_EQ(reinterpret_cast<const char*>(static_cast<const char*>(a)) -
                  reinterpret_cast<const char*>(a.GetData()),
              16);
    EXPECT_EQ(a.GetData()->nRefs, 1);
    {
        CString b(a);
        CString c;
        c = a;
        EXPECT_EQ(b.GetData(), a.GetData());
        EXPECT_EQ(a.GetData()->nRefs, 3);
        b += "d"; // a shared block is copied before it is changed
        EXPECT_EQ(Str(b), "abcd");
        EXPECT_EQ(a.GetData()->nRefs, 2);
    }
    EXPECT_EQ(a.GetData()->nRefs, 1);
    a.LockBuffer();
    CString d(a); // a locked block is never shared
    EXPECT_NE(d.GetData(), a.GetData());
    EXPECT_EQ(a.GetData()->nRefs, -1);
    a.UnlockBuffer();
    EXPECT_EQ(a.GetData()->nRefs, 1);
}

TEST(SimuString, TheSharedEmptyBlockIsNeverCountedOrWritten)
{
    CString empty;
    CString copy(empty);
    EXPECT_EQ(copy.GetData(), _afxDataNil);
    EXPECT_EQ(static_cast<const char*>(copy)[0], '\0');
    CString s("text");
    s = "";
    EXPECT_EQ(Str(s), "");
    CString t;
    t = "";
    EXPECT_EQ(t.GetData(), _afxDataNil);
    EXPECT_EQ(_afxDataNil->nRefs, -1);
    EXPECT_EQ(_afxDataNil->nDataLength, 0);
    EXPECT_EQ(_afxDataNil->nAllocLength, 0);
    EXPECT_EQ(_afxDataNil->data()[0], '\0');
}

TEST(SimuString, FormatKeepsAtMost4094Bytes)
{
    struct Case {
        const char* name;
        std::string arg;
        std::string expected;
    };
    const Case cases[] = {
        {"short", "abc", "abc"},
        {"exactly 4,094", std::string(4094, 'x'), std::string(4094, 'x')},
        {"5,000 cut", std::string(5000, 'y'), std::string(4094, 'y')},
        // 4,093 bytes and a double-byte character: the character is dropped whole.
        {"no half character", std::string(4093, 'z') + "中文", std::string(4093, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString s;
        s.Format("%s", c.arg.c_str());
        EXPECT_TRUE(Str(s) == c.expected) << s.GetLength();
        EXPECT_EQ(s.GetLength(), static_cast<int>(c.expected.size()));
    }
    CString n;
    n.Format("%06d", 42);
    EXPECT_EQ(Str(n), "000042");
    n.Format("%s-%s", static_cast<const char*>(n), "x"); // formatted from its own text
    EXPECT_EQ(Str(n), "000042-x");
}

// The simulator's build of the file code: a whole read of 4 GiB and 12 bytes
// is refused (not read as its first 12), a body file behind a link is not
// read, and a link at a private path is an open failure that leaves its
// target as it was.
TEST(SimuFile, WholeReadsAndPrivateOpensAsInTheFirstTree)
{
    WorkDir wd;
    const std::string big = wd.file("big.MQ");
    const int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t(1) << 32) + 12), 0);
    close(fd);
    CString content;
    EXPECT_EQ(GetTextFileContent(content, big.c_str()), 0);
    writeFile(wd.file("small.MQ"), "small");
    EXPECT_EQ(GetTextFileContent(content, wd.file("small.MQ").c_str()), -1);
    EXPECT_EQ(Str(content), "small");
    ASSERT_EQ(symlink("small.MQ", wd.file("link.MQ").c_str()), 0);
    EXPECT_EQ(GetTextFileContent(content, wd.file("link.MQ").c_str()), 0);
    EXPECT_EQ(OpenPrivateFile(wd.file("link.MQ").c_str(), O_WRONLY | O_CREAT | O_TRUNC), -1);
    EXPECT_EQ(readFile(wd.file("small.MQ")), "small");
}

TEST(SimuTime, GettimeIsHourMinuteSecondAndMilliseconds)
{
    // The clock Gettime reads: time() reads a coarser one, which can still
    // show the last second a few milliseconds into the next.
    const auto now = [] {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        return ts.tv_sec;
    };
    time_t before = now();
    char szTime[16];
    Gettime(szTime);
    time_t after = now();
    ASSERT_TRUE(std::regex_match(szTime, std::regex("[0-9]{9}"))) << szTime;
    auto hhmmss = [](time_t t) {
        struct tm tmWhen;
        localtime_r(&t, &tmWhen);
        char s[8];
        snprintf(s, sizeof s, "%02d%02d%02d", tmWhen.tm_hour, tmWhen.tm_min, tmWhen.tm_sec);
        return std::string(s);
    };
    std::string got(szTime, 6);
    EXPECT_TRUE(got == hhmmss(before) || got == hhmmss(after)) << szTime;
}

TEST(SimuTrace, ReTraceWritesTheHeadWithGettimeToStderrAndTheLog)
{
    WorkDir wd;
    setenv("QORSLOGPATH", wd.path().c_str(), 1);
    setenv("PROC_NAME", "simu", 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ReTrace(9, "src/SS0001.cpp", 42, "hello %s\n", "world");
    ReTrace(10, "src/SS0001.cpp", 43, "above the level\n"); // level 9 without the memory
    Trace2(9, "x.cpp", 7, "through the old name\n");
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    unsetenv("QORSLOGPATH");
    unsetenv("PROC_NAME");

    EXPECT_EQ(out, ""); // no key 10: the level lookup says nothing
    std::regex head(R"(\[[0-9]{8}\|([0-9]{9})\|      SS0001\.cpp\|00042\] hello world\n)"
                    R"(\[[0-9]{8}\|[0-9]{9}\|           x\.cpp\|00007\] through the old name\n)");
    EXPECT_TRUE(std::regex_match(err, head)) << err;

    char szDate[9];
    GetCurrentDate(szDate);
    EXPECT_EQ(readFile(wd.path() + "/" + szDate + "/simu.log"), err);
}

TEST(SimuTrace, TraceWritesTheBareMessageToStderrOnly)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Trace(9, "bare %d\n", 7);
    Trace(10, "dropped\n");
    Trace(0, "%s", std::string(12000, 'q').c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(err == "bare 7\n" + std::string(10238, 'q')) << err.size();
}

class SimuMqAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = wd_.mkdir("mq");
        setenv("MQ_ROOT", root_.c_str(), 1);
        setenv("QORSMSGPATH", wd_.mkdir("recv").c_str(), 1);
        ASSERT_EQ(runProgram("mqadmin", {"create", "QM"}, {{"MQ_ROOT", root_}}).exitCode, 0);
        ASSERT_EQ(runProgram("mqadmin", {"define", "QM", "Q"}, {{"MQ_ROOT", root_}}).exitCode, 0);
        ASSERT_EQ(agent_.Init("QM"), 0);
    }
    void TearDown() override
    {
        unsetenv("MQ_ROOT");
        unsetenv("QORSMSGPATH");
    }
    WorkDir wd_;
    std::string root_;
    MQAgent agent_;
};

TEST_F(SimuMqAgentTest, AnEmptyFileNameSendsTheTextAlone)
{
    ASSERT_EQ(agent_.PutMsg("Q", "text only", nullptr, 0, ""), 0) << agent_.GetErrorText();
    CString strMsg, strPath;
    int bLongMsg = -1;
    ASSERT_EQ(agent_.GetMsg("Q", strMsg, strPath, bLongMsg, 0, nullptr), 0);
    agent_.Commit();
    EXPECT_EQ(Str(strMsg), "text only");
    EXPECT_EQ(bLongMsg, 0);

    // A name that cannot be opened still fails as before.
    EXPECT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, "/nonexistent/file"), -1);
    EXPECT_NE(Str(agent_.GetErrorText()).find("/nonexistent/file"), std::string::npos);
}

TEST_F(SimuMqAgentTest, NoMessageReturnsOneWithoutAWord)
{
    CString strMsg, strPath;
    int bLongMsg = 0;
    testing::internal::CaptureStdout();
    int rc = agent_.GetMsg("Q", strMsg, strPath, bLongMsg, 0, nullptr);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(rc, 1);
}

} // namespace
