// Exceptions of the data-access layer.
//
// zub::Exception is the root: every failure of a connection, statement or
// result-set operation is thrown as it or as zub::db::SQLException.
// code() is an int: for a database error it is the error's SQLSTATE turned
// into a number (see sqlstateToCode); errors found by the layer itself
// (nothing bound, no current row, ...) carry the negative codes below.
#pragma once

#include <exception>
#include <string>

namespace zub {

class Exception : public std::exception {
public:
    Exception(int code, std::string message) : code_(code), message_(std::move(message)) {}
    ~Exception() override = default;
    int code() const { return code_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    std::string message_;
};

namespace db {

// A database error. sqlcode() is code(); sqlstate() is the five-character
// SQLSTATE of an error raised by the server, or the recorded text of an
// error kept by EntityBase::setDbError.
class SQLException : public zub::Exception {
public:
    SQLException(int code, std::string message, std::string sqlstate)
        : zub::Exception(code, std::move(message)), sqlstate_(std::move(sqlstate)) {}
    int sqlcode() const { return code(); }
    const std::string& sqlstate() const { return sqlstate_; }

private:
    std::string sqlstate_;
};

// Codes of errors found by the layer itself.
enum LayerErrorCode {
    eErrNoConnection = -1001,  // no connection, or it could not be opened
    eErrConnectionLost = -1002,// the server went away; the open unit of work is lost
    eErrBindPosition = -1003,  // a bind position outside the statement's placeholders
    eErrNotBound = -1004,      // a placeholder was given no value
    eErrConversion = -1005,    // a value could not be read as the asked kind
    eErrNoResult = -1006,      // no result set (the statement was not run as a query)
    eErrUnsupported = -1007,   // SQL this layer cannot run
    eErrValue = -1008,         // an invalid date, date-time or number
    // The unit of work was ended on a live connection by the program's own
    // statement (or a failed statement that could not be undone alone):
    // nothing was lost with the connection, but the unit must be rolled back.
    eErrUnitOfWorkEnded = -1009,
    // The client library failed with the connection still up (a pipeline
    // that broke, an error that came back without a SQLSTATE).
    eErrClient = -1010
};

// SQLSTATE <-> code. A SQLSTATE of five digits is its decimal value
// ("23505" -> 23505, "02000" -> 2000); any other is 100000 plus its value
// read as a base-36 number, so the two never meet. codeToSqlstate gives ""
// for negative (layer) codes.
int sqlstateToCode(const std::string& sqlstate);
std::string codeToSqlstate(int code);

} // namespace db
} // namespace zub
