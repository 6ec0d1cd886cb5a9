/*
 * Checks, reads and prints calendar dates. The clock, the parser and direct callers all go through
 * the three-number constructor, so the range check there covers every one of them; printing goes
 * through format().
 */
#include "zub/Date.h"

#include <cctype>
#include <ctime>

#include "zub/Exception.h"

namespace zub {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
    // The month indexes the table, so it must already be known to lie in 1 to 12.
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && leap(y)) ? 29 : d[m - 1];
}

bool digitsAt(const std::string& s, std::size_t pos, std::size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

} // namespace

Date::Date(int year, int month, int day) {
    // The order matters: daysIn is reached only after the month has passed its own test. For
    // example, 2023-02-29 is refused because daysIn gives 28.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month)) {
        throw Exception(db::eErrValue, "invalid date " + std::to_string(year) + "-" + std::to_string(month) +
                                           "-" + std::to_string(day));
    }
    year_ = year;
    month_ = month;
    day_ = day;
}

Date Date::now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return Date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

Date Date::parse(const std::string& text) {
    int y, m, d;
    // The size test comes before text[4] and text[7] are read. Characters after the tenth are
    // ignored, so a longer date-time text yields its date.
    if (digitsAt(text, 0, 4, y) && text.size() >= 10 && text[4] == '-' && digitsAt(text, 5, 2, m) &&
        text[7] == '-' && digitsAt(text, 8, 2, d)) {
        return Date(y, m, d);
    }
    // The compact form, such as 20240131; digitsAt checks the length itself, so a shorter text
    // ends in the exception below.
    if (digitsAt(text, 0, 4, y) && digitsAt(text, 4, 2, m) && digitsAt(text, 6, 2, d)) return Date(y, m, d);
    throw Exception(db::eErrValue, "not a date: " + text);
}

std::string Date::toString() const { return format("%Y-%m-%d"); }

std::string Date::format(const std::string& fmt) const {
    if (isNull()) return "";
    std::tm tm{};
    tm.tm_year = year_ - 1900;
    tm.tm_mon = month_ - 1;
    tm.tm_mday = day_;
    char buf[256];
    std::size_t n = std::strftime(buf, sizeof buf, fmt.c_str(), &tm);
    return std::string(buf, n);
}

bool Date::operator==(const Date& o) const {
    return year_ == o.year_ && month_ == o.month_ && day_ == o.day_;
}

} // namespace zub
