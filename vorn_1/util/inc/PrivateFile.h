// Files and folders that hold a bank's data, readable by the centre's user
// alone.
//
// What the centre keeps of a bank's data -- received copies, body, detail
// and scratch files, the receive and send logs, traces, the programs'
// output -- may hold a password, an account or a whole business, so each is
// made 0600 and each folder for them 0700 at its creation, whatever the
// umask of the program that writes it (a umask only ever narrows a mode
// further). A file that is there already with group or other bits (written
// before this rule, by hand, or given to others by an ACL entry, whose mask
// shows in the group bits) is made anew when the centre opens it to write:
// a narrowing would revoke no descriptor another user opened before, and
// that user would read all that is written afterwards. A link, another
// user's file, a file linked from elsewhere or anything but a regular file
// at a private path is never written nor read, and none of them holds the
// program: such an open fails at once (a folder another user made, in a
// shared trace folder, may hold any of them).
// A folder that is there already is left as it is: the walk of a path passes
// folders that are not the centre's (/tmp, a home folder); the run
// command narrows the work folder's own.
//
// Files meant for others to read (pid files, the watchdog's list) are not
// made here.
#pragma once

#include "cstring.h"

inline constexpr int kPrivateFileMode = 0600;
inline constexpr int kPrivateDirMode = 0700;

// CreateDir with every folder it makes 0700. -1 on success, 0 as soon as one
// mkdir fails (errno kept).
int CreatePrivateDir(const CString& sPath);

// open(2) of pPath with nOpenFlags and the mode 0600 for a file it creates,
// never through a symbolic link as the path's last part (O_NOFOLLOW: a link
// planted at a private path, to a file or dangling, is an open failure and
// its target is neither written nor made). No open waits on what it finds,
// to read or to write (a remake's turn, below, is waited for a bounded
// time): what is found at the path must be this user's own regular file
// with no other link, or the open fails at once, whatever the permissions
// allow (root's included), before any O_TRUNC empties it: a FIFO, a device
// or a socket (ENXIO; a FIFO is never waited on, a terminal never becomes
// the program's own), another user's file (EACCES), a file with a second
// link elsewhere (EMLINK). The descriptor blocks as an open without
// O_NONBLOCK does.
//
// Opened to write, a file that has group or other bits is made anew: a new
// file, 0600, made in the same folder, takes over the old one's bytes (all
// of them as they stood when its turn came, unless O_TRUNC empties it) and
// is renamed over the name; the descriptor given back is the new file's,
// opened with nOpenFlags and at the offset a plain open gives (its start;
// O_APPEND writes at its end). The old file is left to whoever holds it
// open and sees nothing written afterwards. Where it cannot be made anew (a
// folder this user may not write, a full disk) the open fails with that
// errno; the old file is left as it was. The descriptor, or -1 with errno.
//
// Two remakes of one name take turns, so every descriptor given back is of
// the file at the name, whatever other programs open it at the same
// moment, and what each writes stays. A remake first locks the old file
// (flock(2)) and looks that the name still names it; the other programs
// that found that file wait for the lock, find the new file at the name and
// open that one, as a plain open. Any user who may open the old file may
// lock it too, so the wait is bounded: the time another remake takes to
// copy the file (at 32 MiB a second) and a second more; past it the remake
// goes on. The one name a copy stands at beside its file (below) keeps two
// remakes from renaming over the name at once even then: the one that holds
// it looks again that the old file still stands at the name before its
// rename, and otherwise opens the new one that does (a name made anew by
// others eight times over while it is opened fails it with EAGAIN).
//
// A remake cut at any moment (a kill) leaves nothing beside the file for
// ever. The new file is made unnamed (O_TMPFILE) and given its copy's name
// ("." + the file's name + ".private-copy", the file's name cut to 241
// bytes where it is longer) only once it holds the bytes, just before the
// rename; where the file system makes no unnamed file it is made at that
// name from the start (O_CREAT|O_EXCL). Either way the file at the name is
// still the old one, open to others, after a cut, so the next open to
// write remakes it again, and it first removes what stands at the copy's
// name if it is a copy a cut left: this user's own regular file of one link
// that no living remake holds (each holds its copy locked with flock(2)
// until the rename). A living remake's copy there is waited for as long
// as it grows and as the old file's lock is after, then the open fails
// with EBUSY; anything else there (a
// link, another user's file) fails it with EEXIST and is left as it is. No
// folder is read: a remake costs the same however many files stand beside
// it. The descriptor given back holds no lock, neither the old file's nor
// its copy's: a lock the caller takes on it (ConcurLogFile's) is one every
// other program that opens the path meets.
int OpenPrivateFile(const char* pPath, int nOpenFlags);

// The same, with why it failed in the plain words of a refusal in strWhy
// (empty on success): "is a link", "is not a regular file (a FIFO)",
// "belongs to another user (uid 65534)", "has 2 links", "is open to others
// and could not be made anew: Permission denied", or the system's text
// ("No such file or directory").
int OpenPrivateFile(const char* pPath, int nOpenFlags, CString& strWhy);
