#include "OutsideFile.h"

#include "FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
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

// The opened file judged on its descriptor: a regular file, the one looked
// at by its path, whose real path passes pInFolder; blocking again, what it
// was at its open in stOpen. kNone, or the fault with why in strWhy (errno
// kept where it says more).
OutsideFile::Fault Judge(int fd, const struct stat& stPath, OutsideFile::FolderCheck pInFolder,
                         struct stat& stOpen, CString& strWhy)
{
    struct stat& st = stOpen;
    if (fstat(fd, &st) != 0) {
        strWhy = strerror(errno);
        return OutsideFile::kNotRegular;
    }
    if (!S_ISREG(st.st_mode)) {
        strWhy = NotRegularFileText(st.st_mode);
        return OutsideFile::kNotRegular;
    }
    // Another file put at the path between the look and the open is not the
    // one looked at.
    if (st.st_dev != stPath.st_dev || st.st_ino != stPath.st_ino) {
        strWhy = "was replaced at its path while it was opened";
        errno = EAGAIN;
        return OutsideFile::kNotOpened;
    }
    if (pInFolder != nullptr) {
        char szReal[PATH_MAX];
        if (!RealPathOf(fd, szReal)) {
            strWhy = "its real path cannot be read";
            return OutsideFile::kNoRealPath;
        }
        if (!pInFolder(szReal)) {
            strWhy.Format("lies outside its folder (really %s)", szReal);
            return OutsideFile::kOutside;
        }
    }
    const int nFlags = fcntl(fd, F_GETFL);
    if (nFlags < 0 || fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
        strWhy = strerror(errno);
        return OutsideFile::kNotOpened;
    }
    return OutsideFile::kNone;
}

} // namespace

OutsideFile::~OutsideFile()
{
    Close();
}

void OutsideFile::Close()
{
    m_watch.Stop();
    if (m_fd != -1)
        close(m_fd);
    m_fd = -1;
    m_nSize = 0;
    m_tmModify = {};
    m_tmChange = {};
    m_nLinks = 0;
    m_strPath.Empty();
    m_strRefusal.Empty();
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
    // Why it was not opened, errno kept.
    const auto Refuse = [&](Fault fault, const CString& strWhy) {
        const int nErr = errno;
        m_strRefusal = strWhy;
        errno = nErr;
        return fault;
    };
    if (pPath == nullptr || *pPath == '\0') {
        errno = ENOENT;
        return Refuse(kNotOpened, "no path given");
    }
    // Looked at before it is opened: a device, a FIFO or a folder is refused
    // without an open, which for some devices is an act of its own.
    struct stat stPath;
    if (lstat(pPath, &stPath) != 0)
        return Refuse(kNotOpened, strerror(errno));
    if (S_ISLNK(stPath.st_mode)) {
        errno = ELOOP;
        return Refuse(kNotOpened, NotRegularFileText(stPath.st_mode));
    }
    if (!S_ISREG(stPath.st_mode))
        return Refuse(kNotRegular, NotRegularFileText(stPath.st_mode));
    // Still O_NONBLOCK and O_NOCTTY: what the path names by the open may no
    // longer be what was looked at, and must neither hold nor take the
    // program.
    const int fd = open(pPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Refuse(kNotOpened, OpenFailureText(pPath, errno));
    // Watched before the look that keeps how it stands: a write after that
    // look raises an event. Without a watch AfterRead is the stricter.
    (void)m_watch.Start(fd);
    struct stat stOpen;
    CString strWhy;
    const Fault fault = Judge(fd, stPath, pInFolder, stOpen, strWhy);
    if (fault != kNone) {
        const int nErr = errno;
        m_watch.Stop();
        close(fd);
        errno = nErr;
        return Refuse(fault, strWhy);
    }
    m_fd = fd;
    m_nSize = static_cast<std::uint64_t>(stOpen.st_size);
    m_tmModify = stOpen.st_mtim;
    m_tmChange = stOpen.st_ctim;
    m_nLinks = static_cast<std::uint64_t>(stOpen.st_nlink);
    m_strPath = pPath;
    return kNone;
}

OutsideFile::Standing OutsideFile::AfterRead(bool bSizeRead) const
{
    // Every write or cut moves the file's modification and change times; one
    // made after the look at its open is stamped apart from it, and raises
    // an event on the watch started before that look. The change time alone
    // also moves when the modification time is set back by hand (touch -d)
    // after a write, and when its links change: a path unlinked or linked
    // elsewhere since the open changes nothing the file holds. Only the watch
    // tells the two apart, so a change time that moved with the link count
    // is no change only where the watch saw no write; without a watch any
    // moved change time is one.
    struct stat st;
    if (m_fd == -1 || fstat(m_fd, &st) != 0)
        return kChanged;
    const auto Same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    const bool bWatched = m_watch.Active();
    if (static_cast<std::uint64_t>(st.st_size) != m_nSize || !Same(st.st_mtim, m_tmModify) ||
        (bWatched && m_watch.Written()) ||
        (!Same(st.st_ctim, m_tmChange) && (!bWatched || st.st_nlink == m_nLinks)))
        return kChanged;
    return bSizeRead ? kAsOpened : kNotFixed;
}

const char* OutsideFile::StandingText(Standing standing)
{
    switch (standing) {
    case kAsOpened:
        return "";
    case kChanged:
        return "changed after its open";
    case kNotFixed:
        break;
    }
    return "is not a regular file of fixed size";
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

bool OutsideFile::Rewind()
{
    return m_fd != -1 && lseek(m_fd, 0, SEEK_SET) == 0;
}

bool OutsideFile::ReadWhole(CString& content)
{
    content.Empty();
    if (m_nSize > kWholeReadMax) {
        m_strRefusal = "is larger than 1 GiB";
        return false;
    }
    if (!Rewind()) {
        m_strRefusal = m_fd == -1 ? "is not open" : strerror(errno);
        return false;
    }
    const size_t nLen = static_cast<size_t>(m_nSize);
    char* p = content.GetBufferSetLength(static_cast<int>(nLen));
    size_t nDone = 0;
    // Its size read, and then its end: a file that grew since it was opened
    // is not the one measured.
    bool bSizeRead = true;
    ssize_t n = 0;
    while (nDone < nLen && (n = Read(p + nDone, nLen - nDone)) > 0)
        nDone += static_cast<size_t>(n);
    char chMore;
    if (n >= 0 && nDone < nLen)
        bSizeRead = false;
    else if (n >= 0 && (n = Read(&chMore, 1)) > 0)
        bSizeRead = false;
    if (n < 0) {
        m_strRefusal = strerror(errno);
        content.Empty();
        return false;
    }
    const Standing standing = AfterRead(bSizeRead);
    if (standing != kAsOpened) {
        m_strRefusal = StandingText(standing);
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
