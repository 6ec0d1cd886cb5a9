// How the store reaches its folders and files: only what its own user (the
// effective uid) owns and no other user may write, and never through a link.
//
// The queued texts are the banks' in clear, and the store writes where its
// files stand: a file another user may write, or a name another user could
// point elsewhere, would let that user read the texts or have this user's
// process write over a file of its choosing. So:
//   - the folder above the queue manager's ($MQ_ROOT) is this user's or
//     root's, and nobody else may write it unless it is sticky (a /tmp): its
//     owner, or any writer of a folder without the sticky bit, could rename
//     the store's folder away and put another in its place;
//   - the queue manager's folder and its conn/ folder are real folders (not
//     links) of this user's that nobody else may write: nobody else can then
//     add, remove or replace a name inside them once they are checked;
//   - every store file is a regular file of this user's that nobody else may
//     write, with one link (a second name elsewhere would be a way in that
//     the folder's rules do not guard).
// The folders above $MQ_ROOT are the installation's and are not judged.
//
// The checks run when a connection or mqadmin opens the store (checkStore),
// and on every descriptor the store opens itself (openStoreFile); never on a
// queue call. SQLite opens qmgr.db and its -wal and -shm files by their
// names: checkStore judges them before SQLite opens them, and the folder's
// rules keep anyone else from putting something else there afterwards.
#pragma once

#include <string>

namespace mqi {

// Why a store folder or file was not used.
struct OpenFailure {
    enum Kind {
        kNone,
        // The system refused (errno tells, `why` says it in words).
        kError,
        // A store file is one the store does not use; its error log, in a
        // folder that passed, may be told.
        kFileRefused,
        // The queue manager's folder, or the one above it, is not one the
        // store uses: nothing inside it is written, not even the error log.
        kFolderRefused,
    };
    Kind kind = kNone;
    std::string why;

    bool refused() const { return kind == kFileRefused || kind == kFolderRefused; }
};

// Opens the store file `path` with `flags` (O_RDWR, O_WRONLY, O_CREAT,
// O_APPEND; a file it makes is kFileMode): never through a link, without
// waiting for a FIFO's other end, never as a controlling terminal, closed on
// exec. Refuses what the descriptor shows is not a regular file, another
// user's, writable by group or others, or linked under a second name.
// Returns the descriptor, or -1 with `failure` set (and errno, for kError).
int openStoreFile(const std::string& path, int flags, OpenFailure& failure);

// Judges the folder above `folder` and `folder` itself (the queue manager's).
// False with `failure` set (kFolderRefused) when the store may not use them.
bool checkStoreFolders(const std::string& folder, OpenFailure& failure);

// Judges the whole store before it is used: checkStoreFolders, its conn/
// folder, and each of its files of fixed name (qmgr.db and its -wal and
// -shm, write.lock, logsync, wake, errors.log), each either absent or as
// openStoreFile would take it.
bool checkStore(const std::string& folder, OpenFailure& failure);

} // namespace mqi
