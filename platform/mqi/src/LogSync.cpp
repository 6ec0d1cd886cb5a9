#include "LogSync.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Names.h"
#include "StoreFiles.h"

namespace mqi {

namespace {

constexpr size_t kBytes = 4096;

} // namespace

LogSync::~LogSync()
{
    if (words_)
        ::munmap(words_, kBytes);
}

bool LogSync::open(const std::string& folder)
{
    // A file there that is not the store's own is never mapped; the caller
    // has refused such a store already (checkStore).
    OpenFailure ignored;
    int fd = openStoreFile(folder + "/" + kLogSyncFile, O_CREAT | O_RDWR, ignored);
    if (fd < 0)
        return false;
    struct stat st;
    // Growing to the full size is idempotent, so racing openers agree; a
    // file cut short by a crash reads as zeros, which keeps synced <= written.
    if (::fstat(fd, &st) != 0 || (static_cast<size_t>(st.st_size) < kBytes && ::ftruncate(fd, kBytes) != 0)) {
        ::close(fd);
        return false;
    }
    void* p = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return false;
    words_ = static_cast<Words*>(p);
    return true;
}

uint64_t LogSync::committed()
{
    return words_ ? __atomic_add_fetch(&words_->written, 1, __ATOMIC_SEQ_CST) : 0;
}

void LogSync::cover(Db& db, uint64_t n)
{
    if (!words_) {
        db.syncLog();
        return;
    }
    __atomic_add_fetch(&words_->covers, 1, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&words_->synced, __ATOMIC_SEQ_CST) >= n)
        return;
    // Every commit counted so far is in the log before the sync begins, so
    // the sync covers all of them.
    uint64_t upTo = __atomic_load_n(&words_->written, __ATOMIC_SEQ_CST);
    db.syncLog();
    __atomic_add_fetch(&words_->syncs, 1, __ATOMIC_SEQ_CST);
    uint64_t seen = __atomic_load_n(&words_->synced, __ATOMIC_SEQ_CST);
    while (seen < upTo && !__atomic_compare_exchange_n(&words_->synced, &seen, upTo, false, __ATOMIC_SEQ_CST,
                                                       __ATOMIC_SEQ_CST)) {
    }
}

uint64_t LogSync::coverCount() const { return words_ ? __atomic_load_n(&words_->covers, __ATOMIC_SEQ_CST) : 0; }
uint64_t LogSync::syncCount() const { return words_ ? __atomic_load_n(&words_->syncs, __ATOMIC_SEQ_CST) : 0; }

} // namespace mqi
