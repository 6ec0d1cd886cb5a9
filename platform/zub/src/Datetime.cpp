/*
 * Joins a date with a time of day in whole seconds, and reads and prints the pair. The date part
 * is checked by Date and the time part by the six-number constructor here, which the clock and the
 * parser both use. Failures of either check and unreadable text surface as the same error code,
 * eErrValue.
 */
#include "zub/Datetime.h"

#include <cctype>
#include <ctime>

#include "zub/Exception.h"

namespace zub {

namespace {

bool digitsAt(const std::string& s, std::size_t pos, std::size_t n, int& out) {
    // Refuses a field that would run past the end, so callers may probe short texts.
    if (pos + n > s.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

} // namespace

Datetime::Datetime(int year, int month, int day, int hour, int minute, int second)
    : date_(year, month, day) {
    // The date has been built by now, so a bad date throws before the time is looked at. Second 60
    // is refused.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        throw Exception(db::eErrValue, "invalid time of day " + std::to_string(hour) + ":" +
                                           std::to_string(minute) + ":" + std::to_string(second));
    }
    hour_ = hour;
    minute_ = minute;
    second_ = second;
}

Datetime::Datetime(const Date& date) : date_(date) {}

Datetime Datetime::now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return Datetime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

Datetime Datetime::parse(const std::string& text) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    // "YYYY-MM-DD[ HH:MM:SS[.fff]]"
    if (text.size() >= 10 && digitsAt(text, 0, 4, y) && text[4] == '-' && digitsAt(text, 5, 2, mo) &&
        text[7] == '-' && digitsAt(text, 8, 2, d)) {
        if (text.size() == 10) return Datetime(y, mo, d);
        // Whatever follows the seconds is dropped: "2024-01-31 10:20:30.500" gives 10:20:30. A
        // time without seconds fails here, fits neither compact length below and so ends in the
        // exception.
        if (text.size() >= 19 && (text[10] == ' ' || text[10] == 'T') && digitsAt(text, 11, 2, h) &&
            text[13] == ':' && digitsAt(text, 14, 2, mi) && text[16] == ':' && digitsAt(text, 17, 2, s)) {
            return Datetime(y, mo, d, h, mi, s);
        }
    }
    // "YYYYMMDD[HHMMSS]"
    if ((text.size() == 8 || text.size() == 14) && digitsAt(text, 0, 4, y) && digitsAt(text, 4, 2, mo) &&
        digitsAt(text, 6, 2, d)) {
        if (text.size() == 8) return Datetime(y, mo, d);
        if (digitsAt(text, 8, 2, h) && digitsAt(text, 10, 2, mi) && digitsAt(text, 12, 2, s))
            return Datetime(y, mo, d, h, mi, s);
    }
    throw Exception(db::eErrValue, "not a date-time: " + text);
}

std::string Datetime::toString() const { return format("%Y-%m-%d %H:%M:%S"); }

std::string Datetime::format(const std::string& fmt) const {
    if (isNull()) return "";
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    tm.tm_year = date_.year() - 1900;
    tm.tm_mon = date_.month() - 1;
    tm.tm_mday = date_.day();
    tm.tm_hour = hour_;
    tm.tm_min = minute_;
    tm.tm_sec = second_;
    char buf[256];
    // strftime returns 0 when the result does not fit in buf, which gives an empty string.
    std::size_t n = std::strftime(buf, sizeof buf, fmt.c_str(), &tm);
    return std::string(buf, n);
}

bool Datetime::operator==(const Datetime& o) const {
    return date_ == o.date_ && hour_ == o.hour_ && minute_ == o.minute_ && second_ == o.second_;
}

} // namespace zub
