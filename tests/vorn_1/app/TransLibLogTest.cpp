// The reporting side of the transaction library: WriteLog into the trace
// log or the caller's buffer, message files, and the exception queue, which
// ends the process.
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "zub.h"

#include "LibFixture.h"
#include "TransLibPlus.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

using TransLibLog = LibTest;

TEST_F(TransLibLog, WriteLogIntoOutflowsBuffer)
{
    char buf[CTransLibPlus::kErrBufLen] = "old";
    {
        CTransLibPlus lib("418", buf);
        lib.WriteLog(ERR_SEND_MSG, LOGTYP_ERR);
        EXPECT_STREQ("Send418:[1751]报文发送失败", buf);
        lib.WriteLog("9301", LOGTYP_ERR, "x");
        EXPECT_STREQ("Send418:[9301]x", buf);
        // A text longer than the buffer is cut, never through a character.
        lib.WriteLog("9301", LOGTYP_ERR, CString('a', 1008) + "中文");
        EXPECT_EQ(CTransLibPlus::kErrBufLen - 2, static_cast<int>(strlen(buf)));
    }
    // With logging on the line goes to the trace log at the kind's level,
    // under the class's source name.
    CTransLibPlus lib("209", true, agent.get());
    lib.WriteLog(ERR_DB_SYSLOG_INS, LOGTYP_ERR, -1);
    EXPECT_NE(std::string::npos, TraceText().find("|    TransLibPlus|"));
    EXPECT_NE(std::string::npos, TraceText().find("1601 写系统日志表失败[sqlcode=-1]"));
}

TEST_F(TransLibLog, MessageFileNamesAndLimits)
{
    CString err;
    const std::string dir = centre->file("files/");
    EXPECT_EQ(0, WriteMsg("SS0209", "ID1", "abc", 3, err, dir.c_str()));
    EXPECT_EQ(0, WriteMsg("SS0209", "ID1", "def", 3, err, dir.c_str()));
    // One file, or two when the second write began in the next second.
    std::string all;
    for (const std::string& name : SplitLines(vorn::test::runProgram("ls", {dir}).out)) {
        EXPECT_EQ(0u, name.find("SS0209-")) << name;
        EXPECT_EQ("-ID1", name.substr(name.size() - 4)) << name;
        all += vorn::test::readFile(dir + name);
    }
    EXPECT_EQ("abcdef", all);

    const std::string longId(4089 - 6 - dir.size(), 'x');
    EXPECT_EQ(-1, WriteMsg("SS0209", longId.c_str(), "abc", 3, err, dir.c_str()));
    EXPECT_NE(std::string::npos, std::string(err).find("长度过长"));
}

// The received and abandoned message files of an object go into folders of
// the working folder, named by the object's process name; a file that cannot
// be written costs two trace lines and nothing else.
TEST_F(TransLibLog, ReceivedAndAbandonedMessageFiles)
{
    struct InFolder {
        const std::filesystem::path before = std::filesystem::current_path();
        explicit InFolder(const std::string& dir) { std::filesystem::current_path(dir); }
        ~InFolder() { std::filesystem::current_path(before); }
    } inWork(centre->path());
    CTransLibPlus lib("209", true, agent.get());
    lib.WriteRecvedMsg("ID1", "abc", 3);
    lib.WriteAbandonedMsg("ID2", "defg", 3);
    struct Case {
        const char* dir;
        const char* id;
        const char* content;
    };
    const Case cases[] = {{"MsgRecved", "ID1", "abc"}, {"MsgAbandoned", "ID2", "def"}};
    for (const Case& c : cases) {
        const std::vector<std::string> names = SplitLines(vorn::test::runProgram("ls", {c.dir}).out);
        ASSERT_EQ(1u, names.size()) << c.dir;
        EXPECT_TRUE(std::regex_match(names[0], std::regex(std::string("SS0209-[0-9]{14}-") + c.id))) << names[0];
        EXPECT_EQ(c.content, vorn::test::readFile(std::string(c.dir) + "/" + names[0]));
    }

    // Where a folder should be, a file.
    std::filesystem::remove_all("MsgRecved");
    std::filesystem::remove_all("MsgAbandoned");
    vorn::test::writeFile("MsgRecved", "");
    vorn::test::writeFile("MsgAbandoned", "");
    lib.WriteRecvedMsg("ID3", "abc", 3);
    lib.WriteAbandonedMsg("ID4", "abc", 3);
    const std::string trace = TraceText();
    struct Failure {
        const char* first;  // the entry's text, then the reason
        const char* reason;
        const char* id;
    };
    const Failure failures[] = {{"记录接受到的报文失败", "Open [./MsgRecved/SS0209-", "-ID3]失败"},
                                {"记录丢弃报文失败", "Open [./MsgAbandoned/SS0209-", "-ID4]失败"}};
    for (const Failure& f : failures) {
        const size_t first = trace.find(f.first);
        const size_t reason = trace.find(f.reason, first);
        ASSERT_NE(std::string::npos, first) << trace;
        ASSERT_NE(std::string::npos, reason) << trace;
        EXPECT_EQ(reason + std::strlen(f.reason) + 14, trace.find(f.id, reason)) << trace;
    }
}

// The death tests fork: the child makes its own agent, and the parent gives
// up its connections first, so the child's exit cannot close them.
TEST_F(TransLibLog, ExceptionQueueTakesTheTextAndEndsTheProcess)
{
    agent.reset();
    zub::GlobalData::closeDbConn();
    const char* qmgr = vorn::test::CentreWork::kQmgr;
    EXPECT_EXIT(
        {
            MQAgent a(qmgr);
            PutMsgIntoExptQue("", nullptr, nullptr, &a);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(0, centre->depth("QOREXPTQUE"));
    EXPECT_EXIT(PutMsgIntoExptQue("abc", nullptr, nullptr, nullptr), testing::ExitedWithCode(1),
                "NULL == agent----what's wrong\\?--quit!");
    EXPECT_EXIT(
        {
            MQAgent a(qmgr);
            PutMsgIntoExptQue("the message", nullptr, nullptr, &a);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ("the message", Take("QOREXPTQUE"));
    EXPECT_NE(std::string::npos, TraceText().find("出错报文已放入异常队列[QOREXPTQUE]，进程退出"));
}

// A received text's file block takes its file to the exception queue only
// when the file opened is a regular file of the message folder: a link
// there (even one to a file of the folder) or a folder on the way that leads
// out sends the text alone.
TEST_F(TransLibLog, ExceptionQueueTakesOnlyTheReceivedFileAsItWasOpened)
{
    agent.reset();
    zub::GlobalData::closeDbConn();
    const std::string msg = centre->file("msg");
    std::filesystem::create_directories(msg);
    std::filesystem::create_directories(centre->file("away"));
    vorn::test::writeFile(msg + "/copy.MQ", "the received file");
    vorn::test::writeFile(centre->file("away/far.MQ"), "a file elsewhere");
    std::filesystem::create_symlink("copy.MQ", msg + "/link.MQ");
    std::filesystem::create_symlink("../away", msg + "/via");
    struct {
        std::string path;
        std::string file;  // what travels with the text, "" none
    } cases[] = {
        {msg + "/copy.MQ", "the received file"},
        {msg + "/link.MQ", ""},
        {msg + "/via/far.MQ", ""},
    };
    for (const auto& c : cases) {
        const std::string text = "head{F:" + c.path + "}tail";
        EXPECT_EXIT(
            {
                MQAgent a(vorn::test::CentreWork::kQmgr);
                PutMsgIntoExptQue(text.c_str(), nullptr, nullptr, &a);
            },
            testing::ExitedWithCode(1), "");
        const vorn::test::MqMessage got = centre->get("QOREXPTQUE");
        EXPECT_EQ(got.text, text) << c.path;
        EXPECT_EQ(got.file, c.file) << c.path;
    }
}

TEST_F(TransLibLog, TimingLineFromTheSecondToTheEleventhObject)
{
    testing::internal::CaptureStderr();
    for (int i = 0; i < 12; ++i)
        CTransLibPlus lib("209", true, agent.get());
    const std::string err = testing::internal::GetCapturedStderr();
    int lines = 0;
    for (size_t at = err.find("TimeFlag["); at != std::string::npos; at = err.find("TimeFlag[", at + 1))
        ++lines;
    EXPECT_EQ(10, lines);
}

} // namespace
