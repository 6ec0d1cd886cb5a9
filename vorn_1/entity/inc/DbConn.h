// The process's database connection, checked once for every caller.
//
// The programs work on one process-wide connection (zub::GlobalData),
// opened at start-up. dbConn() hands it out and throws the database
// exception when none is open, so no caller dereferences a missing one;
// hasDbConn() is for the few steps that are skipped without a connection
// (a commit in a failure reaction).
#pragma once

#include "zub.h"

namespace entity {

// The open process-wide connection; throws zub::db::SQLException with code
// zub::db::eErrNoConnection and SQLSTATE "08003" (connection does not exist)
// when none is open.
zub::db::Connection& dbConn();

// Whether the process-wide connection is open.
bool hasDbConn();

} // namespace entity
