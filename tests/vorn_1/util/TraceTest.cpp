// Trace lines (level filter, head, length limit, day file) and unique
// work-file names.
#include "ExclusiveFilePath.h"
#include "FileSystem.h"
#include "LocalTime.h"
#include "ShmHelpers.h"
#include "Trace.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vorn::test;
using utiltest::SetTraceLevel;

namespace {

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QORSLOGPATH", wd_.path().c_str(), 1);
        setenv("PROC_NAME", "Tracer", 1);
    }
    void TearDown() override
    {
        unsetenv("QORSLOGPATH");
        unsetenv("PROC_NAME");
    }
    std::string TraceFile()
    {
        char date[9];
        GetCurrentDate(date);
        return wd_.path() + "/" + date + "/Tracer.log";
    }
    // Standard error of one Trace2 call.
    template <class Fn> std::string ErrOf(Fn fn)
    {
        ::testing::internal::CaptureStderr();
        fn();
        return ::testing::internal::GetCapturedStderr();
    }
    WorkDir wd_;
};

TEST_F(TraceTest, LevelFilterFollowsTheSharedMemoryAtEveryLine)
{
    SetTraceLevel(5);
    EXPECT_EQ(ErrOf([] { Trace2(9, "T", 1, "detail\n"); }), "");
    EXPECT_FALSE(IsFileExist(TraceFile().c_str()));

    std::string line = ErrOf([] { Trace2(5, "T", 2, "five\n"); });
    EXPECT_NE(line.find("five\n"), std::string::npos);
    EXPECT_EQ(readFile(TraceFile()), line);

    SetTraceLevel(0); // takes effect at the next line
    EXPECT_EQ(ErrOf([] { Trace2(1, "T", 3, "one\n"); }), "");
    EXPECT_NE(ErrOf([] { Trace2(0, "T", 4, "zero\n"); }), "");
    SetTraceLevel(10);
    EXPECT_NE(ErrOf([] { Trace2(10, "T", 5, "ten\n"); }), "");
    std::string all = readFile(TraceFile());
    EXPECT_NE(all.find("zero\n"), std::string::npos);
    EXPECT_NE(all.find("ten\n"), std::string::npos);
    EXPECT_EQ(all.find("one\n"), std::string::npos);
}

TEST_F(TraceTest, WithoutSharedMemoryTheLevelIsNine)
{
    EXPECT_NE(ErrOf([] { Trace2(9, "T", 1, "nine\n"); }), "");
    EXPECT_EQ(ErrOf([] { Trace2(10, "T", 1, "ten\n"); }), "");
}

TEST_F(TraceTest, HeadCarriesPidTimeSourceAndLine)
{
    SetTraceLevel(9);
    std::string line = ErrOf([] { Trace2(0, "SS0007", 319, "value=[%d]\n", 42); });
    char pid[16];
    snprintf(pid, sizeof pid, "%08d", static_cast<int>(getpid()));
    std::regex head(std::string("\\[") + pid +
                    "\\|\\d{4}:\\d\\d:\\d\\d:\\d\\d\\|          SS0007\\|00319\\] value=\\[42\\]\n");
    EXPECT_TRUE(std::regex_match(line, head)) << line;
    char year[9];
    GetCurrentDate(year);
    EXPECT_EQ(line.substr(10, 4), std::string(year, 4));
}

// A caller's __FILE__ carries the folder the tree was built in; the head
// shows the file name alone.
TEST_F(TraceTest, HeadShowsTheSourceFileNameWithoutItsFolder)
{
    SetTraceLevel(9);
    struct Case {
        const char* source;
        const char* shown;
    };
    const Case cases[] = {
        {"/work/build/tree/vorn_1/app/src/CreditDeal.cpp", "  CreditDeal.cpp"},
        {"src/Trace.cpp", "       Trace.cpp"},
        {__FILE__, "   TraceTest.cpp"},
    };
    for (const Case& c : cases) {
        const std::string line = ErrOf([&] { Trace2(0, c.source, 7, "x"); });
        EXPECT_NE(std::string::npos, line.find(std::string("|") + c.shown + "|00007] x")) << line;
    }
}

TEST_F(TraceTest, LongLinesAreCutAt10239BytesOnACharacterBoundary)
{
    SetTraceLevel(9);
    std::string ascii(20000, 'a');
    std::string line = ErrOf([&] { Trace2(0, "F", 1, "%s", ascii.c_str()); });
    EXPECT_EQ(line.size(), 10239u);
    EXPECT_EQ(readFile(TraceFile()), line);

    // Double-byte characters behind an even head and "xy": a whole last
    // character would end at byte 10,240, so it is left out whole.
    std::string gbk;
    for (int i = 0; i < 6000; ++i)
        gbk += "\xD6\xD0";
    std::string head = ErrOf([] { Trace2(0, "F", 1, "xy"); });
    ASSERT_EQ(head.size() % 2, 0u);
    std::string cut = ErrOf([&] { Trace2(0, "F", 1, "xy%s", gbk.c_str()); });
    EXPECT_EQ(cut.size(), 10238u);
    EXPECT_EQ(cut.substr(cut.size() - 2), "\xD6\xD0");
}

TEST_F(TraceTest, FirstLineOfTheDayCreatesItsDirectory)
{
    SetTraceLevel(9);
    setenv("QORSLOGPATH", (wd_.path() + "/deep/logs").c_str(), 1);
    ErrOf([] { Trace2(0, "F", 1, "hello\n"); });
    char date[9];
    GetCurrentDate(date);
    std::string file = wd_.path() + "/deep/logs/" + date + "/Tracer.log";
    EXPECT_TRUE(fileHasLine(file, "hello"));

    // A trace path past 128 bytes goes to standard error only.
    setenv("QORSLOGPATH", (wd_.path() + "/" + std::string(120, 'l')).c_str(), 1);
    EXPECT_NE(ErrOf([] { Trace2(0, "F", 1, "long\n"); }).find("long"), std::string::npos);
    EXPECT_FALSE(IsFileExist((wd_.path() + "/" + std::string(120, 'l')).c_str()));
}

// A day file that is not this user's own regular file of one link is
// refused, the line going to standard error only, and the refusal names the
// file and why: a link, a FIFO, a device, another user's file, a second
// link. Control: the same day file as this user's own takes the line.
TEST_F(TraceTest, ARefusedDayFileIsNamedWithItsReason)
{
    SetTraceLevel(9);
    char date[9];
    GetCurrentDate(date);
    const std::string day = wd_.path() + "/" + date;
    ASSERT_EQ(mkdir(day.c_str(), 0700), 0);
    const std::string file = TraceFile();
    writeFile(wd_.file("elsewhere"), "kept");
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* why; // "": the line is written
    };
    const Case cases[] = {
        {"link", [&] { ASSERT_EQ(symlink("../elsewhere", file.c_str()), 0); }, "is a link"},
        {"fifo", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "is not a regular file (a FIFO)"},
        {"device", [&] { ASSERT_EQ(mknod(file.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); },
         "is not a regular file (a character device)"},
        {"theirs",
         [&] {
             writeFile(file, "theirs");
             ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
         },
         "belongs to another user (uid 65534)"},
        {"secondLink", [&] { ASSERT_EQ(link(wd_.file("elsewhere").c_str(), file.c_str()), 0); }, "has 2 links"},
        {"own", [&] { writeFile(file, ""); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(file.c_str());
        c.make();
        const std::string err = ErrOf([] { Trace2(0, "T", 1, "a line\n"); });
        const std::string refusal = "open log file[" + file + "] error: " + c.why + "\n";
        if (*c.why == '\0') {
            EXPECT_EQ(err.find("open log file["), std::string::npos) << err;
            EXPECT_TRUE(fileHasLine(file, "a line"));
            continue;
        }
        EXPECT_NE(err.find("a line\n" + refusal), std::string::npos) << err;
    }
    EXPECT_EQ(readFile(wd_.file("elsewhere")), "kept");
}

TEST(UniqueNames, PathPrefixAndSuffixAroundTimeAndIndex)
{
    CString a = MakeExclusiveFilePath("/data/body", "mbd", nullptr);
    CString b = MakeExclusiveFilePath(nullptr, "log", "qorsdev");
    CString c = MakeExclusiveFilePath(nullptr, nullptr, nullptr);
    EXPECT_TRUE(std::regex_match(static_cast<const char*>(a), std::regex("/data/body/\\d{12}001\\.mbd"))) << a;
    EXPECT_TRUE(std::regex_match(static_cast<const char*>(b), std::regex("qorsdev\\d{12}002\\.log"))) << b;
    EXPECT_TRUE(std::regex_match(static_cast<const char*>(c), std::regex("\\d{12}003"))) << c;
    std::string now = static_cast<const char*>(GetTime("YYMMDDHHMMSS"));
    EXPECT_EQ(std::string(static_cast<const char*>(c)).substr(0, 6), now.substr(0, 6));
}

// 4 processes draw 2,500 names each at the same time: many more than 1,000
// within one second, so the index wraps repeatedly; still no name repeats.
TEST(UniqueNames, NoDuplicateAmong10000NamesFromFourProcesses)
{
    WorkDir wd;
    GetOnlyIndex(); // the segment exists before the race starts
    bool ok = utiltest::RunChildren(4, [&](int child) {
        std::ofstream out(wd.file("names" + std::to_string(child)));
        for (int i = 0; i < 2500; ++i)
            out << static_cast<const char*>(MakeExclusiveFilePath("/w", "MQ", nullptr)) << "\n";
        return out.good() ? 0 : 1;
    });
    ASSERT_TRUE(ok);
    std::set<std::string> names;
    size_t total = 0;
    for (int child = 0; child < 4; ++child) {
        std::ifstream in(wd.file("names" + std::to_string(child)));
        for (std::string name; std::getline(in, name); ++total)
            names.insert(name);
    }
    EXPECT_EQ(total, 10000u);
    EXPECT_EQ(names.size(), 10000u);
}

} // namespace
