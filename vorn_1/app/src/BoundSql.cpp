/*
 * Executes a statement with bound integers and strings on behalf of an entity row, which supplies
 * the connection and receives the error details, and renders such a statement as text.
 */
#include "BoundSql.h"

#include "SqlQuote.h"

// Returns 0 on success and -1 on failure, with the cause recorded in row. Zero changed rows is
// still success, so callers that need a match must look at pnChanged, which may be null.
int ExecBoundSql(zub::db::EntityBase& row, const std::string& sql, const std::vector<SqlBind>& binds,
                 int* pnChanged)
{
    if (pnChanged != nullptr)
        *pnChanged = 0;
    zub::db::Connection* pConn = nullptr;
    zub::db::Statement* pStmt = nullptr;
    int nResult = 0;
    try {
        row.chkDbConn();
        pConn = row.dbConnetion();
        // The row's own connection is preferred; the global one is a fallback.
        if (pConn == nullptr)
            pConn = zub::GlobalData::dbConn("", "", "");
        if (pConn == nullptr)
            throw zub::Exception(zub::db::eErrNoConnection, "no database connection");
        pStmt = pConn->createStatement(sql);
        for (size_t i = 0; i < binds.size(); ++i) {
            if (binds[i].bInt)
                pStmt->setInt(static_cast<int>(i), binds[i].nInt);
            else
                pStmt->setString(static_cast<int>(i), binds[i].strText);
        }
        const int nChanged = pStmt->executeUpdate();
        if (pnChanged != nullptr)
            *pnChanged = nChanged;
    } catch (const zub::Exception& e) {
        row.setDbError(e.code(), e.what());
        nResult = -1;
        if (pnChanged != nullptr)
            *pnChanged = 0;
    } catch (...) {
        row.setDbError(-1, "Unknown Error(execSQL)");
        nResult = -1;
    }
    if (pStmt != nullptr) {
        try {
            pConn->terminateStatement(pStmt);
        } catch (...) {
        }
    }
    return nResult;
}

std::string ShowBoundSql(const std::string& sql, const std::vector<SqlBind>& binds)
{
    std::string out = sql + " [";
    for (size_t i = 0; i < binds.size(); ++i) {
        if (i)
            out += ", ";
        // Integers appear bare and text quoted, so 5 and '5' stay distinguishable.
        out += binds[i].bInt ? std::to_string(binds[i].nInt) : entity::sqlQuote(binds[i].strText);
    }
    return out + "]";
}
