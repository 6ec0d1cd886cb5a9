// SrdSegment: one shared configuration segment and its lock, the attach and
// lock code behind the configuration readers of both trees (key 10 of the
// first tree, key 13 of the second).
//
// The segment and the lock semaphore share one key, and both are judged by
// KeyHolder.h before anything is attached, written or waited on. In writing
// mode a missing segment is created with IPC_EXCL, owner-only (0600: the
// record holds the database password) and zero-filled by the system; in
// reading mode it must exist. Either way a segment that stands at the key
// is attached only when it is the centre's own (its size, owned and made by
// this user). When no segment can be had, "申请共享内存出错[reason]\n" goes
// to standard output, the reason being the refusal line when another
// program holds the key (not in the simulator tree's build for a reading
// that finds no segment), and Base() stays null. The lock is a MySemaphore
// taken without waiting, with undo on exit; Lock retries it once a second,
// for a bounded time. The destructor gives back a lock it holds and
// detaches; nothing removes the segment or the semaphore.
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
    // or null (with a warning) when the lock was never set up. A lock still
    // taken after kLockTries attempts ends the program (exit status 1,
    // standard output flushed, as a kill: no exit handlers) with the line
    //   semaphore key 0xd (13) still taken after 120 seconds: last operated
    //   by pid 812 (Primer); the program ends
    // (the holder as KeyHolder.h's SemLastOperator names it).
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

    // A holder keeps the lock for a copy of the record or, drawing a new
    // round of indexes, until the next second: one held for the hundred
    // seconds after which the warnings start is stuck (its holder hangs, or
    // took it without undo and ended), and a program waiting on it for ever
    // would stop the centre without a word. Twenty warnings more put the
    // wait in the program's output before it ends and its watchdog starts
    // it again.
    static constexpr int kLockTries = 120;

private:
    [[noreturn]] void GiveUpTheLock();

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
