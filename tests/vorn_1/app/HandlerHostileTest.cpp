// The credit handlers under hostile input, Inbounder as a process: texts of
// the receiver's whole length range that a handler gives up on reach the
// exception queue byte for byte (with the file that came with them), and a
// malformed text -- bytes that are not GBK, a bank number with a letter, an
// empty serial, half a character at the end of a value, no text at all, a
// body cut short, file blocks that name another file than the one that came
// with the text, blocks opened inside blocks thousands deep -- is refused as
// badly formed, never as a database failure, and the receiver goes on.
#include "HandlerCreditFixture.h"
#include "HandlerCreditTexts.h"

#include <cstdlib>
#include <tuple>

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
    {.name = "RecordRefusedByATrigger",
     .sql = "CREATE FUNCTION refuse_record() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN RAISE EXCEPTION 'refused at commit'; END$$;"
            "CREATE CONSTRAINT TRIGGER refuse_record AFTER INSERT ON MESSAGE_RECORD "
            "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_record();"},
    // The handler's privilege check cannot read its table (ERR_B_I__DB): it
    // records and answers, then gives the message up.
    {.name = "PrivilegeTableGone", .sql = "ALTER TABLE BNKTRANS RENAME TO BNKTRANS_GONE"},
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
            cases.push_back({.size = size, .giveUp = &g});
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
    std::string type{};
    std::string sender;
    TagOverrides over{};
    bool named = true;  // the header names the sender, who gets the 209
    // A text of its own instead of the type's (the sender still names the
    // queue of the 209).
    std::string text{};
    // The refusal's system-log row exactly (PRONAME|LOGCODE|LOGTYPE|LOGNOTE);
    // empty: a row of code 1501 is counted.
    std::string syslog{};
    // The text's message record (QORCODE|SEQNO, RSFLAG 1), empty when it is
    // not recorded.
    std::string record{};
    // The notice's text (its 72A); empty: only its type is checked.
    std::string notice{};
};

// The first `n` bytes of a text, its length field telling them.
std::string CutShort(const std::string& text, size_t n)
{
    std::string cut = text.substr(0, n);
    char len[8];
    std::snprintf(len, sizeof len, "%06zu", cut.size());
    cut.replace(4, 6, len);
    return cut;
}

// A text with `blocks` standing before its tail, its length field telling
// the text's length.
std::string BeforeTail(const std::string& text, const std::string& blocks)
{
    std::string with = text;
    with.insert(with.find("{C:"), blocks);
    char len[8];
    std::snprintf(len, sizeof len, "%06zu", with.size());
    with.replace(4, 6, len);
    return with;
}

// A 001 from the second bank to the third of 29,696 bytes, the longest text
// the receiver takes: `piece` repeated and `end` before its tail.
std::string NestedBlocks(const std::string& piece, const std::string& end)
{
    const size_t kSize = 29696;
    const std::string base = CreditText("001", B2, B3);
    std::string blocks;
    while (base.size() + blocks.size() + piece.size() + end.size() <= kSize)
        blocks += piece;
    blocks.insert(0, kSize - base.size() - blocks.size() - end.size(), ' ');
    const std::string text = BeforeTail(base, blocks + end);
    EXPECT_EQ(kSize, text.size());
    return text;
}

// 300 bytes none of which starts a GBK character.
std::string NoGbkAtAll()
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "\x80\xff@"[i % 3];
    return text;
}

std::vector<MalformedCase> MalformedCases()
{
    std::vector<MalformedCase> cases;
    for (const char* type : {"001", "003", "007", "011"})
        for (const char* tag : {"SBN", "52A", "RBN", "58A"})
            cases.push_back({.name = std::string(type) + "_" + tag + "_NotGbk",
                             .type = type,
                             .sender = B2,
                             .over = {{tag, NotGbk(std::string(tag) == "SBN" || std::string(tag) == "52A" ? B2 : B3)}}});
    cases.push_back({.name = "001_RBN_Letter", .type = "001", .sender = B2, .over = {{"RBN", B3.substr(0, 13) + "A"}}});
    cases.push_back({.name = "001_58A_Letter_FromBankUnderTest",
                     .type = "001",
                     .sender = B1,
                     .over = {{"58A", "A" + B3.substr(1)}},
                     .record = "001|" + std::string(kSeq32)});
    // An empty serial keys no record.
    cases.push_back({.name = "001_EmptyClz_FromBankUnderTest", .type = "001", .sender = B1, .over = {{"CLZ", ""}}});
    // Half a character at the end of the last value: its lead byte pairs
    // with the tag block's closing brace in the text.
    cases.push_back({.name = "001_72A_HalfCharacter", .type = "001", .sender = B2, .over = {{"72A", "货\xbb"}}});
    cases.push_back({.name = "001_59A_HalfCharacter", .type = "001", .sender = B2, .over = {{"59A", "李\xcb"}}});
    // A header that is not GBK names no sender: the system log alone.
    cases.push_back({.name = "001_HeaderSender_NotGbk", .type = "001", .sender = NotGbk(B2), .over = {}, .named = false});
    // Bytes that are not GBK from the first: no header, and a type that no
    // handler reads, so the receiver refuses the text itself.
    cases.push_back({.name = "NoGbkAtAll",
                     .sender = B2,
                     .named = false,
                     .text = NoGbkAtAll(),
                     .syslog = "@\\x80\\xFF|1501|9|[][]报文格式错：报文第1字节起不是GBK字符[\\x80\\xFF@\\x80\\xFF@"
                               "\\x80\\xFF]"});
    // ... and a type of no handler whose header names the bank under test:
    // the notice, and the text recorded all the same.
    cases.push_back({.name = "888_NotGbk_FromBankUnderTest",
                     .sender = B1,
                     .text = vorn::test::MessageText("888", B1, kCentreNo, ":CLZ:888:72A:\x81:PUR:1"),
                     .syslog = "888|1501|9|[" + B1 + "][]报文格式错：报文第159字节起不是GBK字符[\\x81:PUR:1}]",
                     .record = "888|888",
                     .notice = "处理流水为[]的[888]报文出错-报文格式错：报文第159字节起不是GBK字符[\\x81:PUR:1}]"});
    // Nothing at all: no type to read, no header to name a sender.
    cases.push_back({.name = "Empty",
                     .sender = B2,
                     .named = false,
                     .text = "",
                     .syslog = "|1501|9|[][]报文格式错：无法得到QOR编码"});
    // A whole header naming the bank under test, the body cut short inside
    // its serial: the codec refuses the text whole, the header still names
    // whom to tell, and no serial keys a record.
    const std::string whole = CreditText("001", B1, B3);
    cases.push_back({.name = "001_BodyCutShort_FromBankUnderTest",
                     .sender = B1,
                     .text = CutShort(whole, whole.find(":CLZ:") + 10),
                     .syslog = "001|1501|9|[" + B1 + "][]报文解析出现严重错误",
                     .notice = "处理流水为[]的[001]报文出错-报文解析出现严重错误"});
    // The same through the transaction library's parse.
    const std::string return003 = CreditText("003", B2, B3);
    cases.push_back({.name = "003_BodyCutShort",
                     .sender = B2,
                     .text = CutShort(return003, return003.find(":CLZ:") + 10),
                     .syslog = "SS0003|1501|9|[" + B2 + "][]报文解析出现严重错误",
                     .notice = "处理流水为[]的[003]报文出错-报文解析出现严重错误"});
    // Blocks opened inside one another, all ending at one "}", in a text of
    // the receiver's largest length (a longer one is dropped as it is taken
    // off the queue): refused as the codec refuses them, in time linear in
    // the text's length, and the receiver goes on.
    for (const auto& [name, piece, end] : {std::tuple<const char*, const char*, const char*>{"UnknownBlocks", "{X", "}"},
                                           {"TagBlocks", "{2:A:", ":x}"}}) {
        cases.push_back({.name = std::string("001_") + name + "NestedDeep",
                         .sender = B2,
                         .text = NestedBlocks(piece, end),
                         .syslog = "001|1501|9|[" + B2 + "][]报文解析出现严重错误",
                         .notice = "处理流水为[]的[001]报文出错-报文解析出现严重错误"});
    }
    return cases;
}

// Each malformed text is refused as badly formed: the notice 209 to the
// sender its header names, one system-log row of the refusal ("1501", as
// the case gives it) and none of a database failure, its message record as
// the case gives it, no business row, nothing forwarded, nothing on the
// exception queue; the receiver still runs and handles the valid 001 that
// follows.
TEST_F(HostileTest, MalformedTextsAreRefusedAsBadlyFormed)
{
    int n = 0;
    for (const MalformedCase& c : MalformedCases()) {
        SCOPED_TRACE(c.name);
        const std::string senderQueue = c.sender == B1 ? kQueue01 : kQueue02;
        const bool bNamed = c.named;
        Rows("DELETE FROM SYSLOG; DELETE FROM MESSAGE_RECORD");
        const std::string clz = std::to_string(1000 + ++n);
        TagOverrides validTags{{"CLZ", clz}};
        const std::string text = c.type.empty() ? c.text : CreditText(c.type, c.sender, B3, c.over);
        Feed({text, CreditText("001", B2, B3, validTags)});
        ASSERT_TRUE(InbounderRuns()) << inbounder.err();
        std::vector<std::string> raw;
        std::vector<std::string> toSender = Drain(senderQueue, &raw);
        if (bNamed) {
            EXPECT_FALSE(toSender.empty()) << "no notice";
        }
        if (bNamed && !toSender.empty()) {
            EXPECT_EQ("209", toSender.front().substr(0, 3)) << raw.front();
            if (!c.notice.empty()) {
                EXPECT_EQ(c.notice, TagValue(raw.front(), "72A"));
            }
            toSender.erase(toSender.begin());
        }
        const std::vector<std::string> toSecond = senderQueue == kQueue02 ? toSender : Drain(kQueue02);
        EXPECT_EQ(std::vector<std::string>{"009|" + std::string(kCentreNo) + "|0001|已收妥/已转发"}, toSecond);
        const std::vector<std::string> forwarded = Drain(kQueue03);
        EXPECT_EQ(std::vector<std::string>{"001|" + B2 + "|" + B3 + "|" + std::string(32 - clz.size(), '0') + clz},
                  forwarded);
        EXPECT_EQ(0, centre->depth(kExptQueue));
        if (c.syslog.empty()) {
            EXPECT_EQ("1", Rows("SELECT COUNT(*) FROM SYSLOG WHERE LOGCODE = '1501' AND LOGTYPE = '9'"));
        } else {
            EXPECT_EQ(c.syslog, Rows("SELECT COALESCE(PRONAME, '') || '|' || LOGCODE || '|' || LOGTYPE || '|' || "
                                     "LOGNOTE FROM SYSLOG"));
        }
        // The text's shape is no database failure.
        EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM SYSLOG WHERE LOGCODE <> '1501'"));
        EXPECT_EQ(c.record, Rows("SELECT QORCODE || '|' || SEQNO FROM MESSAGE_RECORD WHERE RSFLAG = '1'"));
        Drain(kQueue01);
    }
    EXPECT_EQ(std::to_string(n), Rows("SELECT COUNT(*) FROM CREDITINFO"));
}

// Texts with bytes that are not GBK are recorded and system-logged with
// those bytes escaped; a text with no serial to key its record is not
// recorded, and its refusal says why: no database failure is logged.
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
    EXPECT_TRUE(Has(notes, "1501|[" + B1 + "][]报文标识号为[MSG00000000000000001][缺少TAG(CLZ)]")) << notes;
    EXPECT_FALSE(Has(notes, "1601|")) << notes;
    // The receive log keeps the raw bytes.
    EXPECT_TRUE(Has(centre->logText("RecvMsg"), text));
}

// The text of a 001 whose file blocks stand where its tag block stood, its
// length field telling the text's length.
std::string WithFileBlocks(const std::string& whole, const std::string& blocks)
{
    std::string text = whole.substr(0, whole.find("{2:")) + blocks + whole.substr(whole.find("{C:"));
    char len[8];
    std::snprintf(len, sizeof len, "%06zu", text.size());
    text.replace(4, 6, len);
    return text;
}

std::string TagBlockOf(const std::string& whole)
{
    const size_t body = whole.find("{2:");
    return whole.substr(body, whole.find("{C:") - body);
}

// The only file the centre reads for a received text is the local copy of
// the one that came with it. A 001 from the second bank to the third with
// its body file attached and a second file block naming another file --
// an absolute path, a "../" path from the work folder, another bank's
// received copy in msg/ -- or a text naming a file without one: each is
// refused as badly formed (the 209 to the sender, a 1501 row), no business
// row is built from the other file (its serial 777) or its own, nothing is
// forwarded, and the receiver goes on. The control, a lone file block with
// the file that came with it, is forwarded with that file.
TEST_F(HostileTest, OnlyTheFileThatCameWithATextIsRead)
{
    // A file the sender may name: a business (serial 777) the handler would
    // take for the text's own, were that file read as its body.
    const std::string other = TagBlockOf(CreditText("001", B2, B3, {{"CLZ", "777"}}));
    const std::string outside = centre->file("outside.mbd");
    vorn::test::writeFile(outside, other);
    const std::string copy = centre->file("msg") + "/240102120000001.MQ";
    vorn::test::writeFile(copy, other);

    struct Case {
        const char* name;
        std::string blocks;  // the file blocks in the text's body
        bool bAttached;      // the sender's file came with the text
        const char* why;
    };
    const char* kSeveral = "报文格式错：报文含多个文件块，拒绝处理";
    const char* kNoFile = "报文格式错：报文含文件块但未附带文件，拒绝处理";
    const Case cases[] = {
        {"SecondBlockAbsolute", "{F:/sender/body.mbd}{F:" + outside + "}", true, kSeveral},
        {"SecondBlockDotDot", "{F:/sender/body.mbd}{F:msg/../outside.mbd}", true, kSeveral},
        {"SecondBlockAnotherReceivedCopy", "{F:/sender/body.mbd}{F:" + copy + "}", true, kSeveral},
        {"FileNamedWithoutOne", "{F:" + outside + "}", false, kNoFile},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows("DELETE FROM SYSLOG; DELETE FROM CREDITINFO");
        const std::string whole = CreditText("001", B2, B3, {{"CLZ", std::to_string(1000 + ++n)}});
        const std::string body = centre->file("body" + std::to_string(n) + ".mbd");
        vorn::test::writeFile(body, TagBlockOf(whole));
        centre->put(vorn::test::CentreWork::kRecvQueue, WithFileBlocks(whole, c.blocks), c.bAttached ? body : "");
        Feed({});
        ASSERT_TRUE(InbounderRuns()) << inbounder.err();
        std::vector<std::string> raw;
        EXPECT_EQ(std::vector<std::string>{"209|" + std::string(kCentreNo)}, Drain(kQueue02, &raw));
        if (!raw.empty()) {
            EXPECT_EQ("处理流水为[]的[001]报文出错-" + std::string(c.why), TagValue(raw.front(), "72A"));
        }
        EXPECT_EQ("001|1501|9|[" + B2 + "][]" + c.why,
                  Rows("SELECT PRONAME || '|' || LOGCODE || '|' || LOGTYPE || '|' || LOGNOTE FROM SYSLOG"));
        EXPECT_EQ(std::vector<std::string>{}, Drain(kQueue03));
        EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM CREDITINFO"));
        EXPECT_EQ(0, centre->depth(kExptQueue));
    }

    // The control: the file that came with the text is its body, and goes
    // with the forward.
    Rows("DELETE FROM SYSLOG");
    const std::string whole = CreditText("001", B2, B3, {{"CLZ", "2000"}});
    const std::string body = centre->file("control.mbd");
    vorn::test::writeFile(body, TagBlockOf(whole));
    centre->put(vorn::test::CentreWork::kRecvQueue, WithFileBlocks(whole, "{F:/sender/body.mbd}"), body);
    Feed({});
    ASSERT_TRUE(InbounderRuns()) << inbounder.err();
    EXPECT_EQ("2000", Rows("SELECT SNDEQ FROM CREDITINFO"));
    EXPECT_EQ(std::vector<std::string>{ReceiptLine("009", kCentreNo, "0001", "已收妥/已转发")}, Drain(kQueue02));
    const vorn::test::MqMessage forward = centre->get(kQueue03);
    ASSERT_TRUE(forward.got);
    EXPECT_EQ(TagBlockOf(whole), forward.file);
    EXPECT_EQ(std::string::npos, forward.text.find(outside));
    EXPECT_EQ("", Rows("SELECT LOGCODE FROM SYSLOG"));
}

} // namespace
} // namespace credit_test
