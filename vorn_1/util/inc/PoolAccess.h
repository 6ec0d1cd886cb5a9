// CPoolAccess: a System V semaphore counting free units of a process pool.
//
// Init uses an existing set of the key silently or creates one (owner-only,
// value 0); a depth above 0 then resets the value to it. Employ takes one
// unit without waiting (0, or 1 when none is free), Fire gives one back; both
// use SEM_UNDO. Not used by the programs beyond its creation.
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
