/*
 * Runs a query with bound text values on the current connection and renders the same query with
 * its values filled in as readable text.
 */
#include "BoundQuery.h"

#include "DbConn.h"
#include "SqlQuote.h"
#include "zub.h"

// Returns 0 with the first row in columns, 1 when there is no row, and -1 on failure or without a
// connection; exceptions do not escape. Further rows are ignored, and columns keeps its old
// content when no row is found.
int QueryBoundRow(const std::string& sql, const std::vector<std::string>& binds, std::vector<std::string>& columns)
{
    if (!entity::hasDbConn())
        return -1;
    zub::db::Connection& conn = entity::dbConn();
    zub::db::Statement* pStmt = nullptr;
    int nResult = -1;
    try {
        pStmt = conn.createStatement(sql);
        for (size_t i = 0; i < binds.size(); ++i)
            pStmt->setString(static_cast<int>(i), binds[i]);
        zub::db::ResultSet* pRs = pStmt->executeQuery();
        if (pRs != nullptr && pRs->next()) {
            columns.clear();
            for (int c = 0; c < pRs->getColumnCount(); ++c)
                columns.push_back(pRs->getString(c));
            nResult = 0;
        } else {
            nResult = 1;
        }
    } catch (...) {
        nResult = -1;
    }
    // Runs after success and failure alike, and an error while closing leaves the result
    // unchanged.
    if (pStmt != nullptr) {
        try {
            conn.terminateStatement(pStmt);
        } catch (...) {
        }
    }
    return nResult;
}

std::string ShowBoundQuery(const std::string& sql, const std::vector<std::string>& binds)
{
    std::string out = sql + " [";
    for (size_t i = 0; i < binds.size(); ++i)
        out += (i ? ", " : "") + entity::sqlQuote(binds[i]);
    return out + "]";
}
