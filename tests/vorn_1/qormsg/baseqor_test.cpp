// The base message class: integrity test, error text, reference identifier,
// body file path, the text of a new message, the digest helpers and the
// conversion of a whole-message file.
#include "QormsgTestUtil.h"
#include "SampleTexts.h"

#include "QOR209.h"
#include "QOR999.h"

#include "LocalTime.h"

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using vorn::test::readFile;
using vorn::test::writeFile;

class BaseQORTest : public QormsgTest {};

TEST_F(BaseQORTest, CheckIntegrality)
{
    // An empty send time passes; any other needs 14 digits that form a real date and time. The
    // rows break one rule each: 13 characters, hour 25, minute 60, 30 February (2024 has only 29
    // days) and a letter as the last digit. A bad date has a different text from a bad time.
    struct {
        const char* sendTime;
        const char* reason;  // null: passes
    } cases[] = {
        {"", nullptr},
        {"20240305101112", nullptr},
        {"2024030510111", "发送时间字符串长度不对"},
        {"20240101250000", "发送时间非法"},
        {"20240101126000", "发送时间非法"},
        {"20240230120000", "发送时间中日期非法"},
        {"2024013112000x", "发送时间非法"},
    };
    for (const auto& c : cases) {
        CQOR999 msg;
        msg.m_strMsgID = "M1";
        msg.m_strSendTime = c.sendTime;
        EXPECT_EQ(msg.CheckIntegrality(), c.reason ? 1 : 0) << c.sendTime;
        if (c.reason) {
            EXPECT_EQ(std::string(msg.m_strErrMsg), std::string("报文标识号为[M1][") + c.reason + "]");
        }
    }
    // The file block flag without a path is refused too. No identifier was set, so the first
    // brackets of the text stay empty.
    CQOR999 file;
    file.m_bExistFileBlock = 1;
    EXPECT_EQ(file.CheckIntegrality(), 1);
    EXPECT_EQ(std::string(file.m_strErrMsg), "报文标识号为[][报文文件块所指文件路径为空]");
}

TEST_F(BaseQORTest, ErrorTextAndIdentifiers)
{
    CQOR999 msg;
    msg.m_strMsgID = "ID1   ";
    msg.SetErrMsg("%s-%d", "reason", 7);
    EXPECT_EQ(std::string(msg.m_strErrMsg), "报文标识号为[ID1][reason-7]");
    // SetErrMsg trims the member itself, not just the copy in the text, and also sets the status
    // to 1.
    EXPECT_STREQ(msg.m_strMsgID, "ID1");
    EXPECT_EQ(msg.m_nStatus, 1);

    // A long reason is cut to 1,023 bytes, never through a character.
    std::string reason = "a" + std::string(511, ' ');
    for (int i = 0; i < 256; ++i)
        reason.replace(1 + 2 * i, 2, "款");
    msg.SetErrMsg("%s", reason.c_str());
    EXPECT_EQ(std::string(msg.m_strErrMsg), "报文标识号为[ID1][" + reason.substr(0, 1021) + "]");

    // An identifier of blanks counts as none and gives null; a filled one is trimmed in place and
    // returned.
    msg.m_strMsgRefID = std::string(20, ' ').c_str();
    EXPECT_EQ(msg.GetRefMsgID(), nullptr);
    msg.m_strMsgRefID = "REF1                ";
    EXPECT_STREQ(msg.GetRefMsgID(), "REF1");
    EXPECT_STREQ(msg.m_strMsgRefID, "REF1");
}

TEST_F(BaseQORTest, NewMessageText)
{
    CQOR209 msg;
    msg.m_strQORCode = "209";
    msg.m_strSeqNO = "77";
    CString text;
    ASSERT_EQ(msg.ToString(text, 0), 0);
    std::string t(text);
    // The total is 142 for the header, 41 for the tag block and 36 for the tail, hence 000219. The
    // unset initiator comes out as a blank.
    EXPECT_EQ(t.substr(0, 18), "{1: 000219 209    ");
    EXPECT_EQ(t.substr(46, 2), "  ");  // purpose and out-form blank
    EXPECT_EQ(t.substr(96, 14).find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(t.substr(96, 8), std::string(GetTime("YYYYMMDD")));
    EXPECT_EQ(t[120], '9');
    // The sequence number is filled with zeros on the left to 32 characters; with {2::CLZ: and the
    // end mark that makes 41 bytes.
    EXPECT_EQ(t.substr(142, 41), "{2::CLZ:" + std::string(30, '0') + "77}");
    EXPECT_EQ(t.substr(t.size() - 36), "{C:" + std::string(32, ' ') + "}");
    EXPECT_EQ(msg.GetBodyFilePath(text), -1);
}

TEST_F(BaseQORTest, BodyFilePathMustExist)
{
    CQOR999 msg;
    EXPECT_EQ(msg.SetBodyFilePath(work_.file("missing.mbd").c_str()), -1);
    EXPECT_FALSE(msg.m_bExistFileBlock);

    std::string path = work_.file("body.mbd");
    writeFile(path, "{2::OLZ:1}");
    EXPECT_EQ(msg.SetBodyFilePath(path.c_str()), 0);
    CString got;
    EXPECT_EQ(msg.GetBodyFilePath(got), 0);
    EXPECT_STREQ(got, path.c_str());
    CString text;
    ASSERT_EQ(msg.ToString(text, 0), 0);
    // The block holds the path, not the file's content; the 4 added bytes are {F: and the closing
    // brace.
    EXPECT_EQ(std::string(text).substr(142, path.size() + 4), "{F:" + path + "}");
}

TEST_F(BaseQORTest, DigestHelpers)
{
    CString packet;
    // One key character goes in after every three data characters, and those left over follow the
    // data: abc X def Y g. Data shorter than three characters gets the whole key behind it.
    CBaseQOR::MakeMD5InputPacket("abcdefg", "XY", packet);
    EXPECT_STREQ(packet, "abcXdefYg");
    CBaseQOR::MakeMD5InputPacket("ab", "XYZ", packet);
    EXPECT_STREQ(packet, "abXYZ");
    CBaseQOR::MakeMD5InputPacket("abc", "", packet);
    EXPECT_STREQ(packet, "abc");

    CString mac;
    CBaseQOR::MakeStrMac("abc", 3, mac);
    EXPECT_STREQ(mac, "900150983cd24fb0d6963f7d28e17f72");
    // A missing file still fills the result with 32 characters, so only the return value tells
    // failure from a digest.
    EXPECT_EQ(CBaseQOR::MakeFileMac(work_.file("none").c_str(), "k", mac), -1);
    EXPECT_EQ(std::string(mac), std::string(32, '1'));
    writeFile(work_.file("f"), "content");
    EXPECT_EQ(CBaseQOR::MakeFileMac(work_.file("f").c_str(), "k", mac), 0);
    EXPECT_EQ(mac.GetLength(), 32);

    // An unexamined message is accepted: nothing computes a checksum.
    CQOR999 msg;
    msg.m_strMAC = "whatever";
    EXPECT_EQ(msg.CheckMsgMac(), 0);
    EXPECT_STREQ(msg.m_strMAC, "whatever");
}

TEST_F(BaseQORTest, WholeMessageFileBecomesAFileBlockText)
{
    std::string text = SampleMessage("001");
    std::string src = work_.file("whole.msg");
    writeFile(src, text);
    CString msg, err;
    ASSERT_EQ(MakeQORMsgFromFile(msg, src.c_str(), err, 1), 0) << err;
    std::string m(msg);
    EXPECT_EQ(m.substr(0, 142), text.substr(0, 142));  // length field unchanged
    EXPECT_EQ(m.substr(m.size() - 36), text.substr(text.size() - 36));
    // 178 is the 142-byte header plus the 36-byte tail, which leaves just the block between them.
    std::string block = m.substr(142, m.size() - 178);
    ASSERT_EQ(block.substr(0, 3), "{F:");
    std::string body = block.substr(3, block.size() - 4);
    EXPECT_EQ(body.rfind(bodyDir_ + "/", 0), 0u);
    EXPECT_EQ(readFile(body), text.substr(142, text.size() - 178));
    EXPECT_NE(access(src.c_str(), F_OK), 0);  // deleted

    // The converted text reads as the same message.
    testing::internal::CaptureStdout();
    std::unique_ptr<CBaseQOR> obj(CBaseQOR::FromString(m.c_str(), 0));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->m_nStatus, 0) << obj->m_strErrMsg;

    // 184 bytes are more than header and tail together and still too short. The 201 bytes of the
    // last row pass the length check and fail at the header.
    struct {
        std::string content;  // empty: no file
        const char* fmt;
    } refused[] = {
        {"", "要转换的文件[%s]不存在"},
        {std::string(184, 'x'), "要转换的文件[%s]长度不够一条QOR消息"},
        {std::string(100, 'x') + '\0' + std::string(100, 'x'), "文件[%s]生成报文头失败"},
    };
    for (const auto& r : refused) {
        std::string path = work_.file("r.msg");
        // Clears the previous round's file, so that a row with empty content finds none.
        unlink(path.c_str());
        if (!r.content.empty())
            writeFile(path, r.content);
        char expected[512];
        snprintf(expected, sizeof(expected), r.fmt, path.c_str());
        EXPECT_EQ(MakeQORMsgFromFile(msg, path.c_str(), err, 0), 1);
        EXPECT_STREQ(err, expected);
    }

    // A body that cannot be written whole (a file-size limit stands in for a
    // full disk) fails the conversion and leaves no body file behind; the
    // source stays.
    const std::string bodiesBefore = vorn::test::runProgram("ls", {"-A", bodyDir_}).out;
    const std::string big = work_.file("big.msg");
    // These 20178 bytes must be written before the limit of 10000 is set, or this write would fail
    // itself.
    writeFile(big, text.substr(0, 142) + std::string(20000, 'b') + text.substr(text.size() - 36));
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit small = was;
    // Only the soft limit drops; the hard one stays, so the old value can be put back without
    // privileges.
    small.rlim_cur = 10000;
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write fail with an error
    // that the conversion can report.
    void (*oldXfsz)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int nResult = MakeQORMsgFromFile(msg, big.c_str(), err, 1);
    // Limit and handler are restored before the checks, so that these run under normal conditions.
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, oldXfsz);
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(std::string(err), "文件[" + big + "]写入转换出的报文件失败");
    // The folder still holds the body of the first conversion, so the listing is compared with the
    // earlier one, not with an empty one.
    EXPECT_EQ(vorn::test::runProgram("ls", {"-A", bodyDir_}).out, bodiesBefore);
    EXPECT_EQ(access(big.c_str(), F_OK), 0);
}
