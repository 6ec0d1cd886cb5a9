#include "PrivateFile.h"

#include "FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int CreatePrivateDir(const CString& sPath)
{
    return CreateDir(sPath, kPrivateDirMode);
}

int OpenPrivateFile(const char* pPath, int nOpenFlags)
{
    const bool bWrite = (nOpenFlags & O_ACCMODE) != O_RDONLY;
    // A truncation waits for the owner check: another user's file is left
    // as it was, not emptied and then refused.
    const int fd = open(pPath, (nOpenFlags & ~(bWrite ? O_TRUNC : 0)) | O_NOFOLLOW, kPrivateFileMode);
    if (fd < 0 || !bWrite)
        return fd;
    // On the descriptor, not the path: the file judged and narrowed is the
    // one opened. Root may write any file, so ownership is checked, not left
    // to the permissions.
    struct stat st;
    int nErr = 0;
    if (fstat(fd, &st) != 0)
        nErr = errno;
    else if (st.st_uid != geteuid())
        nErr = EACCES;
    if (nErr != 0) {
        close(fd);
        errno = nErr;
        return -1;
    }
    if ((nOpenFlags & O_TRUNC) != 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
        const int nErr = errno;
        close(fd);
        errno = nErr;
        return -1;
    }
    if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        (void)fchmod(fd, st.st_mode & 0700);
    return fd;
}
