// CFile: a thin owner of a POSIX file descriptor.
//
// Open with O_CREAT first creates the missing directories of the path, then
// opens the file (an open without it creates no directory); the descriptor is closed by Close or the destructor. Nothing throws:
// results are ints, -1 for success and 0 for failure (errno keeps the system
// error). Read, ReadN and Write on a CFile without a file return 0.
#pragma once

#include "OutsideFile.h"
#include "cstring.h"

class CFile {
public:
    CFile();
    // Open(pPath, nOpenFlags, nMode); test IsOpened for the result.
    CFile(const char* pPath, int nOpenFlags, int nMode);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Closes an open file; with O_CREAT in nOpenFlags, creates the directory
    // part of pPath when missing (no open is tried when that fails); open(2). -1 and the path kept on
    // success, 0 with no file on failure.
    virtual int Open(const char* pPath, int nOpenFlags, int nMode);
    int IsOpened() const { return m_hFile != -1 ? -1 : 0; }
    void Close();

    // One read(2) of up to nCount bytes: -1 when it returned 0 or more.
    int Read(void* pBuffer, int nCount);
    // One read(2): nCount receives its result (bytes, 0 at the end, -1 on
    // failure); -1 when that is 0 or more. Without a file: 0, nCount kept.
    int ReadN(void* pBuffer, int& nCount);
    // Writes nCount bytes; -1 unless the write failed.
    int Write(const void* pBuffer, int nCount);
    // fsync(2): what was written reaches the disk. -1 done, 0 failed.
    int Sync();
    int Seek(int off, int nFrom);
    void SeekToBegin();
    // The new offset (the size), or -1.
    long long SeekToEnd();
    // The file's size at any size, or -1; the current offset is left where
    // it was.
    long long GetLength();

    // Open for a file that holds a bank's data (PrivateFile.h): with
    // O_CREAT, the missing directories of the path made 0700; the file
    // created 0600, and one that is there with a wider mode made anew when
    // opened to write; a link at the path, another user's file, a second
    // link or anything but a regular file is an open failure
    // (OpenPrivateFile). Same results as Open.
    int OpenPrivate(const char* pPath, int nOpenFlags);
    // A path from outside (a text's file block, a row) opened to read as
    // OutsideFile opens it, once, and judged on what was opened (no link
    // as its last part, a regular file, its real path passing pInFolder
    // when given). Same results as Open.
    int OpenOutside(const char* pPath, OutsideFile::FolderCheck pInFolder);

    // Why the last Open, OpenPrivate or OpenOutside failed, in the plain
    // words of a refusal (OpenPrivateFile, OutsideFile::Refusal, the
    // system's text; "its folder could not be made: ..." when a missing
    // folder could not be made); empty after one that opened. A caller's
    // refusal names the path with it.
    const CString& GetOpenRefusal() const { return m_strOpenRefusal; }

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileDir() const;
    CString GetFileName() const;

protected:
    int m_hFile;
    CString m_strFileName;
    CString m_strOpenRefusal;

private:
    // Open and OpenPrivate: a private file's folders are made 0700 and the
    // file itself opened by OpenPrivateFile.
    int OpenAs(const char* pPath, int nOpenFlags, int nMode, bool bPrivate);
};
