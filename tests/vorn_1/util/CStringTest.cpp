// CString: shared blocks and copy-on-write, exact sizing, extraction and
// search edges, GBK-aware trimming and case changes, formatting limits.
#include "cstring.h"
#include "GbkText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int Refs(const CString& s) { return s.GetData()->nRefs; }
int Alloc(const CString& s) { return s.GetData()->nAllocLength; }
bool IsNil(const CString& s) { return s.GetData() == _afxDataNil; }

TEST(CString, EmptyStringsShareTheOneEmptyBlockAndFreeNothing)
{
    CString a, b(""), c(nullptr), d(nullptr, 3), e('x', 0);
    CString abc("abc");
    CString left0 = abc.Left(0), mid3 = abc.Mid(3), sum = a + b;
    for (const CString* s : {&a, &b, &c, &d, &e, &left0, &mid3, &sum})
        EXPECT_TRUE(IsNil(*s));
    {
        CString copies[8] = {a, b, c, d, e, a, b, c};
        (void)copies;
    }
    EXPECT_EQ(_afxDataNil->nRefs, -1);
    EXPECT_EQ(_afxDataNil->nDataLength, 0);
    EXPECT_EQ(_afxDataNil->nAllocLength, 0);
    EXPECT_STREQ(static_cast<const char*>(a), "");
}

TEST(CString, CopiesShareUntilOneIsChanged)
{
    CString a("hello");
    CString b(a);
    CString c;
    c = a;
    EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(b));
    EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(c));
    EXPECT_EQ(Refs(a), 3);

    b += " world";
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(b, "hello world");
    EXPECT_EQ(Refs(a), 2);
    EXPECT_EQ(Refs(b), 1);

    c.MakeUpper();
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(c, "HELLO");
    EXPECT_EQ(Refs(a), 1);

    // Replace, Trim and GetBuffer also copy a shared block first.
    CString d(a), e(a), f(a);
    d.Replace("l", "L");
    e.TrimLeftChar('h');
    f.GetBuffer(0)[0] = 'H'; // GetBuffer(0) of a shared block gives a private copy
    f.ReleaseBuffer();
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(d, "heLLo");
    EXPECT_EQ(e, "ello");
    EXPECT_EQ(f, "Hello");
}

TEST(CString, BlocksAreSizedExactlyAndReusedInPlace)
{
    CString s("abcdef");
    EXPECT_EQ(Alloc(s), 6);
    s = "xy"; // fits: same block, spare room
    EXPECT_EQ(Alloc(s), 6);
    EXPECT_EQ(s.GetLength(), 2);
    s += "1234"; // exactly fills the spare room
    EXPECT_EQ(Alloc(s), 6);
    EXPECT_EQ(s, "xy1234");
    s += 'z'; // no room: a new exact block
    EXPECT_EQ(Alloc(s), 7);
    s = "ab";
    s.FreeExtra();
    EXPECT_EQ(Alloc(s), 2);
    CString t = CString("ab") + "cde";
    EXPECT_EQ(Alloc(t), 5);
}

TEST(CString, AssigningFromItsOwnTextIsSafe)
{
    CString s("0123456789");
    s = static_cast<const char*>(s) + 3; // overlaps the block
    EXPECT_EQ(s, "3456789");
    CString shared(s);
    s = static_cast<const char*>(s) + 1; // the shared block is kept by the copy
    EXPECT_EQ(s, "456789");
    EXPECT_EQ(shared, "3456789");
    EXPECT_EQ(Alloc(s), 6);
    CString t("ab");
    t += t; // appends a copy of itself
    EXPECT_EQ(t, "abab");
    CString u("abc");
    u.Format("[%s]", static_cast<const char*>(u));
    EXPECT_EQ(u, "[abc]");
}

TEST(CString, SingleCharacters)
{
    CString s("abcdef");
    s = 'q'; // fits: same block
    EXPECT_EQ(s, "q");
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_EQ(Alloc(s), 6);
    CString copy(s);
    s = 'r'; // shared: a new exact block, the copy keeps its text
    EXPECT_EQ(s, "r");
    EXPECT_EQ(copy, "q");
    EXPECT_EQ(Alloc(s), 1);
    CString e;
    e = 'x';
    EXPECT_EQ(e, "x");
    EXPECT_EQ(_afxDataNil->nDataLength, 0);

    const CString ab("ab"), none;
    struct {
        CString got;
        const char* want;
    } cases[] = {
        {ab + 'c', "abc"}, {'c' + ab, "cab"}, {none + 'z', "z"}, {'z' + none, "z"},
        {CString("\xD5") + '\xC5', "\xD5\xC5"}, // a double-byte character put together
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want);
        EXPECT_EQ(Alloc(c.got), static_cast<int>(strlen(c.want)));
        EXPECT_EQ(Refs(c.got), 1);
    }
    EXPECT_EQ(ab, "ab");
}

TEST(CString, LockedBlocksAreNeverShared)
{
    CString a("lock");
    a.LockBuffer();
    EXPECT_EQ(Refs(a), -1);
    CString b(a);
    CString c;
    c = a;
    EXPECT_NE(static_cast<const char*>(a), static_cast<const char*>(b));
    EXPECT_NE(static_cast<const char*>(a), static_cast<const char*>(c));
    EXPECT_EQ(b, "lock");
    EXPECT_EQ(c, "lock");
    a.UnlockBuffer();
    EXPECT_EQ(Refs(a), 1);
    CString d(a);
    EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(d));
}

TEST(CString, ExtractionEdges)
{
    const CString abc("abc"), abcdef("abcdef");
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {abc.Left(-5), ""},        {abc.Right(-5), ""},       {abc.Left(2), "ab"},
        {abc.Right(2), "bc"},      {abcdef.Mid(-3, 2), "ab"}, {abcdef.Mid(4, 10), "ef"},
        {abcdef.Mid(7), ""},       {abcdef.Mid(2), "cdef"},   {abcdef.Mid(6), ""},
        {abcdef.Mid(1, 0), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    // Whole-string results share the source's block.
    EXPECT_EQ(static_cast<const char*>(abc.Left(100)), static_cast<const char*>(abc));
    EXPECT_EQ(static_cast<const char*>(abc.Right(3)), static_cast<const char*>(abc));
    EXPECT_EQ(static_cast<const char*>(abcdef.Mid(0)), static_cast<const char*>(abcdef));
}

TEST(CString, SearchEdges)
{
    const CString abc("abc");
    EXPECT_EQ(abc.Find("", 3), 3);
    EXPECT_EQ(abc.Find('c', 3), -1);
    EXPECT_EQ(abc.Find("x", 4), -1);
    EXPECT_EQ(abc.Find("c", 4), -1);
    EXPECT_EQ(abc.Find("bc"), 1);
    EXPECT_EQ(abc.Find('b'), 1);
    EXPECT_EQ(abc.Find('a', 1), -1);
    EXPECT_EQ(abc.FindOneOf("xc"), 2);
    EXPECT_EQ(abc.FindOneOf("xy"), -1);
    EXPECT_LT(abc.Compare("abd"), 0);
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc != CString("ABC"));
}

TEST(CString, Replace)
{
    struct Case {
        const char *text, *from, *to;
        int count;
        const char* want;
    } cases[] = {
        {"abab", "ab", "x", 2, "xx"},
        {"aa", "a", "aa", 2, "aaaa"}, // inserted text is not searched again
        {"abc", "", "x", 0, "abc"},
        {"abc", nullptr, "x", 0, "abc"},
        {"", "a", "b", 0, ""},
        {"a-b-c", "-", nullptr, 2, "abc"},
        {"aaa", "aa", "b", 1, "ba"},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(s, c.want) << c.text;
        EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(c.want)));
    }
}

// GBK double-byte characters: 0xA1A1 is the full-width space; 0xD7 0x7C and
// 0xC4 0x61 are characters whose second byte looks like '|' and 'a'.
TEST(CString, TrimmingAndCaseChangesRespectDoubleByteCharacters)
{
    CString s("ab \t\r\n");
    s.TrimRight();
    EXPECT_EQ(s, "ab");

    CString full("\xA1\xA1x");
    full.TrimLeft();
    EXPECT_EQ(full, "\xA1\xA1x");

    CString bar("x\xD7|");
    bar.TrimRightChar('|');
    EXPECT_EQ(bar, "x\xD7|");
    CString bar2("x\xD7||");
    bar2.TrimRightChar('|');
    EXPECT_EQ(bar2, "x\xD7|");
    CString sp("\xD7  ");
    sp.TrimRightChar(' ');
    EXPECT_EQ(sp, "\xD7 "); // the first blank is the second byte of the character

    CString both("  mid  ");
    both.Trim();
    EXPECT_EQ(both, "mid");

    struct Zeros {
        const char *in, *out;
    } zeros[] = {{"000123", "123"}, {"000", ""}, {"1000", "1000"}};
    for (const Zeros& z : zeros) {
        CString t(z.in);
        t.TrimLeftChar('0');
        EXPECT_EQ(t, z.out);
    }

    CString mixed("ab\xC4" "acd");
    mixed.MakeUpper();
    EXPECT_EQ(mixed, "AB\xC4" "aCD");
    CString lower("AB\xC4" "ACD");
    lower.MakeLower();
    EXPECT_EQ(lower, "ab\xC4" "Acd");
}

TEST(CString, FormatCutsAt4095BytesWithoutSplittingACharacter)
{
    CString s;
    s.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(s.GetLength(), 4095);

    // 4,094 ASCII bytes then double-byte characters: the one that would
    // straddle the limit is left out whole.
    std::string text(4094, 'y');
    for (int i = 0; i < 10; ++i)
        text += "\xD6\xD0";
    CString g;
    g.Format("%s", text.c_str());
    EXPECT_EQ(g.GetLength(), 4094);

    CString n;
    n.Format("%05d|%s", 42, "ok");
    EXPECT_EQ(n, "00042|ok");
    EXPECT_EQ(itoa(-12), "-12");
}

TEST(CString, BufferAccess)
{
    CString s("abc");
    char* p = s.GetBufferSetLength(5);
    ASSERT_NE(p, nullptr);
    p[3] = 'd';
    p[4] = 'e';
    EXPECT_EQ(s, "abcde");
    EXPECT_EQ(s.GetBufferSetLength(-1), nullptr);

    CString t;
    strcpy(t.GetBuffer(10), "hi");
    t.ReleaseBuffer();
    EXPECT_EQ(t.GetLength(), 2);
    EXPECT_EQ(Alloc(t), 10);

    CString e;
    EXPECT_EQ(e.GetBuffer(0), _afxDataNil->data());

    CString full("ab\0cd", 5); // stops at the NUL
    EXPECT_EQ(full.GetLength(), 2);
    CString part("abcdef", 3);
    EXPECT_EQ(part, "abc");
    CString all("abc", -1);
    EXPECT_EQ(all, "abc");

    CString emptied("x");
    CString shared(emptied);
    emptied.Empty();
    EXPECT_TRUE(IsNil(emptied));
    EXPECT_EQ(shared, "x");
}

TEST(CString, FreeFunctions)
{
    EXPECT_EQ(min(3, -2), -2);
    char text[] = "aZ\xC4" "a-z";
    UPPER(text);
    EXPECT_STREQ(text, "AZ\xC4" "a-Z");
    LOWER(text);
    EXPECT_STREQ(text, "az\xC4" "a-z");
    UPPER(nullptr);
    LOWER(nullptr);
}

} // namespace

// Which bytes are GBK, and how the bytes that are not are shown.
TEST(GbkText, InvalidBytesAreFoundAndEscaped)
{
    struct {
        std::string text;
        int invalidAt;
        std::string escaped;
    } cases[] = {
        {"plain ascii", -1, "plain ascii"},
        {"\xbb\xf5\xbf\xee", -1, "\xbb\xf5\xbf\xee"},                 // two characters
        {"\xbb\xf5\xbf", 2, "\xbb\xf5\\xBF"},                          // half a character at the end
        {"\xbb:x", 0, "\\xBB:x"},                                      // a lead byte before a colon
        {"a\x80" "b\xff", 1, "a\\x80b\\xFF"},                          // bytes no character starts with
        {std::string("a\0b", 3), 1, "a\\x00b"},                        // NUL
        {"\xaa\xa1", 0, "\\xAA\\xA1"},                                  // a code the database has no character for
        {"\x81\x40\xfe\x4f", -1, "\x81\x40\xfe\x4f"},                  // the frame's first and a last assigned code
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.text.size());
        EXPECT_EQ(c.invalidAt, GbkInvalidAt(c.text.data(), n)) << c.escaped;
        EXPECT_EQ(c.escaped, GbkEscapeInvalid(c.text.data(), n)) << c.escaped;
    }
    // A limit stops before a character or an escape that would pass it.
    EXPECT_EQ("ab\\x80", GbkEscapeInvalid("ab\x80\xbb\xf5", 5, 7));
    EXPECT_EQ("ab", GbkEscapeInvalid("ab\x80\xbb\xf5", 5, 5));
    EXPECT_EQ("ab\\x80\xbb\xf5", GbkEscapeInvalid("ab\x80\xbb\xf5", 5, 8));
}
