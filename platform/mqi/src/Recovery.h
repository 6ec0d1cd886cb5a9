// Undoing the open unit of work of connections whose process is gone.
//
// A connection is dead when its OwnerMark can be taken. Its puts that were
// never committed are removed; its gets that were never committed go back
// to their queues with BackoutCount raised by one; its row in `conn` goes.
// Each dead owner is undone in one transaction under the write gate, made
// durable (through `sync`) before the next owner is looked at, and getters
// waiting on the queues that got messages back are woken.
#pragma once

#include <cstdint>
#include <string>

#include "FileLocks.h"
#include "LogSync.h"
#include "Sqlite.h"
#include "WakeBoard.h"

namespace mqi {

// Looks at the connections other than `self` that hold pending work (or, with
// `allConnections`, at every connection) and undoes those that are dead.
// Returns true when it undid anything.
bool recoverDeadOwners(Db& db, WriteGate& gate, WakeBoard& board, LogSync& sync, const std::string& folder,
                       int64_t self, bool allConnections);

} // namespace mqi
