// The helpers that need no database: formatting limits, the send items of a
// message text or file, the body rebuilt from a file, the day of the week,
// the local date and time forms, account kinds and money flows, the MD5
// text, the signing gate's switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "vorn2/SysRefDataSvr.h"
#include "vorn2/apppub.h"
#include "vorn_test/support.h"

using namespace vorn::test;

namespace {

std::string Refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CQORSException& e) {
        return std::string(e.GetErrCode()) + " " + static_cast<const char*>(e.GetErrInfo());
    }
    return "";
}

TEST(AppPubText, FormatKeepsUpTo102399BytesNeverHalfACharacter)
{
    EXPECT_EQ(vorn2::FormatStr("%s", std::string(102399, 'a').c_str()).GetLength(), 102399);
    EXPECT_EQ(vorn2::FormatStr("%s", std::string(150000, 'a').c_str()).GetLength(), 102399);
    // 102,398 ASCII bytes and then a double-byte character: the character
    // does not fit whole, so it is left out.
    const std::string text = std::string(102398, 'a') + "中";
    EXPECT_EQ(vorn2::FormatStr("%s", text.c_str()).GetLength(), 102398);
    EXPECT_EQ(Refusal([] { vorn2::ThrowQORSException("1099", "不存在此[%s]机构或银行", "X1"); }),
              "1099 不存在此[X1]机构或银行");
}

struct ItemsCase {
    const char* text;
    const char* seq;   // CLZ as GetMsgSendItems gives it
    const char* pid;   // PID (else CLZ) as GetBatMsgSendItems gives it
    const char* bank;  // as GetMsgSendItems leaves it ("old": untouched)
};

TEST(AppPubText, SendItemsOfAMessageText)
{
    const std::string c33(33, '9');
    const std::string blanks = ":CLZ:   :SBN:102100000001:";
    const ItemsCase cases[] = {
        {":CLZ: S1 :SBN:102100000001:", "S1", "S1", "102100000001"},
        {":PID:P7:CLZ:S1:SBN:10210000000001:", "S1", "P7", "10210000000001"},
        {":CLZ::SBN:102100000001:", "", "", "old"},              // empty value: bank not read
        {":CLZ:S1:SBN:10210000001:", "S1", "S1", ""},            // bank of 11
        {":CLZ:S1:SBN:102100000000011:", "S1", "S1", ""},        // bank of 15
        {":CLZ:S1:", "S1", "S1", ""},                             // no SBN
        {":XYZ:1:", "", "", "old"},                               // no CLZ
        {blanks.c_str(), "", "", "102100000001"},                 // blanks pass the length check
    };
    for (const ItemsCase& c : cases) {
        SCOPED_TRACE(c.text);
        CString seq = "old", bank = "old", pid = "old", bank2 = "old";
        ::testing::internal::CaptureStderr();
        vorn2::GetMsgSendItems(c.text, seq, bank);
        vorn2::GetBatMsgSendItems(c.text, pid, bank2);
        ::testing::internal::GetCapturedStderr();
        EXPECT_STREQ(seq, c.seq);
        EXPECT_STREQ(pid, c.pid);
        EXPECT_STREQ(bank, c.bank);
    }
    CString seq, bank = "old";
    ::testing::internal::CaptureStderr();
    vorn2::GetMsgSendItems((":CLZ:" + c33 + ":SBN:102100000001:").c_str(), seq, bank);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("流水号长度非法"), std::string::npos);
    EXPECT_STREQ(seq, "");
}

TEST(AppPubText, ItemsAndBodiesFromFiles)
{
    WorkDir wd;
    // Tags beyond the first 256 bytes are not seen.
    writeFile(wd.file("m1"), ":PID:B1:SBN:102100000001:");
    writeFile(wd.file("m2"), std::string(260, 'x') + ":PID:B1:SBN:102100000001:");
    CString pid, bank;
    vorn2::GetBatItemsFromFile(wd.file("m1").c_str(), pid, bank);
    EXPECT_STREQ(pid, "B1");
    EXPECT_STREQ(bank, "102100000001");
    ::testing::internal::CaptureStderr();
    vorn2::GetBatItemsFromFile(wd.file("m2").c_str(), pid, bank);
    ::testing::internal::GetCapturedStderr();
    EXPECT_STREQ(pid, "");
    EXPECT_EQ(Refusal([&] { vorn2::GetBatItemsFromFile((wd.path() + "/none/x").c_str(), pid, bank); }).substr(0, 4),
              "1501");

    const std::string head(142, 'H'), tail(36, 'T');
    const std::string body(3000, 'b');
    writeFile(wd.file("body"), body);
    writeFile(wd.file("empty"), "");
    CString out;
    ::testing::internal::CaptureStdout();
    vorn2::GetMsgBodyInFile((head + "middle" + tail).c_str(), wd.file("body").c_str(), out);
    EXPECT_EQ(std::string(out), head + body + tail);
    vorn2::GetMsgBodyInFile((head + tail).c_str(), wd.file("empty").c_str(), out);
    EXPECT_EQ(std::string(out), head + tail);
    // A text shorter than the header gives itself as header and, when it
    // fits, as tail too.
    vorn2::GetMsgBodyInFile("short", wd.file("empty").c_str(), out);
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("-----------file--nLen=[3000]"), 0u);
    EXPECT_EQ(std::string(out), "shortshort");
    EXPECT_EQ(Refusal([&] { vorn2::GetMsgBodyInFile("x", (wd.path() + "/none/y").c_str(), out); }).substr(0, 4),
              "2999");
    // Paths from outside: a link or a FIFO (refused at once) is not opened,
    // and a body of 4 GiB and 12 bytes is refused, not read as 12 bytes.
    ASSERT_EQ(symlink("m1", wd.file("link").c_str()), 0);
    ASSERT_EQ(mkfifo(wd.file("fifo").c_str(), 0600), 0);
    const int fd = open(wd.file("big").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t(1) << 32) + 12), 0);
    close(fd);
    // A build whose open waits on the FIFO ends here, not at the suite's limit.
    alarm(60);
    for (const char* name : {"link", "fifo"}) {
        EXPECT_EQ(Refusal([&] { vorn2::GetBatItemsFromFile(wd.file(name).c_str(), pid, bank); }).substr(0, 4),
                  "1501") << name;
        EXPECT_EQ(Refusal([&] { vorn2::GetMsgBodyInFile("x", wd.file(name).c_str(), out); }).substr(0, 4), "2999")
            << name;
    }
    alarm(0);
    EXPECT_EQ(Refusal([&] { vorn2::GetMsgBodyInFile("x", wd.file("big").c_str(), out); }).substr(0, 4), "2999");
}

TEST(AppPubText, WeekDayAndDigest)
{
    const std::pair<const char*, int> days[] = {
        {"20240101", 1}, {"20240229", 4}, {"20000101", 6}, {"19000101", 1}, {"20231231", 0}};
    for (const auto& [date, week] : days) {
        CString d = date;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(vorn2::GetWeekDay(d), week) << date;
        ::testing::internal::GetCapturedStderr();
    }
    CString mac;
    vorn2::MakeStrToMac("", 0, mac);
    EXPECT_STREQ(mac, "d41d8cd98f00b204e9800998ecf8427e");
    vorn2::MakeStrToMac("abc", 3, mac);
    EXPECT_STREQ(mac, "900150983cd24fb0d6963f7d28e17f72");
    // A zero byte is digested like any other; what follows nLen is not.
    const char withZero[] = {'a', '\0', 'b', 'c'};
    CString m1, m2;
    vorn2::MakeStrToMac(withZero, 3, m1);
    vorn2::MakeStrToMac("a\0bzzz", 3, m2);
    EXPECT_STREQ(m1, m2);
    EXPECT_STRNE(m1, "0cc175b9c0f1b6a831c399e269772661");  // md5("a")
}

TEST(AppPubText, LocalDateAndTheParticipantsTimeForm)
{
    // Local calendar time: a zone far from UTC shows a wrong conversion.
    const char* oldTz = getenv("TZ");
    const std::string keptTz = oldTz ? oldTz : "";
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    auto local = [](time_t t, const char* fmt) {
        struct tm tmNow;
        localtime_r(&t, &tmNow);
        char buf[32];
        strftime(buf, sizeof buf, fmt, &tmNow);
        return std::string(buf);
    };
    // Taken again when the second turned during the call.
    std::string date, wantDate, time, wantTime;
    for (int i = 0; i < 5; ++i) {
        const time_t before = ::time(nullptr);
        CString d, t;
        vorn2::GetCurrentDate(d);
        vorn2::GetTCCurrentTime(t);
        if (::time(nullptr) != before)
            continue;
        date = static_cast<const char*>(d);
        time = static_cast<const char*>(t);
        wantDate = local(before, "%Y%m%d");
        wantTime = local(before, "%Y/%m/%d  %H:%M:%S");
        break;
    }
    if (oldTz)
        setenv("TZ", keptTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    ASSERT_FALSE(wantDate.empty());
    EXPECT_EQ(date, wantDate);
    EXPECT_EQ(time, wantTime);
    EXPECT_EQ(time.size(), 20u);
}

TEST(AppPubChecks, AccountKindsAndMoneyFlows)
{
    const std::pair<const char*, const char*> kinds[] = {
        {"FTE123", "FTE"}, {"FTU1", "FTU"}, {"NRA", "NRA"}, {"fte123", "NOR"}, {"FT", "NOR"}, {"", "NOR"}};
    for (const auto& [acct, kind] : kinds)
        EXPECT_STREQ(vorn2::CheckAcctKind(acct, "", 1), kind) << acct;

    struct FlowCase {
        const char* flow;
        const char* payer;
        const char* payee;
        const char* refusal;
    };
    const FlowCase flows[] = {
        {"0011", "6222", "FTE1", ""},
        {"1100", "6222", "FTE1", "1008 资金流向和付款账号类型不匹配"},
        {"0012", "6222", "FTE1", "1008 资金流向和收款账号类型不匹配"},
        {"9999", "FTE1", "NRA1", ""},  // unknown side codes are not tested
        {"4141", "X", "Y", ""},        // cross-border without bank numbers: no lookup
    };
    for (const FlowCase& f : flows)
        EXPECT_EQ(Refusal([&] { vorn2::CheckMFlowAcct(f.flow, f.payer, f.payee, "", ""); }), f.refusal) << f.flow;
}

TEST(AppPubSign, SwitchOffLeavesTheSignatureAndAcceptsEverything)
{
    // No configuration segment: the switch reads as off.
    CString sig = "keep";
    vorn2::CSignPub::instance()->AddSign("", "text", sig, true);
    vorn2::CSignPub::instance()->AddDWGRSign("", "text", sig, true);
    vorn2::CSignPub::instance()->CheckZJCSign("", "text", "x", true);
    EXPECT_STREQ(sig, "keep");

    vorn2::SysRefDataSvr srd(true, 0);
    ASSERT_NE(srd.m_pSysRefData, nullptr);
    srd.m_pSysRefData->m_szSjlEnable = '0';
    vorn2::CSignPub::instance()->AddTCSign("X", "text", sig, true);
    EXPECT_STREQ(sig, "keep");
    // On: banks and participants are marked unsigned without any lookup;
    // an empty number of the two other businesses is refused.
    srd.m_pSysRefData->m_szSjlEnable = '1';
    ::testing::internal::CaptureStderr();
    vorn2::CSignPub::instance()->AddSign("", "text", sig, true);
    EXPECT_STREQ(sig, "不做加签");
    vorn2::CSignPub::instance()->CheckTCSign("", "text", "whatever", true);
    EXPECT_EQ(Refusal([] { vorn2::CSignPub::instance()->CheckDWGRSign("", "t", "s", true); }), "1512 清算行号为空");
    ::testing::internal::GetCapturedStderr();
}

} // namespace
