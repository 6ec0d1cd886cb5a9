/*
 * Carries typed values between the program and SQL statements. bindTo hands the held value to the
 * statement setter of its type, and readFrom fetches a column through the matching getter. The
 * integer, double, number and date-time kinds assign that result through their own operator=,
 * which turns the type's null marker into the null state.
 */
#include "zub/db/DValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "zub/db/ResultSet.h"
#include "zub/db/Statement.h"

namespace zub {
namespace db {

// The text is kept in the object, so the pointer holds only until the next CStr() call or the
// object's end.
const char* DValue::CStr() const {
    cstr_ = asString();
    return cstr_.c_str();
}

int DValue::asInt() const { return 0; }
double DValue::asDouble() const { return 0; }

// Reads the leading number only: "12abc" gives 12, and text without a number gives 0.
int DString::asInt() const { return static_cast<int>(std::strtol(v_.c_str(), nullptr, 10)); }
double DString::asDouble() const { return std::strtod(v_.c_str(), nullptr); }
void DString::bindTo(Statement& stmt, int pos) const { stmt.setString(pos, v_); }
void DString::readFrom(const ResultSet& rs, int col) { *this = rs.getString(col); }

DInt& DInt::operator=(int v) {
    if (v == kNullInt) {
        reset();
    } else {
        v_ = v;
        markSet();
    }
    return *this;
}
std::string DInt::asString() const { return isNull() ? std::string() : std::to_string(v_); }
void DInt::bindTo(Statement& stmt, int pos) const { stmt.setInt(pos, v_); }
void DInt::readFrom(const ResultSet& rs, int col) { *this = rs.getInt(col); }

DDouble& DDouble::operator=(double v) {
    // NaN marks null; isnan is needed because NaN compares unequal even to itself.
    if (std::isnan(v)) {
        reset();
    } else {
        v_ = v;
        markSet();
    }
    return *this;
}
std::string DDouble::asString() const {
    if (isNull()) return std::string();
    char buf[64];
    // Writes the shortest text that reads back as the same double, whatever the locale; 64
    // characters are ample for that.
    auto r = std::to_chars(buf, buf + sizeof buf, v_);
    return std::string(buf, r.ptr);
}
void DDouble::bindTo(Statement& stmt, int pos) const { stmt.setDouble(pos, v_); }
void DDouble::readFrom(const ResultSet& rs, int col) { *this = rs.getDouble(col); }

DNumber& DNumber::operator=(const BigNumber& v) {
    if (v.isNull()) {
        reset();
    } else {
        v_ = v;
        markSet();
    }
    return *this;
}
void DNumber::bindTo(Statement& stmt, int pos) const { stmt.setNumber(pos, v_); }
void DNumber::readFrom(const ResultSet& rs, int col) { *this = rs.getNumber(col); }

DDatetime& DDatetime::operator=(const Datetime& v) {
    if (v.isNull()) {
        reset();
    } else {
        v_ = v;
        markSet();
    }
    return *this;
}
void DDatetime::bindTo(Statement& stmt, int pos) const { stmt.setDatetime(pos, v_); }
void DDatetime::readFrom(const ResultSet& rs, int col) { *this = rs.getDatetime(col); }

} // namespace db
} // namespace zub
