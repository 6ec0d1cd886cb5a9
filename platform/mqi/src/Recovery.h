// Undoing the open unit of work of connections whose process is gone.
//
// A connection is dead when its OwnerMark can be taken. Its puts that were
// never committed are removed; its gets that were never committed go back
// to their queues with BackoutCount raised by one; its row in `conn` goes.
// Each dead owner is undone in one durable transaction under the write
// gate, and getters waiting on the queues that got messages back are woken.
#pragma once

#include <cstdint>
#include <string>

#include "FileLocks.h"
#include "Sqlite.h"
#include "WakeBoard.h"

namespace mqi {

// Looks at the connections other than `self` that hold pending work (or, with
// `allConnections`, at every connection) and undoes those that are dead.
// Returns true when it undid anything; the database connection's commits
// are then left durable (synchronous FULL).
bool recoverDeadOwners(Db& db, WriteGate& gate, WakeBoard& board, const std::string& folder, int64_t self,
                       bool allConnections);

} // namespace mqi
