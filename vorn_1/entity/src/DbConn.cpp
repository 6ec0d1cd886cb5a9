#include "DbConn.h"

namespace entity {

zub::db::Connection& dbConn()
{
    zub::db::Connection* conn = zub::GlobalData::dbConn("", "", "");
    if (conn == nullptr)
        throw zub::db::SQLException(zub::db::eErrNoConnection, "no database connection is open", "08003");
    return *conn;
}

bool hasDbConn()
{
    return zub::GlobalData::dbConn("", "", "") != nullptr;
}

} // namespace entity
