// A calendar date (year, month, day) without a time of day.
#pragma once

#include <string>

namespace zub {

class Date {
public:
    // The null date (no value).
    Date() = default;
    // Throws zub::Exception (eErrValue) for a date that does not exist.
    Date(int year, int month, int day);

    // Today's local date.
    static Date now();
    // Reads "YYYY-MM-DD", "YYYYMMDD" or the date part of a date-time text;
    // throws zub::Exception (eErrValue) for anything else.
    static Date parse(const std::string& text);

    bool isNull() const { return year_ == 0; }
    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }

    // "YYYY-MM-DD"; "" for the null date.
    std::string toString() const;
    // strftime-style format ("%Y%m%d"); "" for the null date.
    std::string format(const std::string& fmt) const;

    bool operator==(const Date& o) const;
    bool operator!=(const Date& o) const { return !(*this == o); }

private:
    int year_ = 0, month_ = 0, day_ = 0;
};

} // namespace zub
