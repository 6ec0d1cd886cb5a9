#include "FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int CreateDir(const CString& sPath, int nMode)
{
    // Index 0 is never a separator step: "/a/b" starts with "/a".
    int nStart = 1;
    for (;;) {
        int nSep = sPath.Find('\\', nStart);
        if (nSep < 0)
            nSep = sPath.Find('/', nStart);
        CString strPrefix = nSep > 0 ? sPath.Left(nSep) : sPath;
        if (access(strPrefix, F_OK) != 0 && mkdir(strPrefix, static_cast<mode_t>(nMode)) != 0 && errno != EEXIST)
            return 0;
        if (nSep <= 0)
            return -1;
        nStart = nSep + 1;
    }
}

CString GetFileDir(const CString& sFullPath)
{
    int nLen = sFullPath.GetLength();
    if (nLen == 0)
        return CString();
    char chLast = sFullPath[nLen - 1];
    if (chLast == '/' || chLast == '\\')
        return sFullPath.Left(nLen - 1);
    const char* p = sFullPath;
    const char* pSlash = strrchr(p, '/');
    const char* pBack = strrchr(p, '\\');
    const char* pSep = pSlash > pBack ? pSlash : pBack;
    if (pSep == nullptr || pSep == p)
        return CString();
    return sFullPath.Left(static_cast<int>(pSep - p));
}

CString GetFileName(const char* pFullPath)
{
    if (pFullPath == nullptr)
        return CString();
    const char* pSlash = strrchr(pFullPath, '/');
    const char* pBack = strrchr(pFullPath, '\\');
    const char* pSep = pSlash > pBack ? pSlash : pBack;
    return CString(pSep == nullptr ? pFullPath : pSep + 1);
}

int IsFileExist(const char* pPath)
{
    return pPath != nullptr && access(pPath, F_OK) == 0 ? -1 : 0;
}

bool LiesInFolder(const char* pPath, const char* pFolder)
{
    if (pPath == nullptr || *pPath == '\0')
        return false;
    char szFile[PATH_MAX], szFolder[PATH_MAX];
    if (realpath(pPath, szFile) == nullptr ||
        realpath(pFolder == nullptr || *pFolder == '\0' ? "." : pFolder, szFolder) == nullptr)
        return false;
    // "/" resolves without a trailing separator of its own to strip.
    size_t nFolder = strlen(szFolder);
    if (nFolder > 0 && szFolder[nFolder - 1] == '/')
        --nFolder;
    return strncmp(szFile, szFolder, nFolder) == 0 && szFile[nFolder] == '/' && szFile[nFolder + 1] != '\0';
}

bool WriteAllBytes(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

CString NotRegularFileText(unsigned int nMode)
{
    const mode_t mode = static_cast<mode_t>(nMode);
    if (S_ISLNK(mode))
        return "is a link";
    if (S_ISDIR(mode))
        return "is not a regular file (a folder)";
    if (S_ISFIFO(mode))
        return "is not a regular file (a FIFO)";
    if (S_ISCHR(mode))
        return "is not a regular file (a character device)";
    if (S_ISBLK(mode))
        return "is not a regular file (a block device)";
    if (S_ISSOCK(mode))
        return "is not a regular file (a socket)";
    return "is not a regular file";
}

CString OpenFailureText(const char* pPath, int nErr)
{
    struct stat st;
    if (nErr != ENOENT && nErr != ENOTDIR && pPath != nullptr && lstat(pPath, &st) == 0 && !S_ISREG(st.st_mode))
        return NotRegularFileText(st.st_mode);
    return strerror(nErr);
}
