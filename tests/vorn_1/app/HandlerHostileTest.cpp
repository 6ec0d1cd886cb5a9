// The credit handlers under hostile input, Inbounder as a process: texts of
// the receiver's whole length range that a handler gives up on reach the
// exception queue byte for byte (with the file that came with them), and a
// malformed text -- bytes that are not GBK, a bank number with a letter, an
// empty serial, half a character at the end of a value -- is refused as
// badly formed, never as a database failure, and the receiver goes on.
#include "HandlerCreditFixture.h"
#include "HandlerCreditTexts.h"

#include <cstdlib>

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank;

bool Has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// A 001 from the bank under test to the third bank of exactly `size` bytes:
// a tag the type does not read pads it.
std::string SizedText(size_t size)
{
    const auto build = [](size_t n) { return CreditText("001", B1, B3, {{"72A", "货款:ZZZ:" + std::string(n, 'x')}}); };
    return build(size - build(0).size());
}

// How a handling is given up on: a database failure the test makes.
struct GiveUp {
    const char* name;
    const char* sql;
};

const GiveUp kGiveUps[] = {
    // The receiver's record of the message is refused at its commit by a
    // trigger: the handling is given up before the handler runs.
    {"RecordRefusedByATrigger",
     "CREATE FUNCTION refuse_record() RETURNS trigger LANGUAGE plpgsql AS "
     "$$BEGIN RAISE EXCEPTION 'refused at commit'; END$$;"
     "CREATE CONSTRAINT TRIGGER refuse_record AFTER INSERT ON MESSAGE_RECORD "
     "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_record();"},
    // The handler's privilege check cannot read its table (ERR_B_I__DB): it
    // records and answers, then gives the message up.
    {"PrivilegeTableGone", "ALTER TABLE BNKTRANS RENAME TO BNKTRANS_GONE"},
};

struct SizeCase {
    size_t size;
    const GiveUp* giveUp;
};

class ExceptionQueueTest : public CreditCentreTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ExceptionQueueTest, TakesTheTextWhole)
{
    const SizeCase& c = GetParam();
    Rows(c.giveUp->sql);
    const std::string text = SizedText(c.size);
    ASSERT_EQ(c.size, text.size());
    Feed({text});
    EXPECT_EQ(1, InbounderExit());
    const vorn::test::MqMessage got = centre->get(kExptQueue);
    EXPECT_TRUE(got.got);
    EXPECT_EQ(text.size(), got.text.size());
    EXPECT_TRUE(got.text == text) << "the exception queue holds another text";
    EXPECT_TRUE(Has(TraceLog(), "出错报文已放入异常队列[QOREXPTQUE]，进程退出"));
}

std::vector<SizeCase> SizeCases()
{
    std::vector<SizeCase> cases;
    for (const GiveUp& g : kGiveUps)
        for (size_t size : {size_t{25600}, size_t{25601}, size_t{29696}})
            cases.push_back({size, &g});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hostile, ExceptionQueueTest, ::testing::ValuesIn(SizeCases()),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::string(info.param.giveUp->name) + "_" + std::to_string(info.param.size);
                         });

class HostileTest : public CreditCentreTest {};

// A text with a body file that a handler gives up on leaves with its file.
TEST_F(HostileTest, ExceptionQueueTakesTheReceivedFileAlong)
{
    Rows(kGiveUps[1].sql);
    const std::string whole = CreditText("001", B1, B3);
    const size_t body = whole.find("{2:");
    const size_t tail = whole.find("{C:");
    const std::string text = whole.substr(0, body) + "{F:/sender/body.mbd}" + whole.substr(tail);
    const std::string file = centre->file("body.mbd");
    vorn::test::writeFile(file, whole.substr(body, tail - body));
    centre->put(vorn::test::CentreWork::kRecvQueue, text, file);
    EXPECT_EQ(1, InbounderExit());
    const vorn::test::MqMessage got = centre->get(kExptQueue);
    ASSERT_TRUE(got.got);
    // The text as the handler had it: the local copy's path in its file block.
    EXPECT_EQ(whole.substr(0, body) + "{F:" + centre->file("msg"), got.text.substr(0, body + 3 + centre->file("msg").size()));
    EXPECT_EQ(whole.substr(body, tail - body), got.file);
}

// Bank number b with its last digit replaced by byte 0x81, which the colon
// after it leaves without a second byte.
std::string NotGbk(const std::string& b) { return b.substr(0, 13) + "\x81"; }

struct MalformedCase {
    std::string name;
    std::string type;
    std::string sender;
    TagOverrides over;
    bool named = true;  // the header names the sender, who gets the 209
};

std::vector<MalformedCase> MalformedCases()
{
    std::vector<MalformedCase> cases;
    for (const char* type : {"001", "003", "007", "011"})
        for (const char* tag : {"SBN", "52A", "RBN", "58A"})
            cases.push_back({std::string(type) + "_" + tag + "_NotGbk", type, B2,
                             {{tag, NotGbk(std::string(tag) == "SBN" || std::string(tag) == "52A" ? B2 : B3)}}});
    cases.push_back({"001_RBN_Letter", "001", B2, {{"RBN", B3.substr(0, 13) + "A"}}});
    cases.push_back({"001_58A_Letter_FromBankUnderTest", "001", B1, {{"58A", "A" + B3.substr(1)}}});
    cases.push_back({"001_EmptyClz_FromBankUnderTest", "001", B1, {{"CLZ", ""}}});
    // Half a character at the end of the last value: its lead byte pairs
    // with the tag block's closing brace in the text.
    cases.push_back({"001_72A_HalfCharacter", "001", B2, {{"72A", "货\xbb"}}});
    cases.push_back({"001_59A_HalfCharacter", "001", B2, {{"59A", "李\xcb"}}});
    // A header that is not GBK names no sender: the system log alone.
    cases.push_back({"001_HeaderSender_NotGbk", "001", NotGbk(B2), {}, false});
    return cases;
}

// Each malformed text is refused as badly formed: the notice 209 to its
// sender, a system-log row of the parse failure ("1501"), no business row,
// nothing forwarded, nothing on the exception queue; the receiver still runs
// and handles the valid 001 that follows.
TEST_F(HostileTest, MalformedTextsAreRefusedAsBadlyFormed)
{
    int n = 0;
    for (const MalformedCase& c : MalformedCases()) {
        SCOPED_TRACE(c.name);
        const std::string senderQueue = c.sender == B1 ? kQueue01 : kQueue02;
        const bool bNamed = c.named;
        Rows("DELETE FROM SYSLOG");
        const std::string clz = std::to_string(1000 + ++n);
        TagOverrides validTags{{"CLZ", clz}};
        Feed({CreditText(c.type, c.sender, B3, c.over), CreditText("001", B2, B3, validTags)});
        ASSERT_TRUE(InbounderRuns()) << inbounder.err();
        std::vector<std::string> raw;
        std::vector<std::string> toSender = Drain(senderQueue, &raw);
        if (bNamed) {
            ASSERT_FALSE(toSender.empty());
            EXPECT_EQ("209", toSender.front().substr(0, 3)) << raw.front();
            toSender.erase(toSender.begin());
        }
        const std::vector<std::string> toSecond = senderQueue == kQueue02 ? toSender : Drain(kQueue02);
        EXPECT_EQ(std::vector<std::string>{"009|" + std::string(kCentreNo) + "|0001|已收妥/已转发"}, toSecond);
        const std::vector<std::string> forwarded = Drain(kQueue03);
        ASSERT_EQ(1u, forwarded.size());
        EXPECT_EQ("001|" + B2 + "|" + B3 + "|" + std::string(32 - clz.size(), '0') + clz, forwarded.front());
        EXPECT_EQ(0, centre->depth(kExptQueue));
        EXPECT_EQ("1", Rows("SELECT COUNT(*) FROM SYSLOG WHERE LOGCODE = '1501' AND LOGTYPE = '9'"));
        EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM SYSLOG WHERE LOGCODE NOT IN ('1501', '1601')"));
        Drain(kQueue01);
    }
    EXPECT_EQ(std::to_string(n), Rows("SELECT COUNT(*) FROM CREDITINFO"));
}

// Texts with bytes that are not GBK are recorded and system-logged with
// those bytes escaped; a record that cannot be written (no serial) leaves a
// system-log row with its reason.
TEST_F(HostileTest, RecordAndSystemLogShowBytesThatAreNotGbkEscaped)
{
    setenv("PGCLIENTENCODING", "GBK", 1);
    const std::string text = CreditText("001", B1, B3, {{"59A", "李四\x81"}});
    Feed({text, CreditText("001", B1, B3, {{"CLZ", ""}})});
    std::string escaped = text;
    escaped.replace(escaped.find("\x81"), 1, "\\x81");
    EXPECT_EQ(escaped, Rows("SELECT MSGCONTENT FROM MESSAGE_RECORD WHERE QORCODE = '001'"));
    const std::string notes = Rows("SELECT LOGCODE || '|' || LOGNOTE FROM SYSLOG ORDER BY RECDTIME, ctid");
    EXPECT_TRUE(Has(notes, "1501|[" + B1 + "][]报文标识号为[MSG00000000000000001][报文第")) << notes;
    EXPECT_TRUE(Has(notes, "字节起不是GBK字符[\\x81:CUN:CN]]")) << notes;
    EXPECT_TRUE(Has(notes, "1601|[" + B1 + "][]写消息通讯表失败")) << notes;
    // The receive log keeps the raw bytes.
    EXPECT_TRUE(Has(centre->logText("RecvMsg"), text));
}

} // namespace
} // namespace credit_test
