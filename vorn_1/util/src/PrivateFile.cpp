#include "PrivateFile.h"

#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int CreatePrivateDir(const CString& sPath)
{
    return CreateDir(sPath, kPrivateDirMode);
}

int OpenPrivateFile(const char* pPath, int nOpenFlags)
{
    const int fd = open(pPath, nOpenFlags, kPrivateFileMode);
    if (fd < 0 || (nOpenFlags & O_ACCMODE) == O_RDONLY)
        return fd;
    // On the descriptor, not the path: the file narrowed is the one opened.
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) != 0)
        (void)fchmod(fd, st.st_mode & 0700);
    return fd;
}
