// Files and folders that hold a bank's data, readable by the centre's user
// alone.
//
// What the centre keeps of a bank's data -- received copies, body, detail
// and scratch files, the receive and send logs, traces, the programs'
// output -- may hold a password, an account or a whole business, so each is
// made 0600 and each folder for them 0700 at its creation, whatever the
// umask of the program that writes it (a umask only ever narrows a mode
// further). A file that is there already with group or other bits (written
// before this rule, or by hand) loses those bits when the centre opens it to
// write; a link or another user's file at a private path is never written.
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
// its target is neither written nor made). Opened to write (O_WRONLY or
// O_RDWR), a file that is not this user's is refused as an open failure
// (EACCES), whatever the permissions allow (root's included), before any
// O_TRUNC empties it; a regular file of this user that has group or other
// bits loses them on the descriptor; a failure of that narrowing keeps the
// file open (what is to be written is not lost). The descriptor, or -1 with
// errno.
int OpenPrivateFile(const char* pPath, int nOpenFlags);
