#include "PrivateFile.h"

#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a remake's copy is named while it stands beside its file: ".private-"
// and 16 lower-case hex digits.
constexpr char kCopyPrefix[] = ".private-";
constexpr size_t kCopyPrefixLength = sizeof kCopyPrefix - 1;
constexpr size_t kCopyHexDigits = 16;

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

// A copy's name in strFolder, from the kernel's random bytes: false when
// none came.
bool NewCopyName(const std::string& strFolder, std::string& strName)
{
    unsigned char bytes[kCopyHexDigits / 2];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return false;
    char szName[kCopyPrefixLength + kCopyHexDigits + 1];
    int n = snprintf(szName, sizeof szName, "%s", kCopyPrefix);
    for (unsigned char b : bytes)
        n += snprintf(szName + n, sizeof szName - static_cast<size_t>(n), "%02x", b);
    strName = strFolder + szName;
    return true;
}

// A name NewCopyName gives, in any folder.
bool IsCopyName(const char* pName)
{
    if (strncmp(pName, kCopyPrefix, kCopyPrefixLength) != 0 ||
        strlen(pName) != kCopyPrefixLength + kCopyHexDigits)
        return false;
    for (const char* p = pName + kCopyPrefixLength; *p != '\0'; ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')))
            return false;
    return true;
}

// Removes from strFolder the copies that remakes cut by a kill left (any
// file's: a cut leaves its file open to others at its name, so the next
// remake of it, or of any file beside it, comes here). A remake holds its
// copy locked (flock) from before the copy has a name until it is renamed
// over the file, and a kill releases the lock: a copy that can be locked has
// no living remake. Only this user's own regular file of one link at a
// copy's name is taken, looked at before it is opened (no device is ever
// opened) and never through a link; it is locked first and its name looked
// at again after, so a copy renamed over its file meanwhile stays. What
// cannot be looked at or opened is passed over.
void RemoveCutCopies(const std::string& strFolder)
{
    DIR* pDir = opendir(Openable(strFolder));
    if (pDir == nullptr)
        return;
    const int fdDir = dirfd(pDir);
    const auto IsOwnLoneFile = [](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
    };
    while (const struct dirent* pEntry = readdir(pDir)) {
        const char* pName = pEntry->d_name;
        struct stat stName;
        if (!IsCopyName(pName) || fstatat(fdDir, pName, &stName, AT_SYMLINK_NOFOLLOW) != 0 ||
            !IsOwnLoneFile(stName))
            continue;
        const int fd = openat(fdDir, pName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_dev == stName.st_dev && st.st_ino == stName.st_ino &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && fstatat(fdDir, pName, &stName, AT_SYMLINK_NOFOLLOW) == 0 &&
            stName.st_dev == st.st_dev && stName.st_ino == st.st_ino && IsOwnLoneFile(stName))
            (void)unlinkat(fdDir, pName, 0);
        close(fd);
    }
    closedir(pDir);
}

// A new file in strFolder, opened with nCreateFlags and locked: unnamed
// (O_TMPFILE), so that a kill before it is named leaves nothing; strName
// empty. Where the file system makes no unnamed file, a named one, made by
// O_CREAT|O_EXCL under a copy's name, so nothing that stands at a name -- a
// link, another user's file -- is ever taken for it; strName its name. A
// named one that a RemoveCutCopies beside took for a cut copy before it was
// locked (locked by it, or its name gone) is left to it for another name.
// Where the file system takes no locks the copy goes unlocked: no
// RemoveCutCopies there can lock one either, so none takes it. The
// descriptor, or -1 with errno.
int MakeCopy(const std::string& strFolder, int nCreateFlags, std::string& strName)
{
    strName.clear();
    int fd = open(Openable(strFolder), nCreateFlags | O_TMPFILE, kPrivateFileMode);
    if (fd >= 0) {
        (void)flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR)
        return -1;
    for (int nTry = 0; nTry < 8; ++nTry) {
        if (!NewCopyName(strFolder, strName))
            return -1;
        fd = open(strName.c_str(), nCreateFlags | O_CREAT | O_EXCL | O_NOFOLLOW, kPrivateFileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        struct stat st;
        if ((flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) && fstat(fd, &st) == 0 &&
            st.st_nlink == 1)
            return fd;
        close(fd);
    }
    strName.clear();
    errno = EEXIST;
    return -1;
}

// The unnamed file fd given a copy's name in strFolder (strName): by its
// descriptor (AT_EMPTY_PATH, which kernels before 6.10 grant only to a
// caller who may read any folder), else by its /proc name. False with
// errno.
bool NameCopy(int fd, const std::string& strFolder, std::string& strName)
{
    char szProc[64];
    snprintf(szProc, sizeof szProc, "/proc/self/fd/%d", fd);
    for (int nTry = 0; nTry < 8; ++nTry) {
        if (!NewCopyName(strFolder, strName))
            return false;
        if (linkat(fd, "", AT_FDCWD, strName.c_str(), AT_EMPTY_PATH) == 0 ||
            (errno == ENOENT && linkat(AT_FDCWD, szProc, AT_FDCWD, strName.c_str(), AT_SYMLINK_FOLLOW) == 0))
            return true;
        if (errno != EEXIST)
            break;
    }
    const int nErr = errno;
    strName.clear();
    errno = nErr;
    return false;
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

// The judged file fdOld (st), open to others, made anew at pPath: a new
// private file with its bytes (none with O_TRUNC) renamed over the name.
// The new file's descriptor, at its start, or -1 with errno and nothing
// changed at the name. A kill at any moment leaves the old file at the name
// and at most a named copy beside it, which the next remake removes.
int MakeAnew(int fdOld, const char* pPath, int nOpenFlags, const struct stat& st)
{
    const std::string strFolder = FolderOf(pPath);
    RemoveCutCopies(strFolder);
    std::string strNew;
    const int fdNew = MakeCopy(strFolder, (nOpenFlags & ~(O_TRUNC | O_CREAT | O_EXCL)) | O_NOCTTY, strNew);
    if (fdNew < 0)
        return -1;
    bool bDone = true;
    if ((nOpenFlags & O_TRUNC) == 0) {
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
    bDone = bDone && (!strNew.empty() || NameCopy(fdNew, strFolder, strNew));
    // Where a plain open of the old file would have put the offset.
    bDone = bDone && lseek(fdNew, 0, SEEK_SET) == 0 && rename(strNew.c_str(), pPath) == 0;
    if (!bDone) {
        const int nErr = errno;
        if (!strNew.empty())
            unlink(strNew.c_str());
        close(fdNew);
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
    // A truncation waits for the checks: another user's file, or one linked
    // from elsewhere, is left as it was, not emptied and then refused.
    // O_NONBLOCK so that nothing found at the path holds the open: a FIFO
    // without a reader fails at once (ENXIO), one opened to read or both
    // ways opens at once and is refused below; O_NOCTTY so that a terminal
    // there never becomes the program's own.
    const int fd = open(pPath, (nOpenFlags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, kPrivateFileMode);
    if (fd < 0) {
        const int nErr = errno;
        strWhy = OpenFailureText(pPath, nErr);
        errno = nErr;
        return fd;
    }
    // On the descriptor, not the path: the file judged is the one opened.
    // Root may write any file, so ownership is checked, not left to the
    // permissions; a second link would write the file wherever that link
    // stands.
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
        // Another user may hold it open already: what is written must go to
        // a file no one else has.
        const int fdNew = MakeAnew(fd, pPath, nOpenFlags, st);
        nErr = errno;
        close(fd);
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
