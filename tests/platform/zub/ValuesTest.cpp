// Values that need no database: dates, date-times, decimal numbers, GBK
// text, error codes and the states of column values.
#include <gtest/gtest.h>

#include <cmath>

#include "zub.h"

namespace {

TEST(ZubDates, ParseFormatAndReject) {
    EXPECT_EQ(zub::Datetime::parse("2024-02-29 23:59:58").toString(), "2024-02-29 23:59:58");
    // The fraction is cut off, not rounded: .75 would otherwise carry the seconds to 59.
    EXPECT_EQ(zub::Datetime::parse("2024-02-29 23:59:58.75").toString(), "2024-02-29 23:59:58");
    EXPECT_EQ(zub::Datetime::parse("20240301").toString(), "2024-03-01 00:00:00");
    EXPECT_EQ(zub::Datetime::parse("20240301102030").format("%H%M%S"), "102030");
    EXPECT_EQ(zub::Datetime(zub::Date(2024, 1, 5)).toString(), "2024-01-05 00:00:00");
    EXPECT_EQ(zub::Date::parse("2023-12-31").format("%Y%m%d"), "20231231");
    EXPECT_TRUE(zub::Datetime().isNull());
    EXPECT_EQ(zub::Datetime().toString(), "");
    // One way to fail each: a leap day in a common year, month 13, hour 24, plain words and empty
    // text. Since a null Datetime prints as "", its text can't be parsed back.
    for (const char* bad : {"2023-02-29", "20241301", "2024-01-01 24:00:00", "yesterday", ""}) {
        EXPECT_THROW(zub::Datetime::parse(bad), zub::Exception) << bad;
    }
    EXPECT_THROW(zub::Date(2023, 2, 29), zub::Exception);

    zub::Datetime now = zub::Datetime::now();
    EXPECT_EQ(now.date(), zub::Date::now());
}

TEST(ZubBigNumber, KeepsItsDecimalText) {
    EXPECT_EQ(zub::BigNumber("12345678901234567.89").toString(), "12345678901234567.89");
    // The double nearest 0.1 isn't exactly 0.1, so the text has to be a short decimal form, not
    // the full binary expansion.
    EXPECT_EQ(zub::BigNumber(0.1).toString(), "0.1");
    EXPECT_EQ(zub::BigNumber(1234567LL).toLong(), 1234567);
    // Conversion truncates toward zero; rounding down would give -4.
    EXPECT_EQ(zub::BigNumber("-3.99").toLong(), -3);
    EXPECT_EQ(zub::BigNumber("1.50"), zub::BigNumber("1.5"));
    // Order goes by value. Compared as text, "10" would come before "2".
    EXPECT_TRUE(zub::BigNumber("2") < zub::BigNumber("10"));
    EXPECT_TRUE(zub::BigNumber().isNull());
    EXPECT_TRUE(zub::BigNumber(std::nan("")).isNull());
    EXPECT_THROW(zub::BigNumber("12a"), zub::Exception);
}

TEST(ZubGbkText, ConvertsAndCutsWholeCharacters) {
    const std::string gbk = "中文abc";           // the build makes this literal GBK
    const std::string utf8 = reinterpret_cast<const char*>(u8"中文abc");
    // Two bytes for each Chinese character plus three letters make 7; in UTF-8 the same text takes
    // 9. The cuts below count on these widths, so a wrong literal encoding stops the test here.
    ASSERT_EQ(gbk.size(), 7u);
    EXPECT_EQ(zub::gbk2utf8(gbk), utf8);
    EXPECT_EQ(zub::utf82gbk(utf8), gbk);
    // Byte 3 is the first half of the second character, so the cut backs up to 2 bytes; a limit of
    // 4 falls on a boundary and keeps both.
    EXPECT_EQ(zub::gbkCut(gbk, 3), "中");
    EXPECT_EQ(zub::gbkCut(gbk, 4), "中文");
    EXPECT_EQ(zub::gbkCut(gbk, 100), gbk);
    // The byte 0xff can't start a GBK character and becomes one '?'. The literal is split because
    // b is a hex digit and would be read into the escape.
    EXPECT_EQ(zub::gbk2utf8("a\xff" "b"), "a?b");
}

TEST(ZubErrorCodes, SqlstatesBecomeCodesAndBack) {
    zub::db::Driver driver;
    EXPECT_EQ(zub::db::sqlstateToCode("23505"), 23505);
    EXPECT_EQ(zub::db::sqlstateToCode("02000"), 2000);
    // "02000" becomes 2000, so the way back has to restore the leading zero; states with letters
    // need a reversible number of their own.
    for (const char* s : {"23505", "02000", "P0002", "42P01", "0A000"}) {
        EXPECT_EQ(zub::db::codeToSqlstate(zub::db::sqlstateToCode(s)), s);
    }
    EXPECT_TRUE(driver.isDuplicateKey(23505));
    EXPECT_TRUE(driver.getErrorClassifier()->isDuplicate(23505));
    EXPECT_TRUE(driver.isNotFound(zub::db::sqlstateToCode("02000")));
    EXPECT_TRUE(driver.isNotFound(zub::db::sqlstateToCode("P0002")));
    EXPECT_FALSE(driver.isNotFound(-1));
    // 23503 shares class 23 with the duplicate key state 23505, so the class alone must not
    // decide.
    EXPECT_FALSE(driver.isDuplicateKey(zub::db::sqlstateToCode("23503")));
    EXPECT_TRUE(driver.isUntranslatable(zub::db::sqlstateToCode("22P05")));
    EXPECT_TRUE(driver.isUntranslatable(zub::db::sqlstateToCode("22021")));
    EXPECT_FALSE(driver.isUntranslatable(zub::db::sqlstateToCode("22001")));
    EXPECT_FALSE(driver.isUntranslatable(-1));
}

TEST(ZubColumnValues, NullDefaultAndSetStates) {
    zub::db::DDatetime t;
    EXPECT_TRUE(t.isNull());
    t.setDefault("SYSDATE");
    EXPECT_FALSE(t.isNull());
    EXPECT_TRUE(t.getIsDefault());
    EXPECT_EQ(t.getDefault(), "SYSDATE");
    t = zub::Datetime(2024, 5, 6, 7, 8, 9);
    EXPECT_TRUE(t.isSet());
    EXPECT_FALSE(t.getIsDefault());
    EXPECT_STREQ(t.CStr(), "2024-05-06 07:08:09");
    t.reset();
    EXPECT_TRUE(t.isNull());
    EXPECT_FALSE(t.getIsDefault());

    // setDefault keeps the value held before it.
    zub::db::DInt n;
    n = 7;
    n.setDefault("0");
    EXPECT_TRUE(n.getIsDefault());
    EXPECT_EQ(n.val(), 7);

    // What a getter gives for a database NULL makes a value null.
    zub::db::DInt i;
    // The value then reads as 0, so only isNull tells a NULL from a stored zero.
    i = zub::db::kNullInt;
    EXPECT_TRUE(i.isNull());
    EXPECT_EQ(i.val(), 0);
    zub::db::DDouble d;
    d = zub::db::kNullDouble;
    EXPECT_TRUE(d.isNull());
    zub::db::DNumber m;
    m = zub::BigNumber();
    EXPECT_TRUE(m.isNull());
    m = zub::BigNumber("10.25");
    EXPECT_EQ(m.asString(), "10.25");
    EXPECT_EQ(m.asInt(), 10);

    // An empty text is a value (bound, it is NULL).
    zub::db::DString s;
    s = "";
    EXPECT_TRUE(s.isSet());
    s = "12";
    EXPECT_EQ(s.asInt(), 12);
    EXPECT_EQ(s.str(), "12");
}

} // namespace
