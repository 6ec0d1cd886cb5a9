// A decimal number kept as its exact decimal text: the value of a decimal
// (numeric) column, read and bound without going through binary floating
// point.
#pragma once

#include <string>

namespace zub {

class BigNumber {
public:
    // The null number: what the decimal getter gives for a database NULL;
    // bound, it writes NULL.
    BigNumber() = default;
    // A decimal text: optional sign, digits, optional fraction, optional
    // exponent ("-12.50", "3e2"). Throws zub::Exception (eErrValue) for any
    // other text; "" gives the null number.
    explicit BigNumber(const std::string& text);
    explicit BigNumber(const char* text) : BigNumber(std::string(text ? text : "")) {}
    BigNumber(int v);        // NOLINT: implicit on purpose
    BigNumber(long v);       // NOLINT
    BigNumber(long long v);  // NOLINT
    // The shortest text that reads back as the same double; NaN gives null.
    BigNumber(double v);     // NOLINT

    bool isNull() const { return text_.empty(); }
    // The decimal text as given or read ("" for null).
    const std::string& toString() const { return text_; }
    std::string str() const { return text_; }
    double toDouble() const;     // 0 for null
    long long toLong() const;    // truncated toward zero; 0 for null
    int toInt() const { return static_cast<int>(toLong()); }

    // Numeric comparison (null equals only null and sorts first).
    bool operator==(const BigNumber& o) const;
    bool operator!=(const BigNumber& o) const { return !(*this == o); }
    bool operator<(const BigNumber& o) const;

private:
    std::string text_;
};

} // namespace zub
