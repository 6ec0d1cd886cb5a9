// Path helpers over POSIX files and directories.
//
// Boolean results are ints: -1 (all bits set) for true or success, 0 for
// false or failure; the system error stays in errno.
#pragma once

#include "cstring.h"

#include <cstddef>

// Creates every missing directory along sPath, sPath itself included, with
// mode nMode (the umask applies; PrivateFile.h makes the centre's own folders
// 0700). Directories already there are left as they are. A leading separator
// of an absolute path is not a step. A directory that another process
// creates at the same moment counts as made. -1 on success, 0 as soon as one
// mkdir fails.
int CreateDir(const CString& sPath, int nMode = 0777);

// The part before the last separator ('/' or '\'); sFullPath without its
// last byte when it ends with a separator; empty when sFullPath is empty, has
// no separator, or its only separator is its first byte.
CString GetFileDir(const CString& sFullPath);

// The part after the last separator; the whole path when it has none.
CString GetFileName(const char* pFullPath);

// -1 when the path exists (access F_OK), else 0.
int IsFileExist(const char* pPath);

// Whether the file at pPath lies inside the folder pFolder (at any depth),
// both taken as they really are: "..", symbolic links and relative parts
// resolved (realpath). A null or empty pFolder is the current directory, as
// a file name joined to no folder lands there. false when either cannot be
// resolved (the file does not exist), or the file is the folder itself or
// lies elsewhere: a path from a text or a row that leads out of the folder
// meant for it is never opened. For a path from outside this is the folder
// check of OutsideFile (OutsideFile.h), on the path the opened file really
// has; by itself it says nothing about what a later open of pPath finds.
bool LiesInFolder(const char* pPath, const char* pFolder);

// Writes all n bytes to the descriptor, going on after a partial write or an
// interrupted call; stops at any other failure: false, errno kept.
bool WriteAllBytes(int fd, const char* p, size_t n);

// What stands at a path that is not a regular file, in the plain words of a
// refusal: "is a link", "is not a regular file (a FIFO)", "(a folder)",
// "(a character device)", "(a block device)", "(a socket)".
CString NotRegularFileText(unsigned int nMode);

// Why an open of pPath failed with nErr, in the plain words of a refusal:
// what stands at the path (lstat, no link followed) when that says more
// than the system's text -- a link (the ELOOP of O_NOFOLLOW), a FIFO, a
// device or a socket (ENXIO), a folder (EISDIR) -- and else strerror(nErr)
// ("No such file or directory", "Permission denied"). Only for a text: what
// stands there now may no longer be what the open met.
CString OpenFailureText(const char* pPath, int nErr);
