// The second tree's message layer: the header's out-form, codec failures as
// "1501" with "--tag(", the tag block's access rules, body files from
// 20,480 bytes, the factory kept apart from the first tree's, the error
// text, what Init clears, and the file conversion.
#include "Msg2TestUtil.h"

#include "vorn2/BaseQOR.h"
#include "vorn2/QORFactory.h"

#include "BaseQOR.h"
#include "QORFactory.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorn::test;
using namespace msg2test;

namespace {

// A complete 863 text as the centre's sender builds it.
std::string Text863()
{
    vorn2::CQOR863 m;
    Fill863(m);
    CString text;
    EXPECT_EQ(m.ToString(text, 0), 0) << Str(m.m_strErrMsg);
    return Str(text);
}

template <class Fn> std::string CodecError(Fn fn)
{
    try {
        fn();
    } catch (CQORSException& e) {
        return Str(e.GetErrCode()) + " " + Str(e.GetErrInfo());
    }
    return "no exception";
}

TEST(Layer2, HeaderOutFormIsReadButWrittenBlankAndAnyInitiatorPasses)
{
    std::string text = Text863();
    ASSERT_EQ(text[47], ' ');
    text[47] = 'X';
    text[10] = 'Q';  // an initiating sub-system the first tree refuses
    vorn2::QORMsg msg(text.c_str());
    EXPECT_EQ(msg.GetMsgHeader()->m_chOutForm, 'X');
    vorn2::CBaseQOR* p = vorn2::CBaseQOR::FromString(text.c_str(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nStatus, 0) << Str(p->m_strErrMsg);
    EXPECT_EQ(p->GetMacStatus(), 0);
    CString again;
    ASSERT_EQ(p->ToString(again, 0), 0);
    EXPECT_EQ(Str(again)[47], ' ');
    delete p;
}

TEST(Layer2, CodecFailuresAre1501WithTheTagBehind)
{
    std::string text = Text863();
    std::string noEnd = text;
    noEnd[141] = ' ';
    EXPECT_EQ(CodecError([&] { vorn2::QORMsg m(noEnd.c_str()); }), "1501 报头块定长格式有误");
    EXPECT_EQ(CodecError([] { vorn2::QORBusinessData b("{2::A:1"); }), "1501 正文块没有结束符");
    EXPECT_EQ(CodecError([] { vorn2::QORBusinessData b("{3:x}"); }), "1501 非正文块");
    EXPECT_EQ(CodecError([] { vorn2::ThrowMsgException(7, "DET", nullptr); }), "1501 --tag(DET)");

    vorn2::QORBusinessData b("{2::CLZ:   :WD0:2024013x:AMT:12a:CUN:Y:NAM:中文}");
    CString v;
    struct GetCase {
        const char* tag;
        int type, min, max;
        std::string error;
    } gets[] = {
        {"XXX", 0, 0, 0, "1501 缺少TAG--tag(XXX)"},
        {"WD0", 1, 8, 8, "1501 格式错误--tag(WD0)"},
        {"AMT", 3, 0, 0, "1501 格式错误--tag(AMT)"},
        {"CUN", 0, 3, 3, "1501 长度小于3--tag(CUN)"},
        {"WD0", 0, 1, 7, "1501 长度大于7--tag(WD0)"},
    };
    for (const GetCase& g : gets)
        EXPECT_EQ(CodecError([&] { b.GetTag(g.tag, v, 0, g.type, g.min, g.max); }), g.error) << g.tag;
    // Limits of 0 or below are not checked; kind 2 is not checked; found: -1.
    EXPECT_EQ(b.GetTag("WD0", v, 0, 0, 0, 0), -1);
    EXPECT_EQ(b.GetTag("WD0", v, 0, 0, -1, -1), -1);
    EXPECT_EQ(b.GetTag("CUN", v, 0, 2, 1, 1), -1);
    EXPECT_EQ(b.GetTag("XXX", v, 1, 0, 0, 0), 0);

    // The unregistered type: null and the level-1 trace of the reason.
    std::string unknown = text;
    unknown.replace(11, 3, "001");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(vorn2::CBaseQOR::FromString(unknown.c_str(), 0), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "报文解析异常:错误码[1501],错误信息[报文解析指针为空]"),
              std::string::npos);
}

TEST(Layer2, AddTagPadsTheBankTagsAndKeepsTheFirst)
{
    vorn2::QORBusinessData b;
    EXPECT_EQ(b.AddTag("rbn", "123"), -1);
    EXPECT_EQ(b.AddTag("82A", "1234567890123456"), -1);
    EXPECT_EQ(b.AddTag("52C", "12"), -1);
    EXPECT_EQ(b.AddTag("RBN", "A"), -1);
    EXPECT_EQ(b.AddTag("RBN", "B"), 0);
    EXPECT_EQ(Str(b.ToString()),
              "{2::rbn:123           :82A:1234567890123456:52C:12            :RBN:A             }");
    EXPECT_EQ(Str(vorn2::Decode("%3a%3A%7B%25")), "%3a:{%");
}

TEST(Layer2, BodiesFromTwentyThousandFourHundredEightyBytesTravelInAFile)
{
    WorkDir wd;
    setenv("DSFBIGMSGPATH", wd.path().c_str(), 1);
    // A 72C of n bytes makes a body of n + overhead bytes.
    vorn2::CQOR863 m;
    Fill863(m);
    m.m_strOverHead = "x";
    vorn2::QORBusinessData probe;
    m.BodyToMsgBusData(&probe, 0);
    int nOverhead = probe.GetLength() - 1;
    for (int nBody : {20479, 20480}) {
        vorn2::CQOR863 big;
        Fill863(big);
        big.m_strOverHead = CString('x', nBody - nOverhead);
        CString text;
        ASSERT_EQ(big.ToString(text, 0), 0);
        CString path;
        if (nBody == 20479) {
            EXPECT_EQ(text.GetLength(), 20479 + 178);
            EXPECT_EQ(big.GetBodyFilePath(path), -1);
            continue;
        }
        ASSERT_EQ(big.GetBodyFilePath(path), 0);
        std::string prefix = wd.path() + "/" + Str(vorn2::GetTime("YYYYMMDD")) + "/";
        EXPECT_EQ(Str(path).substr(0, prefix.size()), prefix);
        EXPECT_EQ(Str(text).substr(142, 3 + path.GetLength() + 1), "{F:" + Str(path) + "}");
        EXPECT_EQ(readFile(Str(path)).size(), 20480u);
        vorn2::QORMsg msg(text);
        EXPECT_EQ(msg.GetBody(1).GetLength(), 20480);
        EXPECT_EQ(Str(msg.GetBody(0)), "{F:" + Str(path) + "}");
        vorn2::CBaseQOR* back = vorn2::CBaseQOR::FromString(text, 0);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_nStatus, 0) << Str(back->m_strErrMsg);
        delete back;
    }
    unsetenv("DSFBIGMSGPATH");
}

// The body file is opened once and judged as it was opened: a link at its
// path (even one to the body file itself) or a FIFO (refused at once) is no
// body; the file itself reads.
TEST(Layer2, BodyFileIsReadOnlyAsARegularFileOfTheMessageFolder)
{
    WorkDir wd;
    setenv("DSFBIGMSGPATH", wd.path().c_str(), 1);
    vorn2::CQOR863 big;
    Fill863(big);
    big.m_strOverHead = CString('x', 20480);
    CString text;
    ASSERT_EQ(big.ToString(text, 0), 0);
    CString path;
    ASSERT_EQ(big.GetBodyFilePath(path), 0);
    ASSERT_EQ(symlink(Str(path).c_str(), wd.file("link.mbd").c_str()), 0);
    ASSERT_EQ(mkfifo(wd.file("fifo.mbd").c_str(), 0600), 0);
    const std::string whole = Str(text), block = "{F:" + Str(path) + "}";
    const size_t at = whole.find(block);
    ASSERT_NE(at, std::string::npos);
    // A build whose open waits on the FIFO ends here, not at the suite's limit.
    alarm(60);
    for (const std::string& named : {Str(path), wd.file("link.mbd"), wd.file("fifo.mbd")}) {
        std::string t = whole;
        t.replace(at, block.size(), "{F:" + named + "}");
        vorn2::CBaseQOR* back = vorn2::CBaseQOR::FromString(CString(t.c_str()), 0);
        ASSERT_NE(back, nullptr) << named;
        if (named == Str(path))
            EXPECT_EQ(back->m_nStatus, 0) << Str(back->m_strErrMsg);
        else
            EXPECT_NE(Str(back->m_strErrMsg).find("读取报文体失败"), std::string::npos) << named;
        delete back;
    }
    alarm(0);
    unsetenv("DSFBIGMSGPATH");
}

TEST(Layer2, FactoriesOfTheTwoTreesStayApart)
{
    EXPECT_EQ(::CreateQORMsgObject("819"), nullptr);
    EXPECT_EQ(vorn2::CreateQORMsgObject("001"), nullptr);
    EXPECT_EQ(vorn2::CreateQORMsgObject(""), nullptr);
    for (const char* type : {"819", "820", "821", "824", "833", "836", "863", "867", "913", "916", "919"}) {
        vorn2::CBaseQOR* p = vorn2::CreateQORMsgObject(type);
        EXPECT_NE(p, nullptr) << type;
        delete p;
    }
}

TEST(Layer2, ErrorTextIsCutAndMarksTheMessage)
{
    vorn2::CQOR863 m;
    ::testing::internal::CaptureStderr();
    m.SetErrMsg("%s", std::string(1020, 'a').append("中中").c_str());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.m_strErrMsg.GetLength(), 1022);  // the cut never halves a character
    EXPECT_EQ(m.m_nStatus, 1);
    vorn2::CQOR863 late;
    late.m_strSendTime = "18991231120000";
    EXPECT_EQ(late.CheckIntegrality(), 1);
    EXPECT_EQ(Str(late.m_strErrMsg), "发送时间中日期非法");
}

// An 863 whose file fields the test can see.
struct Open863 : vorn2::CQOR863 {
    using vorn2::CBaseQOR::m_bExistFileBlock;
    using vorn2::CBaseQOR::m_bFileFalg;
    using vorn2::CBaseQOR::m_strFilePath;
};

TEST(Layer2, InitClearsHeaderAndBodyAndKeepsTheRest)
{
    Open863 m;
    Fill863(m);
    m.m_strMsgRefID = "REF1";
    m.m_cDstSubSysID = 'D';
    m.m_cPriLevel = '1';
    m.m_bFileFalg = 1;
    m.m_bExistFileBlock = -1;
    m.m_strFilePath = "/big/f.mbd";
    m.m_strMAC = "mac";
    m.m_nStatus = 1;
    m.m_strErrMsg = "err";
    m.Init();
    for (const CString* cleared : {&m.m_strQORCode, &m.m_strScrAddr, &m.m_strDstAddr, &m.m_strMsgID,
                                   &m.m_strMsgRefID, &m.m_strWorkDateH, &m.m_strSeqNo, &m.m_strMoney,
                                   &m.m_strRemark})
        EXPECT_EQ(Str(*cleared), "");
    EXPECT_EQ(m.m_cSubSysID, ' ');
    EXPECT_EQ(m.m_cPriLevel, '9');
    EXPECT_EQ(m.m_bFileFalg, 0);
    EXPECT_EQ(m.m_bExistFileBlock, 0);
    // Not the header's: they stay.
    EXPECT_EQ(m.m_cDstSubSysID, 'D');
    EXPECT_EQ(Str(m.m_strSendTime), "20240301120000");
    EXPECT_EQ(Str(m.m_strFilePath), "/big/f.mbd");
    EXPECT_EQ(Str(m.m_strMAC), "mac");
    EXPECT_EQ(m.m_nStatus, 1);
    EXPECT_EQ(Str(m.m_strErrMsg), "err");
}

TEST(Layer2, CheckValuesAreTheDigestsAndTheMacStubPasses)
{
    CString mac;
    EXPECT_EQ(vorn2::CBaseQOR::MakeStrMac("abc", 3, mac), 0);
    EXPECT_EQ(Str(mac), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(vorn2::CBaseQOR::MakeFileMac("/nonexistent/file", "key", mac), -1);
    EXPECT_EQ(Str(mac), std::string(32, '1'));
    vorn2::CQOR863 m;
    m.m_strMAC = "anything";
    EXPECT_EQ(m.GetMacStatus(), -1);
    EXPECT_EQ(m.CheckMsgMac(), 0);
    EXPECT_EQ(Str(m.m_strMAC), "anything");
}

TEST(Layer2, FileConversion)
{
    WorkDir wd;
    setenv("DSFBIGMSGPATH", wd.path().c_str(), 1);
    CString msg, err;
    CString small(wd.file("small").c_str());
    writeFile(Str(small), std::string(184, 'a'));
    EXPECT_EQ(vorn2::MakeQORMsgFromFile(msg, small, err, 0), 1);
    EXPECT_EQ(Str(err), "要转换的文件[" + Str(small) + "]长度不够一条QOR消息");
    CString ok(wd.file("ok").c_str());
    writeFile(Str(ok), std::string(142, 'h') + "bbbbbbb" + std::string(36, 't'));
    ASSERT_EQ(vorn2::MakeQORMsgFromFile(msg, ok, err, 1), 0) << Str(err);
    std::string text = Str(msg);
    size_t open = text.find("{F:");
    std::string path = text.substr(open + 3, text.find('}', open) - open - 3);
    EXPECT_EQ(readFile(path), "bbbbbbb");
    EXPECT_EQ(path.substr(0, wd.path().size()), wd.path());
    EXPECT_EQ(IsFileExist(Str(ok).c_str()), 0);
    unsetenv("DSFBIGMSGPATH");
}

} // namespace
