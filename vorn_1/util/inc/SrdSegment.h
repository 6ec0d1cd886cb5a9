// SrdSegment: one shared configuration segment and its lock, the attach and
// lock code behind the configuration readers of both trees (key 10 of the
// first tree, key 13 of the second).
//
// The segment and the lock semaphore share one key. In writing mode a
// missing segment is created owner-only (0600: the record holds the database
// password) and zero-filled by the system; in reading mode it must exist.
// When no segment can be had, "申请共享内存出错[reason]\n" goes to standard
// output (not in the simulator tree's build for a reading that finds no
// segment) and Base() stays null. The lock is a MySemaphore taken without
// waiting, with undo on exit; Lock retries it once a second without limit.
// The destructor gives back a lock it holds and detaches; nothing removes
// the segment or the semaphore.
#pragma once

#include "MySemaphore.h"
#include "cstring.h"

#include <sys/time.h>
#include <sys/types.h>

class SrdSegment {
public:
    SrdSegment(key_t nKey, int nSize, bool bWriteFlg);
    ~SrdSegment();
    SrdSegment(const SrdSegment&) = delete;
    SrdSegment& operator=(const SrdSegment&) = delete;

    // Gets or creates the lock semaphore of the key; prints "初始化信号锁失败"
    // when that fails.
    void InitLock();

    // The attached segment, or null.
    void* Base() const { return m_pBase; }
    int ShmId() const { return m_iShmId; }
    int IsLocked() const { return m_bLocked; }

    // Takes the lock, sleeping one second between busy attempts and warning
    // "警告：[n]秒内没有锁定资源!!!!!" from the 101st attempt on. The segment,
    // or null (with a warning) when the lock was never set up.
    void* Lock();
    // -1 when the lock was given back, 0 on failure (still locked).
    int Unlock();

    // The rotating index kept in nCounter: 1..999, then 0. Taken under the
    // lock together with the moment tvNow, so that (moment, index) never
    // repeats across processes: a new round of 1,000 never starts within the
    // second (low 24 bits of the epoch time, kept in byRound) in which the
    // previous round ended. -1 (nothing counted) when the lock cannot be
    // taken.
    int NextIndex(int& nCounter, unsigned char (&byRound)[3], struct timeval& tvNow);

private:
    void* m_pBase;
    int m_bLocked;
    key_t m_tKey;
    int m_iShmId;
    MySemaphore m_semLock;
};

// A text field of a configuration record: its bytes up to the first NUL or
// the full width (a full field has no terminator), trailing white space
// removed.
CString SrdTextField(const char* pField, int nWidth);
// How many of nCount table entries of nEntrySize bytes at nOffset lie wholly
// inside a segment of nSegmentSize bytes (0 for an empty or misplaced table).
int SrdProgEntryCount(int nCount, int nOffset, int nSegmentSize, int nEntrySize);
