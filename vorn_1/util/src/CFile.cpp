#include "CFile.h"

#include "FileSystem.h"
#include "PrivateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CFile::CFile() : m_hFile(-1)
{
}

CFile::CFile(const char* pPath, int nOpenFlags, int nMode) : m_hFile(-1)
{
    CFile::Open(pPath, nOpenFlags, nMode);
}

CFile::~CFile()
{
    if (m_hFile != -1)
        Close();
}

int CFile::Open(const char* pPath, int nOpenFlags, int nMode)
{
    return OpenAs(pPath, nOpenFlags, nMode, false);
}

int CFile::OpenPrivate(const char* pPath, int nOpenFlags)
{
    return OpenAs(pPath, nOpenFlags, kPrivateFileMode, true);
}

int CFile::OpenOutside(const char* pPath, OutsideFile::FolderCheck pInFolder)
{
    if (m_hFile != -1)
        Close();
    OutsideFile file;
    if (file.Open(pPath, pInFolder) != OutsideFile::kNone) {
        m_strOpenRefusal = file.Refusal();
        return 0;
    }
    m_strOpenRefusal.Empty();
    m_hFile = file.Release();
    m_strFileName = pPath;
    return -1;
}

int CFile::OpenAs(const char* pPath, int nOpenFlags, int nMode, bool bPrivate)
{
    if (m_hFile != -1)
        Close();
    m_strOpenRefusal.Empty();
    if (pPath == nullptr) {
        m_strOpenRefusal = "no path given";
        return 0;
    }
    // Only an open that may create the file makes its folder: a read of a
    // path from outside leaves no folder behind, wherever the path points.
    if ((nOpenFlags & O_CREAT) != 0) {
        CString strDir = ::GetFileDir(CString(pPath));
        if (!strDir.IsEmpty() && !(bPrivate ? CreatePrivateDir(strDir) : CreateDir(strDir))) {
            const int nErr = errno;
            m_strOpenRefusal.Format("its folder could not be made: %s", strerror(nErr));
            errno = nErr;
            return 0;
        }
    }
    int fd = -1;
    if (bPrivate) {
        fd = OpenPrivateFile(pPath, nOpenFlags, m_strOpenRefusal);
    } else if ((fd = open(pPath, nOpenFlags, nMode)) < 0) {
        const int nErr = errno;
        m_strOpenRefusal = strerror(nErr);
        errno = nErr;
    }
    if (fd < 0) {
        m_hFile = -1;
        return 0;
    }
    m_hFile = fd;
    m_strFileName = pPath;
    return -1;
}

void CFile::Close()
{
    if (m_hFile != -1)
        close(m_hFile);
    m_hFile = -1;
    m_strFileName.Empty();
}

int CFile::Read(void* pBuffer, int nCount)
{
    if (m_hFile == -1)
        return 0;
    return read(m_hFile, pBuffer, static_cast<size_t>(nCount)) >= 0 ? -1 : 0;
}

int CFile::ReadN(void* pBuffer, int& nCount)
{
    if (m_hFile == -1)
        return 0;
    nCount = static_cast<int>(read(m_hFile, pBuffer, static_cast<size_t>(nCount)));
    return nCount >= 0 ? -1 : 0;
}

int CFile::Write(const void* pBuffer, int nCount)
{
    if (m_hFile == -1)
        return 0;
    // Loops over short writes so the whole buffer lands.
    const char* p = static_cast<const char*>(pBuffer);
    while (nCount > 0) {
        ssize_t n = write(m_hFile, p, static_cast<size_t>(nCount));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        p += n;
        nCount -= static_cast<int>(n);
    }
    return -1;
}

int CFile::Seek(int off, int nFrom)
{
    return static_cast<int>(lseek(m_hFile, off, nFrom));
}

void CFile::SeekToBegin()
{
    lseek(m_hFile, 0, SEEK_SET);
}

long long CFile::SeekToEnd()
{
    return static_cast<long long>(lseek(m_hFile, 0, SEEK_END));
}

long long CFile::GetLength()
{
    off_t nCur = lseek(m_hFile, 0, SEEK_CUR);
    off_t nEnd = lseek(m_hFile, 0, SEEK_END);
    lseek(m_hFile, nCur, SEEK_SET);
    return static_cast<long long>(nEnd);
}

CString CFile::GetFileDir() const
{
    return ::GetFileDir(m_strFileName);
}

CString CFile::GetFileName() const
{
    return ::GetFileName(m_strFileName);
}

int CFile::Sync()
{
    if (m_hFile == -1)
        return 0;
    return fsync(m_hFile) == 0 ? -1 : 0;
}
