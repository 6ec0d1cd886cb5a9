// The receiver's time of day as HHMMSSmmm, which its library offers beside
// the self-quit check: nine digits and a NUL, between the readings of the
// clock taken around the call.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/time.h>

#include "SelfQuit.h"

namespace {

// Milliseconds since local midnight.
long MillisOfDay()
{
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    struct tm tmNow {};
    localtime_r(&tv.tv_sec, &tmNow);
    return ((tmNow.tm_hour * 60L + tmNow.tm_min) * 60L + tmNow.tm_sec) * 1000L + tv.tv_usec / 1000;
}

TEST(SelfQuit, TimeOfDayInNineDigits)
{
    char buf[12];
    std::memset(buf, 'x', sizeof buf);
    const long before = MillisOfDay();
    gettime(buf);
    const long after = MillisOfDay();
    EXPECT_EQ('\0', buf[9]);
    EXPECT_EQ('x', buf[10]);
    const std::string text(buf, 9);
    for (char ch : text)
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(ch))) << text;
    const long hh = std::stol(text.substr(0, 2)), mm = std::stol(text.substr(2, 2)), ss = std::stol(text.substr(4, 2)),
               ms = std::stol(text.substr(6, 3));
    EXPECT_LT(hh, 24);
    EXPECT_LT(mm, 60);
    EXPECT_LT(ss, 61);
    const long shown = ((hh * 60 + mm) * 60 + ss) * 1000 + ms;
    // Across midnight the readings cannot be ordered.
    if (before <= after) {
        EXPECT_LE(before, shown) << text;
        EXPECT_LE(shown, after) << text;
    }
}

} // namespace
