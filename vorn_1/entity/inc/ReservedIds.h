// Reserved message identifiers: the serial number and the message id of a
// message, drawn once for the work that sends it and kept (MSGID_RESERVE)
// until that work ends.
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
// A reservation ends with its work however the work ends: done, given up
// (a task set aside, a command failed), or gone from its table by hand.
// Every end that the program sees drops the key in the unit of work that
// records it; the program that owns a table's work also sweeps, at each of
// its passes, the reservations of its keys whose work is no longer to run
// (dropEndedReservations), so those of work deleted by hand do not pile up.
//
// `key` names one piece of work and must tell it from every other work
// that reserves, also from a later work that takes the same row number: a
// key of a row holds the row's number and a fingerprint of the columns
// that say what the work does (workFingerprint), after a prefix that names
// the table ("WAITSINFO|<CDATE>|<CSEQ>|<fingerprint>"), so the same row run
// again gets its first identifiers and a new row under an old number gets
// new ones. `kind` names the message (its type, and its recipient where the
// work sends a type to several). Both run on the process-wide connection.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// The reservations of every key that begins with `prefix` (a table's keys:
// "WAITSINFO|") whose work has ended, deleted in the caller's unit of work
// (not committed). ended(key) is asked once per key: 1 the work is over,
// 0 it may still run, -1 it cannot be told (a failed read). Only the keys
// it calls over are deleted: a key in doubt stays. Results: the number of
// keys deleted; -1 when a read or a delete failed or ended(key) could not
// tell (what was deleted before stays in the unit of work). What ended
// throws passes through.
int dropEndedReservations(const std::string& prefix, const std::function<int(const std::string& key)>& ended);

// The row a key written "<prefix><row>|<fingerprint>" names: what lies
// between the prefix and the last "|" ("" when the key has no such form).
std::string keyRow(const std::string& key, const std::string& prefix);
// Reads a row number of a key: true when `text` is a decimal int and
// nothing else.
bool keyNumber(const std::string& text, int& number);

// Sixteen hexadecimal digits (the first eight bytes of an MD5) of the
// values that define one piece of work, in order, each taken with its
// length, so no two lists of values share a fingerprint by moving a byte
// from one value to the next. The caller writes each value as text: a null
// text as "" (as the database takes one), a number in decimal.
std::string workFingerprint(const std::vector<std::string>& values);

} // namespace entity
