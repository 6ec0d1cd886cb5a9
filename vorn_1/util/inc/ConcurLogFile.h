// CConcurLogFile: a log that many processes append to at once, one file per
// name and day: $QORSLOGPATH/YYYYMMDD/<name>, created 0600 (the day folder
// 0700; PrivateFile.h).
//
// A line is "process[<pid>]:" + YYYYMMDDHHMMSS + the text + a line feed; each
// line lands whole at the end of the file, behind the lines already there,
// whoever else writes at the same moment. The level filter is the trace
// level when the object was built.
#pragma once

class CConcurLogFile {
public:
    explicit CConcurLogFile(const char* szLogFile);
    ~CConcurLogFile();
    CConcurLogFile(const CConcurLogFile&) = delete;
    CConcurLogFile& operator=(const CConcurLogFile&) = delete;

    // 0 when there is no file; otherwise -1 (written, or filtered out).
    int WriteLog(int nDebugLevel, const char* pText);

private:
    int m_nFile;
    int m_nDebugLevel;
};

// Opens fname read-write, created 0600 (an existing file with a wider mode
// made anew, OpenPrivateFile), not truncated; -1 on failure. With
// remove non-zero the name is unlinked at once. Takes no lock.
int flock_open(const char* fname, int remove);
// -1 for a descriptor below 1, else the result of close.
int flock_close(int fdlck);
