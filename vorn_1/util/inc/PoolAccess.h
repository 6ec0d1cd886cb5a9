// CPoolAccess: a System V semaphore counting free units of a process pool.
//
// Init uses the centre's set of the key silently or creates one
// (owner-only, with IPC_EXCL, value 0), the set that stands judged by
// KeyHolder.h first: another program's set is refused with its line and the
// object stays uninitialised (-1). A depth above 0 then resets the value to
// it. Employ takes one unit without waiting (0, or 1 when none is free),
// Fire gives one back; both use SEM_UNDO. Not used by the programs beyond
// its creation.
#pragma once

class CPoolAccess {
public:
    CPoolAccess();
    CPoolAccess(int nKey, int nDepth);

    int Init(int nKey, int nDepth);
    int Reset(int nDepth);
    int GetCurrentDepth();
    int Employ();
    int Fire();

private:
    bool Ready();

    int m_nKey;
    int m_nStatus;
    int m_semID;
};
