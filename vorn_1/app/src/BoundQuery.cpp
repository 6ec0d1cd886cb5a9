#include "BoundQuery.h"

#include "zub.h"

int QueryBoundRow(const std::string& sql, const std::vector<SqlBind>& binds, std::vector<std::string>& columns)
{
    zub::db::Connection* pConn = zub::GlobalData::dbConn("", "", "");
    if (pConn == nullptr)
        return -1;
    zub::db::Statement* pStmt = nullptr;
    int nResult = -1;
    try {
        pStmt = pConn->createStatement(sql);
        for (size_t i = 0; i < binds.size(); ++i) {
            if (binds[i].bInt)
                pStmt->setInt(static_cast<int>(i), binds[i].nInt);
            else
                pStmt->setString(static_cast<int>(i), binds[i].strText);
        }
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
    if (pStmt != nullptr) {
        try {
            pConn->terminateStatement(pStmt);
        } catch (...) {
        }
    }
    return nResult;
}
