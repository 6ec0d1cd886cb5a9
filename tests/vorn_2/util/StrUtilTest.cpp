// The second tree's text utilities, its time formats, the amount in capital
// characters, the environment expansion, the file class and the
// security-module stub, each on a table of cases.
#include "vorn2/Mac.h"
#include "vorn2/StrUtil.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

using namespace vorn::test;

namespace {

// The functions change the caller's buffer and return a pointer to the result, so the texts are
// arrays; writing to a string literal is undefined.
TEST(StrUtil2, EditingInPlace)
{
    char a[] = "abC中z";
    EXPECT_STREQ(vorn2::StrUpperCase(a), "ABC中Z");
    EXPECT_STREQ(vorn2::StrLowerCase(a), "abc中z");
    char b[] = "a-b-c";
    EXPECT_STREQ(vorn2::StrRemoveChar(b, '-'), "abc");
    char c[] = "a-b";
    EXPECT_STREQ(vorn2::StrReplaceChar(c, '-', '+'), "a+b");
    // The literal is split before "c" because a hex escape takes every hex digit that follows it.
    // With 1 as the last argument the line end stays, while blanks, tabs and the full-width blank
    // go.
    char d[] = " a\tb\xA1\xA1" "c\r\n";
    EXPECT_STREQ(vorn2::StrRemoveSpace(d, 1), "abc\r\n");
    // A run of blanks becomes one separator, also at the start, while the run at the end is
    // dropped.
    char e[] = "  a  b  ";
    EXPECT_STREQ(vorn2::StrSetSpliter(e, ','), ",a,b");
    // A text of plain blanks keeps its first byte, whereas a lone full-width pair is removed
    // entirely.
    char f[] = "  ";
    EXPECT_STREQ(vorn2::StrTrimRight(f, 0), " ");
    char g[] = "\xA1\xA1";
    EXPECT_STREQ(vorn2::StrTrimRight(g, 0), "");
    // Left: blanks and full-width blank pairs to the first other byte; a
    // kept line end stops it.
    char l1[] = " \t\xA1\xA1" "a b ";
    EXPECT_STREQ(vorn2::StrTrimLeft(l1, 0), "a b ");
    char l2[] = "   ";
    EXPECT_STREQ(vorn2::StrTrimLeft(l2, 0), "");
    char l3[] = " \r\n a";
    EXPECT_STREQ(vorn2::StrTrimLeft(l3, 1), "\r\n a");
    char l4[] = " \r\n a";
    EXPECT_STREQ(vorn2::StrTrimLeft(l4, 0), "a");
    char l5[] = "\xA1\xA2x";  // not a blank pair
    EXPECT_STREQ(vorn2::StrTrimLeft(l5, 0), "\xA1\xA2x");
    EXPECT_EQ(vorn2::StrTrimLeft(nullptr, 0), nullptr);
    EXPECT_EQ(vorn2::StrTrim(nullptr, 0), nullptr);
    // The text grows in place from six to eight bytes, so the buffer needs spare room. The
    // replacement contains the search text, and the scan must go on behind it or it would never
    // end.
    char h[64] = "xaaxaa";
    char find[] = "aa", repl[] = "aab";
    EXPECT_STREQ(vorn2::StrReplaceStr(h, find, repl), "xaabxaab");
    // An empty search text or a null replacement changes nothing.
    char empty[] = "";
    EXPECT_STREQ(vorn2::StrReplaceStr(h, empty, repl), "xaabxaab");
    EXPECT_STREQ(vorn2::StrReplaceStr(h, find, nullptr), "xaabxaab");
}

TEST(StrUtil2, SearchAtCharacterBoundaries)
{
    char aaa[] = "aaa";
    // Matches may overlap: "aa" is found at positions 0 and 1. The empty text matches once at each
    // character and not at the end.
    EXPECT_EQ(vorn2::StrStrTimes(aaa, "aa"), 2);
    EXPECT_EQ(vorn2::StrStrTimes(aaa, ""), 3);
    EXPECT_EQ(vorn2::StrStrTimes(nullptr, "a"), 0);
    // "\xB0\x41" is one character: its second byte 'A' is never a start.
    char gbk[] = "\xB0" "AxA";
    EXPECT_EQ(vorn2::StrStrExt(gbk, "A"), gbk + 3);
    EXPECT_EQ(vorn2::StrStrTimes(gbk, "A"), 1);
    EXPECT_EQ(vorn2::StrStrExt(gbk, ""), gbk);
    EXPECT_EQ(vorn2::StrStrExt(gbk, "q"), nullptr);
}

TEST(StrUtil2, Tests)
{
    // A maxLen of 0 means the whole text. The empty text passes both tests. 2000 is a leap year
    // and 1900 is not, and 18991231 is refused although the calendar has it. The limit does not
    // hide a trailing letter from the date test: "20240101a" with 8 is a number but no date, while
    // "202401019" is both.
    struct Case {
        const char* text;
        int maxLen, date, number;
    } cases[] = {
        {"", 0, 1, 1},          {"20240230", 0, 0, 1},  {"20000229", 0, 1, 1},
        {"19000229", 0, 0, 1},  {"18991231", 0, 0, 1},  {"2024010a", 0, 0, 0},
        {"20240101a", 8, 0, 1}, {"202401019", 8, 1, 1}, {"2024010", 0, 0, 1},
        {"12a", 2, 0, 1},       {"20241301", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vorn2::IsDateString(c.text, c.maxLen), c.date);
        EXPECT_EQ(vorn2::IsNumberString(c.text, c.maxLen), c.number);
    }
    EXPECT_EQ(vorn2::IsNumberString("202401019", 8), 1);
    // A Chinese character takes two bytes here, so a limit of 3 cuts the second one in half and
    // the text fails.
    EXPECT_EQ(vorn2::IsChineseString("中文", 3), 0);
    EXPECT_EQ(vorn2::IsChineseString("中文", 4), 1);
    EXPECT_EQ(vorn2::IsChineseString("中a", 0), 0);
    EXPECT_EQ(vorn2::IsEmptyStr(nullptr), 1);
    EXPECT_EQ(vorn2::IsSpaceStr(" \t\xA1\xA1", 0), 1);
    EXPECT_EQ(vorn2::IsSpaceStr("  x", 2), 1);
    EXPECT_EQ(vorn2::IsSpaceStr("  x", 0), 0);

    int off = 0;
    // The offset counts from 1: the colon is the third character. The second argument chooses the
    // set, and the colon belongs to it with 0 but not with 1.
    EXPECT_EQ(vorn2::IsXSetString("ab:c", 1, 0, &off), 0);
    EXPECT_EQ(off, 3);
    EXPECT_EQ(vorn2::IsXSetString("ab:c", 0, 0, &off), 1);
    EXPECT_EQ(vorn2::IsXSetString("a中", 0, 0, &off), 0);
    EXPECT_EQ(off, 2);
    // This variant also takes double-byte characters, which the one above refuses.
    EXPECT_EQ(vorn2::IsXGSetString("a中(b)", 1, 0, &off), 1);
    off = 0;
    // The lead byte is followed by a byte that does not complete an accepted pair, so the text
    // fails. The offset is cleared beforehand to keep an earlier position from being mistaken for
    // this result.
    EXPECT_EQ(vorn2::IsXGSetString("a\xB0" "A", 1, 0, &off), 0);
    EXPECT_EQ(off, 0);
    // With a limit of 2 the "$" is never looked at.
    EXPECT_EQ(vorn2::IsXSetString("ab$", 0, 2, &off), 1);
}

TEST(StrUtil2, Conversions)
{
    unsigned char bin[8] = {};
    int n = 0;
    // Digits are taken in pairs in either case. The fifth character has no partner and is dropped,
    // which leaves two bytes.
    vorn2::HexToBin("0aFfz", bin, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(bin[0], 0x0A);
    EXPECT_EQ(bin[1], 0xFF);
    EXPECT_STREQ(vorn2::BinToHex(bin, 2), "0AFF");
    // The last argument picks the side: 1 fills on the right, 0 on the left. A text longer than
    // the width is cut.
    EXPECT_STREQ(vorn2::StrCopyExt("ab", 4, '*', 1), "ab**");
    EXPECT_STREQ(vorn2::StrCopyExt("ab", 4, '*', 0), "**ab");
    EXPECT_STREQ(vorn2::StrCopyExt("abcdef", 4, '*', 1), "abcd");
    // Four bytes would end inside the second Chinese character, so it is left out whole and a
    // blank fills its place: 1 + 2 + 1.
    EXPECT_STREQ(vorn2::StrCopyExt("a中文", 4, ' ', 1), "a中 ");
    ::testing::internal::CaptureStderr();
    vorn2::StrPrintHexCode("A\xB0\x01");
    vorn2::StrPrintHexCode("");
    vorn2::StrPrintHexCode(nullptr);
    // The byte B0 must print as two digits, not widened with a sign. Empty and null texts print
    // nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "41 b0 01 ");
}

TEST(StrUtil2, AmountInCapitalCharacters)
{
    // Neighbouring zeros inside the number give a single 零, as in 100010, and zeros just before 元
    // give none, as in 20000.07. 整 closes an amount only when it has no 分. An amount below one 分
    // gives an empty text, unlike a plain 0.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "零元整"},
        {0.5, "零伍角整"},
        {1.05, "壹元零伍分"},
        {10.5, "壹拾元零伍角整"},
        {100010, "壹拾万零壹拾元整"},
        {20000.07, "贰万元零柒分"},
        {10203.04, "壹万零贰佰零叁元零肆分"},
        {1e12, "壹万亿元整"},
        {-12.5, "负壹拾贰元伍角整"},
        {0.01, "零壹分"},
        {0.001, ""},
        {1e15, "壹仟亿元整"},
        {1e16, "值太大"},
        {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(vorn2::AmountToStr(c.value), c.text) << c.value;
}

TEST(StrUtil2, TimeFormats)
{
    time_t t = time(nullptr);
    struct tm now;
    localtime_r(&t, &now);
    char year[16];
    snprintf(year, sizeof year, "%04d", now.tm_year + 1900);
    CString full = vorn2::GetTime("[yyyy-MM-DD HH:MM:SS] ");
    // One bracket, ten characters of date, a blank, eight of time, then "] " make 22. MM is the
    // month after the year and the minutes after HH.
    ASSERT_EQ(full.GetLength(), 22);
    // Only the year is compared, since the smaller parts could change between the two clock
    // readings.
    EXPECT_STREQ(full.Left(5), CString("[") + year);
    EXPECT_STREQ(full.Right(2), "] ");
    EXPECT_EQ(vorn2::GetTime("YYMMDDHHMMSS").GetLength(), 12);
    EXPECT_EQ(vorn2::GetTime("HHMMSS").GetLength(), 6);
    EXPECT_EQ(vorn2::GetTime("YYYYMMDD").GetLength(), 8);
    // Without "SS" the text after the last token is dropped.
    EXPECT_EQ(vorn2::GetTime("HH:MM tail").GetLength(), 5);

    CString cur = vorn2::StrCurrentTime("yyyy/mm/dd hh:mm:ss");
    ASSERT_EQ(cur.GetLength(), 19);
    EXPECT_STREQ(cur.Left(4), year);
    EXPECT_EQ(std::string(cur).find_first_not_of("0123456789/: "), std::string::npos);
    // Here the day and month letters stay as they are, because the format does not begin with the
    // year.
    EXPECT_STREQ(vorn2::StrCurrentTime("DD/MM/YYYY").Left(6), "DD/MM/");
    // A format longer than 19 characters is cut, never written past.
    EXPECT_EQ(vorn2::StrCurrentTime("YYYYMMDDHHMMSS-------------").GetLength(), 19);
}

TEST(StrUtil2, EnvironmentReferences)
{
    setenv("V2_A", "alpha", 1);
    setenv("V2_NEST", "$(V2_A)!", 1);
    setenv("V2_SELF", "$(V2_SELF)", 1);
    unsetenv("V2_UNSET");
    // A value may hold references of its own, which are expanded in turn. One that names itself
    // must come to an end and is left as text. An unset name vanishes, and a reference without its
    // closing bracket is kept unchanged.
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"$(V2_A)/x/$(V2_A)", "alpha/x/alpha"},
        {"$(V2_NEST)", "alpha!"},
        {"a$(V2_UNSET)b", "ab"},
        {"a$(V2_A", "a$(V2_A"},
        {"", ""},
        {"$(V2_SELF)", "$(V2_SELF)"},
        {"$(HOME)/x", std::string(getenv("HOME")) + "/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(vorn2::StrReplaceEnvName(c.in)), c.out) << c.in;
    // Growth past the work buffer stops the expansion.
    setenv("V2_BIG", std::string(6000, 'x').c_str(), 1);
    // Both values together would be 12000 characters. Only the upper bound is checked, not where
    // the expansion stops.
    EXPECT_LE(vorn2::StrReplaceEnvName("$(V2_BIG)$(V2_BIG)").GetLength(), 10239);
}

TEST(StrUtil2, BuffedFile)
{
    WorkDir wd;
    setenv("V2_DIR", wd.path().c_str(), 1);
    vorn2::CBuffedFile f;
    EXPECT_EQ(f.GetFileSize(), -1);
    EXPECT_EQ(f.Open("$(V2_DIR)/f", 0, 1), 0);
    // The second Open fails but leaves the first file open, and the write below still goes through
    // its handle.
    EXPECT_EQ(f.Open("$(V2_DIR)/f", -1, -1), -1);
    fputs("hello", f.m_hFile);
    // The five bytes may still sit in the stream's buffer, so they are flushed before the size is
    // asked for.
    fflush(f.m_hFile);
    EXPECT_EQ(f.GetFileSize(), 5);
    EXPECT_EQ(f.OpenRewrite("$(V2_DIR)/f"), -1);
    EXPECT_EQ(f.GetFileSize(), 0);
}

TEST(StrUtil2, SecurityModuleStub)
{
    char text[] = "check";
    char mac[] = "0102030405060708FFEE";  // 20 digits: only 18 fit
    vorn2::CMac m(text, mac);
    EXPECT_STREQ(m.m_szCheckStr, "check");
    // The digits are stored as raw bytes, nine for 18 digits, so the field is compared by length
    // and not as text.
    EXPECT_EQ(memcmp(m.m_szPayMac, "\x01\x02\x03\x04\x05\x06\x07\x08\xFF", 9), 0);
    EXPECT_EQ(m.m_mainindex, 0);
    EXPECT_EQ(m.SetMainindex(5), 0);
    EXPECT_EQ(m.SetBackupindex(6), 0);
    EXPECT_EQ(m.m_mainindex, 5);
    EXPECT_EQ(m.m_backupindex, 6);
    // The buffer is preset to show that neither call writes to it.
    char ret[4] = "ab";
    EXPECT_EQ(m.CheckMac(ret), 0);
    EXPECT_EQ(m.AddMac(mac, ret), 0);
    EXPECT_STREQ(ret, "ab");
    char empty[] = "";
    vorn2::CMac e(empty, nullptr);
    EXPECT_EQ(e.m_szCheckStr[0], '\0');
    EXPECT_EQ(std::string(e.m_szPayMac, 9), std::string(9, '\0'));
    std::string big(2000, 'x');
    vorn2::CMac b(&big[0], empty);
    // The check text is cut to 1023 characters, which leaves the last byte of a 1024-byte field
    // for the terminator.
    EXPECT_EQ(strlen(b.m_szCheckStr), 1023u);
    EXPECT_EQ(vorn2::CheckMacCardLogin(), 0);
}

} // namespace
