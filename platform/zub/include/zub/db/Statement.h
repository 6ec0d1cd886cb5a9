// One SQL statement on a connection.
//
// Created by Connection::createStatement (alias prepare) and released by
// Connection::terminateStatement (aliases releaseStatement, terminate); the
// caller never deletes it.
//
// The text is Oracle SQL as the programs write it. Placeholders are ':'
// followed by a number or a name (the text of EntityBase::getBindFlag); they
// are bound by position from 0 in their order of appearance in the text,
// whatever number or name they carry. An empty string bound is NULL.
//
// "BEGIN proc(:1,:2,...); END;" calls a stored procedure: register its
// output places with registerOutParam, run it with executeUpdate, read them
// back with getString at their bind positions.
//
// Failures throw zub::db::SQLException. A failed statement is undone and the
// unit of work goes on (see Connection).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zub/BigNumber.h"
#include "zub/Datetime.h"

namespace zub {
namespace db {

class Connection;
class ResultSet;
struct StatementPlan;

// Type codes of output places (registerOutParam).
enum ParamType {
    eParamString = 1,
    eParamInt = 2,
    eParamDouble = 3
};

class Statement {
public:
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void setString(int pos, const std::string& value);
    void setInt(int pos, int value);          // kNullInt binds NULL
    void setDouble(int pos, double value);    // a NaN binds NULL
    void setNumber(int pos, const BigNumber& value);
    void setDatetime(int pos, const Datetime& value);
    void setNull(int pos);

    // Marks bind position `pos` as an output place of a procedure call, of
    // type `type` (ParamType) holding at most `width` bytes.
    void registerOutParam(int pos, int type, int width);

    // Runs the statement as a query; the result set is also getResultSet().
    ResultSet* executeQuery();
    // Runs the statement; the number of rows it inserted, changed or deleted.
    int executeUpdate();
    // The result set of the last executeQuery: the same object at every call
    // until the statement runs again. Throws (eErrNoResult) when none.
    ResultSet* getResultSet();

    // An output place after a procedure call, as text (cut to the registered
    // width without splitting a double-byte character). NULL reads as "".
    std::string getString(int pos) const;

    const std::string& getSQL() const { return sql_; }
    // The server's command tag of the last run ("UPDATE 3", "CALL", ...).
    const std::string& getCommandStatus() const { return cmdStatus_; }
    Connection* getConnection() const { return conn_; }
    // Number of placeholders in the text.
    int getBindCount() const;

private:
    friend class Connection;
    Statement(Connection* conn, const std::string& sql, std::shared_ptr<StatementPlan> plan);
    ~Statement();
    void bind(int pos, std::string text, bool isNull);
    void setResult(ResultSet* rs);

    struct Bind {
        std::string text;
        bool isNull = true;
        bool isSet = false;
        bool isOut = false;
        int outType = 0;
        int outWidth = 0;
        std::string outValue;
        bool outNull = true;
    };

    Connection* conn_;
    std::string sql_;
    std::shared_ptr<StatementPlan> plan_;
    std::string cmdStatus_;
    std::vector<Bind> binds_;
    ResultSet* rs_ = nullptr;
};

} // namespace db
} // namespace zub
