// The message text format and its codec: reading and refusing texts, the
// escaping of tag values, writing texts back, the length field and the body
// file of large bodies.
#include "QormsgTestUtil.h"
#include "SampleTexts.h"

#include "QORText.h"
#include "qormsg.h"

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using vorn::test::readFile;

namespace {

std::string HeaderWithDate(const std::string& date)
{
    std::string h = SampleHeader("001");
    h.replace(88, 8, date);
    return h;
}

std::string Written(QORMsg& msg, int bNoFileBlock = 0)
{
    return static_cast<const char*>(msg.ToString(bNoFileBlock));
}

std::string Value(QORBusinessData* block, const char* name)
{
    CString v;
    if (!block->GetTag(name, v, 1, 0, 0, 0))
        return "<absent>";
    return static_cast<const char*>(v);
}

std::string Repeated(const std::string& piece, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += piece;
    return s;
}

int FilesIn(const std::string& dir)
{
    int n = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

} // namespace

// ---- reading --------------------------------------------------------------

struct ReaderRefusalCase {
    const char* what;
    std::string text;
    const char* expected;
};

void PrintTo(const ReaderRefusalCase& c, std::ostream* os) { *os << c.what; }

class ReaderRefusalTest : public ::testing::TestWithParam<ReaderRefusalCase> {};

TEST_P(ReaderRefusalTest, RefusesWithItsOwnText)
{
    const ReaderRefusalCase& c = GetParam();
    Refusal r = RefusalOf([&] { QORMsg msg(c.text.c_str()); });
    EXPECT_EQ(r, (Refusal{-1, c.expected})) << c.what;
}

const std::string kBody = "{2::CLZ:1}";
const std::string kBat = "{B:0000000001         2-3        x         }";

INSTANTIATE_TEST_SUITE_P(
    Codec, ReaderRefusalTest,
    ::testing::Values(
        ReaderRefusalCase{"header's last character",
                          WholeText(SampleHeader("001").replace(141, 1, "X"), kBody), "报头块没有结束符"},
        ReaderRefusalCase{"text ends inside the header", "{1: 000000B001", "报头块没有结束符"},
        ReaderRefusalCase{"work date", WholeText(HeaderWithDate("20230229"), kBody), "报头中工作日格式错误"},
        ReaderRefusalCase{"second header",
                          WholeText(SampleHeader("001"), SampleHeader("001") + kBody), "报头块重复"},
        ReaderRefusalCase{"batch block's last character", "{B:0000000001000000000200000000030000000004X",
                          "非批量信息块没有结束符"},
        ReaderRefusalCase{"text ends inside the batch block", "{B:00000", "非批量信息块没有结束符"},
        ReaderRefusalCase{"second batch block", kBat + kBat, "批量信息块重复"},
        ReaderRefusalCase{"tag block without its end", "{2::CLZ:12", "正文块没有结束符"},
        ReaderRefusalCase{"tag name without its colon", "{2:CLZ:12}", "正文格式错误"},
        ReaderRefusalCase{"tail's last character", "{C:0123456789abcdef0123456789abcdefX",
                          "报尾块没有结束符"},
        ReaderRefusalCase{"second tail", std::string(kSampleTail) + kSampleTail, "报尾块重复"},
        ReaderRefusalCase{"file block without its end", "{F:/tmp/body.mbd", "文件信息块没有结束符"},
        ReaderRefusalCase{"unknown block without its end", "{Z:abc", "一个不能识别的块没有结束符"},
        // Blocks opened inside blocks that would hold more than four times
        // the text's bytes.
        ReaderRefusalCase{"unknown blocks nested deep", std::string(200, '{') + "}", "不能识别的块嵌套过多"},
        ReaderRefusalCase{"unknown blocks nested deep in a whole text",
                          WholeText(SampleHeader("001"), Repeated("{X", 1000) + "}"), "不能识别的块嵌套过多"},
        ReaderRefusalCase{"tag blocks nested deep", Repeated("{2:A:", 200) + ":x}", "正文块嵌套过多"},
        ReaderRefusalCase{"both nested deep", Repeated("{X{2:A:", 200) + ":x}", "不能识别的块嵌套过多"},
        ReaderRefusalCase{"length field larger than the text",
                          WholeText(SampleHeader("001"), kBody).replace(4, 6, "000999"),
                          "报头中报文长度与报文实际长度不符"},
        ReaderRefusalCase{"text cut behind its header",
                          WholeText(SampleHeader("001"), kBody + "{2::DTN:3}").substr(0, 152),
                          "报头中报文长度与报文实际长度不符"},
        ReaderRefusalCase{"length field not a number",
                          WholeText(SampleHeader("001"), kBody).replace(4, 6, "      "),
                          "报头中报文长度与报文实际长度不符"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(CodecRead, BlockReadersRefuseOtherBlocks)
{
    const std::string x64 = "{X:001P" + std::string(40, 's') + std::string(16, 'r') + "}";
    struct {
        std::function<void()> read;
        const char* expected;
    } cases[] = {
        {[] { QORMsgHeader h("{2::CLZ:1}"); }, "非报头块"},
        {[] { QORBatHeader b("{1: 000000"); }, "非批量信息块"},
        {[] { QORMsgTail t("{B:0000"); }, "非报尾块"},
        {[] { QORBusinessHeader b("{C:0000"); }, "非业务头块"},
        {[&] { QORBusinessHeader b(x64.substr(0, 63).c_str()); }, "业务头块没有结束符"},
        {[] { QORBusinessData d("{C::A:1}"); }, "非正文块"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalOf(c.read), (Refusal{-1, c.expected})) << c.expected;

    QORBusinessHeader bh(x64.c_str());
    EXPECT_STREQ(bh.m_strQORCode, "001");
    EXPECT_EQ(bh.m_chPayPRI, 'P');
    EXPECT_STREQ(bh.ToString(), x64.c_str());
}

TEST(CodecRead, WorkDateOfTheHeader)
{
    struct {
        const char* date;
        bool accepted;
    } cases[] = {
        {"        ", true},  {"20240229", true},  {"20000229", true},  {"20230229", false},
        {"19000229", false}, {"20241301", false}, {"20240100", false}, {"20240431", false},
        {"2024 301", false},
    };
    for (const auto& c : cases) {
        Refusal r = RefusalOf([&] { QORMsg msg(WholeText(HeaderWithDate(c.date), kBody).c_str()); });
        EXPECT_EQ(r.code == 0, c.accepted) << c.date << " " << r;
    }
}

TEST(CodecRead, HeaderFieldsAreTakenAsTheLayoutSays)
{
    std::string h = SampleHeader("002", 'W');
    h.replace(14, 4, "R123");                                // destination, extension
    h.replace(47, 1, "@");                                   // out-form
    h.replace(48, 20, "ID 7                ");               // identifier with blanks
    h.replace(121, 20, "  RES               ");              // reserve
    QORMsg msg(WholeText(h, kBody).c_str());
    QORMsgHeader* p = msg.GetMsgHeader();
    EXPECT_EQ(p->m_chSubSystemId, 'W');
    EXPECT_STREQ(p->m_strQORCode, "002");
    EXPECT_EQ(p->m_chDstSubSystemID, 'R');
    EXPECT_STREQ(p->m_strQORCodeExt, "123");
    EXPECT_STREQ(p->m_strSender, "10000001");  // eight digits and six blanks
    EXPECT_STREQ(p->m_strReceiver, "20000002");
    EXPECT_EQ(p->m_chOutForm, '@');
    EXPECT_STREQ(p->m_strMsgId, "ID 7                ");  // kept, blanks included
    EXPECT_STREQ(p->m_strRequestId, "                    ");
    EXPECT_STREQ(p->m_strValidDate, "20240305");
    EXPECT_STREQ(p->m_strSendTime, "20240305101112");
    EXPECT_EQ(p->m_cPriLevel, '9');
    EXPECT_STREQ(p->m_strReserve, "  RES");  // trailing blanks only
    EXPECT_STREQ(msg.GetMsgTail()->m_strCheckSum, "0123456789abcdef0123456789abcdef");
}

TEST(CodecRead, WhatTheReaderAccepts)
{
    // Header and tail only: no tags.
    QORMsg bare(WholeText(SampleHeader("001"), "").c_str());
    EXPECT_EQ(bare.GetBusinessDataCnt(), 0);

    // No header at all, text between blocks, several tag blocks kept in order,
    // tag blocks without tags.
    QORMsg loose("junk{2:}x{2:abc}{2::CLZ:1:CLZ:2}{2::DTN:3:E::F:x}tail");
    ASSERT_EQ(loose.GetBusinessDataCnt(), 4);
    EXPECT_EQ(loose.GetBusinessData(0)->GetTagCount(), 0);
    EXPECT_EQ(loose.GetBusinessData(1)->GetTagCount(), 0);
    QORBusinessData* twice = loose.GetBusinessData(2);
    EXPECT_EQ(twice->GetTagCount(), 2);
    EXPECT_EQ(Value(twice, "CLZ"), "1");
    EXPECT_FALSE(twice->AddTag("CLZ", "9"));
    QORBusinessData* last = loose.GetBusinessData(3);
    EXPECT_EQ(Value(last, "DTN"), "3");
    CString name, value;
    ASSERT_TRUE(last->GetTag(1, name, value));
    EXPECT_STREQ(name, "E");
    EXPECT_STREQ(value, "");
    EXPECT_FALSE(last->GetTag(3, name, value));
    EXPECT_STREQ(loose.GetMsgHeader()->m_strQORCode, "");
    EXPECT_FALSE(loose.GetMsgTail()->m_bUsed);
}

TEST(CodecRead, BatchCountsAreReadLikeDecimalIntegers)
{
    QORMsg msg(kBat.c_str());
    QORBatHeader* b = msg.GetBatHeader();
    EXPECT_EQ(b->m_nRDCount, 1);
    EXPECT_EQ(b->m_nRCCount, 2);   // leading blanks, then digits
    EXPECT_EQ(b->m_nSDCount, -3);  // a sign
    EXPECT_EQ(b->m_nSCCount, 0);   // no digits
    EXPECT_STREQ(b->ToString(), "{B:00000000010000000002-0000000030000000000}");
    b->m_nSCCount = 2147483647;
    EXPECT_STREQ(b->ToString(), "{B:00000000010000000002-0000000032147483647}");
    EXPECT_STREQ(QORBatHeader().ToString(), ("{B:" + std::string(40, '0') + "}").c_str());
}

// The header and tail search finds the first "{1:" / "{C:" anywhere in a
// text and the first "}" after it, whatever lies between.
TEST(CodecRead, HeaderAndTailSearch)
{
    const std::string whole = WholeText(SampleHeader("001"), kBody);  // 142 + 10 + 36
    struct {
        const char* what;
        std::string text;
        int headerStart, headerEnd;  // -1: not found
        int tailStart, tailEnd;
    } cases[] = {
        {"a whole text", whole, 0, 141, 152, 187},
        {"text before the header", "xx{2:}" + whole, 6, 147, 158, 193},
        {"no header, no tail", "{2::CLZ:1}{Z:q}", -1, -1, -1, -1},
        {"blocks without their end", "{C:abc {1: 000", -1, -1, -1, -1},
        {"the first \"}\" after the opener", "{1:ab{2::A:1}{C:x}", 0, 12, 13, 17},
        {"only the first of two", "{C:1}{C:2}{1:a}{1:b}", 10, 14, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int start = -7, end = -7;
        EXPECT_EQ(QORMsg::FindMsgHeader(c.text.c_str(), start, end), c.headerStart >= 0);
        if (c.headerStart >= 0) {
            EXPECT_EQ(start, c.headerStart);
            EXPECT_EQ(end, c.headerEnd);
        } else {
            EXPECT_EQ(start, -7);  // left as they were
            EXPECT_EQ(end, -7);
        }
        start = end = -7;
        EXPECT_EQ(QORMsg::FindMsgTail(c.text.c_str(), start, end), c.tailStart >= 0);
        if (c.tailStart >= 0) {
            EXPECT_EQ(start, c.tailStart);
            EXPECT_EQ(end, c.tailEnd);
        }
        // The pointer forms need only the opener.
        const std::string::size_type h = c.text.find("{1:"), t = c.text.find("{C:");
        const char* p = c.text.c_str();
        EXPECT_EQ(reinterpret_cast<const char*>(QORMsg::FindMsgHeader(p)), h == std::string::npos ? nullptr : p + h);
        EXPECT_EQ(reinterpret_cast<const char*>(QORMsg::FindMsgTail(p)), t == std::string::npos ? nullptr : p + t);
    }
    // Seen through the layouts, the fields stand where the format puts them.
    const QORHeaderMap* h = QORMsg::FindMsgHeader(whole.c_str());
    EXPECT_EQ(std::string(h->appTradeCode, 8), "B001    ");
    EXPECT_EQ(std::string(h->mesgID, 20), "MSG00000000000000001");
    EXPECT_EQ(std::string(h->mesgLen, 6), "000188");
    const QORTailMap* t = QORMsg::FindMsgTail(whole.c_str());
    EXPECT_EQ(std::string(t->checkSum, 32), "0123456789abcdef0123456789abcdef");
}

// Blocks opened inside other blocks: an unknown block runs from its "{" to
// the first "}" after it and a "{" inside it opens another block, so the
// blocks a "}" ends overlap. A few, nested once, are read and written back
// as they always were: each unknown block whole to that "}" (what stands
// behind it up to the next block is skipped), the tag blocks first.
// A block handed to the message as unknown is kept up to its first "}",
// after those it read; one without a "}" is refused.
TEST(CodecRead, AnUnknownBlockHandedOnIsKeptToItsEnd)
{
    QORMsg msg(WholeText(SampleHeader("001"), "{Z:q}" + kBody).c_str());
    msg.ProcUnknowBlock("{Q:zz}{R:r}");
    ASSERT_EQ(msg.GetUnknowBlockCnt(), 2);
    EXPECT_STREQ(*msg.GetUnknowBlock(1), "{Q:zz}");
    EXPECT_EQ(RefusalOf([&] { msg.ProcUnknowBlock("{Q:zz"); }), (Refusal{-1, "一个不能识别的块没有结束符"}));
    EXPECT_EQ(msg.GetUnknowBlockCnt(), 2);
}

TEST(CodecRead, UnknownBlocksNestedOnceReadAndWriteBackAsBefore)
{
    const std::string body = "{X:a{Y:b}c}{Z:q}" + kBody + "{W:{2::A:1}";
    QORMsg msg(WholeText(SampleHeader("001"), body).c_str());
    ASSERT_EQ(msg.GetUnknowBlockCnt(), 4);
    EXPECT_STREQ(*msg.GetUnknowBlock(0), "{X:a{Y:b}");
    EXPECT_STREQ(*msg.GetUnknowBlock(1), "{Y:b}");
    EXPECT_STREQ(*msg.GetUnknowBlock(2), "{Z:q}");
    EXPECT_STREQ(*msg.GetUnknowBlock(3), "{W:{2::A:1}");
    ASSERT_EQ(msg.GetBusinessDataCnt(), 2);
    EXPECT_EQ(Value(msg.GetBusinessData(1), "A"), "1");
    EXPECT_EQ(Written(msg), WholeText(SampleHeader("001"), kBody + "{2::A:1}{X:a{Y:b}{Y:b}{Z:q}{W:{2::A:1}"));

    // Many of them in a long text: every block, nested once, kept whole.
    std::string many, manyWritten;
    for (int i = 0; i < 2000; ++i) {
        many += "{X:" + std::to_string(i) + "{Y:y}z}";
        manyWritten += "{X:" + std::to_string(i) + "{Y:y}{Y:y}";
    }
    QORMsg manyMsg(WholeText(SampleHeader("001"), many).c_str());
    ASSERT_EQ(manyMsg.GetUnknowBlockCnt(), 4000);
    EXPECT_STREQ(*manyMsg.GetUnknowBlock(3998), "{X:1999{Y:y}");
    EXPECT_STREQ(*manyMsg.GetUnknowBlock(3999), "{Y:y}");
    EXPECT_EQ(manyMsg.GetBodyLength(0), static_cast<int>(manyWritten.size()));
    EXPECT_TRUE(std::string(manyMsg.GetBody(0)) == manyWritten);

    // One block nested three deep in a text: its blocks hold less than the
    // text's bytes four times over.
    QORMsg deep(WholeText(SampleHeader("001"), "{X:{Y:{Z:c}" + kBody).c_str());
    EXPECT_EQ(Written(deep), WholeText(SampleHeader("001"), kBody + "{X:{Y:{Z:c}{Y:{Z:c}{Z:c}"));
}

// Reading a text, refused or not, takes time linear in its length: blocks
// opened inside blocks that all end at one "}" (thousands of them) read no
// slower than a plain text of the same length of many small blocks.
TEST(CodecRead, ReadingTimeIsLinearInTheTextsLength)
{
    const size_t kLength = 30000;
    // Pieces up to about kLength bytes with their end behind, as a whole text
    // (its length field filled) or bare.
    const auto repeated = [&](bool bWhole, const std::string& piece, const std::string& end) {
        const size_t nRoom = kLength - (bWhole ? QORMsg::HEAD_TAIL_LEN : 0);
        std::string body;
        while (body.size() + piece.size() + end.size() <= nRoom)
            body += piece;
        body += end;
        return bWhole ? WholeText(SampleHeader("001"), body) : body;
    };
    // The least of a few runs: a loaded machine slows some of them.
    const auto seconds = [](const std::string& text) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto from = std::chrono::steady_clock::now();
            RefusalOf([&] { QORMsg msg(text.c_str()); });
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - from;
            best = std::min(best, took.count());
        }
        return best;
    };
    const std::string plain = repeated(true, "{X:abcdefgh}{2::CLZ:1:AMT:2}", "");
    ASSERT_NO_THROW(QORMsg msg(plain.c_str()));
    const double reference = seconds(plain);
    // Unknown blocks, bare or in a whole text, tag blocks (whose tags would
    // be read again for each block), file blocks inside unknown ones.
    for (const std::string& text : {repeated(false, "{", "}"), repeated(true, "{X", "}"),
                                    repeated(false, "{2:A:", ":x}"), repeated(false, "{X:{F:", "}")}) {
        SCOPED_TRACE(text.substr(0, 8));
        ASSERT_NEAR(static_cast<double>(text.size()), static_cast<double>(plain.size()), 100);
        const double took = seconds(text);
        EXPECT_LT(took, 50 * reference + 0.005);
    }
}

// ---- escaping -------------------------------------------------------------

TEST(CodecEscape, EncodeAndDecode)
{
    struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"%", "%25"},
        {"a:b", "a%3Ab"},
        {"a{b}c", "a%7Bb%7Dc"},
        {"亄亇", "\x81%7B\x81%7D"},  // second bytes 0x7B and 0x7D
        {"100%:{}", "100%25%3A%7B%7D"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(GetEncodedLen(c.plain), static_cast<int>(strlen(c.encoded))) << c.plain;
        EXPECT_STREQ(Decode(c.encoded), c.plain) << c.encoded;
    }
    // Only the four upper-case sequences are decoded.
    for (const char* kept : {"%3a", "%41", "%%", "%", "50%2", "%7b%7d"})
        EXPECT_STREQ(Decode(kept), kept);
}

TEST(CodecEscape, ValuesTravelThroughATagBlockUnchanged)
{
    const char* values[] = {"a:b{c}d%e", "亄:亇", "%3a stays", "%%", "末尾%"};
    QORBusinessData out;
    for (int i = 0; i < 5; ++i)
        out.AddTag(("T" + std::to_string(i)).c_str(), values[i]);
    CString text = out.ToString();
    EXPECT_EQ(text.GetLength(), out.GetLength());
    EXPECT_EQ(std::string(text).find_first_of("{}", 1), std::string(text).size() - 1);

    QORBusinessData in(text);
    ASSERT_EQ(in.GetTagCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Value(&in, ("T" + std::to_string(i)).c_str()), values[i]);
}

// ---- writing --------------------------------------------------------------

TEST(CodecWrite, BlocksComeBackInTheirOrder)
{
    const std::string xBlock = "{X:001 " + std::string(40, 'S') + std::string(16, 'R') + "}";
    const std::string body = xBlock + "{2::A:1}{Z:q}" + kBat + "{2::B:2:C:}";
    QORMsg msg(WholeText(SampleHeader("001"), body).c_str());
    EXPECT_EQ(msg.GetBusinessHeaderCnt(), 0);  // an {X: block stays unknown
    ASSERT_EQ(msg.GetUnknowBlockCnt(), 2);
    EXPECT_STREQ(*msg.GetUnknowBlock(0), xBlock.c_str());
    EXPECT_STREQ(*msg.GetUnknowBlock(1), "{Z:q}");
    EXPECT_EQ(msg.GetUnknowBlock(2), nullptr);
    // Batch block first, then the tag blocks, then the unknown blocks.
    EXPECT_EQ(Written(msg), WholeText(SampleHeader("001"),
                                      "{B:00000000010000000002-0000000030000000000}"
                                      "{2::A:1}{2::B:2:C:}" +
                                          xBlock + "{Z:q}"));
}

TEST(CodecWrite, HeaderFieldsArePaddedAndCut)
{
    QORMsg msg;
    QORMsgHeader* h = msg.GetMsgHeader();
    h->m_strQORCode = "001";
    h->m_chSubSystemId = 'S';
    h->m_strSender = "123456789012345";     // 15 characters: cut to 14
    h->m_strReceiver = "A张三李四王五赵";  // 15 bytes: cut before the last character
    h->m_strMsgId = "M1";
    h->m_strSendTime = "20240305101112";
    h->m_cPriLevel = '5';
    std::string text = Written(msg);
    ASSERT_EQ(text.size(), 178u);
    EXPECT_EQ(text.substr(0, 18), "{1: 000178S001    ");
    EXPECT_EQ(text.substr(18, 14), "12345678901234");
    EXPECT_EQ(text.substr(32, 14), std::string("A张三李四王五") + " ");
    EXPECT_EQ(text.substr(46, 22), "  M1                  ");
    EXPECT_EQ(text.substr(88, 8), "        ");
    EXPECT_EQ(text.substr(120, 1), "5");
    EXPECT_EQ(text.substr(142), "{C:" + std::string(32, ' ') + "}");
}

TEST(CodecWrite, LengthFieldHoldsTheTextsLength)
{
    QORMsg msg;
    msg.GetMsgHeader()->m_strQORCode = "001";
    msg.GetBusinessData(0)->AddTag("AB", "01234567890123");  // block of 22 bytes
    std::string text = Written(msg);
    EXPECT_EQ(text.size(), 200u);
    EXPECT_EQ(text.substr(4, 6), "000200");
    // The text reads back, and so does any sample.
    EXPECT_NO_THROW(QORMsg again(text.c_str()));
}

TEST(CodecWrite, BusinessDataByIndex)
{
    QORMsg msg;
    QORBusinessData* first = msg.GetBusinessData(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(msg.GetBusinessDataCnt(), 1);
    EXPECT_EQ(msg.GetBusinessData(0), first);
    EXPECT_EQ(msg.GetBusinessData(2), nullptr);
    EXPECT_EQ(msg.GetBusinessDataCnt(), 1);

    // Read blocks by index in any order, and their tags.
    QORMsg read("{2::A:0}{2::A:1}{2::A:2:B:x}{2::A:3}{2::A:4}");
    for (int i : {3, 1, 4, 4, 0, 2, 3, 6, 1}) {
        QORBusinessData* block = read.GetBusinessData(i);
        if (i == 6) {
            EXPECT_EQ(block, nullptr);
            continue;
        }
        ASSERT_NE(block, nullptr) << i;
        EXPECT_EQ(Value(block, "A"), std::to_string(i));
    }
    CString name, value;
    QORBusinessData* two = read.GetBusinessData(2);
    for (int i : {1, 0, 1, 2})
        EXPECT_EQ(two->GetTag(i, name, value), i < 2) << i;
    ASSERT_TRUE(two->GetTag(1, name, value));
    EXPECT_STREQ(value, "x");
    ASSERT_TRUE(two->GetTag(0, name, value));
    EXPECT_STREQ(name, "A");
}

// A business header stands directly before the tag block at its position.
TEST(CodecWrite, BusinessHeadersStandBeforeTheirTagBlocks)
{
    QORMsg msg;
    msg.GetMsgHeader()->m_strQORCode = "001";
    msg.GetBusinessData(0)->AddTag("A", "1");
    msg.GetBusinessData(1)->AddTag("B", "2");
    EXPECT_EQ(msg.GetBusinessHeader(1), nullptr);
    QORBusinessHeader* bh = msg.GetBusinessHeader(0);
    ASSERT_NE(bh, nullptr);
    EXPECT_EQ(msg.GetBusinessHeaderCnt(), 1);
    EXPECT_EQ(msg.GetBusinessHeader(0), bh);
    EXPECT_EQ(bh->m_chPayPRI, ' ');
    bh->m_strQORCode = "001";
    bh->m_strSign = "SIG";
    const std::string header64 = "{X:001 SIG" + std::string(37 + 16, ' ') + "}";
    std::string text = Written(msg);
    EXPECT_EQ(text.substr(142, text.size() - 178), header64 + "{2::A:1}{2::B:2}");
}

// Walking the tag blocks by index and rebuilding the body take time linear
// in the number of blocks: a text of thirty thousand empty tag blocks is no
// slower than one of the same length in eight blocks of many tags.
TEST(CodecWrite, RebuildingTimeIsLinearInTheNumberOfBlocks)
{
    const size_t kLength = 120000;
    std::string tiny, few;
    while (tiny.size() + 4 <= kLength)
        tiny += "{2:}";
    for (int b = 0, n = 0; b < 8; ++b) {
        std::string block = "{2:";
        while (block.size() + 12 < kLength / 8)
            block += ":T" + std::to_string(n++ % 100000) + ":12";
        few += block + "}";
    }
    // The least of a few runs: a loaded machine slows some of them.
    const auto seconds = [&](const std::string& text) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto from = std::chrono::steady_clock::now();
            QORMsg msg(text.c_str());
            int nTags = 0;
            for (int i = 0; i < msg.GetBusinessDataCnt(); ++i)
                nTags += msg.GetBusinessData(i)->GetTagCount();
            const CString body = msg.GetBody(0);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - from;
            EXPECT_EQ(body.GetLength(), static_cast<int>(text.size()));
            EXPECT_EQ(nTags > 0, text == few) << nTags;
            best = std::min(best, took.count());
        }
        return best;
    };
    ASSERT_NEAR(static_cast<double>(tiny.size()), static_cast<double>(few.size()), 100);
    const double reference = seconds(few);
    EXPECT_LT(seconds(tiny), 50 * reference + 0.005);
}

// ---- body files -----------------------------------------------------------

class CodecBodyFile : public QormsgTest {
protected:
    // A message whose in-line body is exactly nBody bytes (one tag block).
    static void FillBody(QORMsg& msg, int nBody)
    {
        msg.GetMsgHeader()->m_strQORCode = "001";
        msg.GetBusinessData(0)->AddTag("72C", std::string(nBody - 9, 'x').c_str());
    }
};

TEST_F(CodecBodyFile, BodyBelowTheThresholdStaysInTheText)
{
    QORMsg msg;
    FillBody(msg, 20479);
    std::string text = Written(msg);
    EXPECT_EQ(text.size(), 20479u + 178u);
    EXPECT_FALSE(msg.IsBodyInFile());
    EXPECT_EQ(FilesIn(bodyDir_), 0);
}

TEST_F(CodecBodyFile, LargeBodyMovesIntoABodyFileAndReadsBack)
{
    QORMsg msg;
    FillBody(msg, 20480);
    std::string body = static_cast<const char*>(msg.GetBody(0));

    testing::internal::CaptureStdout();
    std::string text = Written(msg);
    std::string out = testing::internal::GetCapturedStdout();

    CString path;
    ASSERT_TRUE(msg.GetBodyFileName(path));
    std::string p(path);
    EXPECT_EQ(p.rfind(bodyDir_ + "/", 0), 0u) << p;
    EXPECT_EQ(p.substr(p.size() - 4), ".mbd");
    // (The first unique name may also have set up the shared index, which
    // says so on standard output first.)
    const std::string line = "报文文件111[" + p + "]";
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), line.size())), line);
    EXPECT_EQ(text.substr(142, text.size() - 178), "{F:" + p + "}");
    EXPECT_EQ(text.substr(4, 6), std::to_string(1000000 + text.size()).substr(1));
    EXPECT_EQ(readFile(p), body);
    EXPECT_EQ(msg.GetBusinessDataCnt(), 0);
    EXPECT_EQ(Written(msg), text);  // a second writing gives the same text
    EXPECT_EQ(FilesIn(bodyDir_), 1);

    // Read back: the file block names the file, whose content is the body.
    QORMsg read(text.c_str());
    EXPECT_TRUE(read.IsBodyInFile());
    EXPECT_EQ(Written(read), text);
    EXPECT_EQ(std::string(read.GetBody(1)), body);
    EXPECT_EQ(Written(read, 1), WholeText(text.substr(0, 142), body, text.substr(text.size() - 36)));
}

// The buffer form writes the text as it stands: a large body stays in line,
// the length field stays blank, and GetLength is what it needs.
TEST_F(CodecBodyFile, BufferFormKeepsTheBodyWhereItIs)
{
    QORMsg msg;
    FillBody(msg, 20480);
    const std::string body = static_cast<const char*>(msg.GetBody(0));
    ASSERT_EQ(msg.GetLength(0), 20480 + 178);
    std::vector<char> buf(static_cast<size_t>(msg.GetLength(0)) + 1, '#');
    EXPECT_EQ(msg.ToString(buf.data(), 0), 20480 + 178);
    EXPECT_EQ(buf.back(), '\0');
    std::string text(buf.data());
    EXPECT_EQ(text.substr(0, 14), "{1:" + std::string(8, ' ') + "001");  // no length
    EXPECT_EQ(text.substr(142, 20480), body);
    EXPECT_EQ(text.substr(142 + 20480), "{C:" + std::string(32, ' ') + "}");
    EXPECT_FALSE(msg.IsBodyInFile());
    EXPECT_EQ(FilesIn(bodyDir_), 0);

    // Once the body is in a file: the file block, or with bNoFileBlock the
    // file's content.
    std::string written = Written(msg);
    CString path;
    ASSERT_TRUE(msg.GetBodyFileName(path));
    const int blockLen = path.GetLength() + 4;
    EXPECT_EQ(msg.GetLength(0), blockLen + 178);
    buf.assign(static_cast<size_t>(msg.GetLength(0)) + 1, '#');
    EXPECT_EQ(msg.ToString(buf.data(), 0), blockLen + 178);
    EXPECT_EQ(std::string(buf.data()).substr(10), written.substr(10));
    EXPECT_EQ(std::string(buf.data()).substr(4, 6), "      ");
    EXPECT_EQ(msg.GetLength(1), 20480 + 178);
    buf.assign(static_cast<size_t>(msg.GetLength(1)) + 1, '#');
    EXPECT_EQ(msg.ToString(buf.data(), 1), 20480 + 178);
    EXPECT_EQ(std::string(buf.data()).substr(142, 20480), body);
}

TEST_F(CodecBodyFile, BodyThatCannotBeMovedStaysInTheText)
{
    setenv("QORSBODYPATH", "/dev/null/no-such-dir", 1);
    QORMsg msg;
    FillBody(msg, 20480);
    std::string text = Written(msg);
    EXPECT_EQ(text.size(), 20480u + 178u);
    EXPECT_FALSE(msg.IsBodyInFile());
    EXPECT_EQ(msg.GetBusinessDataCnt(), 1);
}

// The body file is opened once and judged as it was opened: a link at its
// path (even one that stays in the folder), a FIFO (refused at once, never
// waited on) or a file whose real path leaves the folder is no body.
TEST_F(CodecBodyFile, BodyFileIsReadOnlyAsARegularFileOfItsFolder)
{
    vorn::test::writeFile(bodyDir_ + "/own.mbd", "{2::CLZ:1}");
    work_.mkdir("away");
    vorn::test::writeFile(work_.file("away/far.mbd"), "{2::CLZ:2}");
    ASSERT_EQ(symlink("own.mbd", (bodyDir_ + "/link.mbd").c_str()), 0);
    ASSERT_EQ(symlink("../away", (bodyDir_ + "/via").c_str()), 0);
    ASSERT_EQ(mkfifo((bodyDir_ + "/fifo.mbd").c_str(), 0600), 0);
    // A build whose open waits on the FIFO ends here, not at the suite's limit.
    alarm(60);
    for (const char* name : {"link.mbd", "via/far.mbd", "fifo.mbd"}) {
        QORMsg msg(("{F:" + bodyDir_ + "/" + name + "}").c_str());
        EXPECT_EQ(RefusalOf([&] { msg.GetBody(1); }), (Refusal{-1, "打开报文体文件失败"})) << name;
    }
    alarm(0);
    QORMsg own(("{F:" + bodyDir_ + "/own.mbd}").c_str());
    EXPECT_EQ(std::string(own.GetBody(1)), "{2::CLZ:1}");
}

TEST_F(CodecBodyFile, MissingBodyFileIsReported)
{
    QORMsg msg("{F:/no/such/body.mbd}");
    EXPECT_EQ(Written(msg), WholeText(std::string(msg.GetMsgHeader()->ToString()),
                                      "{F:/no/such/body.mbd}", std::string(msg.GetMsgTail()->ToString())));
    EXPECT_EQ(RefusalOf([&] { msg.GetBody(1); }), (Refusal{-1, "打开报文体文件失败"}));
}
