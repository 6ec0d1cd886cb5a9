// Files: directory creation on open, path helpers, time patterns, log
// records and configuration files.
#include "AppendFile.h"
#include "CFile.h"
#include "ConcurLogFile.h"
#include "ConfigureFile.h"
#include "EnvPath.h"
#include "FileSystem.h"
#include "HexText.h"
#include "LocalTime.h"
#include "LogFile.h"
#include "PrivateFile.h"
#include "ShmHelpers.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <random>
#include <regex>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace vorn::test;

namespace {

// Set, this process and the children it starts then behave as on a file
// system that makes no unnamed file (NFS, vfat): open(2) with O_TMPFILE
// fails with EOPNOTSUPP.
bool noUnnamedFiles = false;

} // namespace

// open(2) as the link gives it to this test (--wrap).
extern "C" int __real_open(const char* path, int flags, ...);
extern "C" int __wrap_open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return __real_open(path, flags, mode);
}

namespace {

// Runs the test body inside the work folder.
class InWorkDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
        ASSERT_EQ(chdir(wd_.path().c_str()), 0);
    }
    void TearDown() override
    {
        if (sock_ >= 0)
            close(sock_);
        ASSERT_EQ(chdir(oldCwd_), 0);
    }
    bool IsDir(const char* p)
    {
        struct stat st;
        return stat(p, &st) == 0 && S_ISDIR(st.st_mode);
    }
    // What may stand at a private path in log/ that is not this user's own
    // regular file: log/theirs.log (nobody's), log/work.dtl (a second link
    // to ./elsewhere, which holds "kept") and the socket log/sock (bound
    // until the case ends).
    void PlantStrangers()
    {
        writeFile("log/theirs.log", "theirs");
        ASSERT_EQ(chown("log/theirs.log", 65534, 65534), 0);
        writeFile("elsewhere", "kept");
        ASSERT_EQ(link("elsewhere", "log/work.dtl"), 0);
        sock_ = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(sock_, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        snprintf(addr.sun_path, sizeof addr.sun_path, "%s/log/sock", wd_.path().c_str());
        ASSERT_EQ(bind(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    WorkDir wd_;
    int sock_ = -1;
    char oldCwd_[4096];
};

TEST_F(InWorkDir, OpenCreatesMissingDirectories)
{
    CFile f;
    EXPECT_EQ(f.Open("a/b/c/f.txt", O_CREAT | O_RDWR, 0644), -1);
    EXPECT_TRUE(IsDir("a/b/c"));
    EXPECT_EQ(f.GetFilePath(), "a/b/c/f.txt");
    EXPECT_EQ(f.GetFileDir(), "a/b/c");
    EXPECT_EQ(f.GetFileName(), "f.txt");

    CFile g(wd_.file("plain.txt").c_str(), O_CREAT | O_RDWR, 0644);
    EXPECT_TRUE(g.IsOpened());

    // A path whose directory cannot be made opens nothing.
    writeFile(wd_.file("blocker"), "x");
    CFile h;
    EXPECT_EQ(h.Open("blocker/sub/f.txt", O_CREAT | O_RDWR, 0644), 0);
    EXPECT_FALSE(h.IsOpened());
    char c;
    EXPECT_EQ(h.Read(&c, 1), 0);
    EXPECT_EQ(h.Write("x", 1), 0);
    f.Close();
    EXPECT_FALSE(f.IsOpened());
    EXPECT_EQ(f.GetFilePath(), "");
}

// Only an open that may create the file makes its folder: reading a path
// from outside leaves nothing behind.
TEST_F(InWorkDir, OpeningToReadCreatesNoFolder)
{
    for (int flags : {O_RDONLY, O_RDWR, O_WRONLY | O_APPEND}) {
        CFile f;
        EXPECT_EQ(f.Open("gone/deeper/f.txt", flags, 0), 0) << flags;
        EXPECT_FALSE(IsDir("gone")) << flags;
        EXPECT_EQ(f.Open(wd_.file("abs/f.txt").c_str(), flags, 0), 0) << flags;
        EXPECT_FALSE(IsDir(wd_.file("abs").c_str())) << flags;
    }
}

// A path lies in a folder as both really are: "..", symbolic links and
// relative parts resolved, the folder itself and a sibling that shares its
// name's start outside.
TEST_F(InWorkDir, LiesInFolderTakesThePathAsItReallyIs)
{
    const std::string msg = wd_.mkdir("msg");
    wd_.mkdir("msg/sub");
    wd_.mkdir("msg2");
    for (const char* f : {"msg/a.MQ", "msg/sub/b.MQ", "msg2/c.MQ", "outside.mbd", "here.mbd"})
        writeFile(wd_.file(f), "x");
    ASSERT_EQ(symlink("../outside.mbd", wd_.file("msg/out.MQ").c_str()), 0);
    ASSERT_EQ(symlink("a.MQ", wd_.file("msg/in.MQ").c_str()), 0);
    ASSERT_EQ(symlink(msg.c_str(), wd_.file("msglink").c_str()), 0);
    struct Case {
        std::string path;
        const char* folder;  // null: the unset variable
        bool inside;
    } cases[] = {
        {wd_.file("msg/a.MQ"), "msg", true},
        {"msg/a.MQ", "msg", true},
        {wd_.file("msg/sub/b.MQ"), "msg", true},
        {"msg/sub/../a.MQ", "msg", true},
        {"msg/a.MQ", "msg/", true},
        {"msg/a.MQ", "msglink", true},       // the folder named through a link
        {"msg/in.MQ", "msg", true},          // a link that stays inside
        {"msg/../outside.mbd", "msg", false},
        {"msg/sub/../../outside.mbd", "msg", false},
        {wd_.file("outside.mbd"), "msg", false},
        {"/etc/passwd", "msg", false},
        {"msg/out.MQ", "msg", false},        // a link leading out
        {"msg2/c.MQ", "msg", false},         // a sibling sharing the name's start
        {"msg", "msg", false},               // the folder itself
        {"msg/sub", "msg", true},
        {"msg/missing.MQ", "msg", false},
        {"", "msg", false},
        {"msg/a.MQ", "nosuchfolder", false},
        {"here.mbd", nullptr, true},         // no folder: the current directory
        {"here.mbd", "", true},
        {"/etc/passwd", nullptr, false},
        {"/etc/passwd", "/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, LiesInFolder(c.path.c_str(), c.folder))
            << c.path << " in " << (c.folder == nullptr ? "(null)" : c.folder);
    EXPECT_FALSE(LiesInFolder(nullptr, "msg"));
}

TEST_F(InWorkDir, ReadWriteSeekAndLengthKeepTheOffset)
{
    CFile f("data.bin", O_CREAT | O_RDWR | O_TRUNC, 0644);
    ASSERT_TRUE(f.IsOpened());
    EXPECT_EQ(f.Write("0123456789", 10), -1);
    EXPECT_EQ(f.Seek(3, SEEK_SET), 3);
    EXPECT_EQ(f.GetLength(), 10);
    char buf[8] = {};
    int n = 4;
    EXPECT_EQ(f.ReadN(buf, n), -1);
    EXPECT_EQ(n, 4);
    EXPECT_STREQ(buf, "3456");
    EXPECT_EQ(f.SeekToEnd(), 10);
    n = 4;
    EXPECT_EQ(f.ReadN(buf, n), -1);
    EXPECT_EQ(n, 0); // end of file
    f.SeekToBegin();
    EXPECT_EQ(f.Read(buf, 2), -1);
    EXPECT_EQ(buf[0], '0');
}

TEST(FileSystem, PathParts)
{
    struct {
        const char *path, *dir;
    } dirs[] = {{"a/b/", "a/b"}, {"a/b/c.txt", "a/b"}, {"c.txt", ""}, {"/c.txt", ""},
                {"", ""},        {"/x/y", "/x"},      {"a\\b\\c", "a\\b"}};
    for (const auto& d : dirs)
        EXPECT_EQ(GetFileDir(CString(d.path)), d.dir) << d.path;
    EXPECT_EQ(GetFileName("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(GetFileName("c.txt"), "c.txt");
    EXPECT_EQ(GetFileName("a/"), "");
    EXPECT_EQ(IsFileExist("/"), -1);
    EXPECT_EQ(IsFileExist("/no/such/path"), 0);
}

TEST_F(InWorkDir, CreateDirMakesEveryLevel)
{
    EXPECT_EQ(CreateDir(CString("x/y/z")), -1);
    EXPECT_TRUE(IsDir("x/y/z"));
    EXPECT_EQ(CreateDir(CString("x/y/z")), -1); // already there
    std::string abs = wd_.file("abs/one");
    EXPECT_EQ(CreateDir(CString(abs.c_str())), -1);
    EXPECT_TRUE(IsDir(abs.c_str()));
    writeFile(wd_.file("file"), "");
    EXPECT_EQ(CreateDir(CString("file/sub")), 0);
}

class LocalTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = getenv("TZ");
        hadTz_ = tz != nullptr;
        if (hadTz_)
            oldTz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    const time_t kWhen = 1709618828; // 2024-03-05 06:07:08 UTC
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(LocalTimeTest, PatternsProduceDigitsOnly)
{
    struct {
        const char *pattern, *want;
    } cases[] = {
        {"YYMMDD", "240305"},
        {"YYYYMMDDHHMMSS", "20240305060708"},
        {"YYMMDDHHMMSS", "240305060708"},
        {"YYYYMMDD", "20240305"},
        {"[YYYY-MM-DD HH:MM:SS] ", "20240305060708"},
        {"HHMMSS", "060708"},
        {"hhmm", "0607"},  // tokens are case-insensitive
        {"MMDD", "07"},    // no year: no month or day; MM is the minute
        {"x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTimeAt(kWhen, c.pattern), c.want) << c.pattern;
}

TEST_F(LocalTimeTest, NowWritersHaveTheirWidths)
{
    char date[16], t[16], ms[16];
    GetCurrentDate(date);
    Gettime(t);
    EXPECT_EQ(getTime(ms), 0);
    EXPECT_TRUE(std::regex_match(date, std::regex("\\d{8}"))) << date;
    EXPECT_TRUE(std::regex_match(t, std::regex("\\d{4}:\\d\\d:\\d\\d:\\d\\d"))) << t;
    EXPECT_TRUE(std::regex_match(ms, std::regex("\\d{9}"))) << ms;
    EXPECT_EQ(std::string(date).substr(0, 4), std::string(t).substr(0, 4));
}

TEST_F(InWorkDir, LogFileAppendsTimeStampedRecords)
{
    {
        LogFile log("logs/app.log", 10000);
        ASSERT_TRUE(log.IsOpened());
        CString before = GetTime("YYYYMMDDHHMMSS");
        EXPECT_EQ(log.WriteLog("x"), -1);
        CString after = GetTime("YYYYMMDDHHMMSS");
        std::string got = readFile("logs/app.log");
        ASSERT_EQ(got.size(), 16u);
        std::string stamp = got.substr(0, 14);
        EXPECT_TRUE(stamp == before.operator const char*() || stamp == after.operator const char*());
        EXPECT_EQ(got.substr(14), "x\n");
    }
    LogFile again; // appends behind what is there
    again.Open("logs/app.log", O_TRUNC, 0);
    again.WriteLog("y");
    std::string got = readFile("logs/app.log");
    EXPECT_EQ(got.size(), 32u);
    EXPECT_EQ(got.substr(30), "y\n");
}

TEST_F(InWorkDir, ConfigureFileFindsTheExactKey)
{
    writeFile("a.ini", "portal=1\n port = 8080 \r\nport=9090\nname = 张三\n");
    writeFile("b.ini", "#port=1\nport\n;port=2\n");
    ConfigureFile a("a.ini");
    ASSERT_TRUE(a.IsOpened());
    EXPECT_EQ(a.GetConfigure("port", "0"), "8080"); // first exact match, trimmed
    EXPECT_EQ(a.GetConfigure("portal", "0"), "1");
    EXPECT_EQ(a.GetConfigure("name", nullptr), "张三");
    EXPECT_EQ(a.GetConfigure("missing", nullptr), "");
    EXPECT_EQ(a.GetConfigure("port", "0"), "8080"); // the stream is reused
    ConfigureFile b("b.ini");
    EXPECT_EQ(b.GetConfigure("port", "0"), "0");
    ConfigureFile none("nope.ini");
    EXPECT_FALSE(none.IsOpened());
    EXPECT_EQ(none.GetConfigure("port", "d"), "d");
}

} // namespace

namespace {

TEST(EnvPath, GettersReadTheirVariables)
{
    setenv("QORSBODYPATH", "/data/body", 1);
    unsetenv("QORSDETAILPATH");
    EXPECT_STREQ(GetMsgBodyFilePath(), "/data/body");
    EXPECT_EQ(GetDetailFilePath(), nullptr);
    setenv("QORS_FILEMSG_PATH", "", 1);
    EXPECT_EQ(GetFileMsgPath(), "/tmp");
    unsetenv("QORS_FILEMSG_PATH");
    EXPECT_EQ(GetFileMsgPath(), "/tmp");
    setenv("QORS_FILEMSG_PATH", "/fm", 1);
    EXPECT_EQ(GetFileMsgPath(), "/fm");
    unsetenv("QORS_FILEMSG_PATH");
    unsetenv("QORSBODYPATH");
}

TEST(HexText, RoundTrip)
{
    unsigned char bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    unsigned char hex[9];
    strtohex(bytes, hex, 4);
    EXPECT_STREQ(reinterpret_cast<char*>(hex), "00ab7f10");
    unsigned char back[4] = {};
    EXPECT_EQ(hextostr(hex, back), 0);
    EXPECT_EQ(memcmp(back, bytes, 4), 0);
    unsigned char odd[] = "Fz5";
    unsigned char out[2] = {};
    hextostr(odd, out);
    EXPECT_EQ(out[0], 0xF0); // 'z' counts as 0
    EXPECT_EQ(out[1], 0x50); // a lone last digit is a high half
}

TEST(AppendFile, AddsALineFeedWhenMissing)
{
    WorkDir wd;
    setenv("QORSTMPPATH", wd.path().c_str(), 1);
    char a[] = "one";
    char b[] = "two\n";
    EXPECT_EQ(WriteAppendFile(a, 3), 0);
    EXPECT_EQ(WriteAppendFile(b, 4), 0);
    char date[9];
    GetCurrentDate(date);
    EXPECT_EQ(readFile(wd.path() + "/" + date + ".dat"), "one\ntwo\n");
    setenv("QORSTMPPATH", (wd.path() + "/file/x").c_str(), 1);
    writeFile(wd.file("file"), "");
    EXPECT_EQ(WriteAppendFile(a, 3), 0); // cannot be opened: still 0
    unsetenv("QORSTMPPATH");
}

// A file that holds a bank's data is its user's alone whatever the umask:
// created 0600 in folders made 0700; one there with a wider mode narrowed
// when opened to write (its bytes kept), left as it is when only read.
TEST_F(InWorkDir, PrivateFileIsTheUsersAloneWhateverTheUmask)
{
    struct Case {
        const char* name;
        int existing;  // the file's mode before, -1: none
        int flags;
        const char* mode;
    };
    const Case cases[] = {
        {"new", -1, O_CREAT | O_RDWR | O_TRUNC, "0600"},
        {"wideAppended", 0644, O_CREAT | O_WRONLY | O_APPEND, "0600"},
        {"wideReadWrite", 0666, O_RDWR, "0600"},
        {"ownerOnlyKept", 0400, O_RDONLY, "0400"},
        {"wideOnlyRead", 0644, O_RDONLY, "0644"},
    };
    const mode_t old = umask(022);
    auto modeOf = [](const std::string& p) {
        struct stat st {};
        char m[8] = "none";
        if (stat(p.c_str(), &st) == 0)
            snprintf(m, sizeof m, "%04o", st.st_mode & 07777);
        return std::string(m);
    };
    mkdir("kept", 0755);
    for (const Case& c : cases) {
        const std::string path = std::string("kept/made/") + c.name;
        if (c.existing >= 0) {
            mkdir("kept/made", 0700);
            writeFile(path, "was");
            chmod(path.c_str(), static_cast<mode_t>(c.existing));
        }
        CFile f;
        EXPECT_EQ(f.OpenPrivate(path.c_str(), c.flags), -1) << c.name;
        EXPECT_EQ(modeOf(path), c.mode) << c.name;
        f.Close();
        const int fd = OpenPrivateFile(path.c_str(), c.flags & ~O_TRUNC);
        EXPECT_GE(fd, 0) << c.name;
        close(fd);
        EXPECT_EQ(modeOf(path), c.mode) << c.name;
        if (c.existing >= 0 && !(c.flags & O_TRUNC)) {
            EXPECT_EQ(readFile(path), "was") << c.name;
        }
    }
    // The folders it made are the user's alone; one that was there is left.
    EXPECT_EQ(modeOf("kept/made"), "0700");
    EXPECT_EQ(modeOf("kept"), "0755");
    EXPECT_EQ(CreatePrivateDir("kept/a/b"), -1);
    EXPECT_EQ(modeOf("kept/a"), "0700");
    EXPECT_EQ(modeOf("kept/a/b"), "0700");
    // A path whose folder cannot be made opens nothing.
    writeFile("blocker", "x");
    CFile g;
    EXPECT_EQ(g.OpenPrivate("blocker/f", O_CREAT | O_WRONLY), 0);
    EXPECT_FALSE(g.IsOpened());
    umask(old);
}

// A private path never writes through a link planted there (to a file or
// dangling: the target is neither written, narrowed nor made) nor another
// user's file as it stands (root may write it, so ownership decides): both
// are open failures, and the file is left as it was, bytes, mode and owner.
TEST_F(InWorkDir, PrivateFileNeverWritesThroughALinkOrAnotherUsersFile)
{
    struct stat st {};
    mkdir("log", 0700);
    writeFile("target", "kept");
    chmod("target", 0644);
    ASSERT_EQ(symlink("../target", "log/link.log"), 0);
    ASSERT_EQ(symlink("../made.log", "log/dangling.log"), 0);
    writeFile("log/theirs.log", "theirs");
    chmod("log/theirs.log", 0644);
    ASSERT_EQ(chown("log/theirs.log", 65534, 65534), 0);
    const int flagSets[] = {O_WRONLY | O_CREAT | O_APPEND, O_RDWR | O_CREAT | O_TRUNC, O_RDWR};
    for (const char* path : {"log/link.log", "log/dangling.log", "log/theirs.log"}) {
        for (int flags : flagSets) {
            SCOPED_TRACE(std::string(path) + " flags " + std::to_string(flags));
            errno = 0;
            const int fd = OpenPrivateFile(path, flags);
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, std::string(path) == "log/theirs.log" ? EACCES : ELOOP);
            if (fd >= 0) {
                EXPECT_EQ(write(fd, "bank", 4), 4);
                close(fd);
            }
            CFile f;
            EXPECT_EQ(f.OpenPrivate(path, flags), 0);
            EXPECT_FALSE(f.IsOpened());
            if (f.IsOpened())
                f.Write("bank", 4);
            f.Close();
            EXPECT_EQ(readFile("target"), "kept");
            ASSERT_EQ(stat("target", &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            EXPECT_NE(access("made.log", F_OK), 0);
            EXPECT_EQ(readFile("log/theirs.log"), "theirs");
            ASSERT_EQ(stat("log/theirs.log", &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            EXPECT_EQ(st.st_uid, 65534u);
        }
    }
    // The log writer takes the same road: its open fails, nothing is written.
    {
        LogFile log;
        EXPECT_EQ(log.Open("log/link.log", 0, 0), 0);
        EXPECT_EQ(log.WriteLog("bank"), 0);
    }
    EXPECT_EQ(readFile("target"), "kept");
    // Controls: the same file as this user's own opens and is narrowed; a
    // link may be read as it always could.
    ASSERT_EQ(chown("log/theirs.log", geteuid(), getegid()), 0);
    const int fd = OpenPrivateFile("log/theirs.log", O_WRONLY | O_APPEND);
    EXPECT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(stat("log/theirs.log", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile("log/theirs.log"), "theirs");
    CFile own;
    EXPECT_EQ(own.OpenPrivate("log/fresh.log", O_WRONLY | O_CREAT | O_TRUNC), -1);
}

// No open of a private path waits, and none takes what is not this user's
// own regular file of one link: a FIFO (another user's or this user's, with
// or without a reader's side), a device, a socket, another user's file or a
// file with a second link elsewhere is refused at once as an open failure,
// to read as to write, and the file elsewhere keeps its bytes. Controls:
// this user's own file and a new one open.
TEST_F(InWorkDir, PrivateFileRefusesAtOnceWhatIsNotItsOwnRegularFile)
{
    mkdir("log", 0700);
    ASSERT_EQ(mkfifo("log/theirs.fifo", 0666), 0);
    ASSERT_EQ(chown("log/theirs.fifo", 65534, 65534), 0);
    ASSERT_EQ(mkfifo("log/own.fifo", 0600), 0);
    PlantStrangers();
    writeFile("log/own.log", "own");

    struct Case {
        const char* path;
        int err; // 0: opens
    };
    const Case cases[] = {
        {"log/theirs.fifo", ENXIO},
        {"log/own.fifo", ENXIO},
        {"/dev/null", ENXIO},
        {"log/sock", ENXIO},
        {"log/theirs.log", EACCES},
        {"log/work.dtl", EMLINK},
        {"log/own.log", 0},
        {"log/new.log", 0},
    };
    // An open that waits is cut by the alarm (EINTR), and the case fails
    // rather than the suite.
    struct sigaction sa {}, old {};
    sa.sa_handler = [](int) {};
    ASSERT_EQ(sigaction(SIGALRM, &sa, &old), 0);
    for (const Case& c : cases) {
        for (int flags : {O_WRONLY | O_CREAT | O_APPEND, O_RDWR | O_CREAT | O_TRUNC, O_RDWR, O_RDONLY}) {
            SCOPED_TRACE(std::string(c.path) + " flags " + std::to_string(flags));
            if (std::string(c.path) == "log/new.log") {
                unlink(c.path);
                if ((flags & O_CREAT) == 0)
                    continue;
            }
            alarm(10);
            errno = 0;
            const int fd = OpenPrivateFile(c.path, flags);
            const int err = fd < 0 ? errno : 0;
            CFile f;
            alarm(10);
            const int rc = f.OpenPrivate(c.path, flags);
            alarm(0);
            EXPECT_EQ(err, c.err);
            EXPECT_EQ(rc, c.err == 0 ? -1 : 0);
            if (fd >= 0) {
                // A descriptor given back blocks as it always did.
                EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
                if ((flags & O_ACCMODE) != O_RDONLY) {
                    EXPECT_EQ(write(fd, "bank", 4), 4);
                }
                close(fd);
            }
        }
    }
    sigaction(SIGALRM, &old, nullptr);
    EXPECT_EQ(readFile("elsewhere"), "kept");
    EXPECT_EQ(readFile("log/theirs.log"), "theirs");
    EXPECT_EQ(readFile("log/own.log"), "bank");
}

// Another user's descriptor on a file, opened before the centre writes it:
// a child that becomes uid 65534, opens the path to read, and once told,
// reads what its descriptor then shows from its start.
class EarlierReader {
public:
    explicit EarlierReader(const std::string& path)
    {
        if (pipe(ready_) != 0 || pipe(go_) != 0 || pipe(result_) != 0)
            return;
        fflush(nullptr);
        pid_ = fork();
        if (pid_ != 0)
            return;
        char opened = 0;
        int fd = -1;
        if (setgid(65534) == 0 && setuid(65534) == 0 && (fd = open(path.c_str(), O_RDONLY)) >= 0)
            opened = 1;
        if (write(ready_[1], &opened, 1) != 1 || fd < 0)
            _exit(1);
        char go = 0;
        if (read(go_[0], &go, 1) != 1)
            _exit(2);
        char buf[4096];
        off_t at = 0;
        ssize_t n;
        while ((n = pread(fd, buf, sizeof buf, at)) > 0) {
            if (write(result_[1], buf, static_cast<size_t>(n)) != n)
                _exit(3);
            at += n;
        }
        _exit(n == 0 ? 0 : 4);
    }
    ~EarlierReader()
    {
        for (int* p : {ready_, go_, result_})
            for (int i : {0, 1})
                if (p[i] >= 0)
                    close(p[i]);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    // Waits until the child opened the path (or failed to).
    bool Opened()
    {
        char opened = 0;
        return pid_ > 0 && read(ready_[0], &opened, 1) == 1 && opened == 1;
    }
    // What the child's descriptor reads now, whole.
    std::string ReadsNow()
    {
        close(result_[1]);
        result_[1] = -1;
        if (write(go_[1], "g", 1) != 1)
            return "(no child)";
        std::string got;
        char buf[4096];
        ssize_t n;
        while ((n = read(result_[0], buf, sizeof buf)) > 0)
            got.append(buf, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? got : "(read failed)";
    }

private:
    pid_t pid_ = -1;
    int ready_[2] = {-1, -1}, go_[2] = {-1, -1}, result_[2] = {-1, -1};
};

// Grants uid 65534 reading by a POSIX ACL entry (u:65534:r, mask r): the
// mask shows in the group bits, 0640.
bool GrantReadByAcl(const char* path)
{
    struct __attribute__((packed)) Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const struct __attribute__((packed)) {
        uint32_t version;
        Entry entries[5];
    } acl = {2, {{0x01, 6, ~0u}, {0x02, 4, 65534}, {0x04, 0, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}}};
    return setxattr(path, "system.posix_acl_access", &acl, sizeof acl, 0) == 0;
}

// A file of this user's that others may read (its mode, or an ACL entry)
// is made anew when opened to write: a descriptor another user opened
// before reads nothing written afterwards (it keeps the old file, bytes and
// all, not even emptied by O_TRUNC), and the path is a new file, 0600 and
// without the ACL, with the old bytes kept unless O_TRUNC, the offset and
// O_APPEND as a plain open gives them, and no other file left in the
// folder. Control: a file already 0600 is the same file afterwards.
TEST_F(InWorkDir, PrivateFileOpenToOthersIsMadeAnewSoAnEarlierReaderSeesNothingAfter)
{
    struct Case {
        const char* name;
        int mode;    // before
        bool acl;    // u:65534:r given besides
        int flags;
        const char* after; // at the path, once "NEW" is written
    };
    const Case cases[] = {
        {"wideAppended", 0666, false, O_WRONLY | O_CREAT | O_APPEND, "old bytesNEW"},
        {"wideReadWrite", 0644, false, O_RDWR, "NEW bytes"},
        {"wideTruncated", 0666, false, O_WRONLY | O_CREAT | O_TRUNC, "NEW"},
        {"readableByAcl", 0600, true, O_RDWR | O_CREAT | O_APPEND, "old bytesNEW"},
        {"ownOnly", 0600, false, O_WRONLY | O_APPEND, "old bytesNEW"},
    };
    ASSERT_EQ(mkdir("kept", 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = std::string("kept/") + c.name;
        const std::string path = dir + "/f.log";
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        writeFile(path, "old bytes");
        ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.mode)), 0);
        if (c.acl) {
            if (!GrantReadByAcl(path.c_str()) && errno == EOPNOTSUPP)
                GTEST_SKIP() << "no POSIX ACLs on " << wd_.path();
        }
        struct stat before {}, after {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const bool bOpenToOthers = (before.st_mode & 077) != 0;
        std::unique_ptr<EarlierReader> reader;
        if (bOpenToOthers) {
            reader = std::make_unique<EarlierReader>(path);
            ASSERT_TRUE(reader->Opened());
        }

        const int fd = OpenPrivateFile(path.c_str(), c.flags);
        ASSERT_GE(fd, 0) << strerror(errno);
        EXPECT_EQ(fcntl(fd, F_GETFL) & (O_APPEND | O_NONBLOCK), c.flags & O_APPEND);
        EXPECT_EQ(write(fd, "NEW", 3), 3);
        close(fd);

        if (reader) {
            EXPECT_EQ(reader->ReadsNow(), "old bytes");
        }
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        EXPECT_EQ(after.st_ino != before.st_ino, bOpenToOthers);
        EXPECT_EQ(readFile(path), c.after);
        EXPECT_LT(getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0), 0);
        EXPECT_EQ(runProgram("ls", {"-A", dir}).out, "f.log\n");
    }

    // A user other than root whose own file its owner may not read (0266):
    // its bytes are still taken over, and the old file keeps its mode.
    ASSERT_EQ(mkdir("kept/user", 0755), 0);
    ASSERT_EQ(chown("kept/user", 65534, 65534), 0);
    writeFile("kept/user/f.log", "old bytes");
    ASSERT_EQ(chown("kept/user/f.log", 65534, 65534), 0);
    ASSERT_EQ(chmod("kept/user/f.log", 0266), 0);
    const int oldFd = open("kept/user/f.log", O_RDONLY); // the old file, looked at after
    ASSERT_GE(oldFd, 0);
    ASSERT_TRUE(utiltest::RunChildren(1, [](int) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return 10;
        const int fd = OpenPrivateFile("kept/user/f.log", O_WRONLY | O_APPEND);
        if (fd < 0)
            return 11;
        const bool bWritten = write(fd, "NEW", 3) == 3;
        close(fd);
        return bWritten ? 0 : 12;
    }));
    struct stat st {};
    ASSERT_EQ(stat("kept/user/f.log", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(readFile("kept/user/f.log"), "old bytesNEW");
    ASSERT_EQ(fstat(oldFd, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0266u);
    close(oldFd);
}

// Opens path to write, as the centre does, and gives it to others again, so
// the next open remakes it once more: false when the open fails.
bool RemakeOnce(const std::string& path)
{
    const int fd = OpenPrivateFile(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0)
        return false;
    close(fd);
    return chmod(path.c_str(), 0644) == 0;
}

// A remake cut by a kill at any moment leaves nothing beside the file for
// ever: a child remakes an 8 MiB file again and again and is killed at a
// random moment, time after time; one more open then leaves the file alone
// in its folder with its bytes exactly. On the work folder's file system, on
// a tmpfs, and on a file system that makes no unnamed file (the copy named
// from the start). Control: uncut remakes leave the same.
TEST_F(InWorkDir, PrivateFileRemakeCutAtAnyMomentLeavesNothingBeside)
{
    std::random_device random; // the kernel's random bytes: when to kill
    std::mt19937 gen(random());
    std::string bytes(8 << 20, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen());
    ASSERT_EQ(mkdir("disk", 0755), 0);
    ASSERT_EQ(mkdir("tmpfs", 0755), 0);
    ASSERT_EQ(mkdir("nounnamed", 0755), 0);
    ASSERT_EQ(mount("none", "tmpfs", "tmpfs", 0, "size=64m"), 0) << strerror(errno);
    for (const std::string dir : {"disk", "tmpfs", "nounnamed"}) {
        SCOPED_TRACE(dir);
        noUnnamedFiles = dir == "nounnamed";
        const std::string path = dir + "/f.bin";
        writeFile(path, bytes);
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);

        // Timed, so the kills fall anywhere in one remake or the next.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(RemakeOnce(path)) << strerror(errno);
        const auto nRemakeUs =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() /
            3;
        EXPECT_EQ(runProgram("ls", {"-A", dir}).out, "f.bin\n");
        EXPECT_TRUE(readFile(path) == bytes);

        int nKills = 0;
        // Up to 40 kills in 3 s, and at least 10 however slow the disk is
        // (30 s at most).
        const auto killsFrom = std::chrono::steady_clock::now();
        const auto Going = [&] {
            const auto spent = std::chrono::steady_clock::now() - killsFrom;
            return nKills < 40 &&
                   (spent < std::chrono::seconds(3) || (nKills < 10 && spent < std::chrono::seconds(30)));
        };
        while (Going()) {
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            fflush(nullptr);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(ready[0]);
                if (write(ready[1], "r", 1) != 1)
                    _exit(1);
                while (RemakeOnce(path)) {
                }
                _exit(2);
            }
            close(ready[1]);
            char c = 0;
            EXPECT_EQ(read(ready[0], &c, 1), 1);
            close(ready[0]);
            const auto nDelayUs = static_cast<long>(random() % static_cast<unsigned>(2 * nRemakeUs + 1));
            std::this_thread::sleep_for(std::chrono::microseconds(nDelayUs));
            ASSERT_EQ(kill(pid, SIGKILL), 0);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the remake failed: " << WEXITSTATUS(status);
            ++nKills;
        }
        EXPECT_GE(nKills, 10);
        const int fd = OpenPrivateFile(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0) << strerror(errno);
        close(fd);
        EXPECT_EQ(runProgram("ls", {"-A", dir}).out, "f.bin\n");
        EXPECT_TRUE(readFile(path) == bytes);
    }
    noUnnamedFiles = false;
    EXPECT_EQ(umount2("tmpfs", MNT_DETACH), 0);
}

// A remake removes what a cut remake of that file left beside it -- its
// copy, this user's own regular file of one link at the copy's name -- and
// nothing else: not a copy a living remake holds locked (waited for, then
// the open fails with EBUSY and changes nothing), nor another user's file,
// a link (nor its target) or a file of two links there (the open fails
// with EEXIST: its copy has nowhere to stand), nor another file's copy, a
// name that only looks like the copy's, or the random name of an earlier
// version's copy (no remake reads the folder). Each case in a folder of
// its own.
TEST_F(InWorkDir, PrivateFileRemakeRemovesWhatACutLeftAndNothingElse)
{
    writeFile("target", "kept");
    int fdHeld = -1;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        bool removed;
        int openErr; // 0: the file is made anew
    };
    const auto Own = [](const std::string& path) { writeFile(path, "copy"); };
    const char* const copy = ".f.log.private-copy";
    const Case cases[] = {
        {copy, Own, true, 0},
        {copy, [&](const std::string& path) {
             Own(path);
             fdHeld = open(path.c_str(), O_RDONLY);
             ASSERT_EQ(flock(fdHeld, LOCK_EX), 0);
         }, false, EBUSY},
        {copy, [&](const std::string& path) {
             Own(path);
             ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
         }, false, EEXIST},
        {copy, [](const std::string& path) {
             ASSERT_EQ(symlink("../target", path.c_str()), 0);
         }, false, EEXIST},
        {copy, [&](const std::string& path) {
             Own(path);
             ASSERT_EQ(link(path.c_str(), (path + ".second").c_str()), 0);
         }, false, EEXIST},
        {".g.log.private-copy", Own, false, 0},
        {".F.log.private-copy", Own, false, 0},
        {"f.log.private-copy", Own, false, 0},
        {".f.log.private-copy2", Own, false, 0},
        {".private-0123456789abcdef", Own, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string dir = "c" + std::to_string(n++) + "/";
        SCOPED_TRACE(dir + c.name);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        c.plant(dir + c.name);
        const std::string path = dir + "f.log";
        writeFile(path, "bytes");
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);

        errno = 0;
        const int fd = OpenPrivateFile(path.c_str(), O_WRONLY | O_APPEND);
        const int nErr = errno;
        EXPECT_EQ(fd < 0 ? nErr : 0, c.openErr) << strerror(nErr);
        if (fd >= 0)
            close(fd);
        struct stat st {};
        EXPECT_EQ(lstat((dir + c.name).c_str(), &st) != 0, c.removed);
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.openErr == 0 ? 0600u : 0644u);
        EXPECT_EQ(readFile(path), "bytes");
        if (fdHeld >= 0)
            close(fdHeld);
        fdHeld = -1;
    }
    EXPECT_EQ(readFile("target"), "kept");
}

// Another program: a child process that runs fn, told what to do next and
// saying what it did, one byte at a time each way.
class Program {
public:
    explicit Program(const std::function<int(Program&)>& fn)
    {
        if (pipe(toChild_) != 0 || pipe(fromChild_) != 0)
            return;
        fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(toChild_[1]);
            close(fromChild_[0]);
            _exit(fn(*this));
        }
        close(toChild_[0]);
        close(fromChild_[1]);
        toChild_[0] = fromChild_[1] = -1;
    }
    ~Program()
    {
        for (int fd : {toChild_[0], toChild_[1], fromChild_[0], fromChild_[1]})
            if (fd >= 0)
                close(fd);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // In the child: what it is told next (0 once the test is gone), and
    // what it says.
    char Next()
    {
        char c = 0;
        return read(toChild_[0], &c, 1) == 1 ? c : 0;
    }
    void Say(char c) { (void)!write(fromChild_[1], &c, 1); }
    // In the test.
    void Tell(char c) { (void)!write(toChild_[1], &c, 1); }
    // What the child says next, 0 once it has ended without a word.
    char Heard()
    {
        char c = 0;
        return read(fromChild_[0], &c, 1) == 1 ? c : 0;
    }
    // Its exit status once it ends (-1 for a signal).
    int Exit()
    {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_[2] = {-1, -1}, fromChild_[2] = {-1, -1};
};

// Two programs open one file open to others (16 MiB) at the same moment and
// each appends 200 lines: their remakes take turns, so both descriptors are
// of the file at the name and every line of both stays, behind the old
// bytes, in the one file left in the folder. The later waits for the
// earlier's lock on the old file rather than copying it too, so a disk with
// room for one copy is enough; and where another user holds that lock past
// the wait, both copy, and the copy's name still lets one rename at a time.
// The same where the file system makes no unnamed file. Control: the file
// 0600 first, opened as it stands.
TEST_F(InWorkDir, PrivateFileOpenedByTwoProgramsAtOnceKeepsWhatEachWrites)
{
    struct Case {
        const char* name;
        mode_t mode;
        const char* tmpfsSize; // the folder a tmpfs of that size, or none
        bool lockedByAnotherUser;
        bool noUnnamed;
        int rounds;
    };
    const Case cases[] = {
        {"openToOthers", 0644, nullptr, false, false, 3},
        {"openToOthersRoomForOneCopy", 0644, "size=36m", false, false, 2},
        {"openToOthersLockedByAnotherUser", 0644, nullptr, true, false, 1},
        {"openToOthersNoUnnamedFiles", 0644, nullptr, false, true, 2},
        {"openToOthersNoUnnamedFilesLockedByAnotherUser", 0644, nullptr, true, true, 1},
        {"ownOnly", 0600, nullptr, false, false, 2},
    };
    const std::string bytes(16 << 20, 'o');
    for (const Case& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            const std::string dir = c.name + std::to_string(round);
            SCOPED_TRACE(dir);
            ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
            if (c.tmpfsSize != nullptr) {
                ASSERT_EQ(mount("none", dir.c_str(), "tmpfs", 0, c.tmpfsSize), 0) << strerror(errno);
            }
            const std::string path = dir + "/trace.log";
            writeFile(path, bytes);
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
            noUnnamedFiles = c.noUnnamed;
            std::unique_ptr<Program> holder;
            if (c.lockedByAnotherUser) {
                holder = std::make_unique<Program>([&path](Program& self) {
                    const int fd = setgid(65534) == 0 && setuid(65534) == 0 ? open(path.c_str(), O_RDONLY) : -1;
                    if (fd < 0 || flock(fd, LOCK_EX) != 0)
                        return 1;
                    self.Say('l');
                    self.Next();
                    return 0;
                });
                ASSERT_EQ(holder->Heard(), 'l');
            }
            std::vector<std::string> expected;
            std::vector<std::unique_ptr<Program>> programs;
            for (int n = 0; n < 2; ++n) {
                std::vector<std::string> lines;
                for (int i = 0; i < 200; ++i)
                    lines.push_back("program " + std::to_string(n) + " line " + std::to_string(i));
                expected.insert(expected.end(), lines.begin(), lines.end());
                programs.push_back(std::make_unique<Program>([&path, lines](Program& self) {
                    self.Say('r');
                    if (self.Next() != 'g')
                        return 1;
                    CString why;
                    const int fd = OpenPrivateFile(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, why);
                    if (fd < 0) {
                        fprintf(stderr, "%s: %s\n", path.c_str(), static_cast<const char*>(why));
                        return 2;
                    }
                    for (const std::string& line : lines)
                        if (!WriteAllBytes(fd, (line + "\n").c_str(), line.size() + 1))
                            return 3;
                    close(fd);
                    return 0;
                }));
            }
            for (auto& program : programs)
                ASSERT_EQ(program->Heard(), 'r');
            for (auto& program : programs)
                program->Tell('g');
            for (auto& program : programs)
                EXPECT_EQ(program->Exit(), 0);

            const std::string after = readFile(path);
            ASSERT_GE(after.size(), bytes.size());
            EXPECT_EQ(after.compare(0, bytes.size(), bytes), 0);
            std::istringstream tail(after.substr(bytes.size()));
            std::vector<std::string> got;
            for (std::string line; std::getline(tail, line);)
                got.push_back(line);
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_TRUE(got == expected) << got.size() << " lines of " << expected.size();
            EXPECT_EQ(runProgram("ls", {"-A", dir}).out, "trace.log\n");
            noUnnamedFiles = false;
            holder.reset();
            if (c.tmpfsSize != nullptr) {
                EXPECT_EQ(umount2(dir.c_str(), MNT_DETACH), 0);
            }
        }
    }
}

// Two programs take flock_open's lock file (ConcurLogFile's) at the same
// moment, a file open to others (16 MiB): both hold the file at the name,
// so while one holds the lock the other is kept out, and it takes the lock
// in turn once given back. Control: the file 0600 first.
TEST_F(InWorkDir, LockFileOpenedByTwoProgramsAtOnceLocksOneAtATime)
{
    const std::string bytes(16 << 20, 'o');
    for (const mode_t mode : {0644u, 0600u}) {
        const std::string path = "lock" + std::to_string(mode);
        SCOPED_TRACE(path);
        writeFile(path, bytes);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        // Each: opened once told, then on 'l' waits for the lock, on 't'
        // only tries it ('y' taken, 'n' kept out), on 'u' gives it back.
        const auto Holder = [&path](Program& self) {
            self.Say('r');
            if (self.Next() != 'g')
                return 1;
            const int fd = flock_open(path.c_str(), 0);
            if (fd < 0)
                return 2;
            self.Say('o');
            for (char c; (c = self.Next()) != 0;) {
                if (c == 'l')
                    self.Say(flock(fd, LOCK_EX) == 0 ? 'y' : 'e');
                else if (c == 't')
                    self.Say(flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : errno == EWOULDBLOCK ? 'n' : 'e');
                else if (c == 'u')
                    self.Say(flock(fd, LOCK_UN) == 0 ? 'u' : 'e');
            }
            flock_close(fd);
            return 0;
        };
        Program first(Holder), second(Holder);
        ASSERT_EQ(first.Heard(), 'r');
        ASSERT_EQ(second.Heard(), 'r');
        first.Tell('g');
        second.Tell('g');
        ASSERT_EQ(first.Heard(), 'o');
        ASSERT_EQ(second.Heard(), 'o');
        first.Tell('l');
        ASSERT_EQ(first.Heard(), 'y');
        second.Tell('t');
        EXPECT_EQ(second.Heard(), 'n');
        second.Tell('l');
        first.Tell('u');
        EXPECT_EQ(first.Heard(), 'u');
        EXPECT_EQ(second.Heard(), 'y');
        first.Tell('t');
        EXPECT_EQ(first.Heard(), 'n');
    }
}

// The descriptor an open gives holds no lock, a remade file's neither (the
// remake locks the old file for its turn and its copy until the rename):
// another program locks the file at the name at once, while the first
// still holds its descriptor. Control: a file opened as it stands (0600
// first); and the same look is kept out while the first locks its
// descriptor itself.
TEST_F(InWorkDir, PrivateFileDescriptorHoldsNoLock)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool firstLocks;
        bool otherLocks;
    };
    const Case cases[] = {
        {"remade", 0644, false, true},
        {"ownOnly", 0600, false, true},
        {"lockedByTheFirst", 0644, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(c.name) + ".log";
        writeFile(path, "bytes");
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const int fd = flock_open(path.c_str(), 0);
        ASSERT_GE(fd, 0) << strerror(errno);
        if (c.firstLocks) {
            ASSERT_EQ(flock(fd, LOCK_EX), 0);
        }
        Program other([&path](Program&) {
            const int fdOther = open(path.c_str(), O_RDONLY);
            return fdOther < 0 ? 2 : flock(fdOther, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
        });
        EXPECT_EQ(other.Exit(), c.otherLocks ? 0 : 1);
        flock_close(fd);
    }
}

// Any user who may open a file open to others may lock it, and may hold
// the lock for ever: the remake waits for it a bounded time only, then
// makes the file anew all the same, and what is written goes to the new
// file alone, never to the old one that user holds. (Unlocked, the same
// file is made anew at once: PrivateFileOpenToOthersIsMadeAnew... above.)
TEST_F(InWorkDir, PrivateFileOpenToOthersLockedByAnotherUserIsStillMadeAnew)
{
    writeFile("f.log", "old bytes");
    ASSERT_EQ(chmod("f.log", 0644), 0);
    Program holder([](Program& self) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return 1;
        const int fd = open("f.log", O_RDONLY);
        if (fd < 0 || flock(fd, LOCK_EX) != 0)
            return 2;
        self.Say('l');
        self.Next();
        char buf[64];
        const ssize_t n = pread(fd, buf, sizeof buf, 0);
        self.Say(n == 9 && memcmp(buf, "old bytes", 9) == 0 ? 'k' : 'x');
        return 0;
    });
    ASSERT_EQ(holder.Heard(), 'l');
    const int fd = OpenPrivateFile("f.log", O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_EQ(write(fd, "NEW", 3), 3);
    close(fd);
    struct stat st {};
    ASSERT_EQ(stat("f.log", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile("f.log"), "old bytesNEW");
    holder.Tell('r');
    EXPECT_EQ(holder.Heard(), 'k');
    EXPECT_EQ(runProgram("ls", {"-A", "."}).out, "f.log\n");
}

// Every refusal of a private path says why, in plain words, through
// OpenPrivateFile and CFile::OpenPrivate alike: a link, a FIFO, a device, a
// socket, a folder, another user's file, a second link, a missing file, a
// folder that cannot be made. Control: this user's own file opens with no
// reason given.
TEST_F(InWorkDir, PrivateFileRefusalsSayWhy)
{
    mkdir("log", 0700);
    writeFile("target", "kept");
    ASSERT_EQ(symlink("../target", "log/link.log"), 0);
    ASSERT_EQ(symlink("../gone", "log/dangling.log"), 0);
    ASSERT_EQ(mkfifo("log/f.fifo", 0600), 0);
    PlantStrangers();
    ASSERT_EQ(mkdir("log/dir.log", 0700), 0);
    writeFile("blocker", "x");
    writeFile("log/own.log", "own");

    struct Case {
        const char* path;
        int flags;
        const char* why;
    };
    const Case cases[] = {
        {"log/link.log", O_WRONLY | O_CREAT | O_APPEND, "is a link"},
        {"log/dangling.log", O_WRONLY | O_CREAT | O_APPEND, "is a link"},
        {"log/f.fifo", O_WRONLY | O_CREAT | O_APPEND, "is not a regular file (a FIFO)"},
        {"log/f.fifo", O_RDONLY, "is not a regular file (a FIFO)"},
        {"/dev/null", O_WRONLY | O_APPEND, "is not a regular file (a character device)"},
        {"log/sock", O_WRONLY | O_CREAT | O_APPEND, "is not a regular file (a socket)"},
        {"log/dir.log", O_WRONLY | O_CREAT | O_APPEND, "is not a regular file (a folder)"},
        {"log/dir.log", O_RDONLY, "is not a regular file (a folder)"},
        {"log/theirs.log", O_RDWR | O_CREAT | O_TRUNC, "belongs to another user (uid 65534)"},
        {"log/work.dtl", O_RDWR | O_CREAT | O_TRUNC, "has 2 links"},
        {"log/missing.log", O_WRONLY | O_APPEND, "No such file or directory"},
        {"blocker/sub/f.log", O_WRONLY | O_CREAT | O_APPEND, "its folder could not be made: Not a directory"},
        {"log/own.log", O_WRONLY | O_CREAT | O_APPEND, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFile f;
        EXPECT_EQ(f.OpenPrivate(c.path, c.flags), *c.why == '\0' ? -1 : 0);
        EXPECT_EQ(std::string(f.GetOpenRefusal()), c.why);
        f.Close();
        // A folder is made only by CFile: the function itself meets the
        // file that is there.
        if (std::string(c.path).rfind("blocker/", 0) == 0)
            continue;
        CString why("untouched");
        const int fd = OpenPrivateFile(c.path, c.flags, why);
        EXPECT_EQ(fd < 0, *c.why != '\0');
        EXPECT_EQ(std::string(why), c.why);
        if (fd >= 0)
            close(fd);
    }
    EXPECT_EQ(readFile("target"), "kept");
    EXPECT_EQ(readFile("elsewhere"), "kept");
    EXPECT_EQ(readFile("log/theirs.log"), "theirs");
}

} // namespace
