// The on-disk store of one queue manager: its folder, the SQLite database in
// WAL mode and the tables every process shares.
//
// Folder layout ($MQ_ROOT/<name>):
//   qmgr.db (+ -wal, -shm)  queues, messages, connections
//   write.lock              taken (flock) around every write transaction
//   connect.lock            held by every user of the store (Admission.h)
//   logsync                 counts of commits written and synced (LogSync)
//   wake                    futex words that wake waiting getters
//   conn/<id>               one file per live connection, locked by its owner
//   errors.log              failed calls, one line each (ErrorLog)
//
// Every file and folder of the store is its user's alone (kFileMode and
// kFolderMode in Names.h, whatever the umask leaves wider): the messages waiting on the
// queues are the banks' texts in clear. A store that is not its user's alone,
// or a file in it reached through a link, is refused (StoreFiles.h); one
// that others may read is made anew before it is used (Admission.h). SQLite
// gives the -wal and -shm files the database file's own mode, so the
// database is made 0600 before SQLite first opens it.
//
// Tables:
//   meta(key, value)        'schema' version, 'next_uid' (unique id source)
//   queue(id, name, max_depth, max_msg_len, depth)
//   conn(id, pid, started)  live connections
//   msg(seq, qid, state, owner, priority, msgid, correlid, groupid, segno,
//       last_seg, expires, backout, len, md, data)
//     seq is the arrival order; state 0 = available, 1 = put in an open unit
//     of work of `owner`, 2 = got in an open unit of work of `owner`;
//     `md` is the MQMD (version 2 layout) the message was put with.
// Triggers keep queue.depth equal to the queue's number of msg rows.
#pragma once

#include <memory>
#include <string>

#include "Sqlite.h"
#include "StoreFiles.h"

namespace mqi {

enum MsgState { kAvailable = 0, kPutPending = 1, kGotPending = 2 };

// Queue defaults (as a new queue manager's default local queue has them).
constexpr long kDefaultMaxDepth = 5000;
constexpr long kDefaultMaxMsgLen = 4194304;
// Largest message length a queue may be given.
constexpr long kQmgrMaxMsgLen = 104857600;

// Creates the folder, the database and its schema. The database gets its
// name last, whole: it is built in memory and written into a file without a
// name (O_TMPFILE), linked at qmgr.db once synced, so a create killed at any
// moment leaves nothing beside the store's own files. On a file system that
// makes no file without a name, the file is made under a name of its own
// (qmgr.db.create.<16 hex digits>), held locked (flock) until it is named
// qmgr.db; what a cut create leaves there is removed by the next create or
// connect (removeCutCreates). Either way the name is never given over a
// store another create named first. Returns false with `failure` set when
// the queue manager exists already (another create named its database
// first) or cannot be made (kError), or when a folder or file already there
// is refused (checkStore).
bool createStore(const std::string& folder, OpenFailure& failure);

// Removes from the queue manager's folder (judged by the caller) what
// creates that were cut left under their own names: this user's own
// regular files of one name that nobody holds locked, and any that is a
// second name of qmgr.db itself (a create cut between naming it qmgr.db
// and removing its own name). Never fails: what cannot be looked at or
// opened is left.
void removeCutCreates(const std::string& folder);

// True when `folder` holds a queue manager's database.
bool storeExists(const std::string& folder);

// Opens the database of an existing queue manager, ready for use by one
// connection (WAL, the busy timeout every Db has; commits are made durable
// by LogSync after the write gate is released, not by SQLite). The caller
// has been admitted to the store (Admission.h). Throws StoreError.
std::unique_ptr<Db> openStore(const std::string& folder);

} // namespace mqi
