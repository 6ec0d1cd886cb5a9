// vorn2::SysRefDataSvr: the reader of the second tree's shared configuration
// memory (layout in vorn2/SysRefData.h), on the attach and lock code that
// both trees share (SrdSegment).
//
// Reading mode (false, 0) attaches an existing segment; writing mode creates
// a missing one (owner-only, zero-filled); bInitSem sets up the lock. A
// segment or lock another program holds at the key is refused, never used
// (SrdSegment.h). When no segment can be had, "申请共享内存出错[...]" goes to
// standard output and every getter gives its value for an unattached
// segment: log level 1, MAC support 1, process counts -1, texts -1 with the
// argument unchanged. The destructor gives back a lock this reader holds and
// detaches. Getters take no lock. The database password is for the database
// connection only.
#pragma once

#include "SrdSegment.h"
#include "cstring.h"
#include "vorn2/SysRefData.h"

namespace vorn2 {

class SysRefDataSvr {
public:
    SysRefDataSvr(bool bWriteFlg, int bInitSem);
    ~SysRefDataSvr() = default;
    SysRefDataSvr(const SysRefDataSvr&) = delete;
    SysRefDataSvr& operator=(const SysRefDataSvr&) = delete;

    int GetLogLevel();
    int GetMacSupport();
    int GetMaxProcCnt();
    int GetMaxBatProcCnt();

    // 0 and the field's text up to its first NUL or its full width, trailing
    // white space removed; -1 and the argument unchanged when unattached.
    int GetMQManager(CString& str);
    int GetDBname(CString& str);
    int GetUserId(CString& str);
    int GetPassWD(CString& str);
    int GetDBUrl(CString& str);
    int GetLocalIP(CString& str);
    int GetCtlLogPath(CString& str);
    int GetMQLogPath(CString& str);
    int GetSysLogPath(CString& str);
    int GetBigMsgPath(CString& str);
    int GetRealSndQueue(CString& str);
    int GetRealRevQueue(CString& str);
    int GetBatSndQueue(CString& str);
    int GetBatRevQueue(CString& str);
    int GetRealExptQueue(CString& str);
    int GetBatExptQueue(CString& str);

    // *pptr = the first table entry and nCount = the number of entries (null
    // and 0 for an empty table); -1 when unattached, else 0. Only entries that
    // lie wholly inside the segment are counted.
    int GetProgInfo(const char** pptr, int& nCount);
    // The program of the entry whose type equals the first three characters
    // of szQORCode; 0 and the name without trailing blanks, or -1 when
    // unattached, the table is empty or nothing matches.
    int GetQORProgName(const char* szQORCode, CString& strProgName);

    // The lock (SrdSegment::Lock): the record, or null with a warning when
    // this reader has no lock set up.
    SysRefData* LockSysRefData();
    int UnlockSysRefData();
    // The rotating index under the lock: 1..999, then 0. Never counts
    // without the lock: -1 when it cannot be taken or nothing is attached.
    int IncOnlyIndex();
    // As IncOnlyIndex, also giving the moment taken under the same lock.
    int IncOnlyIndexAt(struct timeval& tvNow);

    SysRefData* m_pSysRefData;

private:
    int TextField(const char* pField, int nWidth, CString& str);
    int ProgEntryCount();

    SrdSegment m_seg;
};

// The queue manager's name through a reading-mode reader; empty when
// unattached.
CString GetQMGRName();

} // namespace vorn2
