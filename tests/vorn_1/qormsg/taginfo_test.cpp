// The tag dictionary and the tag access: lookup with length and kind tests,
// trimming, zero-padding of the serial-number rows, cutting to a row's
// maximum, and the typed access of the tag block.
#include "QormsgTestUtil.h"

#include "QORText.h"
#include "taginfo.h"

#include <cstring>

namespace {

const char kAbsent[] = "<absent>";

// A block read from a text holding the tag name = raw, or no tag when raw
// is kAbsent (read, so bank codes are not padded as AddTag would).
struct OneTag {
    explicit OneTag(const char* name, const char* raw)
        : block(strcmp(raw, kAbsent) == 0 ? "{2:}"
                                          : ("{2::" + std::string(name) + ":" +
                                             std::string(Encode(raw)) + "}").c_str())
    {
    }
    QORBusinessData block;
};

} // namespace

TEST(TagDictionary, RowsAsTheDictionaryGivesThem)
{
    struct {
        TI_IDX idx;
        const char* name;
        int type, minlen, maxlen;
        const char* desc;
    } rows[] = {
        {TI_CID, "CID", 0, 1, 32, "中心流水"},
        {TI_DET, "DET", 0, 0, 0, "明细信息"},
        {TI_02B, "02B", 3, 3, 3, "原委托交易QOR编码"},
        {TI_21A, "21A", 0, 1, 20, "票据号码"},
        {TI_72A_255g, "72A", 0, 1, 255, "信息内容"},
        {TI_DF2, "DF2", 3, 0, 0, "收费明细"},
        {TI_ASE, "ASE", 0, 1, 32, " 原查询书号"},
        {TI_72C_21g, "72C", 0, 1, 420, "附加域"},
        {TI_DTN_2g, "DTN", 3, 1, 2, "明细笔数"},
        {TI_ACK, "ACK", 0, 2, 2, "账号种类"},
    };
    for (const auto& r : rows) {
        EXPECT_STREQ(TagInfo::tagname[r.idx], r.name) << r.idx;
        EXPECT_EQ(TagInfo::tagtype[r.idx], r.type) << r.idx;
        EXPECT_EQ(TagInfo::minlen[r.idx], r.minlen) << r.idx;
        EXPECT_EQ(TagInfo::maxlen[r.idx], r.maxlen) << r.idx;
        EXPECT_STREQ(TagInfo::tagdesc[r.idx], r.desc) << r.idx;
    }
    EXPECT_EQ(TagInfo::tagname[TI_MAX], nullptr);
    // Rows of one name share the kind; every name has three characters.
    for (int i = 0; i < TI_MAX; ++i) {
        ASSERT_EQ(strlen(TagInfo::tagname[i]), 3u) << i;
        for (int j = 0; j < i; ++j)
            if (strcmp(TagInfo::tagname[i], TagInfo::tagname[j]) == 0) {
                EXPECT_EQ(TagInfo::tagtype[i], TagInfo::tagtype[j]) << i << " " << j;
            }
    }
}

struct GettagCase {
    TI_IDX idx;
    const char* raw;     // the tag's value in the block, or kAbsent
    int myflag;          // 0 mandatory
    const char* before;  // the target's content before the call
    Refusal refusal;     // expected failure, code 0 for none
    const char* after;   // the target's content afterwards
};

TEST(TagInfoGettag, OutcomesByRowAndValue)
{
    static const std::string k61(61, 'r'), k5000(5000, 'c');
    const GettagCase cases[] = {
        // Serial-number rows lose their leading zeros, others their blanks.
        {TI_CLZ, "000123", 0, "", {}, "123"},
        {TI_CLZ, "000", 0, "", {1512, "TAG[CLZ]不能为空"}, ""},
        {TI_CLZ, "000", -1, "", {}, ""},
        {TI_CLZ_MAC, "000123", 0, "", {}, "000123"},  // only row 2 of CLZ
        {TI_OLZ, "0456", 0, "", {}, "456"},
        {TI_SBN, "10000001      ", 0, "", {}, "10000001"},
        {TI_SBN, "1000000100000", 0, "", {-1, "长度小于14(SBN)"}, ""},
        {TI_SBN, "100000010000000", 0, "", {-1, "长度大于14(SBN)"}, ""},
        {TI_50A, "  张三  ", 0, "", {}, "张三"},
        {TI_72A, k61.c_str(), -1, "", {-1, "长度大于60(72A)"}, ""},
        // Kinds: numbers and dates.
        {TI_32A, "12.50", 0, "", {-2, "格式错误(32A)"}, ""},
        {TI_32A, "-5", 0, "", {}, "-5"},
        {TI_32A, "+", 0, "", {}, "+"},
        {TI_32A, " 5", 0, "", {-2, "格式错误(32A)"}, ""},
        {TI_WD0, "20240230", 0, "", {-2, "格式错误(WD0)"}, ""},
        {TI_WD0, "20240229", 0, "", {}, "20240229"},
        // Absent or empty.
        {TI_CLZ, "", 0, "", {-1, "缺少TAG(CLZ)"}, ""},
        {TI_CLZ, kAbsent, 0, "", {-1, "缺少TAG(CLZ)"}, ""},
        {TI_72A, kAbsent, -1, "  keep  ", {}, "keep"},
        {TI_72A, "", 1, "old", {}, "old"},
        // Rows without limits test no length.
        {TI_72C, k5000.c_str(), -1, "", {}, nullptr},
    };
    for (const GettagCase& c : cases) {
        SCOPED_TRACE(std::string(TagInfo::tagname[c.idx]) + " [" + c.raw + "]");
        OneTag t(TagInfo::tagname[c.idx], c.raw);
        CString value(c.before);
        Refusal r = RefusalOf([&] { TagInfo(&t.block).gettag(c.idx, value, c.myflag); });
        EXPECT_EQ(r, c.refusal);
        if (c.refusal.code == 0) {
            EXPECT_STREQ(value, c.after != nullptr ? c.after : c.raw);
        }
    }
}

TEST(TagInfoAddtag, PadsCutsAndSkips)
{
    struct {
        TI_IDX idx;
        std::string value;
        std::string written;  // empty: no tag
    } cases[] = {
        {TI_CID, "123", std::string(29, '0') + "123"},
        {TI_OLZ, std::string(32, '7'), std::string(32, '7')},
        {TI_CLZ_MAC, "123", "123"},  // not a serial row
        {TI_72A, std::string(70, 'a'), std::string(60, 'a')},
        // 59 bytes and a two-byte character: the character does not fit whole.
        {TI_72A, std::string(59, 'a') + "货", std::string(59, 'a')},
        {TI_72A, std::string(58, 'a') + "货款", std::string(58, 'a') + "货"},
        {TI_72C, std::string(3000, 'z'), std::string(3000, 'z')},
        {TI_SBN, "10000001", "10000001      "},  // the block pads bank codes
        {TI_72A, "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(TagInfo::tagname[c.idx]) + " [" + c.value + "]");
        QORBusinessData block;
        CString value(c.value.c_str());
        TagInfo(&block).addtag(c.idx, value);
        CString stored;
        bool present = block.GetTag(TagInfo::tagname[c.idx], stored, 1, 0, 0, 0);
        EXPECT_EQ(present, !c.written.empty());
        EXPECT_EQ(std::string(stored), c.written);
        if (c.idx != TI_SBN && !c.written.empty()) {
            EXPECT_EQ(std::string(value), c.written);  // changed in place
        }
    }
}

TEST(TagInfoAddtag, EmptySerialLeavesZerosButNoTagAndDuplicatesAreDropped)
{
    QORBusinessData block;
    CString empty;
    TagInfo(&block).addtag(TI_CID, empty);
    EXPECT_EQ(block.GetTagCount(), 0);
    EXPECT_EQ(std::string(empty), std::string(32, '0'));

    CString first("one"), second("two");
    TagInfo(&block).addtag(TI_72A, first);
    TagInfo(&block).addtag(TI_72A_256g, second);
    EXPECT_EQ(block.GetTagCount(), 1);
    EXPECT_STREQ(block.ToString(), "{2::72A:one}");
}

TEST(TagBlockAccess, TypedAddAndGet)
{
    QORBusinessData block;
    EXPECT_TRUE(block.AddTag("sbn", "10000001"));  // the case of the name is kept
    EXPECT_TRUE(block.AddTag("CHN", "10000001"));  // not a bank-code tag
    EXPECT_TRUE(block.AddTag("AMT", 123.456));
    EXPECT_TRUE(block.AddTag("NUM", -12));
    EXPECT_TRUE(block.AddTag("CHR", 'Q'));
    EXPECT_TRUE(block.AddTag("SML", "7"));
    EXPECT_STREQ(block.ToString(),
                 "{2::sbn:10000001      :CHN:10000001:AMT:12346:NUM:-12:CHR:Q:SML:7}");

    AMOUNT amount = 0;
    EXPECT_TRUE(block.GetTag("AMT", amount, 0, 0, 0));
    EXPECT_DOUBLE_EQ(amount, 123.46);
    EXPECT_TRUE(block.GetTag("SML", amount, 0, 0, 0));
    EXPECT_DOUBLE_EQ(amount, 0.07);
    int n = 0;
    EXPECT_TRUE(block.GetTag("NUM", n, 0, 0, 0));
    EXPECT_EQ(n, -12);
    char ch = 0;
    EXPECT_TRUE(block.GetTag("CHR", ch, 0, 0, 0));
    EXPECT_EQ(ch, 'Q');
    char buffer[32];
    EXPECT_TRUE(block.GetTag("CHN", buffer, 0, 0, 0, 0));
    EXPECT_STREQ(buffer, "10000001");
    EXPECT_EQ(RefusalOf([&] { block.GetTag("CHR", n, 0, 0, 0); }), (Refusal{-2, "格式错误(CHR)"}));
    EXPECT_FALSE(block.GetTag("XXX", n, 1, 0, 0));
}

TEST(TagBlockAccess, SetAndDelete)
{
    QORBusinessData block("{2::A:1:B:2:A:3}");
    EXPECT_FALSE(block.SetTag("Z", "9"));
    EXPECT_EQ(block.GetTagCount(), 3);
    EXPECT_TRUE(block.SetTag("B", "x:y"));
    EXPECT_TRUE(block.DeleteTag("A"));  // the first of two
    EXPECT_FALSE(block.DeleteTag("Z"));
    EXPECT_STREQ(block.ToString(), "{2::B:x%3Ay:A:3}");
}

TEST(TagKindTests, NumberDateAndTimeStrings)
{
    EXPECT_FALSE(IsNumberString(""));
    EXPECT_FALSE(IsNumberString("1-2"));
    EXPECT_TRUE(IsNumberString("-"));
    EXPECT_TRUE(IsNumberString("+12"));
    EXPECT_FALSE(IsTimeString1("240000"));
    EXPECT_TRUE(IsTimeString1("235959"));
    EXPECT_FALSE(IsTimeString1("2359"));
    EXPECT_TRUE(IsDateString("2024022912"));  // at least eight digits
    EXPECT_FALSE(IsDateString("2024022"));
    EXPECT_TRUE(IsChineseString("张三"));
    EXPECT_FALSE(IsChineseString("张a"));
    EXPECT_FALSE(IsChineseString(""));
}
