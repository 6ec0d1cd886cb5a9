// Private helpers shared by MySemaphore and CPoolAccess.
#pragma once

#include <sys/sem.h>

// semctl needs this union from the caller (see semctl(2)).
union SemArg {
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};

// One semop of nDelta on semaphore 0, without waiting, with SEM_UNDO.
// 0 when done, -1 otherwise.
inline int SemStep(int semID, int nDelta)
{
    struct sembuf op;
    op.sem_num = 0;
    op.sem_op = static_cast<short>(nDelta);
    op.sem_flg = IPC_NOWAIT | SEM_UNDO;
    return semop(semID, &op, 1);
}

inline int SemSetValue(int semID, int nValue)
{
    SemArg arg;
    arg.val = nValue;
    return semctl(semID, 0, SETVAL, arg);
}
