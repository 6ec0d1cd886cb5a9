// A row read with its values bound by position (":1", ":2", ... in order of
// appearance), never spliced into the text: the handlers' reads of a
// business row by its key, "FOR UPDATE" where the row must stay locked
// until the caller's commit or rollback.
#pragma once

#include <string>
#include <vector>

#include "BoundSql.h"

// Runs sql with binds on the process-wide connection and reads the first
// row's columns as texts (a NULL as ""). 0 read, 1 no row, -1 failed (no
// connection, or the statement failed: the unit of work goes on, the failed
// statement alone undone). Nothing is thrown, nothing committed.
int QueryBoundRow(const std::string& sql, const std::vector<SqlBind>& binds, std::vector<std::string>& columns);
