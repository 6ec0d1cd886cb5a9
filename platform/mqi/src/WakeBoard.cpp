#include "WakeBoard.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Names.h"
#include "StoreFiles.h"

namespace mqi {

namespace {

constexpr size_t kBytes = sizeof(uint32_t) * 2 * WakeBoard::kSlots;

std::string wakePath(const std::string& folder) { return folder + "/" + kWakeFile; }

int openSized(const std::string& folder)
{
    // A file there that is not the store's own is never grown or mapped;
    // the caller has refused such a store already (checkStore).
    OpenFailure ignored;
    int fd = openStoreFile(wakePath(folder), O_CREAT | O_RDWR, ignored);
    if (fd < 0)
        return -1;
    struct stat st;
    // Growing to the full size is idempotent, so racing creators agree.
    if (::fstat(fd, &st) != 0 || (static_cast<size_t>(st.st_size) < kBytes && ::ftruncate(fd, kBytes) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

long futex(uint32_t* addr, int op, uint32_t val, const struct timespec* ts)
{
    return ::syscall(SYS_futex, addr, op, val, ts, nullptr, 0);
}

} // namespace

bool WakeBoard::create(const std::string& folder)
{
    int fd = openSized(folder);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

WakeBoard::~WakeBoard()
{
    if (slots_)
        ::munmap(slots_, kBytes);
}

bool WakeBoard::open(const std::string& folder)
{
    int fd = openSized(folder);
    if (fd < 0)
        return false;
    void* p = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return false;
    slots_ = static_cast<Slot*>(p);
    return true;
}

WakeBoard::Slot* WakeBoard::slot(int64_t qid) const
{
    return slots_ ? &slots_[static_cast<uint64_t>(qid) % kSlots] : nullptr;
}

uint32_t WakeBoard::ticket(int64_t qid) const
{
    Slot* s = slot(qid);
    return s ? __atomic_load_n(&s->seq, __ATOMIC_SEQ_CST) : 0;
}

void WakeBoard::enter(int64_t qid)
{
    if (Slot* s = slot(qid))
        __atomic_add_fetch(&s->waiters, 1, __ATOMIC_SEQ_CST);
}

uint32_t WakeBoard::waiters(int64_t qid) const
{
    Slot* s = slot(qid);
    return s ? __atomic_load_n(&s->waiters, __ATOMIC_SEQ_CST) : 0;
}

void WakeBoard::leave(int64_t qid)
{
    if (Slot* s = slot(qid))
        __atomic_sub_fetch(&s->waiters, 1, __ATOMIC_SEQ_CST);
}

void WakeBoard::wait(int64_t qid, uint32_t ticket, int timeoutMs) const
{
    if (timeoutMs <= 0)
        return;
    Slot* s = slot(qid);
    if (!s) {
        // No shared board: sleep in short steps so a commit is seen soon.
        struct timespec ts = {0, (timeoutMs < 10 ? timeoutMs : 10) * 1000000L};
        ::nanosleep(&ts, nullptr);
        return;
    }
    struct timespec ts = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    // Returns at once when the counter moved (EAGAIN), on a wake-up, a
    // signal or the timeout; the caller looks again in every case.
    futex(&s->seq, FUTEX_WAIT, ticket, &ts);
}

void WakeBoard::wake(int64_t qid)
{
    Slot* s = slot(qid);
    if (!s)
        return;
    __atomic_add_fetch(&s->seq, 1, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&s->waiters, __ATOMIC_SEQ_CST) != 0)
        futex(&s->seq, FUTEX_WAKE, INT_MAX, nullptr);
}

} // namespace mqi
