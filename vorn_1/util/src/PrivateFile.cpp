#include "PrivateFile.h"

#include "FileSystem.h"
#include "GbkText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A remake's copy stands beside its file under one name made from the
// file's own: "." + its name + ".private-copy". A remake looks at that one
// name for what a cut left, never through the folder, and holding it is
// what lets one remake at a time put its copy at the file's name.
constexpr char kCopySuffix[] = ".private-copy";

// A file open to others is waited for this long when another holds it
// locked: time for another remake to copy it (at 32 MiB a second) and a
// second more. A lock held longer is not a remake's (any user who may open
// a file may lock it) and is waited for no more.
std::chrono::steady_clock::time_point DeadlineFor(off_t nSize)
{
    constexpr off_t kBytesPerSecond = off_t{32} << 20;
    return std::chrono::steady_clock::now() + std::chrono::seconds(1) +
           std::chrono::milliseconds(std::max<off_t>(nSize, 0) / (kBytesPerSecond / 1000));
}

// A pause between two looks while another remake works: 1 ms at first,
// twice as long each time after, at most 32 ms. False once the deadline has
// passed.
bool PauseUntil(std::chrono::steady_clock::time_point deadline, int& nPauseMs)
{
    if (std::chrono::steady_clock::now() >= deadline)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(nPauseMs));
    nPauseMs = std::min(nPauseMs * 2, 32);
    return true;
}

// The folder of pPath, its slash kept ("" for a name in the working
// folder).
std::string FolderOf(const char* pPath)
{
    const char* pSlash = strrchr(pPath, '/');
    return pSlash == nullptr ? std::string() : std::string(pPath, static_cast<size_t>(pSlash + 1 - pPath));
}

// That folder as open(2) takes it.
const char* Openable(const std::string& strFolder)
{
    return strFolder.empty() ? "." : strFolder.c_str();
}

// The name of pPath's copy, in pPath's folder. A name too long for it is
// cut (never inside a double-byte character): two long names alike in
// their first 241 bytes then share a copy's name and take turns.
std::string CopyNameOf(const char* pPath)
{
    const char* pSlash = strrchr(pPath, '/');
    const char* pName = pSlash == nullptr ? pPath : pSlash + 1;
    const int nKeep = GbkCutLength(pName, static_cast<int>(strlen(pName)),
                                   NAME_MAX - 1 - static_cast<int>(sizeof kCopySuffix - 1));
    return FolderOf(pPath) + "." + std::string(pName, static_cast<size_t>(nKeep)) + kCopySuffix;
}

// Whether pPath names the file st describes (no link followed).
bool NamesFile(const char* pPath, const struct stat& st)
{
    struct stat stNow;
    return lstat(pPath, &stNow) == 0 && stNow.st_dev == st.st_dev && stNow.st_ino == st.st_ino;
}

bool IsOwnLoneFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

enum class Turn {
    Ours,    // the old file locked by this remake, and still at the name
    Moved,   // the name names another file now: open it instead
    NotHeld, // locked by another past the deadline, or no locks there
};

// The turn to remake the judged file fdOld (st) at pPath: its lock
// (flock), once no other remake of it holds it, then a look that the name
// still names it. Two programs that open one file open to others at once
// so make it anew one after the other; the later finds the earlier's new
// file at the name and opens that, so that what both write stays. The lock
// is on the old file, which others may lock too: one held past the
// deadline is passed over, and the copy's name still keeps two remakes
// from putting files at the name at once.
Turn TakeTurn(int fdOld, const char* pPath, const struct stat& st)
{
    const auto deadline = DeadlineFor(st.st_size);
    for (int nPauseMs = 1;;) {
        if (flock(fdOld, LOCK_EX | LOCK_NB) == 0)
            return NamesFile(pPath, st) ? Turn::Ours : Turn::Moved;
        if (errno == EINTR)
            continue;
        const bool bBusy = errno == EWOULDBLOCK;
        if (!NamesFile(pPath, st))
            return Turn::Moved;
        if (!bBusy || !PauseUntil(deadline, nPauseMs))
            return Turn::NotHeld;
    }
}

enum class CopyName {
    Free,    // nothing there now (a cut's copy removed): take it again
    Busy,    // a living remake's copy
    Foreign, // something else, left as it is
};

// What stands at the copy's name strCopy. A copy a cut left -- this user's
// own regular file of one link there that no living remake holds (each
// holds its copy locked with flock(2) from before it has the name until it
// is renamed over its file, and a kill releases the lock) -- is removed.
// It is looked at before it is opened (no device is ever opened), never
// through a link, and locked, then looked at again, so a copy renamed over
// its file meanwhile stays. A living remake's copy as it was seen in
// *pBusy, when given.
CopyName ClearCopyName(const std::string& strCopy, struct stat* pBusy = nullptr)
{
    struct stat stName;
    if (lstat(strCopy.c_str(), &stName) != 0)
        return errno == ENOENT ? CopyName::Free : CopyName::Foreign;
    if (!IsOwnLoneFile(stName))
        return CopyName::Foreign;
    const int fd = open(strCopy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? CopyName::Free : CopyName::Foreign;
    struct stat st;
    CopyName seen = CopyName::Busy;
    if (fstat(fd, &st) == 0 && st.st_dev == stName.st_dev && st.st_ino == stName.st_ino &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (NamesFile(strCopy.c_str(), st) && lstat(strCopy.c_str(), &stName) == 0 && IsOwnLoneFile(stName))
            (void)unlink(strCopy.c_str());
        seen = CopyName::Free;
    }
    close(fd);
    if (seen == CopyName::Busy && pBusy != nullptr)
        *pBusy = stName;
    return seen;
}

// Runs take -- a link or a create at strCopy that fails with EEXIST where
// anything stands -- until it succeeds: a cut's copy there is removed and a
// living remake's waited for (a remake holds the name from its link to its
// rename, or for the whole copy where it makes a named one) as long as it
// grows and until the deadline after (EBUSY then): only this user's own
// remakes can hold its copy, and one copying a file on a slow disk is
// waited for to its end. Anything else at the name fails it with EEXIST.
template <class Take> bool ClaimCopyName(const std::string& strCopy, off_t nSize, Take take)
{
    auto deadline = DeadlineFor(nSize);
    struct stat stBusy {}, stLast {};
    for (int nPauseMs = 1;;) {
        if (take())
            return true;
        if (errno != EEXIST)
            return false;
        const CopyName seen = ClearCopyName(strCopy, &stBusy);
        if (seen == CopyName::Foreign) {
            errno = EEXIST;
            return false;
        }
        if (seen == CopyName::Busy &&
            (stBusy.st_ino != stLast.st_ino || stBusy.st_size != stLast.st_size)) {
            if (stLast.st_ino != 0)
                deadline = DeadlineFor(nSize);
            stLast = stBusy;
        }
        // A cut's copy gone, the name is taken again at once.
        if (seen == CopyName::Busy ? !PauseUntil(deadline, nPauseMs) : std::chrono::steady_clock::now() >= deadline) {
            errno = EBUSY;
            return false;
        }
    }
}

// A new file in strFolder for the bytes of a file of nSize, opened with
// nCreateFlags and locked: unnamed (O_TMPFILE), so that a kill before it is
// named leaves nothing; bNamed false. Where the file system makes no
// unnamed file, made at the copy's name strCopy by O_CREAT|O_EXCL, so
// nothing that stands at it -- a link, another user's file -- is ever taken
// for it; bNamed true. One that a ClearCopyName beside took for a cut's
// copy before it was locked (locked by it, or its name gone) is made again.
// Where the file system takes no locks the copy goes unlocked: no
// ClearCopyName there can lock one either, so none takes it. The
// descriptor, or -1 with errno.
int MakeCopy(const std::string& strFolder, const std::string& strCopy, int nCreateFlags, off_t nSize,
             bool& bNamed)
{
    bNamed = false;
    int fd = open(Openable(strFolder), nCreateFlags | O_TMPFILE, kPrivateFileMode);
    if (fd >= 0) {
        (void)flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR)
        return -1;
    bNamed = ClaimCopyName(strCopy, nSize, [&]() {
        fd = open(strCopy.c_str(), nCreateFlags | O_CREAT | O_EXCL | O_NOFOLLOW, kPrivateFileMode);
        if (fd < 0)
            return false;
        struct stat st;
        if ((flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) && fstat(fd, &st) == 0 &&
            st.st_nlink == 1)
            return true;
        close(fd);
        fd = -1;
        errno = EEXIST;
        return false;
    });
    return bNamed ? fd : -1;
}

// The unnamed file fd given the copy's name strCopy: by its descriptor
// (AT_EMPTY_PATH, which kernels before 6.10 grant only to a caller who may
// read any folder), else by its /proc name. False with errno.
bool NameCopy(int fd, const std::string& strCopy, off_t nSize)
{
    char szProc[64];
    snprintf(szProc, sizeof szProc, "/proc/self/fd/%d", fd);
    return ClaimCopyName(strCopy, nSize, [&]() {
        return linkat(fd, "", AT_FDCWD, strCopy.c_str(), AT_EMPTY_PATH) == 0 ||
               (errno == ENOENT && linkat(AT_FDCWD, szProc, AT_FDCWD, strCopy.c_str(), AT_SYMLINK_FOLLOW) == 0);
    });
}

// A descriptor that reads the judged file fdOld (st): fdOld itself when it
// was opened to read too (*pOwned -1), else a new read-only open of the
// path, which must still be that file (*pOwned the descriptor to close). A
// file of this user's that its owner may not read has the owner's read bit
// for that open only. -1 with errno.
int ReaderOf(int fdOld, const char* pPath, int nOpenFlags, const struct stat& st, int* pOwned)
{
    *pOwned = -1;
    if ((nOpenFlags & O_ACCMODE) == O_RDWR)
        return fdOld;
    const int nFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(pPath, nFlags);
    if (fd < 0 && errno == EACCES && (st.st_mode & S_IRUSR) == 0 &&
        fchmod(fdOld, (st.st_mode & 07777) | S_IRUSR) == 0) {
        fd = open(pPath, nFlags);
        const int nErr = errno;
        (void)fchmod(fdOld, st.st_mode & 07777);
        errno = nErr;
    }
    if (fd < 0)
        return -1;
    struct stat stRead;
    if (fstat(fd, &stRead) != 0 || stRead.st_dev != st.st_dev || stRead.st_ino != st.st_ino) {
        close(fd);
        errno = EAGAIN;
        return -1;
    }
    *pOwned = fd;
    return fd;
}

// The bytes of fdRead, as many as it had when judged (nSize, fewer if it
// ends first: a file others may write is never followed past that), to the
// start of fdNew; durable before the rename puts them at the name, so a
// crash leaves the old bytes at it or the new file with all of them.
bool CopyInto(int fdRead, off_t nSize, int fdNew)
{
    constexpr size_t kChunk = 65536;
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    off_t nDone = 0;
    while (nDone < nSize) {
        const size_t nWant = static_cast<size_t>(std::min<off_t>(nSize - nDone, static_cast<off_t>(kChunk)));
        const ssize_t n = pread(fdRead, buffer.get(), nWant, nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!WriteAllBytes(fdNew, buffer.get(), static_cast<size_t>(n)))
            return false;
        nDone += n;
    }
    return nDone == 0 || fdatasync(fdNew) == 0;
}

// The judged file fdOld (st), open to others, made anew at pPath once it is
// this remake's turn: a new private file with its bytes (none with O_TRUNC)
// renamed over the name. The new file's descriptor, at its start, or -1
// with errno and nothing changed at the name; bMoved when another remake
// put its new file at the name first (that one is to be opened instead). A
// kill at any moment leaves the old file at the name and at most the
// copy's name beside it, which the next remake removes.
int MakeAnew(int fdOld, const char* pPath, int nOpenFlags, struct stat& st, bool& bMoved)
{
    bMoved = false;
    switch (TakeTurn(fdOld, pPath, st)) {
    case Turn::Moved:
        bMoved = true;
        errno = EAGAIN;
        return -1;
    case Turn::Ours:
        // What its other holders wrote while this one waited is taken over
        // too.
        if (fstat(fdOld, &st) != 0)
            return -1;
        break;
    case Turn::NotHeld:
        break;
    }
    const std::string strFolder = FolderOf(pPath);
    const std::string strCopy = CopyNameOf(pPath);
    // A cut's copy goes first: it may hold the room this one needs.
    (void)ClearCopyName(strCopy);
    bool bNamed = false;
    const int fdNew =
        MakeCopy(strFolder, strCopy, (nOpenFlags & ~(O_TRUNC | O_CREAT | O_EXCL)) | O_NOCTTY, st.st_size, bNamed);
    bool bDone = fdNew >= 0;
    if (bDone && (nOpenFlags & O_TRUNC) == 0) {
        int fdOwned = -1;
        const int fdRead = ReaderOf(fdOld, pPath, nOpenFlags, st, &fdOwned);
        bDone = fdRead >= 0 && CopyInto(fdRead, st.st_size, fdNew);
        const int nErr = errno;
        if (fdOwned >= 0)
            close(fdOwned);
        errno = nErr;
    }
    // Named only once it holds all it takes over, so that the moment a kill
    // leaves a copy beside the file is the one before the rename.
    bDone = bDone && (bNamed || (bNamed = NameCopy(fdNew, strCopy, st.st_size)));
    // Holding the copy's name, no other remake of this name can rename a
    // file over it until this one has: if the old file is still there, the
    // rename replaces it and nothing else.
    if (bDone && !NamesFile(pPath, st)) {
        bMoved = true;
        bDone = false;
        errno = EAGAIN;
    }
    // Where a plain open of the old file would have put the offset.
    bDone = bDone && lseek(fdNew, 0, SEEK_SET) == 0 && rename(strCopy.c_str(), pPath) == 0;
    if (!bDone) {
        const int nErr = errno;
        if (bNamed)
            unlink(strCopy.c_str());
        if (fdNew >= 0)
            close(fdNew);
        // Whatever failed, a name that another remake has made anew
        // meanwhile (one that went on past a lock held too long) is opened
        // again: its file is the one to write.
        bMoved = bMoved || !NamesFile(pPath, st);
        errno = nErr;
        return -1;
    }
    // At the name now: the caller's descriptor holds no lock of ours.
    (void)flock(fdNew, LOCK_UN);
    return fdNew;
}

} // namespace

int CreatePrivateDir(const CString& sPath)
{
    return CreateDir(sPath, kPrivateDirMode);
}

int OpenPrivateFile(const char* pPath, int nOpenFlags)
{
    CString strWhy;
    return OpenPrivateFile(pPath, nOpenFlags, strWhy);
}

int OpenPrivateFile(const char* pPath, int nOpenFlags, CString& strWhy)
{
    strWhy.Empty();
    const bool bWrite = (nOpenFlags & O_ACCMODE) != O_RDONLY;
    // A name that another remake has made anew meanwhile is opened again, a
    // few times; past that it fails with EAGAIN.
    constexpr int kOpens = 8;
    for (int nOpen = 1;; ++nOpen) {
        // A truncation waits for the checks: another user's file, or one
        // linked from elsewhere, is left as it was, not emptied and then
        // refused. O_NONBLOCK so that nothing found at the path holds the
        // open: a FIFO without a reader fails at once (ENXIO), one opened to
        // read or both ways opens at once and is refused below; O_NOCTTY so
        // that a terminal there never becomes the program's own.
        const int fd =
            open(pPath, (nOpenFlags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, kPrivateFileMode);
        if (fd < 0) {
            const int nErr = errno;
            strWhy = OpenFailureText(pPath, nErr);
            errno = nErr;
            return fd;
        }
        // On the descriptor, not the path: the file judged is the one
        // opened. Root may write any file, so ownership is checked, not left
        // to the permissions; a second link would write the file wherever
        // that link stands.
        struct stat st;
        int nErr = 0;
        if (fstat(fd, &st) != 0) {
            nErr = errno;
            strWhy = strerror(nErr);
        } else if (!S_ISREG(st.st_mode)) {
            nErr = ENXIO;
            strWhy = NotRegularFileText(st.st_mode);
        } else if (st.st_uid != geteuid()) {
            nErr = EACCES;
            strWhy.Format("belongs to another user (uid %u)", static_cast<unsigned>(st.st_uid));
        } else if (st.st_nlink > 1) {
            nErr = EMLINK;
            strWhy.Format("has %lu links", static_cast<unsigned long>(st.st_nlink));
        } else if (bWrite && (st.st_mode & 077) != 0) {
            // Another user may hold it open already: what is written must
            // go to a file no one else has.
            bool bMoved = false;
            const int fdNew = MakeAnew(fd, pPath, nOpenFlags, st, bMoved);
            nErr = errno;
            close(fd); // its lock, this remake's turn, with it
            if (bMoved && nOpen < kOpens)
                continue;
            if (fdNew < 0) {
                strWhy.Format("is open to others and could not be made anew: %s", strerror(nErr));
                errno = nErr;
            }
            return fdNew;
        } else if ((nOpenFlags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, nOpenFlags & ~O_NONBLOCK) != 0) {
            nErr = errno;
            strWhy = strerror(nErr);
        } else if (bWrite && (nOpenFlags & O_TRUNC) != 0 && ftruncate(fd, 0) != 0) {
            nErr = errno;
            strWhy = strerror(nErr);
        }
        if (nErr != 0) {
            close(fd);
            errno = nErr;
            return -1;
        }
        return fd;
    }
}
