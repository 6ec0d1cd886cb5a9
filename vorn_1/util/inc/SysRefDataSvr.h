// SysRefDataSvr: an accessor of the first tree's shared configuration memory
// (layout in SysRefData.h).
//
// Reader mode (bWriteFlg false) attaches an existing segment without
// creating it; writer mode finds or creates it (a new segment is all zero,
// owner-only) and sets up the process-pool semaphore (key 11). With bInitSem
// the configuration lock (semaphore key 10) is set up too. Each object is
// the centre's own or refused (SrdSegment.h, KeyHolder.h). When no segment
// can be had, "申请共享内存出错[...]" goes to standard output and the accessor
// stays unattached: every getter then gives its fallback (trace level 9, log
// level 0, counts -1, texts -1 with the argument unchanged, program lookup
// -1). The destructor gives back a lock this accessor holds and detaches.
// Getters take no lock. The database password is only for opening the
// database connection: never trace, log or print it.
#pragma once

#include "PoolAccess.h"
#include "SrdSegment.h"
#include "SysRefData.h"
#include "cstring.h"

#include <sys/types.h>

class SysRefDataSvr {
public:
    SysRefDataSvr(bool bWriteFlg, int bInitSem);
    ~SysRefDataSvr();
    SysRefDataSvr(const SysRefDataSvr&) = delete;
    SysRefDataSvr& operator=(const SysRefDataSvr&) = delete;

    int GetTraceLevel();
    int GetLogLevel();
    int GetMaxBackoutCnt();
    int GetMaxProcCnt();
    int GetCurProcCnt();

    // 0 and the field's text (up to its first NUL, trailing blanks removed);
    // -1 and the argument unchanged when unattached.
    int GetMQManager(CString& str);
    int GetDBname(CString& str);
    int GetUserId(CString& str);
    int GetPassWD(CString& str);
    int GetLocalIP(CString& str);
    int GetCtlLogPath(CString& str);
    int GetMQLogPath(CString& str);
    int GetSysLogPath(CString& str);
    int GetBigMsgPath(CString& str);

    // The program of a three-digit message type from the message-program
    // table (first match); 0 and the name, or -1 when unattached, the table
    // is empty or no entry matches.
    int GetQORProgName(const char* szQORCode, CString& strProgName);
    // *pptr = the first table entry in the segment and nCount = the number
    // of entries (null and 0 for an empty table); -1 when unattached, else 0.
    int GetProgInfo(const char** pptr, int& nCount);

    // Takes the configuration lock, retrying once a second while it is busy
    // and ending the program when it stays taken (SrdSegment::Lock); the
    // record, or null when the lock was never set up.
    SysRefData* LockSysRefData();
    // -1 when the lock was given back, 0 on failure.
    int UnlockSysRefData();
    // Advances the rotating index (1..999, then 0) under the lock and
    // returns it; -1 when the lock cannot be taken.
    int IncOnlyIndex();
    // As IncOnlyIndex, also giving the local time (YYMMDDHHMMSS) read under
    // the same lock. A new round of indexes never starts within the second in
    // which the previous round ended (it waits for the next second), so the
    // pair (time, index) never repeats across the first tree's processes.
    int IncOnlyIndexAt(CString& strTime);

    SysRefData* m_pSysRefData;

private:
    int TextField(const char* pField, int nWidth, CString& str);
    // The table entries that lie wholly inside the segment.
    int ProgEntryCount();

    // The segment (key 10) and its configuration lock.
    SrdSegment m_seg;
    CPoolAccess m_respool;
};

// The queue manager's name through a reader; empty when unattached.
CString GetQMGRName();
// The next rotating index through a writer with the lock set up (creating
// the segment when missing); 0 when the segment can be neither attached nor
// created or the lock cannot be taken.
int GetOnlyIndex();
// As GetOnlyIndex, with the local time (YYMMDDHHMMSS) taken under the lock.
int GetOnlyIndexAt(CString& strTime);
// Process-pool operations through a writer. Not used by the programs.
int GetCurResPoolDepth();
int AddProcessCnt();
int SubProcessCnt();
