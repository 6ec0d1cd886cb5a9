// How a connection, or mqadmin, is let into a queue manager's store: the
// store judged (StoreFiles.h) and, where it was open to other users, made
// private first; then the process counts as one of the store's users for as
// long as the Admission lives.
//
// Narrowing a mode revokes no descriptor: another user who opened qmgr.db
// while it was 0644 reads every text put after a chmod, and one who holds
// write.lock (flock needs no write permission) keeps every writer waiting.
// So a store that may have been open to others is made anew -- every file a
// new one, moved over its name -- and only then are its folders narrowed:
// the permission to reach a name inside a folder is checked at each lookup,
// through a descriptor of the folder held from before too, so a narrowed
// folder lets nobody else reach its new files, and none of them could be
// opened by another user meanwhile (each is made 0600).
//
// A store "may have been open to others" when its folder or conn/ is one
// others may read or search, or when qmgr.db lacks the mark of a private
// store (kPrivateStoreId): an older version made it, and its modes may have
// been narrowed by hand since. A file others may read inside a store that
// was private all along is one no other user could ever reach: it is
// narrowed in place. Whatever others may write stays refused (StoreFiles.h):
// what they may have put there is theirs, and a person decides (README).
//
// connect.lock (made 0600 by this store, so never opened by another user)
// holds two locks, one byte each, taken through the open file description
// (OFD locks: shared with a forked child, never dropped by another
// descriptor's close):
//   byte 0  exclusive while one process judges the store or makes it anew;
//   byte 1  shared by every user of the store for its whole life, exclusive
//           while the store is made anew -- which therefore happens only
//           when no connection or mqadmin of this user is on the old files,
//           and never waits for one: it is refused instead.
// A connection of an older version, which knows no connect.lock, is seen by
// its mark in conn/: held locked and open for writing, as only its owner
// keeps it (another user who locked a mark opened it to read only); and
// before it made its mark, by the database's files: SQLite keeps qmgr.db,
// its -wal and its -shm open for writing while a connection lives, which
// another user, who could open them to read only, cannot. Both are looked
// for before the store is copied and again once every new file is built,
// just before they are moved over the names, so no file a program may still
// write through is ever unlinked or replaced; and since one that
// connected, wrote and ended meanwhile leaves no mark, the database's files
// are then compared with what they stood as when the copy was taken (device,
// inode, size, times): written since, the store is copied again from them as
// they stand, and refused once that happened at each of three copies.
//
// The new files are built beside the old under names of their own (".take"),
// since SQLite opens the database's copy by name. What a remake that fails
// built is removed before the connect returns, and what one cut short left
// at the next connect or open, whatever that then decides.
//
// All this runs at connect and open only; no queue call sees it.
#pragma once

#include <string>

#include "StoreFiles.h"

namespace mqi {

class Admission {
public:
    Admission() = default;
    ~Admission();
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;

    // Judges the store in `folder` and makes it private where it was open to
    // others. True when the store may be used: this process is then one of
    // its users until the Admission ends. False with `failure` set: refused
    // (the store as checkStore refuses it, or one to be made private while
    // a program still uses it), or kError when the store cannot be read,
    // written or copied.
    bool enter(const std::string& folder, OpenFailure& failure);

    // In a forked child: drops this process's copy of the descriptor; the
    // parent stays a user.
    void closeInherited();

private:
    bool admit(const std::string& folder, OpenFailure& failure);

    int fd_ = -1;
};

} // namespace mqi
