// The single-instance check and the program start.
#include "ProcUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "vorn_test/support.h"

namespace {

using vorn::test::BackgroundProcess;
using vorn::test::WorkDir;

// A copy of sleep under `name` in the work folder, so the listing line of
// each process holds a path no other test uses.
std::string sleeper(const WorkDir& work, const std::string& name)
{
    const std::string path = work.file(name);
    std::filesystem::copy_file("/bin/sleep", path);
    return path;
}

TEST(ProcUtil, CountsTheProcessesRunningUnderTheName)
{
    WorkDir work;
    ASSERT_EQ(0, chdir(work.path().c_str()));
    const std::string prog = sleeper(work, "Outflow");
    std::string name = prog;
    EXPECT_EQ(0, CheckProcNum(name.data()));
    BackgroundProcess a, b;
    // A started process counts once it runs the program (after its exec).
    const auto CountBecomes = [&](int n) {
        return vorn::test::waitFor([&] { return CheckProcNum(name.data()) == n; }, 10);
    };
    a.start(prog, {"30"});
    EXPECT_TRUE(CountBecomes(1));
    b.start(prog, {"30"});
    EXPECT_TRUE(CountBecomes(2));
    // A program that only names it, or whose name only begins with it, is
    // not it.
    const std::string longer = sleeper(work, "OutflowX");
    BackgroundProcess viewer, other;
    viewer.start("/usr/bin/tail", {"-f", prog});
    other.start(longer, {"30"});
    ASSERT_TRUE(vorn::test::waitFor([&] { return CheckProcNum(const_cast<char*>(longer.c_str())) == 1; }, 10));
    EXPECT_EQ(2, CheckProcNum(name.data()));
    EXPECT_EQ(2, CheckProcNum(static_cast<const char*>(name.c_str())));
    // A name is one word: a quote in it changes nothing but the match.
    std::string quoted = prog + "'; touch hacked; '";
    EXPECT_EQ(0, CheckProcNum(quoted.data()));
    EXPECT_FALSE(std::filesystem::exists(work.file("hacked")));
    // No scratch file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(work.path()))
        EXPECT_EQ(std::string::npos, e.path().filename().string().find("temp.log")) << e.path();

    // Without USER the process's own user is asked for.
    const char* user = std::getenv("USER");
    const std::string saved = user ? user : "";
    unsetenv("USER");
    EXPECT_EQ(2, CheckProcNum(name.data()));
    if (user) setenv("USER", saved.c_str(), 1);
}

TEST(ProcUtil, StartingAProgramReportsAMissingProgram)
{
    WorkDir work;
    ASSERT_EQ(0, chdir(work.path().c_str()));
    EXPECT_EQ(0, qorsexec("touch", "touch", work.file("started").c_str(), work.file("second").c_str(), nullptr));
    EXPECT_TRUE(vorn::test::waitFor([&] { return std::filesystem::exists(work.file("second")); }, 10));
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, qorsexec("NoSuchProgram0514", "20240102", "514", "10210000000001", nullptr));
    EXPECT_EQ(-1, qorsexecforce("NoSuchProgram0514", "20240102", "514", "10210000000001", nullptr));
    const std::string err = testing::internal::GetCapturedStderr();
    (void)err;
}

} // namespace
