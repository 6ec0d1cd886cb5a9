/*
 * Owns a libpq result and reads the cells of its current row as typed values. next moves the row,
 * and the getters fetch their text through cell, which checks row and column and notes in wasNull_
 * whether the value was NULL. For NULL a getter returns a null marker, an empty string or a
 * default-constructed object. Text that does not convert raises eErrConversion.
 */
#include "zub/db/ResultSet.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>

#include "zub/Exception.h"

namespace zub {
namespace db {

ResultSet::ResultSet(pg_result* res) : res_(res), rows_(res ? PQntuples(res) : 0) {}

ResultSet::~ResultSet() {
    if (res_) PQclear(res_);
}

bool ResultSet::next() {
    // The row stops at rows_, so further calls after the end keep returning false.
    if (row_ < rows_) ++row_;
    return row_ < rows_;
}

int ResultSet::getColumnCount() const { return res_ ? PQnfields(res_) : 0; }

int ResultSet::rowCount() const { return rows_; }

// Returns null for SQL NULL and leaves len untouched then; an empty text gives a non-null pointer
// and length 0. The pointer belongs to the result and dies with it.
const char* ResultSet::cell(int col, int* len) const {
    if (row_ < 0 || row_ >= rows_) {
        static const int notFound = sqlstateToCode("02000");
        throw SQLException(notFound, "no current row", "02000");
    }
    if (col < 0 || col >= PQnfields(res_)) {
        throw SQLException(eErrBindPosition, "no column " + std::to_string(col), "");
    }
    wasNull_ = PQgetisnull(res_, row_, col) != 0;
    if (wasNull_) return nullptr;
    *len = PQgetlength(res_, row_, col);
    return PQgetvalue(res_, row_, col);
}

bool ResultSet::isNull(int col) const {
    int len = 0;
    return cell(col, &len) == nullptr;
}

std::string ResultSet::getString(int col) const {
    int len = 0;
    const char* v = cell(col, &len);
    return v ? std::string(v, static_cast<std::size_t>(len)) : std::string();
}

int ResultSet::getInt(int col) const {
    int len = 0;
    const char* v = cell(col, &len);
    if (!v) return kNullInt;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(v, &end, 10);
    if (end != v && *end == '\0' && errno == 0) {
        // INT_MIN itself is refused: -2147483647 passes and -2147483648 throws.
        if (n <= INT_MIN || n > INT_MAX) throw SQLException(eErrConversion, std::string("not an int: ") + v, "");
        return static_cast<int>(n);
    }
    // A decimal such as "12.00" (a sum, a numeric column): its integer part.
    double d = std::strtod(v, &end);
    // The range test is negated so that NaN, which fails every comparison, is refused as well.
    // Integers too long for strtoll also arrive here and fail on range.
    if (end == v || *end != '\0' || !(d > INT_MIN && d <= INT_MAX)) {
        throw SQLException(eErrConversion, std::string("not an integer: ") + v, "");
    }
    // The cast cuts toward zero: 12.70 gives 12 and -12.70 gives -12.
    return static_cast<int>(d);
}

double ResultSet::getDouble(int col) const {
    int len = 0;
    const char* v = cell(col, &len);
    if (!v) return kNullDouble;
    char* end = nullptr;
    double d = std::strtod(v, &end);
    // The whole text must be used up, so 12abc throws instead of giving 12.
    if (end == v || *end != '\0') throw SQLException(eErrConversion, std::string("not a number: ") + v, "");
    return d;
}

BigNumber ResultSet::getNumber(int col) const {
    int len = 0;
    const char* v = cell(col, &len);
    if (!v) return BigNumber();
    try {
        return BigNumber(std::string(v, static_cast<std::size_t>(len)));
    } catch (const zub::Exception&) {
        throw SQLException(eErrConversion, std::string("not a decimal number: ") + v, "");
    }
}

Datetime ResultSet::getDatetime(int col) const {
    int len = 0;
    const char* v = cell(col, &len);
    if (!v) return Datetime();
    try {
        return Datetime::parse(std::string(v, static_cast<std::size_t>(len)));
    } catch (const zub::Exception&) {
        throw SQLException(eErrConversion, std::string("not a date-time: ") + v, "");
    }
}

} // namespace db
} // namespace zub
