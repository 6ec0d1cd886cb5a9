// A path from outside opened once: its checks made on the opened file (no
// link as its last part, a regular file, its real path in the folder, its
// size), what is read coming from that descriptor; whole reads right at any
// size or refused.
#include "CFile.h"
#include "CommFunc.h"
#include "FileSystem.h"
#include "OutsideFile.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorn::test;

namespace {

// Larger than 4 GiB by the 12 bytes an int length kept of it.
constexpr off_t kPast4GiB = (off_t(1) << 32) + 12;

std::string g_folder;

bool InMsgFolder(const char* pRealPath)
{
    return LiesInFolder(pRealPath, g_folder.c_str());
}

std::string Str(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

void Sparse(const std::string& path, off_t size)
{
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

// One byte of path changed through a descriptor of its own; bTimeBack: its
// times then set back to those before (futimens, as touch -d does).
void RewriteInPlace(const std::string& path, bool bTimeBack)
{
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    ASSERT_EQ(pwrite(fd, "X", 1, 3), 1);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (bTimeBack) {
        ASSERT_EQ(futimens(fd, times), 0);
    }
    close(fd);
}

class OutsideFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_folder = wd_.mkdir("msg");
        wd_.mkdir("msg/sub");
        wd_.mkdir("away");
        writeFile(wd_.file("msg/a.MQ"), "inside");
        writeFile(wd_.file("msg/sub/b.MQ"), "deeper");
        writeFile(wd_.file("outside.mbd"), "outside");
        writeFile(wd_.file("away/c.mbd"), "away");
        ASSERT_EQ(symlink("a.MQ", wd_.file("msg/in.MQ").c_str()), 0);
        ASSERT_EQ(symlink("../outside.mbd", wd_.file("msg/out.MQ").c_str()), 0);
        ASSERT_EQ(symlink("gone.MQ", wd_.file("msg/dangling.MQ").c_str()), 0);
        ASSERT_EQ(symlink("../away", wd_.file("msg/via").c_str()), 0);
        ASSERT_EQ(mkfifo(wd_.file("msg/fifo").c_str(), 0600), 0);
    }
    WorkDir wd_;
};

TEST_F(OutsideFileTest, OnlyARegularFileThatReallyLiesInTheFolderOpens)
{
    // Where a file outside really lies, as its refusal names it.
    const auto Outside = [&](const std::string& name) {
        char real[PATH_MAX];
        return std::string("lies outside its folder (really ") +
               (::realpath(name.c_str(), real) != nullptr ? real : "?") + ")";
    };
    struct Case {
        std::string path;
        OutsideFile::Fault fault;
        const char* content;
        std::string why; // the refusal's reason
    } cases[] = {
        {wd_.file("msg/a.MQ"), OutsideFile::kNone, "inside", ""},
        {wd_.file("msg/sub/b.MQ"), OutsideFile::kNone, "deeper", ""},
        {wd_.file("msg/sub/../a.MQ"), OutsideFile::kNone, "inside", ""},
        // A link as the last part is refused wherever it leads.
        {wd_.file("msg/in.MQ"), OutsideFile::kNotOpened, "", "is a link"},
        {wd_.file("msg/out.MQ"), OutsideFile::kNotOpened, "", "is a link"},
        {wd_.file("msg/dangling.MQ"), OutsideFile::kNotOpened, "", "is a link"},
        // The opened file's real path is judged: a folder link leading out.
        {wd_.file("msg/via/c.mbd"), OutsideFile::kOutside, "", Outside(wd_.file("away/c.mbd"))},
        {wd_.file("msg/../outside.mbd"), OutsideFile::kOutside, "", Outside(wd_.file("outside.mbd"))},
        {wd_.file("outside.mbd"), OutsideFile::kOutside, "", Outside(wd_.file("outside.mbd"))},
        {"/etc/passwd", OutsideFile::kOutside, "", Outside("/etc/passwd")},
        {wd_.file("msg/fifo"), OutsideFile::kNotRegular, "", "is not a regular file (a FIFO)"},
        {wd_.file("msg/sub"), OutsideFile::kNotRegular, "", "is not a regular file (a folder)"},
        {"/dev/null", OutsideFile::kNotRegular, "", "is not a regular file (a character device)"},
        {wd_.file("msg/missing.MQ"), OutsideFile::kNotOpened, "", "No such file or directory"},
        {"", OutsideFile::kNotOpened, "", "no path given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OutsideFile file;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(file.Open(c.path.c_str(), InMsgFolder), c.fault);
        // A FIFO without a writer never holds the open.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(file.IsOpen(), c.fault == OutsideFile::kNone);
        EXPECT_EQ(Str(file.Refusal()), c.why);
        CFile opened;
        EXPECT_EQ(opened.OpenOutside(c.path.c_str(), InMsgFolder), c.fault == OutsideFile::kNone ? -1 : 0);
        EXPECT_EQ(Str(opened.GetOpenRefusal()), c.why);
        CString content("old");
        EXPECT_EQ(ReadOutsideFile(c.path.c_str(), InMsgFolder, content), c.fault == OutsideFile::kNone);
        EXPECT_EQ(Str(content), c.content);
    }
    OutsideFile file;
    EXPECT_EQ(file.Open(nullptr, InMsgFolder), OutsideFile::kNotOpened);
    // Without a folder check any regular file opens, never a link or a FIFO.
    EXPECT_EQ(file.Open(wd_.file("outside.mbd").c_str(), nullptr), OutsideFile::kNone);
    EXPECT_EQ(file.Size(), 7u);
    EXPECT_EQ(file.Open(wd_.file("msg/out.MQ").c_str(), nullptr), OutsideFile::kNotOpened);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Open(wd_.file("msg/fifo").c_str(), nullptr), OutsideFile::kNotRegular);
}

// Once opened, the file read is the one judged: a path swapped for a link
// to a file outside afterwards changes nothing that is read.
TEST_F(OutsideFileTest, WhatIsReadIsWhatWasOpenedWhateverThePathBecomes)
{
    const std::string path = wd_.file("msg/a.MQ");
    OutsideFile file;
    ASSERT_EQ(file.Open(path.c_str(), InMsgFolder), OutsideFile::kNone);
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink("../outside.mbd", path.c_str()), 0);
    char buf[4];
    EXPECT_EQ(file.Read(buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "insi");
    CString content;
    EXPECT_TRUE(file.ReadWhole(content));
    EXPECT_EQ(Str(content), "inside");
    EXPECT_EQ(Str(file.Path()), path);
    // Opened again by its path, the link is refused.
    OutsideFile again;
    EXPECT_EQ(again.Open(path.c_str(), InMsgFolder), OutsideFile::kNotOpened);
}

// A whole read holds the file in memory: a file of 4 GiB and 12 bytes is
// refused (its int length was 12), as is anything above the limit, and the
// refusal comes before any buffer is made for it. A file that is not as long
// as it was when opened is no whole read either.
TEST_F(OutsideFileTest, WholeReadsAreRightAtAnySizeOrRefused)
{
    const std::string big = wd_.file("msg/big.MQ");
    for (off_t size : {kPast4GiB, off_t(kWholeReadMax) + 1}) {
        SCOPED_TRACE(size);
        Sparse(big, size);
        OutsideFile file;
        ASSERT_EQ(file.Open(big.c_str(), InMsgFolder), OutsideFile::kNone);
        EXPECT_EQ(file.Size(), static_cast<std::uint64_t>(size));
        CString content("old");
        EXPECT_FALSE(file.ReadWhole(content));
        EXPECT_EQ(content.GetLength(), 0);
        EXPECT_FALSE(ReadOutsideFile(big.c_str(), InMsgFolder, content));
        CFile f(big.c_str(), O_RDONLY, 0);
        EXPECT_EQ(f.GetLength(), static_cast<long long>(size));
        EXPECT_EQ(f.SeekToEnd(), static_cast<long long>(size));
        EXPECT_EQ(GetTextFileContent(content, big.c_str()), 0);
    }
    // Controls: the sizes that are read, read exactly.
    for (size_t size : {size_t(0), size_t(1), size_t(100000)}) {
        std::string data(size, 'x');
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 7);
        writeFile(big, data);
        CString content;
        EXPECT_TRUE(ReadOutsideFile(big.c_str(), InMsgFolder, content)) << size;
        EXPECT_TRUE(Str(content) == data) << size;
        EXPECT_EQ(GetTextFileContent(content, big.c_str()), -1);
        EXPECT_TRUE(Str(content) == data) << size;
    }
    // Cut after it was opened: fewer bytes than its size come.
    writeFile(big, "0123456789");
    OutsideFile file;
    ASSERT_EQ(file.Open(big.c_str(), InMsgFolder), OutsideFile::kNone);
    ASSERT_EQ(truncate(big.c_str(), 4), 0);
    CString content;
    EXPECT_FALSE(file.ReadWhole(content));
    EXPECT_EQ(content.GetLength(), 0);
}

// A whole read takes the file only as it stood when it was opened: one
// rewritten in place at its size since (its modification time set back by
// hand or not) is refused as changed; one whose bytes are not its size
// though nothing changed it (/proc/self/status, whose size reads 0) is
// refused as no file of a fixed size. Controls: the file unchanged, and the
// file whose path was unlinked after its open (what it holds is the same).
TEST_F(OutsideFileTest, AWholeReadTakesTheFileOnlyAsItStoodAtItsOpen)
{
    const std::string path = wd_.file("msg/body.MQ");
    const auto Rewrite = [&](bool bTimeBack) { RewriteInPlace(path, bTimeBack); };
    struct Case {
        const char* name;
        std::string path;
        std::function<void()> change; // after the open
        const char* why;               // "": read whole
    };
    const Case cases[] = {
        {"unchanged", path, [] {}, ""},
        {"unlinked", path, [&] { ASSERT_EQ(unlink(path.c_str()), 0); }, ""},
        {"rewrittenAtItsSize", path, [&] { Rewrite(false); }, "changed after its open"},
        {"rewrittenWithItsTimeSetBack", path, [&] { Rewrite(true); }, "changed after its open"},
        {"procStatus", "/proc/self/status", [] {}, "is not a regular file of fixed size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, "0123456789");
        OutsideFile file;
        ASSERT_EQ(file.Open(c.path.c_str(), nullptr), OutsideFile::kNone);
        c.change();
        CString content;
        EXPECT_EQ(file.ReadWhole(content), *c.why == '\0');
        EXPECT_EQ(Str(file.Refusal()), c.why);
        EXPECT_EQ(Str(content), *c.why == '\0' ? "0123456789" : "");
    }
}

// bRewrite: a byte of path rewritten, its times set back; then a second name
// made: only a watch for writes tells the two from the link alone.
void RewriteAndLink(const std::string& path, bool bRewrite)
{
    if (bRewrite)
        RewriteInPlace(path, true);
    ASSERT_EQ(link(path.c_str(), (path + ".second").c_str()), 0);
}

// Where no watch for writes can be started (no /proc) nothing tells a link
// made from a rewrite with its times set back, so any moved change time is a
// change: the link alone is refused too. Controls: with a watch the link
// alone is read whole and the rewrite refused; an unchanged file is read
// whole either way.
TEST_F(OutsideFileTest, WithoutAWatchForWritesAnyMovedChangeTimeIsAChange)
{
    const std::string path = wd_.file("msg/body.MQ");
    struct Case {
        const char* name;
        bool bLinked, bRewritten;
        const char* why;          // with a watch
        const char* whyUnwatched; // without one
    };
    const Case cases[] = {
        {"unchanged", false, false, "", ""},
        {"linked", true, false, "", "changed after its open"},
        {"rewrittenAndLinked", true, true, "changed after its open", "changed after its open"},
    };
    for (const bool bWatched : {true, false}) {
        if (!bWatched) {
            // /proc hidden in a mount namespace of this process alone.
            ASSERT_EQ(unshare(CLONE_NEWNS), 0) << strerror(errno);
            ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << strerror(errno);
            ASSERT_EQ(mount("none", "/proc", "tmpfs", 0, nullptr), 0) << strerror(errno);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bWatched ? " watched" : " unwatched"));
            unlink((path + ".second").c_str());
            writeFile(path, "0123456789");
            OutsideFile file;
            ASSERT_EQ(file.Open(path.c_str(), nullptr), OutsideFile::kNone);
            if (c.bLinked)
                RewriteAndLink(path, c.bRewritten);
            CString content;
            const char* why = bWatched ? c.why : c.whyUnwatched;
            EXPECT_EQ(file.ReadWhole(content), *why == '\0');
            EXPECT_EQ(Str(file.Refusal()), why);
        }
    }
    ASSERT_EQ(umount2("/proc", MNT_DETACH), 0) << strerror(errno);
}

// A child made by fork never takes its parent's watch for writes: what the
// child opens, reads and closes leaves the parent's watch seeing a rewrite
// made after the child ended. Control: the link alone is read whole.
TEST_F(OutsideFileTest, AForkedChildNeverTakesItsParentsWatchForWrites)
{
    const std::string path = wd_.file("msg/body.MQ");
    for (const bool bRewrite : {true, false}) {
        SCOPED_TRACE(bRewrite ? "rewritten" : "linked");
        unlink((path + ".second").c_str());
        writeFile(path, "0123456789");
        OutsideFile file;
        ASSERT_EQ(file.Open(path.c_str(), nullptr), OutsideFile::kNone);
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            file.Close();
            CString content;
            _exit(ReadOutsideFile(path.c_str(), nullptr, content) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        RewriteAndLink(path, bRewrite);
        CString content;
        EXPECT_EQ(file.ReadWhole(content), !bRewrite);
        EXPECT_EQ(Str(file.Refusal()), bRewrite ? "changed after its open" : "");
    }
}

// A terminal named by the path is refused and never becomes the controlling
// terminal of a session leader that has none (which an open without
// O_NOCTTY makes it): the pty's slave, opened in a new session.
TEST_F(OutsideFileTest, ATerminalIsRefusedWithoutBecomingTheProgramsOwn)
{
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setsid() < 0)
            _exit(10);
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr)
            _exit(11);
        const std::string slave = ptsname(master);
        OutsideFile file;
        if (file.Open(slave.c_str(), nullptr) != OutsideFile::kNotRegular)
            _exit(1);
        // /dev/tty opens only for a process with a controlling terminal.
        const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY);
        _exit(tty < 0 && errno == ENXIO ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused as a terminal; 2: it became the controlling terminal";
}

// Where the opened file's real path cannot be read (no /proc), the folder
// check cannot be made: the file is not taken, for a fault of its own, not
// as a file outside the folder. Without a folder check nothing needs it.
TEST_F(OutsideFileTest, ARealPathThatCannotBeReadIsAFaultOfItsOwn)
{
    // /proc hidden in a mount namespace of this process alone.
    ASSERT_EQ(unshare(CLONE_NEWNS), 0) << strerror(errno);
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << strerror(errno);
    ASSERT_EQ(mount("none", "/proc", "tmpfs", 0, nullptr), 0) << strerror(errno);
    OutsideFile file;
    const OutsideFile::Fault inside = file.Open(wd_.file("msg/a.MQ").c_str(), InMsgFolder);
    const bool bOpen = file.IsOpen();
    const OutsideFile::Fault outside = file.Open(wd_.file("outside.mbd").c_str(), InMsgFolder);
    const OutsideFile::Fault unchecked = file.Open(wd_.file("msg/a.MQ").c_str(), nullptr);
    CString content;
    const bool bRead = ReadOutsideFile(wd_.file("msg/a.MQ").c_str(), InMsgFolder, content);
    ASSERT_EQ(umount2("/proc", MNT_DETACH), 0) << strerror(errno);
    EXPECT_EQ(inside, OutsideFile::kNoRealPath);
    EXPECT_FALSE(bOpen);
    EXPECT_EQ(outside, OutsideFile::kNoRealPath);
    EXPECT_EQ(unchecked, OutsideFile::kNone);
    EXPECT_FALSE(bRead);
    // Control: with /proc back, the same files are judged by their folder.
    EXPECT_EQ(file.Open(wd_.file("msg/a.MQ").c_str(), InMsgFolder), OutsideFile::kNone);
    EXPECT_EQ(file.Open(wd_.file("outside.mbd").c_str(), InMsgFolder), OutsideFile::kOutside);
}

} // namespace
