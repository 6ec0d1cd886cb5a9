/*
 * Holds a decimal number as its text, where empty text is null and reads as 0. The constructors
 * decide what text gets in; conversions and comparisons parse it again on each call. Digits given
 * as text are thus kept exactly, while numeric results pass through floating point.
 */
#include "zub/BigNumber.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "zub/Exception.h"

namespace zub {

namespace {

// Digits on both sides of the point share one count, so "5." and ".5" pass but "." fails, as does
// "1e". Blanks, "nan" and hex, which strtod would take, are refused.
bool isDecimal(const std::string& s) {
    std::size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == n;
}

} // namespace

BigNumber::BigNumber(const std::string& text) {
    if (!text.empty() && !isDecimal(text)) throw Exception(db::eErrValue, "not a decimal number: " + text);
    text_ = text;
}

BigNumber::BigNumber(int v) : text_(std::to_string(v)) {}
BigNumber::BigNumber(long v) : text_(std::to_string(v)) {}
BigNumber::BigNumber(long long v) : text_(std::to_string(v)) {}

BigNumber::BigNumber(double v) {
    if (std::isnan(v)) return;
    if (std::isinf(v)) throw Exception(db::eErrValue, "not a finite number");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so r.ptr marks the end.
    text_.assign(buf, r.ptr);
}

double BigNumber::toDouble() const { return text_.empty() ? 0.0 : std::strtod(text_.c_str(), nullptr); }

long long BigNumber::toLong() const {
    if (text_.empty()) return 0;
    // The cast drops the fraction: "-2.9" gives -2.
    return static_cast<long long>(std::strtold(text_.c_str(), nullptr));
}

bool BigNumber::operator==(const BigNumber& o) const {
    if (isNull() || o.isNull()) return isNull() == o.isNull();
    // Compares values, not spelling: "1.0" equals "1".
    return std::strtold(text_.c_str(), nullptr) == std::strtold(o.text_.c_str(), nullptr);
}

bool BigNumber::operator<(const BigNumber& o) const {
    // Null sorts before every number; two nulls are not less.
    if (isNull() || o.isNull()) return isNull() && !o.isNull();
    return std::strtold(text_.c_str(), nullptr) < std::strtold(o.text_.c_str(), nullptr);
}

} // namespace zub
