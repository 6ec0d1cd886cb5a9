// A test-only shim, preloaded (LD_PRELOAD) ahead of libfaketime, that makes
// a timed semaphore wait (semtimedop) a wait on the clock. libfaketime runs
// sleeps and clocks at its rate but leaves semtimedop alone, so a lock that
// nobody gives back keeps a program waiting its two real minutes under any
// rate. Here a timed wait tries once without waiting and, finding the
// semaphore busy, sleeps its whole timeout (nanosleep, which libfaketime
// shortens by its rate) and ends as a wait that ran out (EAGAIN). A lock
// given back meanwhile is taken only at the next try: a test of a lock that
// stays taken never shows the difference.
#include <cerrno>
#include <cstddef>
#include <sys/sem.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern "C" int semtimedop(int semid, struct sembuf* sops, size_t nsops, const struct timespec* timeout)
{
    if (timeout == nullptr)
        return static_cast<int>(syscall(SYS_semtimedop, semid, sops, nsops, nullptr));
    std::vector<struct sembuf> now(sops, sops + nsops);
    for (struct sembuf& op : now)
        op.sem_flg = static_cast<short>(op.sem_flg | IPC_NOWAIT);
    if (syscall(SYS_semtimedop, semid, now.data(), nsops, nullptr) == 0)
        return 0;
    if (errno != EAGAIN)
        return -1;
    nanosleep(timeout, nullptr);
    errno = EAGAIN;
    return -1;
}
