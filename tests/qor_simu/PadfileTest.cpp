// Padfile as a program: the file it writes byte for byte, the directories it
// makes, and every way it fails, with its exit status and its (empty or
// one-message) standard output.
#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorn::test;

namespace {

// Compared with the whole of standard output, so even a trailing newline after the message would
// fail the test.
const std::string kCreateFailed = "创建文件失败";
const std::string kWriteFailed = "写文件失败";

// Each line is 24 bytes: 4 + 5 + 6 digits + 4 + 4 + newline. The size and offset checks below rest
// on that width.
std::string Line(int n)
{
    char number[16];
    snprintf(number, sizeof number, "%06d", n);
    return std::string("\xC0\xAC\xBB\xF8") + "11111" + number + "\xC0\xAC\xBB\xF8" + "2222\n";
}

bool IsDir(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(Padfile, WritesEightThousandNumberedLinesIntoNewDirectories)
{
    WorkDir wd;
    ProcResult r = runProgram("Padfile", {"a/b/c/test.dat"}, {}, 30, wd.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(IsDir(wd.file("a")));
    EXPECT_TRUE(IsDir(wd.file("a/b")));
    EXPECT_TRUE(IsDir(wd.file("a/b/c")));

    std::string data = readFile(wd.file("a/b/c/test.dat"));
    // 8000 lines of 24 bytes. Stopping here on a mismatch also keeps the substr near the end from
    // throwing on a short file.
    ASSERT_EQ(data.size(), 192000u);
    // Checks the helper against a spelled-out line, since the expected data is built from it.
    EXPECT_EQ(Line(0), std::string("\xC0\xAC\xBB\xF8" "11111000000\xC0\xAC\xBB\xF8" "2222\n"));
    EXPECT_EQ(data.substr(0, 24), Line(0));
    EXPECT_EQ(data.substr(192000 - 24), Line(7999));
    std::string expected;
    for (int i = 0; i < 8000; ++i)
        expected += Line(i);
    // A plain comparison keeps a failure from printing both 192000-byte strings.
    EXPECT_TRUE(data == expected);
}

TEST(Padfile, RewritesAnExistingFileToTheSameBytes)
{
    WorkDir wd;
    std::string path = wd.file("test.dat");
    // Longer than the 192000 bytes to be written, so an old tail left in place would show in the
    // size.
    writeFile(path, std::string(300000, 'x'));
    ASSERT_EQ(runProgram("Padfile", {path}).exitCode, 0);
    std::string first = readFile(path);
    ASSERT_EQ(first.size(), 192000u);
    ASSERT_EQ(runProgram("Padfile", {path, "ignored"}).exitCode, 0);
    EXPECT_TRUE(readFile(path) == first);
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args; // "@" stands for the work folder
    int status;
    std::string out;
};

TEST(Padfile, FailuresEndWithTheirStatusAndAtMostOneMessage)
{
    const FailureCase cases[] = {
        {"path names a directory", {"@"}, 1, kCreateFailed},
        {"directory part is a file", {"@/plain/x.dat"}, 1, kCreateFailed},
        {"a write fails (full device)", {"/dev/full"}, 1, kWriteFailed},
        {"no argument", {}, 2, ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir wd;
        // Gives "@/plain/x.dat" a regular file where a directory is needed.
        writeFile(wd.file("plain"), "x");
        std::vector<std::string> args;
        for (std::string a : c.args) {
            // "@" alone becomes the work folder itself and "@/plain/x.dat" a path inside it;
            // "/dev/full" passes unchanged.
            if (a[0] == '@')
                a = wd.path() + a.substr(1);
            args.push_back(a);
        }
        ProcResult r = runProgram("Padfile", args, {}, 30, wd.path());
        EXPECT_EQ(r.exitCode, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        // Only the run without arguments must explain itself, and on standard error, as its
        // expected output is empty.
        if (c.args.empty()) {
            EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
        }
    }
}

} // namespace
