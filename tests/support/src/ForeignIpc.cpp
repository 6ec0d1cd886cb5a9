/*
 * Makes System V shared memory segments and semaphore sets on behalf of another process or user,
 * and reads back what became of them. MakeForeign creates the object in the test itself or in a
 * forked child, whose word it awaits through a pipe before it returns. StateOf then looks the
 * object up by its key, and ObjectCount counts the rows in a table of such objects.
 */
#include "vorn_test/ForeignIpc.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn::test {

// Size and flags of 0 make the lookups find an existing object and never create one. When there is
// none, st.id is negative and the other fields keep their defaults.
ObjectState StateOf(bool shm, key_t key)
{
    ObjectState st;
    if (shm) {
        struct shmid_ds ds;
        st.id = shmget(key, 0, 0);
        if (st.id < 0 || shmctl(st.id, IPC_STAT, &ds) != 0)
            return st;
        st.mode = ds.shm_perm.mode & 0777;
        st.uid = ds.shm_perm.uid;
        void* p = shmat(st.id, nullptr, SHM_RDONLY);
        st.bytes.assign(static_cast<const char*>(p), ds.shm_segsz);
        shmdt(p);
    } else {
        struct semid_ds ds;
        st.id = semget(key, 0, 0);
        if (st.id < 0 || semctl(st.id, 0, IPC_STAT, &ds) != 0)
            return st;
        st.mode = ds.sem_perm.mode & 0777;
        st.uid = ds.sem_perm.uid;
        st.value = semctl(st.id, 0, GETVAL);
        st.lastPid = semctl(st.id, 0, GETPID);
    }
    return st;
}

pid_t MakeForeign(const ForeignObject& o, int* hold)
{
    *hold = -1;
    auto make = [&o]() -> bool {
        if (o.shm) {
            int id = shmget(o.key, static_cast<size_t>(o.size), IPC_CREAT | IPC_EXCL | o.mode);
            // shmat reports failure as (void*)-1, so a failed shmget is given the same value and
            // one test covers both.
            void* p = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
            if (p == reinterpret_cast<void*>(-1))
                return false;
            memset(p, 'T', static_cast<size_t>(o.size));
            // A child that stays alive keeps the segment attached.
            if (o.maker != ForeignObject::Child)
                shmdt(p);
            if (!o.givesItToRoot)
                return true;
            struct shmid_ds ds;
            if (shmctl(id, IPC_STAT, &ds) != 0)
                return false;
            ds.shm_perm.uid = 0;
            return shmctl(id, IPC_SET, &ds) == 0;
        }
        int id = semget(o.key, o.size, IPC_CREAT | IPC_EXCL | o.mode);
        if (id < 0 || semctl(id, 0, SETVAL, o.value) != 0)
            return false;
        if (!o.givesItToRoot)
            return true;
        struct semid_ds ds;
        if (semctl(id, 0, IPC_STAT, &ds) != 0)
            return false;
        ds.sem_perm.uid = 0;
        return semctl(id, 0, IPC_SET, &ds) == 0;
    };
    if (o.maker == ForeignObject::Test) {
        EXPECT_TRUE(make()) << o.name << ": " << strerror(errno);
        return getpid();
    }
    // ready carries one byte once the object exists; stay keeps a living child waiting until the
    // caller closes *hold. Each side closes the ends it does not use, or the other side's read
    // would never see the end of the pipe.
    int ready[2], stay[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(stay, O_CLOEXEC) != 0)
        return -1;
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        close(stay[1]);
        prctl(PR_SET_NAME, "postgres");
        // Groups and gid go first: after setuid the child no longer has the right to change them.
        if (o.uid != 0 && (setgroups(0, nullptr) != 0 || setgid(o.uid) != 0 || setuid(o.uid) != 0))
            _exit(1);
        if (!make() || write(ready[1], "x", 1) != 1)
            _exit(1);
        char c;
        if (o.maker == ForeignObject::Child)
            (void)!read(stay[0], &c, 1); // until the test closes its end
        _exit(0);
    }
    close(ready[1]);
    close(stay[0]);
    char c;
    EXPECT_EQ(read(ready[0], &c, 1), 1) << o.name << ": the maker failed";
    close(ready[0]);
    if (o.maker == ForeignObject::ChildGone)
        waitpid(child, nullptr, 0);
    *hold = stay[1];
    return child;
}

std::size_t ObjectCount(const char* table)
{
    std::string text = readFile(table);
    // The table's heading line is not an object: 4 newlines give 3.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
}

} // namespace vorn::test
