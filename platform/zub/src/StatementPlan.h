// What a connection keeps per SQL text: its rewrite and its server-side
// prepared statement. Shared between the connection's cache and the
// statements using it, so a text dropped from the cache while a statement
// still holds it stays valid (it then runs unprepared for good: a reconnect
// forgets the prepared statements of the cached plans only, so one prepared
// outside the cache would be executed by a name the new session lacks).
#pragma once

#include <string>

#include "SqlRewriter.h"

namespace zub {
namespace db {

struct StatementPlan {
    std::string original;
    detail::RewrittenSql sql;
    std::string serverName;  // name of its prepared statement; "" when none
    bool prepared = false;   // the server holds serverName
    bool cached = true;      // in the connection's cache; only then prepared
    int uses = 0;
};

} // namespace db
} // namespace zub
