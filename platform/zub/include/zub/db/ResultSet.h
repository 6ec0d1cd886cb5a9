// The rows of one query, read when the query ran.
//
// All rows are fetched when the statement executes, so a walk sees the rows
// as they were then and survives commits, rollbacks and changes to the rows
// it walks. Owned by its Statement: valid until the statement runs again or
// is released.
//
// NULL: getString gives "", getInt kNullInt, getDouble kNullDouble (a NaN),
// getNumber a null BigNumber, getDatetime a null Datetime. Each of these,
// assigned to the column value of its kind, makes the value null, and bound
// to a statement, binds NULL: a row read and written back keeps its NULLs.
#pragma once

#include <climits>
#include <limits>
#include <string>

#include "zub/BigNumber.h"
#include "zub/Datetime.h"

struct pg_result;

namespace zub {
namespace db {

constexpr int kNullInt = INT_MIN;
constexpr double kNullDouble = std::numeric_limits<double>::quiet_NaN();

class ResultSet {
public:
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    // Moves to the next row; false when no row is left (the first call
    // reaches the first row).
    bool next();

    // Column `col` (from 0, in select-list order) of the current row.
    // Throw zub::db::SQLException: SQLSTATE 02000 (not found) when there is
    // no current row, eErrConversion when the text is no such value (getInt:
    // also outside kNullInt+1 .. INT_MAX; a decimal gives its integer part),
    // eErrBindPosition when the column does not exist.
    std::string getString(int col) const;
    int getInt(int col) const;
    double getDouble(int col) const;
    BigNumber getNumber(int col) const;
    Datetime getDatetime(int col) const;
    bool isNull(int col) const;
    // Whether the last getter call read a NULL.
    bool wasNull() const { return wasNull_; }

    int getColumnCount() const;
    int rowCount() const;

private:
    friend class Statement;
    explicit ResultSet(pg_result* res);
    ~ResultSet();
    const char* cell(int col, int* len) const;

    pg_result* res_;
    int row_ = -1;
    int rows_ = 0;
    mutable bool wasNull_ = false;
};

} // namespace db
} // namespace zub
