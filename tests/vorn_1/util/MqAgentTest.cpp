// The MQ transport over the local queue manager: texts and attached files
// end to end (agent to agent and against mqadmin), the segment layout, the
// size limits, dropping over-long messages, a segmented message that stops
// half-way, puts in the caller's unit of work, and each failure text.
#include "LocalTime.h"
#include "MQAgent.h"
#include "SecretMask.h"
#include "ShmHelpers.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorn::test;

namespace {

std::string Bytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF); // every byte value, NUL included
    return s;
}

std::string Str(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

// The byte at nAt of path changed through a descriptor of its own;
// bTimeBack: its times then set back to those before (futimens, as touch -d
// does).
void RewriteInPlace(const std::string& path, off_t nAt, bool bTimeBack)
{
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    char c = 0;
    ASSERT_EQ(pread(fd, &c, 1, nAt), 1);
    c = static_cast<char>(~c);
    ASSERT_EQ(pwrite(fd, &c, 1, nAt), 1);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (bTimeBack) {
        ASSERT_EQ(futimens(fd, times), 0);
    }
    close(fd);
}

class MqAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = wd_.mkdir("mq");
        recv_ = wd_.path() + "/recv";
        setenv("MQ_ROOT", root_.c_str(), 1);
        setenv("QORSMSGPATH", recv_.c_str(), 1);
        ASSERT_EQ(Admin({"create", "QM"}).exitCode, 0);
        ASSERT_EQ(Admin({"define", "QM", "Q"}).exitCode, 0);
        ASSERT_EQ(agent_.Init("QM"), 0);
    }
    void TearDown() override
    {
        unsetenv("MQ_ROOT");
        unsetenv("QORSMSGPATH");
    }
    ProcResult Admin(const std::vector<std::string>& args)
    {
        return runProgram("mqadmin", args, {{"MQ_ROOT", root_}});
    }
    long Depth(const std::string& queue)
    {
        ProcResult r = Admin({"depth", "QM", queue});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return std::stol(r.out);
    }
    // Receives one message through a fresh agent; returns GetMsg's result.
    int Receive(std::string& text, std::string& file, int& longMsg, int wait = 1,
                const char* msgId = nullptr)
    {
        CString strMsg, strPath("untouched");
        longMsg = 99;
        int rc = agent_.GetMsg("Q", strMsg, strPath, longMsg, wait, msgId);
        if (rc == 0)
            agent_.Commit();
        text = Str(strMsg);
        file = Str(strPath);
        return rc;
    }
    // Puts the opened file at path with a text: bSent, it arrives holding
    // data; else the put fails as for a file changed after its open, with
    // nothing on the queue.
    void PutAndReceive(OutsideFile& opened, const std::string& path, const std::string& data, bool bSent)
    {
        const int rc = agent_.PutMsg("Q", "t", nullptr, 0, opened);
        if (!bSent) {
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(Str(agent_.GetErrorText()), "MQ错误:要发送的文件:" + path + "在打开后已改变");
            EXPECT_EQ(Depth("Q"), 0);
            return;
        }
        ASSERT_EQ(rc, 0) << agent_.GetErrorText();
        std::string text, file;
        int longMsg = 0;
        ASSERT_EQ(Receive(text, file, longMsg), 0);
        EXPECT_TRUE(readFile(file) == data);
    }
    // The physical messages on the queue: segment flag and length of each.
    std::vector<std::pair<int, int>> Layout(const char* queue = "Q")
    {
        IMQManager mgr("QM");
        std::unique_ptr<IMQQueue> q(static_cast<IMQQueue*>(mgr.OpenQueue(queue, 3)));
        std::vector<std::pair<int, int>> layout;
        std::vector<char> buf(2000000);
        MQMsgInfo msg(0);
        msg.m_pBuffer = buf.data();
        msg.m_nBufferLen = static_cast<int>(buf.size());
        while (q && q->Get(msg, 0, nullptr))
            layout.push_back({msg.m_iSegmentFlag, msg.m_nDataLen});
        return layout;
    }
    WorkDir wd_;
    std::string root_, recv_;
    MQAgent agent_;
};

// A file sent is opened once: a link at its path or a FIFO (refused at
// once, never waited on) is an open failure and nothing is put; a file the
// caller opened and checked is read from that descriptor, whatever its path
// names by then.
TEST_F(MqAgentTest, AFileSentIsOpenedOnceNeverThroughALinkOrAFifo)
{
    writeFile(wd_.file("send.bin"), "the body");
    writeFile(wd_.file("other.bin"), "another file");
    ASSERT_EQ(symlink("send.bin", wd_.file("link.bin").c_str()), 0);
    ASSERT_EQ(mkfifo(wd_.file("fifo.bin").c_str(), 0600), 0);
    // A build whose open waits on the FIFO ends here, not at the suite's limit.
    alarm(60);
    const struct {
        const char* name;
        const char* why;
    } refused[] = {{"link.bin", "is a link"}, {"fifo.bin", "is not a regular file (a FIFO)"}};
    for (const auto& [name, why] : refused) {
        const std::string path = wd_.file(name);
        EXPECT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, path.c_str()), -1) << name;
        EXPECT_EQ(Str(agent_.GetErrorText()), "MQ错误:打开要发送的文件:" + path + "失败: " + why);
        EXPECT_EQ(agent_.PutWholeMsg("Q", "t", nullptr, 0, path.c_str()), -1) << name;
        EXPECT_EQ(Depth("Q"), 0) << name;
    }
    alarm(0);
    std::string text, file;
    int longMsg = 0;
    // Control: the file itself travels.
    ASSERT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, wd_.file("send.bin").c_str()), 0) << agent_.GetErrorText();
    ASSERT_EQ(Receive(text, file, longMsg), 0);
    EXPECT_EQ(readFile(file), "the body");

    OutsideFile opened;
    ASSERT_EQ(opened.Open(wd_.file("send.bin").c_str(), nullptr), OutsideFile::kNone);
    ASSERT_EQ(unlink(wd_.file("send.bin").c_str()), 0);
    ASSERT_EQ(symlink("other.bin", wd_.file("send.bin").c_str()), 0);
    ASSERT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, opened), 0) << agent_.GetErrorText();
    ASSERT_EQ(Receive(text, file, longMsg), 0);
    EXPECT_EQ(readFile(file), "the body");
    // A file that is not open is an open failure.
    OutsideFile none;
    EXPECT_EQ(agent_.PutWholeMsg("Q", "t", nullptr, 0, none), -1);
    EXPECT_EQ(agent_.GetErrorText(), "MQ错误:打开要发送的文件:失败: is not open");
    EXPECT_EQ(Depth("Q"), 0);
}

// A file is sent exactly as it stood when it was opened: one cut, grown or
// rewritten in place at its size (in its first piece or its last, its
// modification time set back by hand or not) between its open and the put
// fails the put, with nothing on the queue (not the fewer bytes, not the
// more, not the new ones); an unchanged one travels, from its start
// whatever was read of it before, and so does one whose path was unlinked
// after its open (what it holds is unchanged).
TEST_F(MqAgentTest, AFileChangedAfterItsOpenIsNotSent)
{
    const std::string path = wd_.file("body.bin");
    const auto Rewrite = [&](off_t nAt, bool bTimeBack) {
        return [&path, nAt, bTimeBack] { RewriteInPlace(path, nAt, bTimeBack); };
    };
    const auto CutTo = [&](off_t nSize) {
        return [&path, nSize] { ASSERT_EQ(truncate(path.c_str(), nSize), 0); };
    };
    struct Case {
        const char* name;
        size_t size;                 // when opened
        std::function<void()> change; // after the open; null: none
        bool sent;
    };
    const Case cases[] = {
        {"unchanged", 30000, nullptr, true},
        {"unchangedPiece", 25600, nullptr, true},
        {"unchangedEmpty", 0, nullptr, true},
        {"unlinked", 30000, [&] { ASSERT_EQ(unlink(path.c_str()), 0); }, true},
        {"cut", 30000, CutTo(4), false},
        {"cutToAPiece", 30000, CutTo(25600), false},
        {"cutToNothing", 30000, CutTo(0), false},
        {"grown", 30000, CutTo(30008), false},
        {"grownPastAPiece", 25600, CutTo(25608), false},
        {"rewrittenInItsFirstPiece", 30000, Rewrite(10, false), false},
        {"rewrittenInItsLastPiece", 30000, Rewrite(29000, false), false},
        {"rewrittenWithItsTimeSetBack", 30000, Rewrite(10, true), false},
        {"rewrittenInASinglePiece", 200, Rewrite(199, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = Bytes(c.size, static_cast<unsigned>(c.size));
        writeFile(path, data);
        OutsideFile opened;
        ASSERT_EQ(opened.Open(path.c_str(), nullptr), OutsideFile::kNone);
        if (c.change)
            c.change();
        PutAndReceive(opened, path, data, c.sent);
    }
    // What was read of it before the put is sent too: the whole file.
    writeFile(path, "the whole body");
    OutsideFile opened;
    ASSERT_EQ(opened.Open(path.c_str(), nullptr), OutsideFile::kNone);
    char head[4];
    ASSERT_EQ(opened.Read(head, sizeof head), 4);
    ASSERT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, opened), 0) << agent_.GetErrorText();
    std::string text, file;
    int longMsg = 0;
    ASSERT_EQ(Receive(text, file, longMsg), 0);
    EXPECT_EQ(readFile(file), "the whole body");
}

// A body file whose read fails (here its descriptor made one that may only
// write) fails the put with the system's reason, and nothing of it is on
// the queue.
TEST_F(MqAgentTest, AFileWhoseReadFailsIsNotSent)
{
    const std::string path = wd_.file("body.bin");
    writeFile(path, Bytes(30000, 7));
    OutsideFile opened;
    ASSERT_EQ(opened.Open(path.c_str(), nullptr), OutsideFile::kNone);
    int fd = -1;
    for (const auto& d : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(d.path(), ec) == path)
            fd = std::stoi(d.path().filename().string());
    }
    ASSERT_GE(fd, 0);
    const int writeOnly = open(path.c_str(), O_WRONLY);
    ASSERT_GE(writeOnly, 0);
    ASSERT_EQ(dup2(writeOnly, fd), fd);
    close(writeOnly);
    EXPECT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, opened), -1);
    EXPECT_EQ(Str(agent_.GetErrorText()), "MQ错误:从要发送的文件:" + path + "读内容失败: " + strerror(EBADF));
    EXPECT_EQ(Depth("Q"), 0);
}

// A file rewritten after its open is not sent, whatever its links did
// meanwhile: rewritten at its size with its times set back (futimens) while
// a second name of it is made (after the rewrite or before it) or removed,
// the put fails with nothing on the queue. Controls: the same link changes
// with nothing written are sent, byte for byte, and the rewrite with no
// link change is refused. On the work folder's file system and on a tmpfs.
TEST_F(MqAgentTest, AFileRewrittenWhileItsLinksChangeIsNotSent)
{
    enum Links { kNoChange, kLinkedAfter, kLinkedBefore, kSecondNameRemoved };
    struct Case {
        const char* name;
        Links links;
        bool rewritten;
        bool sent;
    };
    const Case cases[] = {
        {"linkedAfterARewrite", kLinkedAfter, true, false},
        {"linkedBeforeARewrite", kLinkedBefore, true, false},
        {"secondNameRemovedAfterARewrite", kSecondNameRemoved, true, false},
        {"linked", kLinkedAfter, false, true},
        {"secondNameRemoved", kSecondNameRemoved, false, true},
        {"rewrittenWithNoLinkChange", kNoChange, true, false},
    };
    const std::string tmpfs = wd_.mkdir("tmpfs");
    ASSERT_EQ(mount("none", tmpfs.c_str(), "tmpfs", 0, "size=1m"), 0) << strerror(errno);
    const std::string data = Bytes(30000, 7);
    for (const std::string& dir : {wd_.path(), tmpfs}) {
        const std::string path = dir + "/body.bin", second = dir + "/second.bin";
        for (const Case& c : cases) {
            SCOPED_TRACE(dir + " " + c.name);
            writeFile(path, data);
            if (c.links == kSecondNameRemoved) {
                ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
            }
            OutsideFile opened;
            ASSERT_EQ(opened.Open(path.c_str(), nullptr), OutsideFile::kNone);
            if (c.links == kLinkedBefore) {
                ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
            }
            if (c.rewritten)
                RewriteInPlace(path, 10, true);
            if (c.links == kLinkedAfter) {
                ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
            }
            if (c.links == kSecondNameRemoved) {
                ASSERT_EQ(unlink(second.c_str()), 0);
            }
            PutAndReceive(opened, path, data, c.sent);
            unlink(second.c_str());
        }
    }
    EXPECT_EQ(umount2(tmpfs.c_str(), MNT_DETACH), 0);
}

// A file whose bytes are not its size though nothing changed it is no file
// of a fixed size, and is refused for that, not as a file changed after its
// open: /proc/self/status (its size reads 0), by its path and opened by the
// caller, with nothing on the queue. Control: the same bytes in a regular
// file travel.
TEST_F(MqAgentTest, AFileWhoseBytesAreNotItsSizeIsRefusedForThat)
{
    const char* proc = "/proc/self/status";
    EXPECT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, proc), -1);
    EXPECT_EQ(Str(agent_.GetErrorText()), std::string("MQ错误:要发送的文件:") + proc + "不是大小固定的普通文件");
    OutsideFile opened;
    ASSERT_EQ(opened.Open(proc, nullptr), OutsideFile::kNone);
    EXPECT_EQ(opened.Size(), 0u);
    EXPECT_EQ(agent_.PutWholeMsg("Q", "t", nullptr, 0, opened), -1);
    EXPECT_EQ(Str(agent_.GetErrorText()), std::string("MQ错误:要发送的文件:") + proc + "不是大小固定的普通文件");
    EXPECT_EQ(Depth("Q"), 0);

    const std::string copy = readFile(proc);
    ASSERT_FALSE(copy.empty());
    writeFile(wd_.file("status"), copy);
    ASSERT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, wd_.file("status").c_str()), 0) << agent_.GetErrorText();
    std::string text, file;
    int longMsg = 0;
    ASSERT_EQ(Receive(text, file, longMsg), 0);
    EXPECT_EQ(readFile(file), copy);
}

TEST_F(MqAgentTest, TextAloneTravelsBothWays)
{
    EXPECT_EQ(agent_.GetErrorText(), "MQ初始化");
    const std::string text = "{1:0010010000000001}{2::32A:CNY1.00:}中文";
    ASSERT_EQ(agent_.PutMsg("Q", text.c_str(), "REF1", 0, nullptr), 0);
    EXPECT_EQ(Layout(), (std::vector<std::pair<int, int>>{{0, static_cast<int>(text.size())}}));
    ProcResult got = Admin({"get", "QM", "Q"});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, text);

    ASSERT_EQ(Admin({"put", "QM", "Q", "hello 你好"}).exitCode, 0);
    std::string recvText, file;
    int longMsg;
    ASSERT_EQ(Receive(recvText, file, longMsg), 0);
    EXPECT_EQ(recvText, "hello 你好");
    EXPECT_EQ(longMsg, 0);
    EXPECT_EQ(file, "untouched");
    EXPECT_EQ(Depth("Q"), 0);

    // An explicit length sends exactly that many bytes, NUL bytes included.
    std::string withNul("ab\0cd", 5);
    ASSERT_EQ(agent_.PutMsg("Q", withNul.data(), nullptr, 5, nullptr), 0);
    ASSERT_EQ(Receive(recvText, file, longMsg), 0);
    EXPECT_EQ(recvText, withNul);
}

// Text first (segment), then full 25,600-byte pieces, then the rest as the
// last segment (empty when the size is a multiple of 25,600).
TEST_F(MqAgentTest, AttachedFilesArriveByteExact)
{
    for (size_t size : {0u, 25599u, 25600u, 25601u, 100000u}) {
        SCOPED_TRACE("file of " + std::to_string(size) + " bytes");
        std::string data = Bytes(size, static_cast<unsigned>(size));
        writeFile(wd_.file("send.bin"), data);
        std::string text = "text with file " + std::to_string(size);
        ASSERT_EQ(agent_.PutMsg("Q", text.c_str(), "F1", 0, wd_.file("send.bin").c_str()), 0)
            << agent_.GetErrorText();

        std::vector<std::pair<int, int>> want = {{1, static_cast<int>(text.size())}};
        for (size_t i = 0; i + 25600 <= size; i += 25600)
            want.push_back({1, 25600});
        want.push_back({2, static_cast<int>(size % 25600)});
        EXPECT_EQ(Layout(), want);

        std::string recvText, file;
        int longMsg;
        ASSERT_EQ(Receive(recvText, file, longMsg), 0) << agent_.GetErrorText();
        EXPECT_EQ(recvText, text);
        EXPECT_NE(longMsg, 0);
        EXPECT_TRUE(std::regex_match(file, std::regex(recv_ + "/\\d{15}\\.MQ"))) << file;
        EXPECT_TRUE(readFile(file) == data);
        EXPECT_EQ(Depth("Q"), 0);

        // The same message from mqadmin reaches the agent, and the agent's
        // reaches mqadmin.
        ASSERT_EQ(Admin({"put", "QM", "Q", "--attach", wd_.file("send.bin"), text}).exitCode, 0);
        ASSERT_EQ(Receive(recvText, file, longMsg), 0);
        EXPECT_EQ(recvText, text);
        EXPECT_TRUE(readFile(file) == data);
        ASSERT_EQ(agent_.PutMsg("Q", text.c_str(), nullptr, 0, wd_.file("send.bin").c_str()), 0);
        ProcResult got = Admin({"get", "QM", "Q", "--attach-out", wd_.file("out.bin")});
        EXPECT_EQ(got.out, text);
        EXPECT_TRUE(readFile(wd_.file("out.bin")) == data);
    }
}

TEST_F(MqAgentTest, TextsOver25600BytesAreRefusedWithNothingPut)
{
    std::string longest(25600, 'x');
    ASSERT_EQ(agent_.PutMsg("Q", longest.c_str(), nullptr, 0, nullptr), 0);
    std::string tooLong(25601, 'y');
    EXPECT_EQ(agent_.PutMsg("Q", tooLong.c_str(), nullptr, 0, nullptr), -1);
    EXPECT_EQ(agent_.GetErrorText(), "MQ错误:写入消息超长");
    EXPECT_EQ(Depth("Q"), 1);
    std::string text, file;
    int longMsg;
    ASSERT_EQ(Receive(text, file, longMsg), 0);
    EXPECT_EQ(text, longest);
}

// The whole-message put (the exception queue's) takes a text of any length,
// with its file behind it, exactly as received.
TEST_F(MqAgentTest, WholeMessagePutTakesTextsOfAnyLength)
{
    writeFile(wd_.file("send.bin"), Bytes(30000, 3));
    for (size_t size : {25601u, 29696u, 40000u}) {
        SCOPED_TRACE("text of " + std::to_string(size) + " bytes");
        const std::string text(size, 'w');
        ASSERT_EQ(agent_.PutWholeMsg("Q", text.c_str(), nullptr, 0, wd_.file("send.bin").c_str()), 0)
            << agent_.GetErrorText();
        ProcResult got = Admin({"get", "QM", "Q", "--attach-out", wd_.file("out.bin")});
        EXPECT_TRUE(got.out == text);
        EXPECT_TRUE(readFile(wd_.file("out.bin")) == Bytes(30000, 3));
    }
}

TEST_F(MqAgentTest, OverLongMessagesAreReadAndDropped)
{
    struct {
        size_t size;
        const char* text;
    } cases[] = {
        {30000, "MQ Get失败，数据超长，丢弃报文"},
        {1100000, "MQ big get失败，丢弃报文(出错代码:2080)"},
    };
    for (const auto& c : cases) {
        writeFile(wd_.file("big.txt"), std::string(c.size, 'b'));
        ASSERT_EQ(Admin({"put", "QM", "Q", "--file", wd_.file("big.txt")}).exitCode, 0);
        ASSERT_EQ(Admin({"put", "QM", "Q", "next"}).exitCode, 0);
        std::string text, file;
        int longMsg;
        EXPECT_EQ(Receive(text, file, longMsg), -1);
        EXPECT_EQ(agent_.GetErrorText(), c.text);
        EXPECT_EQ(Depth("Q"), 1);
        ASSERT_EQ(Receive(text, file, longMsg), 0);
        EXPECT_EQ(text, "next");
    }

    // An over-long text followed by a file: the whole logical message goes.
    writeFile(wd_.file("big.txt"), std::string(30000, 't'));
    writeFile(wd_.file("att.bin"), Bytes(60000, 1));
    ASSERT_EQ(Admin({"put", "QM", "Q", "--attach", wd_.file("att.bin"), "--file", wd_.file("big.txt")}).exitCode, 0);
    ASSERT_EQ(Admin({"put", "QM", "Q", "after"}).exitCode, 0);
    std::string text, file;
    int longMsg;
    EXPECT_EQ(Receive(text, file, longMsg), -1);
    EXPECT_EQ(agent_.GetErrorText(), "MQ Get失败，数据超长，丢弃报文");
    ASSERT_EQ(Receive(text, file, longMsg), 0);
    EXPECT_EQ(text, "after");
}

// An over-long last segment ends its logical message: dropping it must not
// take the next message with it.
TEST_F(MqAgentTest, DroppingAnOverLongLastSegmentKeepsTheNextMessage)
{
    {
        IMQManager mgr("QM");
        std::unique_ptr<IMQQueue> q(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 1)));
        ASSERT_TRUE(q);
        std::string text = "head", tail(30000, 'z'), next = "unrelated";
        MQMsgInfo msg(0);
        msg.m_pBuffer = &text[0];
        msg.m_nDataLen = static_cast<int>(text.size());
        msg.m_iSegmentFlag = 1;
        ASSERT_TRUE(q->Put(msg));
        msg.m_pBuffer = &tail[0];
        msg.m_nDataLen = static_cast<int>(tail.size());
        msg.m_iSegmentFlag = 2;
        ASSERT_TRUE(q->Put(msg));
        ASSERT_TRUE(mgr.Commit());
        msg.m_pBuffer = &next[0];
        msg.m_nDataLen = static_cast<int>(next.size());
        msg.m_iSegmentFlag = 0;
        ASSERT_TRUE(q->Put(msg));
        ASSERT_TRUE(mgr.Commit());
    }
    std::string text, file;
    int longMsg;
    EXPECT_EQ(Receive(text, file, longMsg), -1);
    EXPECT_EQ(agent_.GetErrorText(), "MQ Get失败，数据超长，丢弃报文");
    EXPECT_EQ(Depth("Q"), 1);
    ASSERT_EQ(Receive(text, file, longMsg), 0);
    EXPECT_EQ(text, "unrelated");
}

// A logical message whose last segment has not come is not delivered; once
// it is there the whole message arrives.
TEST_F(MqAgentTest, IncompleteLogicalMessageWaitsForItsLastSegment)
{
    IMQManager mgr("QM");
    std::unique_ptr<IMQQueue> q(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 1)));
    ASSERT_TRUE(q);
    std::string text = "text", piece(25600, 'p'), last = "end";
    MQMsgInfo msg(0);
    msg.m_strMsgId = "M1";
    msg.m_pBuffer = &text[0];
    msg.m_nDataLen = 4;
    msg.m_iSegmentFlag = 1;
    ASSERT_TRUE(q->Put(msg));
    msg.m_pBuffer = &piece[0];
    msg.m_nDataLen = 25600;
    ASSERT_TRUE(q->Put(msg));
    ASSERT_TRUE(mgr.Commit());

    std::string got, file;
    int longMsg;
    std::string out = utiltest::StdoutOf([&] { EXPECT_EQ(Receive(got, file, longMsg, 1), 1); });
    EXPECT_EQ(out, "MQServer:没有接收到消息\n");

    msg.m_pBuffer = &last[0];
    msg.m_nDataLen = 3;
    msg.m_iSegmentFlag = 2;
    ASSERT_TRUE(q->Put(msg));
    ASSERT_TRUE(mgr.Commit());
    ASSERT_EQ(Receive(got, file, longMsg, 1), 0) << agent_.GetErrorText();
    EXPECT_EQ(got, "text");
    EXPECT_EQ(readFile(file), piece + last);
}

// Taken by message id, the text arrives although its last segment never
// comes; waiting for the next segment times out and the part already got is
// dropped with a commit.
TEST_F(MqAgentTest, TimeoutInTheMiddleOfASegmentedMessage)
{
    {
        IMQManager mgr("QM");
        std::unique_ptr<IMQQueue> q(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 1)));
        std::string text = "text";
        MQMsgInfo msg(0);
        msg.m_strMsgId = "HALF";
        msg.m_pBuffer = &text[0];
        msg.m_nDataLen = 4;
        msg.m_iSegmentFlag = 1;
        ASSERT_TRUE(q->Put(msg));
        ASSERT_TRUE(mgr.Commit());
    }
    std::string got, file;
    int longMsg;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Receive(got, file, longMsg, 1, "HALF"), -1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(agent_.GetErrorText(), "MQ致命错误：在接收分段报文时超时，丢弃报文");
    EXPECT_NE(longMsg, 0);
    agent_.RollBack(); // nothing is left to restore: the commit dropped it
    EXPECT_EQ(Depth("Q"), 0);
}

// Puts in the caller's unit of work: nobody sees them before Commit(),
// RollBack() takes them back, a refused put backs out none of the unit's
// earlier puts, and a process that ends without committing leaves nothing.
TEST_F(MqAgentTest, PutsInTheCallersUnitOfWorkWaitForItsCommit)
{
    const auto browse = [&](const char* queue) {
        ProcResult r = Admin({"get", "QM", queue, "--browse"});
        return r.exitCode == 2 ? std::string("(none)") : r.out;
    };
    ASSERT_EQ(agent_.PutMsgInUnit("Q", "one", "ID1", 0), 0) << agent_.GetErrorText();
    ASSERT_EQ(agent_.PutMsgInUnit("Q", "two and more", nullptr, 3), 0);
    EXPECT_EQ(browse("Q"), "(none)");
    agent_.Commit();
    std::string text, file;
    int longMsg;
    ASSERT_EQ(Receive(text, file, longMsg, 1, "ID1"), 0);
    EXPECT_EQ(text, "one");
    EXPECT_EQ(Admin({"get", "QM", "Q"}).out, "two");

    ASSERT_EQ(agent_.PutMsgInUnit("Q", "backed out", nullptr, 0), 0);
    agent_.RollBack();
    EXPECT_EQ(Depth("Q"), 0);

    ASSERT_EQ(Admin({"define", "QM", "FULLQ", "--maxdepth", "1"}).exitCode, 0);
    ASSERT_EQ(Admin({"put", "QM", "FULLQ", "old"}).exitCode, 0);
    ASSERT_EQ(agent_.PutMsgInUnit("Q", "pending", nullptr, 0), 0);
    const std::string tooLong(25601, 'y');
    const struct {
        const char* queue;
        const char* text;
        const char* error;
    } refused[] = {
        {"FULLQ", "x", "MQ错误,队列:FULLQ 写入消息失败(出错代码:2053)"},
        {"NOQ", "x", "打开Queue(NOQ)失败(出错代码:2085)"},
        {nullptr, "x", "MQ错误：输入参数错误szQueueName == NULL"},
        {"Q", tooLong.c_str(), "MQ错误:写入消息超长"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(agent_.PutMsgInUnit(r.queue, r.text, nullptr, 0), -1) << r.error;
        EXPECT_EQ(agent_.GetErrorText(), r.error);
        EXPECT_EQ(Depth("Q"), 1) << r.error; // "pending" is still in the unit
    }
    EXPECT_EQ(browse("Q"), "(none)");
    agent_.Commit();
    EXPECT_EQ(Admin({"get", "QM", "Q"}).out, "pending");
    EXPECT_EQ(Depth("FULLQ"), 1);

    // Put, then the process ends without a commit or a disconnect.
    ASSERT_TRUE(utiltest::RunChildren(1, [](int) -> int {
        MQAgent child("QM");
        if (child.PutMsgInUnit("Q", "orphan", nullptr, 0) != 0)
            return 1;
        _exit(0);
    }));
    EXPECT_EQ(Depth("Q"), 0);
    EXPECT_EQ(browse("Q"), "(none)");
}

TEST_F(MqAgentTest, FailureTexts)
{
    ASSERT_EQ(Admin({"define", "QM", "FULLQ", "--maxdepth", "1"}).exitCode, 0);
    ASSERT_EQ(Admin({"define", "QM", "SMALLQ", "--maxmsgl", "100"}).exitCode, 0);
    ASSERT_EQ(Admin({"put", "QM", "FULLQ", "first"}).exitCode, 0);
    writeFile(wd_.file("f200"), std::string(200, 'a'));
    writeFile(wd_.file("f30000"), std::string(30000, 'a'));
    CString s, path;
    int longMsg = 0;

    EXPECT_EQ(agent_.PutMsg("NOQ", "x", nullptr, 0, nullptr), -1);
    EXPECT_EQ(agent_.GetErrorText(), "打开Queue(NOQ)失败(出错代码:2085)");
    EXPECT_EQ(agent_.GetMsg("NOQ", s, path, longMsg, 0, nullptr), -1);
    EXPECT_EQ(agent_.GetErrorText(), "打开Queue(NOQ)失败(出错代码:2085)");
    EXPECT_EQ(agent_.PutMsg(nullptr, "x", nullptr, 0, nullptr), -1);
    EXPECT_EQ(agent_.GetErrorText(), "MQ错误：输入参数错误szQueueName == NULL");
    EXPECT_EQ(agent_.PutMsg("Q", "x", nullptr, 0, "/no/such/file"), -1);
    EXPECT_EQ(agent_.GetErrorText(), "MQ错误:打开要发送的文件:/no/such/file失败: No such file or directory");
    EXPECT_EQ(agent_.PutMsg("FULLQ", "x", nullptr, 0, nullptr), -1);
    EXPECT_EQ(agent_.GetErrorText(), "MQ错误,队列:FULLQ 写入消息失败(出错代码:2053)");
    // A full piece that cannot be put, and a last segment that cannot be
    // put: both back the text out again.
    EXPECT_EQ(agent_.PutMsg("SMALLQ", "x", nullptr, 0, wd_.file("f30000").c_str()), -1);
    EXPECT_EQ(agent_.GetErrorText(), "RZMQ错误,队列:SMALLQ 写入消息失败(出错代码:2030)");
    EXPECT_EQ(agent_.PutMsg("SMALLQ", "x", nullptr, 0, wd_.file("f200").c_str()), -1);
    EXPECT_EQ(agent_.GetErrorText(), "MQ错误,队列:SMALLQ 写入消息失败(出错代码:2030)");
    EXPECT_EQ(Depth("SMALLQ"), 0);
    EXPECT_EQ(Depth("Q"), 0);

    // No message: 1, a line on standard output, the error text unchanged.
    agent_.PutMsg(nullptr, "", nullptr, 0, nullptr);
    std::string out = utiltest::StdoutOf([&] {
        EXPECT_EQ(agent_.GetMsg("Q", s, path, longMsg, 0, nullptr), 1);
    });
    EXPECT_EQ(out, "MQServer:没有接收到消息\n");
    EXPECT_EQ(agent_.GetErrorText(), "MQ错误：输入参数错误szQueueName == NULL");

    // The received file cannot be made: backed out, the message stays.
    ASSERT_EQ(agent_.PutMsg("Q", "t", nullptr, 0, wd_.file("f200").c_str()), 0);
    writeFile(wd_.file("notadir"), "");
    setenv("QORSMSGPATH", wd_.file("notadir/sub").c_str(), 1);
    EXPECT_EQ(agent_.GetMsg("Q", s, path, longMsg, 1, nullptr), -1);
    // The text names the file it could not make, and why.
    const std::string err = Str(agent_.GetErrorText());
    const std::string head = "MQ错误：生成接收分段报文的报文文件错![" + wd_.file("notadir/sub") + "/";
    EXPECT_EQ(err.substr(0, head.size()), head);
    EXPECT_TRUE(std::regex_match(err.substr(std::min(head.size(), err.size())),
                                 std::regex("\\d{15}\\.MQ\\]: its folder could not be made: Not a directory")))
        << err;
    EXPECT_EQ(Depth("Q"), 2); // the text and its one last segment
    setenv("QORSMSGPATH", recv_.c_str(), 1);
    std::string text, file;
    ASSERT_EQ(Receive(text, file, longMsg), 0);
    EXPECT_EQ(readFile(file), std::string(200, 'a'));

    MQAgent nowhere;
    EXPECT_EQ(nowhere.Init("NOQM"), -1);
    EXPECT_TRUE(std::regex_match(Str(nowhere.GetErrorText()), std::regex("MQ:连接MQ管理器出错代码\\[\\d+\\]")))
        << Str(nowhere.GetErrorText());
    EXPECT_EQ(nowhere.OpenQueue("Q", 1), 0);
    EXPECT_NE(Str(nowhere.GetErrorText()).find("MQopen Error, iOpenFlag=(1),Code=("), std::string::npos);
}

// The queue layer on its own: modes, ids, waits, truncation and reports.
TEST_F(MqAgentTest, QueueLayer)
{
    IMQManager mgr("QM");
    ASSERT_TRUE(mgr.IsConnected());
    std::unique_ptr<IMQQueue> in(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 0)));
    std::unique_ptr<IMQQueue> out(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 1)));
    ASSERT_TRUE(in && out);
    char buf[64];
    MQMsgInfo msg(0);
    msg.m_pBuffer = buf;
    msg.m_nBufferLen = sizeof buf;

    strcpy(buf, "data");
    msg.m_nDataLen = 4;
    msg.m_iSegmentFlag = 1;
    EXPECT_EQ(in->Put(msg), 0); // input mode: nothing put
    EXPECT_EQ(out->Get(msg, 0, nullptr), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(in->Get(msg, 0, nullptr), 0); // no wait on an empty queue
    EXPECT_EQ(in->GetReason(), MQRC_NO_MSG_AVAILABLE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    // A 30-character id is cut to 24 bytes.
    msg.m_iSegmentFlag = 0;
    msg.m_strMsgId = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    ASSERT_TRUE(out->Put(msg));
    ASSERT_TRUE(mgr.Commit());
    MQMsgInfo got(0);
    got.m_pBuffer = buf;
    got.m_nBufferLen = 3; // too small: refused, left on the queue
    EXPECT_EQ(in->Get(got, 0, "ABCDEFGHIJKLMNOPQRSTUVWX"), 0);
    EXPECT_EQ(in->GetReason(), MQRC_TRUNCATED_MSG_FAILED);
    got.m_nBufferLen = sizeof buf;
    ASSERT_TRUE(in->Get(got, 0, "ABCDEFGHIJKLMNOPQRSTUVWX"));
    EXPECT_EQ(got.m_strMsgId, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(got.m_nDataLen, 4);
    EXPECT_EQ(buf[4], '\0');
    EXPECT_EQ(std::string(got.m_pFormat, 8), "MQSTR   ");

    // Reports: a system feedback other than expiry becomes 65536.
    struct {
        int type, feedback, gotType, gotFeedback;
    } reports[] = {{1, 259, 1, 65536}, {1, 258, 1, 258}, {0, 259, 0, 77}};
    for (const auto& r : reports) {
        msg.m_strMsgId = "";
        msg.m_iMsgType = r.type;
        msg.m_iFeedback = r.feedback;
        ASSERT_TRUE(out->Put(msg));
        ASSERT_TRUE(mgr.Commit());
        got.m_iFeedback = 77;
        ASSERT_TRUE(in->Get(got, 1, nullptr));
        EXPECT_EQ(got.m_iMsgType, r.gotType);
        EXPECT_EQ(got.m_iFeedback, r.gotFeedback);
        EXPECT_EQ(got.m_iBackoutCount, 0);
    }
    ASSERT_TRUE(mgr.Commit());

    // A get backed out comes again with its backout count raised.
    msg.m_iMsgType = 0;
    ASSERT_TRUE(out->Put(msg));
    ASSERT_TRUE(mgr.Commit());
    ASSERT_TRUE(in->Get(got, 0, nullptr));
    ASSERT_TRUE(mgr.Rollback());
    ASSERT_TRUE(in->Get(got, 0, nullptr));
    EXPECT_EQ(got.m_iBackoutCount, 1);
    ASSERT_TRUE(mgr.Commit());

    // A name of more than 48 characters opens the queue of its first 48.
    std::string name48(48, 'N');
    ASSERT_EQ(Admin({"define", "QM", name48}).exitCode, 0);
    std::unique_ptr<MQQueue> longName(mgr.OpenQueue((name48 + "XY").c_str(), 1));
    EXPECT_TRUE(longName);
}

// The fixed-id put: the id "JS", NUL, twenty "0" and NUL, persistent, the
// correlation id "00" and the local time; only on a queue opened for output.
TEST_F(MqAgentTest, FiscPutCarriesItsFixedIdsAndTheTime)
{
    IMQManager mgr("QM");
    std::unique_ptr<IMQQueue> in(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 0)));
    std::unique_ptr<IMQQueue> out(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 1)));
    std::unique_ptr<IMQQueue> both(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 2)));
    ASSERT_TRUE(in && out && both);
    EXPECT_EQ(in->PutFisc("x", 1), 0);
    const std::string before = Str(GetTime("YYYYMMDDHHMMSS"));
    ASSERT_NE(out->PutFisc("fisc data and more", 9), 0);
    ASSERT_NE(both->PutFisc("second", 6), 0);
    const std::string after = Str(GetTime("YYYYMMDDHHMMSS"));
    // The put options of a new queue object: outside any unit of work, so
    // another process sees the messages at once.
    EXPECT_EQ(Admin({"get", "QM", "Q", "--browse"}).out, "fisc data");
    EXPECT_EQ(Depth("Q"), 2);

    MQHCONN h;
    MQLONG cc, rc;
    MQCONN("QM", &h, &cc, &rc);
    ASSERT_NE(cc, MQCC_FAILED);
    MQOD od = {MQOD_DEFAULT};
    strncpy(od.ObjectName, "Q", MQ_Q_NAME_LENGTH);
    MQHOBJ q;
    MQOPEN(h, &od, MQOO_INPUT_AS_Q_DEF, &q, &cc, &rc);
    ASSERT_EQ(rc, MQRC_NONE);
    const std::string fiscId = std::string("JS", 3) + std::string(20, '0') + std::string(1, '\0');
    for (const char* text : {"fisc data", "second"}) {
        MQMD md = {MQMD_DEFAULT};
        MQGMO gmo = {MQGMO_DEFAULT};
        gmo.Options = MQGMO_NO_SYNCPOINT;
        char buf[64];
        MQLONG len = 0;
        MQGET(h, q, &md, &gmo, sizeof buf, buf, &len, &cc, &rc);
        ASSERT_EQ(rc, MQRC_NONE);
        EXPECT_EQ(std::string(buf, static_cast<size_t>(len)), text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(md.MsgId), 24), fiscId);
        EXPECT_EQ(md.Persistence, MQPER_PERSISTENT);
        const std::string correl(reinterpret_cast<const char*>(md.CorrelId), 24);
        EXPECT_EQ(correl.substr(0, 2), "00");
        const std::string time = correl.substr(2, 14);
        EXPECT_TRUE(time >= before && time <= after) << time;
        EXPECT_EQ(correl.substr(16), std::string(8, '\0'));
    }
    MQCLOSE(h, &q, MQCO_NONE, &cc, &rc);
    MQDISC(&h, &cc, &rc);
}

// Disconnecting ends the connection and backs out its open unit of work;
// nothing opens until it connects again.
TEST_F(MqAgentTest, DisconnectEndsTheConnectionAndItsUnitOfWork)
{
    ASSERT_EQ(Admin({"put", "QM", "Q", "pending"}).exitCode, 0);
    CString s, path;
    int longMsg = 0;
    ASSERT_EQ(agent_.GetMsg("Q", s, path, longMsg, 1, nullptr), 0);
    EXPECT_EQ(Admin({"get", "QM", "Q", "--browse"}).exitCode, 2);  // hidden by the open get
    EXPECT_EQ(agent_.Disconnect(), 0);
    EXPECT_FALSE(agent_.GetMQManager()->IsConnected());
    EXPECT_EQ(Admin({"get", "QM", "Q", "--browse"}).out, "pending");
    EXPECT_EQ(agent_.PutMsg("Q", "x", nullptr, 0, nullptr), -1);
    EXPECT_EQ(Str(agent_.GetErrorText()).rfind("打开Queue(Q)失败(出错代码:", 0), 0u) << Str(agent_.GetErrorText());
    EXPECT_EQ(agent_.Disconnect(), 0);  // again: nothing left to end
    ASSERT_EQ(agent_.Init("QM"), 0);
    ASSERT_EQ(agent_.PutMsg("Q", "after", nullptr, 0, nullptr), 0);
    EXPECT_EQ(Depth("Q"), 2);
    EXPECT_EQ(agent_.Disconnect(), 0);

    // The manager on its own: a put under syncpoint is discarded.
    IMQManager mgr("QM");
    ASSERT_TRUE(mgr.IsConnected());
    {
        std::unique_ptr<IMQQueue> q(static_cast<IMQQueue*>(mgr.OpenQueue("Q", 1)));
        char text[] = "dropped";
        MQMsgInfo msg(0);
        msg.m_pBuffer = text;
        msg.m_nDataLen = 7;
        ASSERT_TRUE(q && q->Put(msg));
    }
    mgr.Disconnect();
    EXPECT_FALSE(mgr.IsConnected());
    EXPECT_EQ(mgr.GetReason(), MQRC_NONE);
    EXPECT_EQ(mgr.OpenQueue("Q", 1), nullptr);
    EXPECT_EQ(Depth("Q"), 2);
    mgr.Disconnect();
    EXPECT_NE(mgr.Connect("QM"), 0);
    std::unique_ptr<MQQueue> again(mgr.OpenQueue("Q", 0));
    EXPECT_TRUE(again);
}

TEST_F(MqAgentTest, DistributionListPutsToEveryQueueOnce)
{
    ASSERT_EQ(Admin({"define", "QM", "Q2"}).exitCode, 0);
    IMQManager mgr("QM");
    NameList list(";");
    list.Put("Q");
    list.Put("Q2");
    std::unique_ptr<IMQQueue> both(static_cast<IMQQueue*>(mgr.OpenQueue(list)));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->GetQueueName(), "");
    char text[] = "to both";
    MQMsgInfo msg(0);
    msg.m_pBuffer = text;
    msg.m_nDataLen = 7;
    ASSERT_TRUE(both->Put(msg));
    ASSERT_TRUE(mgr.Commit());
    EXPECT_EQ(Depth("Q"), 1);
    EXPECT_EQ(Depth("Q2"), 1);
    // The next open by name opens the one named queue.
    std::unique_ptr<IMQQueue> one(static_cast<IMQQueue*>(mgr.OpenQueue("Q2", 1)));
    ASSERT_TRUE(one && one->Put(msg) && mgr.Commit());
    EXPECT_EQ(Depth("Q"), 1);
    EXPECT_EQ(Depth("Q2"), 2);
}

// The message layer installs a masker; the agent's trace of a sent text goes
// through it, so a password in a message never reaches the trace.
TEST_F(MqAgentTest, SentTextsAreTracedThroughTheSecretMasker)
{
    SetSecretMasker([](CString& text) { text.Replace("pw=123456", "pw=******"); });
    ::testing::internal::CaptureStderr();
    int rc = agent_.PutMsg("Q", "login pw=123456", nullptr, 0, nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    SetSecretMasker(nullptr);
    ASSERT_EQ(rc, 0);
    EXPECT_NE(err.find("向队列[Q]发送报文[login pw=******]"), std::string::npos) << err;
    EXPECT_EQ(err.find("123456"), std::string::npos);
    EXPECT_EQ(Admin({"get", "QM", "Q"}).out, "login pw=123456"); // the message itself is unchanged

    // A put in the caller's unit of work is traced the same way.
    SetSecretMasker([](CString& text) { text.Replace("pw=123456", "pw=******"); });
    ::testing::internal::CaptureStderr();
    rc = agent_.PutMsgInUnit("Q", "again pw=123456", nullptr, 0);
    err = ::testing::internal::GetCapturedStderr();
    SetSecretMasker(nullptr);
    ASSERT_EQ(rc, 0);
    EXPECT_NE(err.find("向队列[Q]发送报文[again pw=******]"), std::string::npos) << err;
    EXPECT_EQ(err.find("123456"), std::string::npos);
}

} // namespace
