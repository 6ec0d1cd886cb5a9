// The receiver's rotating server log and the concurrent log that many
// processes append to.
#include "ConcurLogFile.h"
#include "LocalTime.h"
#include "ServerLogFile.h"
#include "ShmHelpers.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <sys/stat.h>

using namespace vorn::test;
using utiltest::SetTraceLevel;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QORSLOGPATH", wd_.path().c_str(), 1);
        char date[9];
        GetCurrentDate(date);
        dayDir_ = wd_.path() + "/" + date;
    }
    // The variable belongs to the whole process, so it is removed to keep later tests from logging
    // into this test's folder.
    void TearDown() override { unsetenv("QORSLOGPATH"); }
    std::vector<std::string> DayFiles()
    {
        std::vector<std::string> names;
        // If the folder does not exist the list stays empty, and the callers' size checks fail
        // instead of the loop reading a null handle.
        if (DIR* d = opendir(dayDir_.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            closedir(d);
        }
        // readdir promises no order; the fixed-width digits in the names make a plain sort give
        // the order of creation.
        std::sort(names.begin(), names.end()); // the index grows with each file
        return names;
    }
    static int Lines(const std::string& path)
    {
        std::string text = readFile(path);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    WorkDir wd_;
    std::string dayDir_;
};

TEST_F(LogTest, ServerLogRotatesAfterItsMaximum)
{
    SetTraceLevel(9);
    // A maximum of 3 still lets four lines into the first file, and the fifth opens the next. That
    // file ends up with five: line5, which opened it, and four more.
    CServerLogFile log("RecvMsg", 3);
    // WriteLog returns -1, not 0, when the line was written.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(log.WriteLog(0, ("line" + std::to_string(i)).c_str()), -1);
    ASSERT_EQ(DayFiles().size(), 1u);
    EXPECT_EQ(log.WriteLog(0, "line5"), -1); // opens the second file
    std::vector<std::string> files = DayFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& f : files)
        EXPECT_TRUE(std::regex_match(f, std::regex("RecvMsg\\d{12}\\d{3}\\.log"))) << f;
    EXPECT_EQ(Lines(dayDir_ + "/" + files[0]), 4);
    std::string second = readFile(dayDir_ + "/" + files[1]);
    // The match covers the whole file, so the second file must hold line5 alone, behind a 14-digit
    // time and with no process prefix.
    EXPECT_TRUE(std::regex_match(second, std::regex("\\d{14}line5\n"))) << second;
    for (int i = 6; i <= 9; ++i)
        log.WriteLog(0, "more");
    EXPECT_EQ(DayFiles().size(), 2u);
    EXPECT_EQ(Lines(dayDir_ + "/" + files[1]), 5);
    log.WriteLog(0, "third");
    EXPECT_EQ(DayFiles().size(), 3u);

    // The constructor alone creates the file, before any write, and a null name falls back to
    // "qorsdev". That sorts last because lower case follows the upper-case "RecvMsg" in ASCII.
    CServerLogFile dflt(nullptr, 10);
    ASSERT_EQ(DayFiles().size(), 4u);
    EXPECT_EQ(DayFiles().back().substr(0, 7), "qorsdev");
}

TEST_F(LogTest, LevelFilterIsTheTraceLevelAtConstruction)
{
    // The level has to be set before the logs are built. At 0, a message of level 1 is dropped and
    // one of level 0 is kept.
    SetTraceLevel(0);
    CServerLogFile server("S", 100);
    CConcurLogFile concur("dest.log");
    // A filtered message returns the same -1 as a written one, so the result alone does not show
    // whether the line is in the file.
    EXPECT_EQ(server.WriteLog(1, "hidden"), -1);
    EXPECT_EQ(concur.WriteLog(1, "hidden"), -1);
    EXPECT_EQ(server.WriteLog(0, "shown"), -1);
    EXPECT_EQ(concur.WriteLog(0, "shown"), -1);
    for (const std::string& f : DayFiles()) {
        std::string text = readFile(dayDir_ + "/" + f);
        EXPECT_EQ(text.find("hidden"), std::string::npos);
        EXPECT_NE(text.find("shown"), std::string::npos);
    }
    // With an empty name there is no log to write to, and this is the case that returns 0.
    CConcurLogFile none("");
    EXPECT_EQ(none.WriteLog(0, "x"), 0);
}

TEST_F(LogTest, ConcurrentLogLineFormatAndMode)
{
    SetTraceLevel(9);
    {
        // The two literals join into one name, "100120240305.log". It is used as given, without
        // the time and index that the server log adds, so that separate processes meet in one
        // file.
        CConcurLogFile log("1001" "20240305.log");
        log.WriteLog(0, "sent 001");
    }
    std::string path = dayDir_ + "/100120240305.log";
    std::string text = readFile(path);
    std::regex line("process\\[" + std::to_string(getpid()) + "\\]:\\d{14}sent 001\n");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, EightProcessesAppendingLeaveEveryLineWhole)
{
    SetTraceLevel(9);
    const int kProcs = 8, kLines = 1000;
    // The long padding makes a torn or interleaved write visible, since the pattern below wants
    // exactly 200 dots up to the end of the line.
    std::string pad(200, '.');
    bool ok = utiltest::RunChildren(kProcs, [&](int child) {
        for (int i = 0; i < kLines; ++i) {
            // Built and destroyed per line, as the destination nodes do.
            CConcurLogFile log("shared.log");
            std::string text = "child" + std::to_string(child) + " line" + std::to_string(i) + pad;
            if (!log.WriteLog(0, text.c_str()))
                return 1;
        }
        return 0;
    });
    ASSERT_TRUE(ok);
    std::ifstream in(dayDir_ + "/shared.log");
    std::regex whole("process\\[\\d+\\]:\\d{14}child(\\d) line(\\d+)\\.{200}");
    // Holds (child, line) pairs. 8 × 1000 lines read and 8000 different pairs together show that
    // no line was lost or written twice.
    std::set<std::pair<int, int>> seen;
    int count = 0;
    for (std::string line; std::getline(in, line); ++count) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << "line " << count << ": " << line;
        seen.insert({std::stoi(m[1]), std::stoi(m[2])});
    }
    EXPECT_EQ(count, kProcs * kLines);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kProcs * kLines));
}

TEST(FlockOpen, CreatesWithoutTruncatingAndCanUnlink)
{
    WorkDir wd;
    std::string path = wd.file("f");
    writeFile(path, "keep");
    int fd = flock_open(path.c_str(), 0);
    ASSERT_GT(fd, 0);
    EXPECT_EQ(flock_close(fd), 0);
    EXPECT_EQ(readFile(path), "keep");
    // With 1 the name is gone as soon as the call returns, while the descriptor stays open until
    // flock_close.
    int gone = flock_open(wd.file("g").c_str(), 1);
    ASSERT_GT(gone, 0);
    EXPECT_NE(access(wd.file("g").c_str(), F_OK), 0);
    flock_close(gone);
    // Descriptor 0 is refused, which is why the opens above must give more than 0.
    EXPECT_EQ(flock_close(0), -1);
    EXPECT_EQ(flock_open(wd.file("no/dir/f").c_str(), 0), -1);
}

} // namespace
