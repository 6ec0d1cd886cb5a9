// A row read with its values bound by position (":1", ":2", ... in order of
// appearance), never spliced into the text: the handlers' reads of a
// business row by its key, "FOR UPDATE" where the row must stay locked
// until the caller's commit or rollback. (Updates: SqlUpdate.h.)
#pragma once

#include <string>
#include <vector>

// Runs sql with the texts bound (an empty text binds NULL) on the
// process-wide connection and reads the first row's columns as texts (a
// NULL as ""). 0 read, 1 no row, -1 failed (no connection, or the statement
// failed: the unit of work goes on, the failed statement alone undone).
// Nothing is thrown, nothing committed.
int QueryBoundRow(const std::string& sql, const std::vector<std::string>& binds, std::vector<std::string>& columns);

// The statement with its values for a trace line: sql + " ['v1', 'v2']".
std::string ShowBoundQuery(const std::string& sql, const std::vector<std::string>& binds);
