#include "PrivateFile.h"

#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new file beside pPath, in the same folder (a rename over the name never
// crosses a file system), made by O_CREAT|O_EXCL under a random name, so
// nothing that stands at a name -- a link, another user's file -- is ever
// taken for it; opened with the caller's nOpenFlags. The descriptor and its
// name, or -1 with errno.
int MakeBeside(const char* pPath, int nOpenFlags, std::string& strName)
{
    const char* pSlash = strrchr(pPath, '/');
    const std::string strFolder =
        pSlash == nullptr ? std::string() : std::string(pPath, static_cast<size_t>(pSlash + 1 - pPath));
    for (int nTry = 0; nTry < 8; ++nTry) {
        unsigned char bytes[8];
        if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
            return -1;
        char szName[32];
        int n = snprintf(szName, sizeof szName, ".private-");
        for (unsigned char b : bytes)
            n += snprintf(szName + n, sizeof szName - static_cast<size_t>(n), "%02x", b);
        strName = strFolder + szName;
        const int fd = open(strName.c_str(), (nOpenFlags & ~O_TRUNC) | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY,
                            kPrivateFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
// changed at the name.
int MakeAnew(int fdOld, const char* pPath, int nOpenFlags, const struct stat& st)
{
    std::string strNew;
    const int fdNew = MakeBeside(pPath, nOpenFlags, strNew);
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
    // Where a plain open of the old file would have put the offset.
    bDone = bDone && lseek(fdNew, 0, SEEK_SET) == 0 && rename(strNew.c_str(), pPath) == 0;
    if (!bDone) {
        const int nErr = errno;
        unlink(strNew.c_str());
        close(fdNew);
        errno = nErr;
        return -1;
    }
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
