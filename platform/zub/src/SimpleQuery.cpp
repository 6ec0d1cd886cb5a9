/*
 * Runs one query at a time and keeps its statement until the next query or destruction, so the
 * connection must outlive this object.
 */
#include "zub/db/SimpleQuery.h"

#include "zub/Exception.h"
#include "zub/db/Connection.h"
#include "zub/db/ResultSet.h"
#include "zub/db/Statement.h"

namespace zub {
namespace db {

SimpleQuery::SimpleQuery(Connection* conn) : conn_(conn) {}

SimpleQuery::~SimpleQuery() {
    if (conn_ && stmt_) conn_->terminateStatement(stmt_);
}

void SimpleQuery::query(const std::string& sql) {
    if (!conn_) throw SQLException(eErrNoConnection, "no database connection", "");
    if (stmt_) {
        conn_->terminateStatement(stmt_);
        // Cleared before createStatement, which may throw; the destructor would otherwise
        // terminate the old statement twice.
        stmt_ = nullptr;
    }
    stmt_ = conn_->createStatement(sql);
    // Steps onto the first row at once.
    stmt_->executeQuery()->next();
}

ResultSet* SimpleQuery::getResultSet() {
    if (!stmt_) throw SQLException(eErrNoResult, "no query has run", "");
    return stmt_->getResultSet();
}

} // namespace db
} // namespace zub
