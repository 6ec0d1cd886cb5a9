// A local date and time of day in whole seconds, the value of a date-time
// column (timestamp(0)).
#pragma once

#include <string>

#include "zub/Date.h"

namespace zub {

class Datetime {
public:
    // The null date-time: what a date-time getter gives for a database NULL;
    // bound, it writes NULL.
    Datetime() = default;
    // Throws zub::Exception (eErrValue) for a moment that does not exist.
    Datetime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Midnight at the start of `date` (null for the null date).
    Datetime(const Date& date);  // NOLINT: implicit, as the callers write it

    // The current local date and time, in whole seconds.
    static Datetime now();
    // Reads "YYYY-MM-DD HH:MM:SS" (fractions of a second are dropped),
    // "YYYY-MM-DD", "YYYYMMDDHHMMSS" or "YYYYMMDD"; throws zub::Exception
    // (eErrValue) for anything else.
    static Datetime parse(const std::string& text);

    bool isNull() const { return date_.isNull(); }
    Date date() const { return date_; }
    int year() const { return date_.year(); }
    int month() const { return date_.month(); }
    int day() const { return date_.day(); }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }

    // "YYYY-MM-DD HH:MM:SS"; "" for the null date-time.
    std::string toString() const;
    std::string str() const { return toString(); }
    // strftime-style format ("%Y%m%d%H%M%S"); "" for the null date-time.
    std::string format(const std::string& fmt) const;

    bool operator==(const Datetime& o) const;
    bool operator!=(const Datetime& o) const { return !(*this == o); }

private:
    Date date_;
    int hour_ = 0, minute_ = 0, second_ = 0;
};

} // namespace zub
