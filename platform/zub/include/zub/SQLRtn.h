// Result of a row operation of the data-access layer.
#pragma once

namespace zub {

// What a row operation (insert, findByPK, updateByPK, ...) reports.
// eSQLRtnConnectLost is defined for completeness; no operation of this layer
// returns it (a lost connection surfaces as an exception).
enum SQLRtn_t {
    eSQLRtnFail = -1,
    eSQLRtnOK = 0,
    eSQLRtnNotFound = 1,
    eSQLRtnDuplicate = 2,
    eSQLRtnConnectLost = 3
};

} // namespace zub
