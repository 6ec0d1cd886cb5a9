// Private helpers shared by MySemaphore and CPoolAccess.
#pragma once

#include <sys/sem.h>
#include <time.h>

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

// Takes one unit, waiting at most nSeconds for it: 0 when taken, else -1
// with errno (EAGAIN when the wait ran out).
inline int SemTakeWithin(int semID, int nSeconds)
{
    struct sembuf op;
    op.sem_num = 0;
    op.sem_op = -1;
    op.sem_flg = SEM_UNDO;
    struct timespec limit = {nSeconds, 0};
    return semtimedop(semID, &op, 1, &limit);
}

inline int SemSetValue(int semID, int nValue)
{
    SemArg arg;
    arg.val = nValue;
    return semctl(semID, 0, SETVAL, arg);
}
