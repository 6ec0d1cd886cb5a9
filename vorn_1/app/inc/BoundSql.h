// The handlers' own state updates: one complete statement run on a row
// object's connection with its values bound by position, never spliced into
// the text.
//
// A handler that moves a business row (an automatic answer, a failed
// forward) writes the statement with placeholders ":1", ":2", ... and hands
// the values in their order of appearance. The statement runs inside the
// caller's unit of work and commits nothing; a failed statement is undone
// alone by the data-access layer, the unit of work goes on.
#pragma once

#include <string>
#include <vector>

#include "zub.h"

// One bound value: a text (an empty text binds NULL) or an integer.
struct SqlBind {
    static SqlBind Text(const std::string& s) { return SqlBind{false, s, 0}; }
    static SqlBind Int(int n) { return SqlBind{true, std::string(), n}; }

    bool bInt;
    std::string strText;
    int nInt;
};

// Runs sql with binds on row's connection (taking the process-wide one when
// the row has none). 0 when the statement ran, whether it changed rows or
// not, with the number of rows it inserted, changed or deleted in
// *pnChanged when given; -1 when it failed, with the failure recorded as the
// row's database error (dbError()) and *pnChanged 0. Nothing is thrown.
int ExecBoundSql(zub::db::EntityBase& row, const std::string& sql, const std::vector<SqlBind>& binds,
                 int* pnChanged = nullptr);

// The statement with its values for a trace line: sql + " [v1, v2, ...]",
// texts quoted.
std::string ShowBoundSql(const std::string& sql, const std::vector<SqlBind>& binds);
