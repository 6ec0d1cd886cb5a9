#include "PrivateFile.h"

#include "FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // On the descriptor, not the path: the file judged and narrowed is the
    // one opened. Root may write any file, so ownership is checked, not left
    // to the permissions; a second link would write the file wherever that
    // link stands.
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
    if (bWrite && (st.st_mode & 077) != 0)
        (void)fchmod(fd, st.st_mode & 0700);
    return fd;
}
