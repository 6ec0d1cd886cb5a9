// Reserved message identifiers: the serial number and the message id of a
// message, drawn once for the work that sends it and kept (MSGID_RESERVE)
// until that work commits.
//
// Work that puts a message and then loses its unit of work (a lost
// connection, a kill) before the commit has sent the message while its rows
// are undone; the re-run sends it again. A bank must be able to tell that
// repeat from new business, so the re-run uses the first run's identifiers:
//   1. With no unit of work open, reserveIds(key, kind, ...) for every
//      message the work may send. It commits the reservation alone, so the
//      identifiers outlive whatever undoes the work.
//   2. In the work's unit of work, dropReservedIds(key) before the first
//      send, then every message built with its reserved identifiers. Work
//      that sends in several units of work (each send to the bank under
//      test commits with its message record) and ends with a commit of its
//      own after them (a task's removal, a day-end step's flag, a command's
//      deletion) drops its key in that last unit of work instead.
//   3. The work's commit, whoever makes it (a message record commits the
//      unit of work too), removes the reservation together with the work; a
//      rollback keeps both for the re-run. Work that turns out to be done
//      already (by another process) drops its key and commits, leaving
//      nothing behind.
//
// `key` names the work (a table, a date and a row's key, say) and must tell
// it from every other work that reserves; `kind` names the message (its
// type, and its recipient where the work sends a type to several). Both run
// on the process-wide connection.
#pragma once

#include <functional>
#include <string>

namespace entity {

struct ReservedIds {
    std::string seqNo;  // the serial number (CLZ)
    std::string msgId;  // the message id of the header
};

// Sets `ids` to the identifiers reserved for (key, kind); when there are
// none, to those `draw` gives, inserted and committed. When another process
// reserves the same pair at the same time, its identifiers are taken and
// the drawn ones dropped.
//
// The commit takes whatever else is pending on the connection: call it with
// no unit of work open. Results: 0 `ids` set (a new reservation committed);
// -1 a read, the insert or the commit failed (the connection may need a
// rollback; `ids` unchanged). What `draw` throws passes through with
// nothing inserted, and so does what the connection check raises (no
// usable connection).
int reserveIds(const std::string& key, const std::string& kind, const std::function<ReservedIds()>& draw,
               ReservedIds& ids);

// Deletes the reservations of `key`, every kind, in the caller's unit of
// work (not committed): 0 done, also when there were none; -1 failure.
int dropReservedIds(const std::string& key);

} // namespace entity
