// A query run in one call: query(sql), then getResultSet(), already on the
// first row. Owns its statement and releases it when destroyed.
#pragma once

#include <string>

namespace zub {
namespace db {

class Connection;
class ResultSet;
class Statement;

class SimpleQuery {
public:
    explicit SimpleQuery(Connection* conn);
    ~SimpleQuery();
    SimpleQuery(const SimpleQuery&) = delete;
    SimpleQuery& operator=(const SimpleQuery&) = delete;

    // Runs `sql` (no binds) and moves to the first row. A query without rows
    // leaves no current row: the getters then throw a "not found" error.
    // Throws zub::db::SQLException on a database error, zub::Exception when
    // there is no connection.
    void query(const std::string& sql);
    // The result set of the last query; throws (eErrNoResult) before one.
    ResultSet* getResultSet();

private:
    Connection* conn_;
    Statement* stmt_ = nullptr;
};

} // namespace db
} // namespace zub
