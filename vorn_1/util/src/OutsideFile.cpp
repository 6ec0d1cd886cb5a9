#include "OutsideFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path the open descriptor really names, or false (/proc unreadable, a
// name too long).
bool RealPathOf(int fd, char (&szPath)[PATH_MAX])
{
    char szLink[64];
    std::snprintf(szLink, sizeof szLink, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(szLink, szPath, sizeof szPath - 1);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof szPath - 1 || szPath[0] != '/')
        return false;
    szPath[n] = '\0';
    return true;
}

} // namespace

OutsideFile::~OutsideFile()
{
    Close();
}

void OutsideFile::Close()
{
    if (m_fd != -1)
        close(m_fd);
    m_fd = -1;
    m_nSize = 0;
    m_strPath.Empty();
}

int OutsideFile::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    Close();
    return fd;
}

OutsideFile::Fault OutsideFile::Open(const char* pPath, FolderCheck pInFolder)
{
    Close();
    if (pPath == nullptr || *pPath == '\0') {
        errno = ENOENT;
        return kNotOpened;
    }
    const int fd = open(pPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return kNotOpened;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return kNotRegular;
    }
    char szReal[PATH_MAX];
    if (pInFolder != nullptr && (!RealPathOf(fd, szReal) || !pInFolder(szReal))) {
        close(fd);
        return kOutside;
    }
    const int nFlags = fcntl(fd, F_GETFL);
    if (nFlags < 0 || fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
        const int nErr = errno;
        close(fd);
        errno = nErr;
        return kNotOpened;
    }
    m_fd = fd;
    m_nSize = static_cast<std::uint64_t>(st.st_size);
    m_strPath = pPath;
    return kNone;
}

ssize_t OutsideFile::Read(void* pBuffer, size_t nCount)
{
    if (m_fd == -1)
        return -1;
    for (;;) {
        const ssize_t n = read(m_fd, pBuffer, nCount);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool OutsideFile::ReadWhole(CString& content)
{
    content.Empty();
    if (m_fd == -1 || m_nSize > kWholeReadMax || lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    const size_t nLen = static_cast<size_t>(m_nSize);
    char* p = content.GetBufferSetLength(static_cast<int>(nLen));
    size_t nDone = 0;
    while (nDone < nLen) {
        const ssize_t n = Read(p + nDone, nLen - nDone);
        if (n <= 0) {
            content.Empty();
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    // A file that grew since it was opened is not the one measured.
    char chMore;
    if (Read(&chMore, 1) != 0) {
        content.Empty();
        return false;
    }
    content.ReleaseBuffer(static_cast<int>(nLen));
    return true;
}

bool ReadOutsideFile(const char* pPath, OutsideFile::FolderCheck pInFolder, CString& content)
{
    OutsideFile file;
    content.Empty();
    return file.Open(pPath, pInFolder) == OutsideFile::kNone && file.ReadWhole(content);
}
