// Column values: one per column of a row class.
//
// A value is in one of three states:
//   null     after construction, reset() or setNull();
//   default  after setDefault(sql): it stands for an SQL text (such as
//            "SYSDATE" or "'01'") that an insert writes in its place;
//   set      after an assignment of a value.
// setDefault keeps the value held before; val() gives the value in every
// state (0, "", a null date-time or number while nothing was assigned).
//
// Assigning the value that a getter gives for a database NULL (kNullInt,
// a NaN, a null Datetime or BigNumber) makes the value null, so a row read
// and written back keeps its NULLs. A DString holding "" stays set; it is
// bound as NULL, which is Oracle's empty string.
#pragma once

#include <string>

#include "zub/BigNumber.h"
#include "zub/Datetime.h"

namespace zub {
namespace db {

class Statement;
class ResultSet;

enum class ValueKind { String, Int, Double, Number, Datetime };

class DValue {
public:
    virtual ~DValue() = default;

    bool isNull() const { return state_ == State::Null; }
    bool getIsDefault() const { return state_ == State::Default; }
    bool isSet() const { return state_ == State::Set; }
    const std::string& getDefault() const { return default_; }
    void setDefault(const std::string& sql) { default_ = sql; state_ = State::Default; }
    void reset() { state_ = State::Null; default_.clear(); clearValue(); }
    void setNull() { reset(); }

    // The value as text ("" when null): a date-time as "YYYY-MM-DD HH:MM:SS",
    // a number in its decimal form.
    virtual std::string asString() const = 0;
    std::string str() const { return asString(); }
    // asString() as characters, valid until the value changes or is read
    // again this way.
    const char* CStr() const;
    virtual int asInt() const;
    virtual double asDouble() const;

    virtual ValueKind kind() const = 0;
    // Binds val() at `pos` with the setter of this kind.
    virtual void bindTo(Statement& stmt, int pos) const = 0;
    // Assigns what the getter of this kind reads from column `col`.
    virtual void readFrom(const ResultSet& rs, int col) = 0;

protected:
    enum class State { Null, Default, Set };
    DValue() = default;
    DValue(const DValue&) = default;
    DValue& operator=(const DValue&) = default;
    void markSet() { state_ = State::Set; }
    virtual void clearValue() = 0;

private:
    State state_ = State::Null;
    std::string default_;
    mutable std::string cstr_;
};

class DString : public DValue {
public:
    DString() = default;
    DString& operator=(const std::string& v) { v_ = v; markSet(); return *this; }
    DString& operator=(const char* v) { v_ = v ? v : ""; markSet(); return *this; }
    const std::string& val() const { return v_; }
    std::string asString() const override { return v_; }
    int asInt() const override;
    double asDouble() const override;
    ValueKind kind() const override { return ValueKind::String; }
    void bindTo(Statement& stmt, int pos) const override;
    void readFrom(const ResultSet& rs, int col) override;

private:
    void clearValue() override { v_.clear(); }
    std::string v_;
};

class DInt : public DValue {
public:
    DInt() = default;
    DInt& operator=(int v);
    int val() const { return v_; }
    std::string asString() const override;
    int asInt() const override { return v_; }
    double asDouble() const override { return v_; }
    ValueKind kind() const override { return ValueKind::Int; }
    void bindTo(Statement& stmt, int pos) const override;
    void readFrom(const ResultSet& rs, int col) override;

private:
    void clearValue() override { v_ = 0; }
    int v_ = 0;
};

class DDouble : public DValue {
public:
    DDouble() = default;
    DDouble& operator=(double v);
    double val() const { return v_; }
    std::string asString() const override;
    int asInt() const override { return static_cast<int>(v_); }
    double asDouble() const override { return v_; }
    ValueKind kind() const override { return ValueKind::Double; }
    void bindTo(Statement& stmt, int pos) const override;
    void readFrom(const ResultSet& rs, int col) override;

private:
    void clearValue() override { v_ = 0; }
    double v_ = 0;
};

class DNumber : public DValue {
public:
    DNumber() = default;
    DNumber& operator=(const BigNumber& v);
    const BigNumber& val() const { return v_; }
    std::string asString() const override { return v_.toString(); }
    int asInt() const override { return v_.toInt(); }
    double asDouble() const override { return v_.toDouble(); }
    ValueKind kind() const override { return ValueKind::Number; }
    void bindTo(Statement& stmt, int pos) const override;
    void readFrom(const ResultSet& rs, int col) override;

private:
    void clearValue() override { v_ = BigNumber(); }
    BigNumber v_;
};

class DDatetime : public DValue {
public:
    DDatetime() = default;
    DDatetime& operator=(const Datetime& v);
    const Datetime& val() const { return v_; }
    std::string asString() const override { return v_.toString(); }
    ValueKind kind() const override { return ValueKind::Datetime; }
    void bindTo(Statement& stmt, int pos) const override;
    void readFrom(const ResultSet& rs, int col) override;

private:
    void clearValue() override { v_ = Datetime(); }
    Datetime v_;
};

} // namespace db
} // namespace zub
