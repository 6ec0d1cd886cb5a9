// The common helpers: amounts compared with a tolerance, hex conversions,
// field checks, GBK-aware trimming, fixed widths, series strings and MQ
// priorities, each on a table of cases.
#include "CFile.h"
#include "CommFunc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The equality check answers -1 for yes and 0 for no. The literal 1.005 is stored as a double
// slightly below 1.005, so its distance from 1.000 stays just under 0.005.
TEST(CommFunc, AmountsCompareWithinHalfACent)
{
    EXPECT_EQ(CheckFloatEqual(1.000, 1.005), -1);
    EXPECT_EQ(CheckFloatEqual(1.000, 1.006), 0);
    // 0.0 / 0.0 is NaN, and ordered comparisons with NaN are false; the case pins that the answer
    // is then "equal".
    EXPECT_EQ(CheckFloatEqual(0.0 / 0.0, 1.0), -1);
    EXPECT_EQ(IsLessFloat(1.000, 1.004), 0);
    // Yes is 1 here but -1 in CheckFloatEqual, so the two results can't be compared with one
    // constant.
    EXPECT_EQ(IsLessFloat(1.000, 1.006), 1);
    // Three answers: -1 within the tolerance, 1 clearly less, 0 greater. A caller asking "less or
    // equal" must test for non-zero, not for 1.
    EXPECT_EQ(IsLessOrEqualFloat(1.000, 1.004), -1);
    EXPECT_EQ(IsLessOrEqualFloat(1.0, 2.0), 1);
    EXPECT_EQ(IsLessOrEqualFloat(2.0, 1.0), 0);
}

TEST(CommFunc, HexConversions)
{
    // The filler shows where writing stops: three bytes give six digits, and the seventh 'z'
    // survives, so no terminator is added.
    char hex[8] = "zzzzzzz";
    EXPECT_EQ(Bin2Hex("\x01\xAB\xff", 3, hex), 0);
    EXPECT_EQ(std::string(hex, 7), "01ABFFz");
    EXPECT_EQ(Bin2Hex("x", 0, hex), 1);

    char bin[8] = {};
    EXPECT_EQ(Hex2Bin("01AB", 4, bin), 0);
    EXPECT_EQ(std::string(bin, 2), "\x01\xAB");
    // An odd length, a null source and an empty one share the result 1; a bad digit gives 2.
    EXPECT_EQ(Hex2Bin("123", 3, bin), 1);
    EXPECT_EQ(Hex2Bin(nullptr, 2, bin), 1);
    EXPECT_EQ(Hex2Bin("", 0, bin), 1);
    memset(bin, 0, sizeof bin);
    // Lower-case 'a' is refused, but 7F was decoded before it was met, so a failed call can leave
    // part of the output written.
    EXPECT_EQ(Hex2Bin("7F0a", 4, bin), 2);
    EXPECT_EQ(bin[0], 0x7F);

    EXPECT_EQ(Hex2Int('9'), 9);
    EXPECT_EQ(Hex2Int('F'), 15);
    EXPECT_EQ(Hex2Int('f'), -1);
    EXPECT_EQ(Int2Hex(10), 'A');
    // 16 is one past the last digit value and yields '0', not an error mark.
    EXPECT_EQ(Int2Hex(16), '0');

    char out[5] = "....";
    // The digits are combined pair by pair: 0^F=F, F^F=0, 3^0=3, A^A=0, giving F030.
    char a[] = "0F3A", b[] = "FF0A";
    EXPECT_EQ(strXOR(out, a, b, 4), 0);
    EXPECT_STREQ(out, "F030");
    char c[] = "0G";
    char out2[3] = "..";
    // The first pair, 0 and 0, is already stored when 'G' stops the work, hence '0' followed by
    // the untouched '.'.
    EXPECT_EQ(strXOR(out2, a, c, 2), -1);
    EXPECT_EQ(out2[0], '0');
    EXPECT_EQ(out2[1], '.');
    EXPECT_EQ(strXOR(out2, a, b, 0), 0);
}

TEST(CommFunc, FieldChecks)
{
    // In these columns -1 means the text passes. The dates cover the century rule: 2000 divides by
    // 400 and has a 29 February, 1900 does not. Empty text fails four checks yet counts as all
    // zeros.
    struct Case {
        const char* text;
        int number, account, amount, date, zero;
    } cases[] = {
        {"", 0, 0, 0, 0, -1},
        {"000", -1, -1, -1, 0, -1},
        {"12a", 0, -1, 0, 0, 0},
        {"007", -1, -1, -1, 0, 0},
        {"3000000000", -1, -1, 0, 0, 0},
        {"20000229", -1, -1, -1, -1, 0},
        {"20240229", -1, -1, -1, -1, 0},
        {"19000229", -1, -1, -1, 0, 0},
        {"20230431", -1, -1, -1, 0, 0},
        {"20231301", -1, -1, -1, 0, 0},
        {"20230100", -1, -1, -1, 0, 0},
        {"2023010", -1, -1, -1, 0, 0},
        {"ab-1", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumberItemSZ(c.text), c.number);
        EXPECT_EQ(IsAccountItemSZ(c.text), c.account);
        EXPECT_EQ(IsAmountItemSZ(c.text), c.amount);
        EXPECT_EQ(IsDateSZ(c.text), c.date);
        EXPECT_EQ(IsAllZeroNumber(c.text), c.zero);
    }
    char chinese[] = "a中";
    char plain[] = "abc";
    char empty[] = "";
    EXPECT_EQ(IsIncludeChinese(chinese), -1);
    EXPECT_EQ(IsIncludeChinese(plain), 0);
    EXPECT_EQ(IsIncludeChinese(empty), 0);
}

TEST(CommFunc, TrimmingKeepsTheFirstBlankOnTheRightAndStopsAtLineEnds)
{
    // The last three fields are the text expected after trimming right, left and both. With
    // notCutCrLf set, a CR or LF ends the trimming: "\n a" keeps its blank because the line feed
    // comes first.
    struct Case {
        const char* in;
        int notCutCrLf;
        const char* right;
        const char* left;
        const char* both;
    } cases[] = {
        {"   ", 0, " ", "", ""},
        {"", 0, "", "", ""},
        {"ab\r\n", 1, "ab\r\n", "ab\r\n", "ab\r\n"},
        {"ab\r\n", 0, "ab", "ab\r\n", "ab"},
        {"\xA1\xA1", 0, "", "", ""},
        {" \xA1\xA1x\xA1\xA1 ", 0, " \xA1\xA1x", "x\xA1\xA1 ", "x"},
        {"\n a", 1, "\n a", "\n a", "\n a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Trimming works in place, so each function gets a fresh copy.
        char r[32], l[32], b[32];
        strcpy(r, c.in);
        strcpy(l, c.in);
        strcpy(b, c.in);
        // This compares pointers: the function must hand back the buffer it was given. The next
        // check compares the text.
        EXPECT_EQ(StrTrimRight(r, c.notCutCrLf), r);
        EXPECT_STREQ(r, c.right);
        EXPECT_EQ(StrTrimLeft(l, c.notCutCrLf), l);
        EXPECT_STREQ(l, c.left);
        EXPECT_EQ(StrTrim(b, c.notCutCrLf), b);
        EXPECT_STREQ(b, c.both);
    }
}

TEST(CommFunc, FixedWidthsAndComparisons)
{
    EXPECT_STREQ(GetFixZerStr("123", 5), "00123");
    // Padding goes on the left, but an overlong number loses its last digits, keeping 12345 of
    // 1234567.
    EXPECT_STREQ(GetFixZerStr("1234567", 5), "12345");
    EXPECT_STREQ(GetFixZerStr("12345", 5), "12345");
    EXPECT_STREQ(GetFixLenStr("ab", 4), "ab  ");
    EXPECT_STREQ(GetFixLenStr("abcdef", 4), "abcd");
    EXPECT_STREQ(GetFixLenStr(42, 4), "42  ");
    // A cut never leaves half a double-byte character; the width stays.
    EXPECT_STREQ(GetFixLenStr("a中文", 4), "a中 ");
    // Leading zeros don't count, so numbers of different widths can match.
    EXPECT_EQ(CheckTransNoEqual("123", "00000000123"), -1);
    EXPECT_EQ(CheckTransNoEqual("123", "124"), 0);
    // The number is compared by value: 2 comes before 10, though as text "10" would sort first.
    // The date outranks it, as the last of these three cases shows.
    EXPECT_LT(CmpNetWrkNo("20240101", 2, "20240101", 10), 0);
    EXPECT_EQ(CmpNetWrkNo("20240101", 3, "20240101", 3), 0);
    EXPECT_GT(CmpNetWrkNo("20240102", 1, "20240101", 10), 0);
    EXPECT_STREQ(GetLogIndexMsg("M1", "E2", "N3", "S4"), "模块M1 企业E2 发起节点N3 流水S4");
}

TEST(CommFunc, MqPriorities)
{
    // For code 202 with no flag or urgency the length decides, and each bound belongs to the next
    // step: 1999 gives 9, 2000 gives 8, 4000 gives 7. Unknown or non-numeric codes give 1.
    struct Case {
        const char* code;
        int urgency, flag, len, priority;
    } cases[] = {
        {"101", 0, 0, 0, 7},  {"101", 5, 0, 0, 5},  {"803", 6, 0, 0, 4},  {"103", 0, 0, 0, 7},
        {"304", 3, 0, 0, 3},  {"306", 9, 0, 0, 2},  {"105", 0, 0, 0, 9},  {"404", 1, 0, 0, 9},
        {"108", 0, 0, 0, 8},  {"640", 0, 0, 0, 8},  {"636", 0, 0, 0, 1},  {"620", 0, 0, 0, 6},
        {"612", 0, 0, 0, 1},  {"202", 0, 1, 0, 7},  {"202", 3, 1, 0, 4},  {"202", 0, 0, 1999, 9},
        {"202", 0, 0, 2000, 8}, {"202", 0, 0, 4000, 7}, {"501", 0, 0, 0, 7}, {"502", 6, 0, 0, 4},
        {"abc", 0, 0, 0, 1},  {"999", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + std::to_string(c.urgency));
        EXPECT_EQ(GetMQEmerTag(c.code, c.urgency, c.flag, c.len), c.priority);
    }
    EXPECT_EQ(GetMsgEmerTag('0'), 0);
    EXPECT_EQ(GetMsgEmerTag('7'), 7);
    EXPECT_EQ(GetMsgEmerTag('x'), 9);
}

TEST(CommFunc, SeriesStringsCountFromOneWithTheProcessId)
{
    // The counter lives as long as the process, so these two calls must be the first there to draw
    // a series; an earlier call would shift 000001 and 000002.
    CString first = GenSeries();
    CString second = GenSeries();
    // 28 is 14 characters, then the process id in 8, then the counter in 6.
    ASSERT_EQ(first.GetLength(), 28);
    EXPECT_STREQ(first.Right(6), "000001");
    EXPECT_STREQ(second.Right(6), "000002");
    char pid[16];
    snprintf(pid, sizeof pid, "%08d", static_cast<int>(getpid()));
    EXPECT_STREQ(first.Mid(14, 8), pid);
    EXPECT_EQ(GetDateStr().GetLength(), 8);
    EXPECT_EQ(GetTimeStr().GetLength(), 6);
    EXPECT_STREQ(GetDateTimeStr().Left(8), GetDateStr());

    setenv("QORS_FILEMSG_PATH", "", 1);
    EXPECT_STREQ(GetFileMsgFullName().Left(6), "/tmp/m");
    setenv("QORS_FILEMSG_PATH", "/data/fm", 1);
    CString name = GetFileMsgFullName();
    EXPECT_STREQ(name.Left(10), "/data/fm/m");
    // The folder, its slash and the 'm' take 10 characters; 28 more follow.
    EXPECT_EQ(name.GetLength(), 10 + 28);
}

TEST(CommFunc, TextFileContent)
{
    // mkstemp overwrites the X's with the name it picks, so this must be a writable array.
    char path[] = "/tmp/commfuncXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "a\0b\n", 4), 4);
    close(fd);
    CString s("old");
    // Success is -1 and failure 0. The old text is replaced, and the zero byte inside the file
    // counts towards the length, which is why memcmp checks the content.
    EXPECT_EQ(GetTextFileContent(s, path), -1);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(memcmp(static_cast<const char*>(s), "a\0b\n", 4), 0);
    unlink(path);
    EXPECT_EQ(GetTextFileContent(s, path), 0);
    // A file of 4 GiB and 12 bytes is measured whole and refused as too
    // large to hold, never read as its first 12 bytes (sparse: nothing is
    // allocated, and the refusal comes before any buffer).
    fd = open(path, O_CREAT | O_RDWR | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The cast comes before the shift because 1 << 32 would overflow a 32-bit int.
    ASSERT_EQ(ftruncate(fd, (off_t(1) << 32) + 12), 0);
    close(fd);
    CFile big(path, O_RDONLY, 0);
    EXPECT_EQ(big.GetLength(), (1LL << 32) + 12);
    big.Close();
    EXPECT_EQ(GetTextFileContent(s, path), 0);
    unlink(path);
}

} // namespace
