// MySemaphore: a System V set of one semaphore used as a lock.
//
// Init finds the centre's set of a key or creates it (owner-only, with
// IPC_EXCL) with the value 1, the set that stands judged by KeyHolder.h
// first: another program's set at the key is refused with its line (the
// object stays uninitialised, so nothing ever operates on or waits for that
// set). Lock and UnLock never wait: 0 when done, 1 when busy or failed, -1
// when the object was not initialised. Both use SEM_UNDO, so a lock held by
// a process that dies is given back. Diagnostics go to standard output.
#pragma once

class MySemaphore {
public:
    MySemaphore();
    explicit MySemaphore(int nKey);

    int Init(int nKey);
    int Lock();
    // Like Lock, but waits up to nSeconds for a busy lock, waking as soon as
    // it is given back: 0 when taken, 1 when still busy or failed.
    int LockWithin(int nSeconds);
    int UnLock();
    // Sets the value back to 1. Not used by the programs.
    int Reset();
    // The set's id, -1 before Init.
    int Id() const { return m_semID; }

private:
    bool Ready();

    int m_nKey;
    int m_nStatus;
    int m_semID;
};
