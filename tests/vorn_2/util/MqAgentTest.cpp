// The second tree's MQ agent: a full receiving queue is told apart by its
// reason 2053, a missing queue and a fresh agent report -3, an agent given a
// manager's name connects at construction, the text limit, and received
// segments land in a date directory under DSFBIGMSGPATH.
#include "vorn2/MQAgent.h"
#include "vorn2/StrUtil.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace vorn::test;

namespace {

class Mq2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = wd_.mkdir("mq");
        big_ = wd_.path() + "/big";
        setenv("MQ_ROOT", root_.c_str(), 1);
        setenv("DSFBIGMSGPATH", big_.c_str(), 1);
        ASSERT_EQ(Admin({"create", "QM"}).exitCode, 0);
        ASSERT_EQ(Admin({"define", "QM", "Q"}).exitCode, 0);
        ASSERT_EQ(Admin({"define", "QM", "FULL", "--maxdepth", "1"}).exitCode, 0);
        ASSERT_EQ(agent_.Init("QM"), 0);
    }
    void TearDown() override
    {
        unsetenv("MQ_ROOT");
        unsetenv("DSFBIGMSGPATH");
    }
    ProcResult Admin(const std::vector<std::string>& args)
    {
        return runProgram("mqadmin", args, {{"MQ_ROOT", root_}});
    }

    WorkDir wd_;
    std::string root_, big_;
    vorn2::MQAgent agent_;
};

TEST_F(Mq2Test, FullQueueMissingQueueAndFreshAgent)
{
    vorn2::MQAgent fresh;
    EXPECT_EQ(fresh.GetQueueReason(), -3);

    EXPECT_EQ(agent_.PutMsg("FULL", "one", "ID1", 0, nullptr), 0);
    EXPECT_EQ(agent_.PutMsg("FULL", "two", "ID2", 0, nullptr), -1);
    EXPECT_EQ(agent_.GetQueueReason(), 2053);
    EXPECT_STREQ(agent_.GetErrorText(), "MQ错误,队列:FULL 写入消息失败(出错代码:2053)");
    // A failure before the open leaves the current queue and its reason.
    EXPECT_EQ(agent_.PutMsg(nullptr, "x", "ID3", 0, nullptr), -1);
    EXPECT_EQ(agent_.GetQueueReason(), 2053);

    EXPECT_EQ(agent_.PutMsg("NOSUCH", "x", "ID4", 0, nullptr), -1);
    EXPECT_STREQ(agent_.GetErrorText(), "打开Queue(NOSUCH)失败(出错代码:2085)");
    EXPECT_EQ(agent_.GetQueueReason(), -3);
}

TEST_F(Mq2Test, AnAgentGivenAManagerConnectsAtOnce)
{
    vorn2::MQAgent named("QM");
    EXPECT_EQ(named.PutMsg("Q", "hello", "ID1", 0, nullptr), 0);
    CString strMsg, strPath;
    int bLong = 0;
    ASSERT_EQ(agent_.GetMsg("Q", strMsg, strPath, bLong, 1, nullptr), 0);
    agent_.Commit();
    EXPECT_STREQ(strMsg, "hello");
    // No name, or a manager that is not there: no connection, so no put.
    vorn2::MQAgent unnamed(nullptr);
    vorn2::MQAgent absent("NOQM");
    for (vorn2::MQAgent* a : {&unnamed, &absent}) {
        EXPECT_EQ(a->PutMsg("Q", "x", "ID2", 0, nullptr), -1);
        EXPECT_EQ(std::string(a->GetErrorText()).rfind("打开Queue(Q)失败(出错代码:", 0), 0u) << a->GetErrorText();
    }
    EXPECT_EQ(agent_.GetMsg("Q", strMsg, strPath, bLong, 0, nullptr), 1);
}

TEST_F(Mq2Test, TextLimitAndReceivedFilesInADateDirectory)
{
    std::string text(25600, 't');
    EXPECT_EQ(agent_.PutMsg("Q", text.c_str(), "ID1", 0, nullptr), 0);
    EXPECT_EQ(agent_.PutMsg("Q", (text + "u").c_str(), "ID2", 0, nullptr), -1);
    EXPECT_STREQ(agent_.GetErrorText(), "MQ错误:写入消息超长");

    std::string body(25600 * 2, 'b');
    writeFile(wd_.file("body"), body);
    EXPECT_EQ(agent_.PutMsg("Q", "head", "ID3", 0, wd_.file("body").c_str()), 0);

    CString strMsg, strPath;
    int bLong = 0;
    ASSERT_EQ(agent_.GetMsg("Q", strMsg, strPath, bLong, 1, nullptr), 0);
    EXPECT_EQ(strMsg.GetLength(), 25600);
    agent_.Commit();
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(agent_.GetMsg("Q", strMsg, strPath, bLong, 1, nullptr), 0);
    std::string out = ::testing::internal::GetCapturedStdout();
    agent_.Commit();
    EXPECT_STREQ(strMsg, "head");
    EXPECT_NE(bLong, 0);
    std::string prefix = big_ + "/" + std::string(vorn2::GetTime("YYYYMMDD")) + "/";
    EXPECT_EQ(std::string(strPath).substr(0, prefix.size()), prefix);
    EXPECT_EQ(std::string(strPath).substr(strPath.GetLength() - 3), ".MQ");
    EXPECT_NE(out.find("开始接收文件保存到[" + std::string(strPath) + "]\n"), std::string::npos);
    EXPECT_EQ(readFile(std::string(strPath)), body);

    // No message: 1 and nothing printed.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(agent_.GetMsg("Q", strMsg, strPath, bLong, 0, nullptr), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

} // namespace
