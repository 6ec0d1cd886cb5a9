// OutsideFile: a file named by a path that comes from outside (a text's file
// block, a row), opened once and read from that one descriptor.
//
// Every check that decides is made on what the open gave, never on the path
// again: a file swapped for a link or another file after a check by path
// would be read from wherever the new one lies. The path is looked at first
// (lstat), so that a FIFO, a device or a folder is refused without being
// opened at all; then it is opened, never through a symbolic link as its
// last part (O_NOFOLLOW) and never waiting nor taking a terminal for the
// program's own (O_NONBLOCK, O_NOCTTY: whatever the path names by then);
// blocking is restored once the file is known to be regular. On the
// descriptor, the file must be a regular file, the one the path showed
// (device and inode), and the path it really has (as the kernel names the
// open descriptor, all links and ".." resolved) must pass the caller's
// folder check.
//
// A file is taken as it stood when it was opened: its size, its
// modification and change times (to the nanosecond) and its link count are
// kept from the open, a watch for writes to it (WriteWatch.h) is started
// just before, and a read to its end is judged against them (AfterRead), so
// a file written after its open -- cut, grown, or rewritten in place at its
// size, its modification time set back or not, whatever its links did
// meanwhile -- is told from one that stands as it did, or whose names alone
// changed. The kernel stamps a change made after that look with a time of
// its own (multigrain time stamps, Linux 6.13 on ext4, XFS, Btrfs and
// tmpfs). Where no watch could be started (the user's fs.inotify limits
// reached, no /proc) any change of its times is taken for a change of it,
// a link made or removed too; and on a file system with coarse time stamps
// a rewrite at the same size within the clock tick of the file's last
// change before its open would then not show. A store into a shared
// mapping of the file made before its open shows neither way: it raises no
// event and moves no time.
#pragma once

#include "WriteWatch.h"
#include "cstring.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <sys/types.h>

// A whole read holds the file in a CString (an int length): a larger file is
// refused, never cut.
inline constexpr std::uint64_t kWholeReadMax = std::uint64_t(1) << 30;

class OutsideFile {
public:
    enum Fault {
        kNone,       // open
        kNotOpened,  // no path, no such file, a link as its last part, no
                     // access, another file at the path by the time it opened
        kNotRegular, // a FIFO, a device, a socket, a folder
        kOutside,    // its real path failed the folder check
        kNoRealPath  // its real path could not be read (no /proc): no folder
                     // check could be made, so it is not taken
    };
    // Takes the real path of the opened file ("/" based, resolved).
    using FolderCheck = bool (*)(const char* pRealPath);

    OutsideFile() = default;
    ~OutsideFile();
    OutsideFile(const OutsideFile&) = delete;
    OutsideFile& operator=(const OutsideFile&) = delete;

    // Closes a file open before, then opens pPath for reading with the
    // checks above; pInFolder null checks no folder. kNone leaves the file
    // open at its start; any other fault leaves none open (errno kept for
    // kNotOpened) and says why in Refusal().
    Fault Open(const char* pPath, FolderCheck pInFolder);
    // Why the last Open failed, or why the last ReadWhole refused the file,
    // in the plain words of a refusal (a caller's text names the path with
    // it): "is a link", "is not a regular file (a FIFO)", "lies outside its
    // folder (really /etc/passwd)", "its real path cannot be read", "was
    // replaced at its path while it was opened", "changed after its open",
    // "is not a regular file of fixed size", or the system's text ("No such
    // file or directory"). Empty after an Open that opened.
    const CString& Refusal() const { return m_strRefusal; }
    bool IsOpen() const { return m_fd != -1; }
    void Close();
    // The open descriptor, handed to the caller who closes it (CFile::
    // OpenOutside); the object is left with no file. -1 when none is open.
    int Release();

    // The file's size when it was opened.
    std::uint64_t Size() const { return m_nSize; }
    // The path as given to Open.
    const CString& Path() const { return m_strPath; }

    // One read(2) of up to nCount bytes at the current offset, again after
    // an interrupted call: the bytes read, 0 at the end, -1 on failure or
    // with no file.
    ssize_t Read(void* pBuffer, size_t nCount);

    // Back to the file's start: false with no file or when the seek fails.
    bool Rewind();

    // The whole file from its start into content: false (content empty,
    // the reason in Refusal()) when it is larger than kWholeReadMax, when
    // the read fails, or when AfterRead does not find it as it was opened.
    bool ReadWhole(CString& content);

    // How the file stands after a read to its end, against its open.
    enum Standing {
        kAsOpened, // its Size() bytes came, then its end, and nothing changed it
        kChanged,  // written since its open (cut, grown, rewritten in place
                   // at its size, whatever its times and links show), or its
                   // size or times moved (its attributes changed, it was
                   // renamed; not a link of it unlinked or made, which leaves
                   // what it holds, unless no watch could see writes)
        kNotFixed  // nothing changed it, yet its bytes were not its size: not
                   // a regular file of fixed size (a /proc file, whose size
                   // reads 0)
    };
    // bSizeRead: the read gave exactly Size() bytes, then the end. One
    // fstat(2) of the descriptor and one look at the watch; a file that
    // cannot be looked at counts as changed. kChanged or kNotFixed with no
    // file open.
    Standing AfterRead(bool bSizeRead) const;
    // A standing in the plain words of Refusal(): "changed after its open",
    // "is not a regular file of fixed size"; empty for kAsOpened.
    static const char* StandingText(Standing standing);

private:
    int m_fd = -1;
    std::uint64_t m_nSize = 0;
    struct timespec m_tmModify = {};
    struct timespec m_tmChange = {};
    std::uint64_t m_nLinks = 0;
    WriteWatch m_watch;
    CString m_strPath;
    CString m_strRefusal;
};

// Open(pPath, pInFolder) and ReadWhole: the whole file at a path from
// outside, or false.
bool ReadOutsideFile(const char* pPath, OutsideFile::FolderCheck pInFolder, CString& content);
