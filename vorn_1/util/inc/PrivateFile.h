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
// its target is neither written nor made). No open waits, to read or to
// write: what is found at the path must be this user's own regular file
// with no other link, or the open fails at once, whatever the permissions
// allow (root's included), before any O_TRUNC empties it: a FIFO, a device
// or a socket (ENXIO; a FIFO is never waited on, a terminal never becomes
// the program's own), another user's file (EACCES), a file with a second
// link elsewhere (EMLINK). The descriptor blocks as an open without
// O_NONBLOCK does.
//
// Opened to write, a file that has group or other bits is made anew: a new
// file, 0600, made in the same folder, takes over the old one's bytes (all
// of them as they stood when it was judged, unless O_TRUNC empties it) and
// is renamed over the name; the descriptor given back is the new file's,
// opened with nOpenFlags and at the offset a plain open gives (its start;
// O_APPEND writes at its end). The old file is left to whoever holds it
// open and sees nothing written afterwards. Where it cannot be made anew (a
// folder this user may not write, a full disk) the open fails with that
// errno; the old file is left as it was. The descriptor, or -1 with errno.
//
// A remake cut at any moment (a kill) leaves nothing beside the file for
// ever. The new file is made unnamed (O_TMPFILE) and given a name
// (".private-" and 16 random hex digits) only once it holds the bytes, just
// before the rename; where the file system makes no unnamed file it is made
// under that name from the start (O_CREAT|O_EXCL). Either way the file at
// the name is still the old one, open to others, after a cut, so the next
// open to write remakes it again; every remake first removes the copies
// cuts left in its folder: this user's own regular files of one link at
// such a name that no living remake holds (each holds its copy locked with
// flock(2) until the rename; the descriptor given back holds no lock).
int OpenPrivateFile(const char* pPath, int nOpenFlags);

// The same, with why it failed in the plain words of a refusal in strWhy
// (empty on success): "is a link", "is not a regular file (a FIFO)",
// "belongs to another user (uid 65534)", "has 2 links", "is open to others
// and could not be made anew: Permission denied", or the system's text
// ("No such file or directory").
int OpenPrivateFile(const char* pPath, int nOpenFlags, CString& strWhy);
