// How the store reaches its folders and files: only what its own user (the
// effective uid) owns and no other user may write, and never through a link.
//
// The queued texts are the banks' in clear, and the store writes where its
// files stand: a file another user may write, or a name another user could
// point elsewhere, would let that user read the texts or have this user's
// process write over a file of its choosing. So:
//   - $MQ_ROOT is reached through links only where this user or root owns
//     them (the kernel's rule for links in sticky folders), whether the link
//     is $MQ_ROOT itself or a folder above it; the store then works on the
//     path the links lead to, which holds none (storeFolder), so SQLite's
//     refusal of any link in a database's path never meets one;
//   - the folder above the queue manager's ($MQ_ROOT) is this user's or
//     root's, and nobody else may write it unless it is sticky (a /tmp): its
//     owner, or any writer of a folder without the sticky bit, could rename
//     the store's folder away and put another in its place;
//   - the queue manager's folder and its conn/ folder are real folders (not
//     links) of this user's that nobody else may write: nobody else can then
//     add, remove or replace a name inside them once they are checked;
//   - every store file is a regular file of this user's that nobody else may
//     write, with one link (a second name elsewhere would be a way in that
//     the folder's rules do not guard);
//   - the rollback journal names no super-journal: the store never writes
//     one (it never attaches a second database), and SQLite, playing such a
//     journal back, would open and delete the file it names.
// Folders and files of this user's that others may read or search, but not
// write, are not refused here: they are told (Openness), and the caller makes
// them private (Admission.h). The folders above $MQ_ROOT are the
// installation's and are not judged, save for their links.
//
// The checks run when a connection or mqadmin opens the store (checkStore),
// and on every descriptor the store opens itself (openStoreFile); never on a
// queue call. SQLite opens qmgr.db and the files beside it (-journal, -wal,
// -shm) by their names: checkStore judges them before SQLite opens them, and
// the folder's rules keep anyone else from putting something else there
// afterwards.
#pragma once

#include <string>
#include <vector>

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

// Writes the `n` bytes at `p` to `fd`, going on after a signal or a short
// write. False (errno set) when not all were written.
bool writeAll(int fd, const char* p, size_t n);

// What the checks found of this user's that other users may read or search
// (but not write): what a descriptor another user opened may still reach.
struct Openness {
    // The first store folder found so, said as "<path> may be read by other
    // users (mode 0755)"; "" when none.
    std::string folder;
    // The store files found so.
    std::vector<std::string> files;
};

// The folder of queue manager `qmgr` (a valid name): $MQ_ROOT with every link
// on its way resolved, then the name. A link is followed only where this
// user or root owns it; another user's is refused (false, `failure` set,
// kFolderRefused, naming the link). A part of the path that does not exist
// is kept as given, as is the whole path where the system cannot resolve it
// (the store's own checks then fail as they would have).
bool storeFolder(const std::string& qmgr, std::string& folder, OpenFailure& failure);

// Judges the folder above `folder` and `folder` itself (the queue manager's).
// False with `failure` set (kFolderRefused) when the store may not use them;
// a queue manager's folder that others may read goes to `open`, if given.
bool checkStoreFolders(const std::string& folder, OpenFailure& failure, Openness* open = nullptr);

// Judges the whole store before it is used: checkStoreFolders, its conn/
// folder and the marks in it, and each of its files of fixed name (qmgr.db
// and its -journal, -wal and -shm, write.lock, connect.lock, logsync, wake,
// errors.log), each either absent or as openStoreFile would take it, the
// journal naming no super-journal. What others may read goes to `open`.
bool checkStore(const std::string& folder, OpenFailure& failure, Openness* open = nullptr);

// False when qmgr.db's header lacks kPrivateStoreId: read from the file
// itself, through no lock and no log (whose locks another user's descriptor
// could hold). A file that is no database says nothing of the kind (true):
// SQLite, opening it, tells what is wrong with it.
bool storeMarked(const std::string& folder);

} // namespace mqi
