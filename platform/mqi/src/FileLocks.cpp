/*
 * Implements the write gate and the connection marks as exclusive flock locks on files opened
 * through openStoreFile. The gate waits for its lock, while a mark is tried with LOCK_NB, so that
 * a live owner makes the attempt fail at once. A descriptor of -1 means that nothing is open, and
 * the member functions that lock or close test for it first.
 */
#include "FileLocks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Names.h"

namespace mqi {

namespace {

std::string markPath(const std::string& folder, int64_t id)
{
    return folder + "/" + kConnFolder + "/" + std::to_string(id);
}

int flockRetry(int fd, int op)
{
    int rc;
    // A signal can break off a waiting flock with EINTR; only that is retried. The EWOULDBLOCK of
    // a LOCK_NB attempt goes back to the caller.
    do
        rc = ::flock(fd, op);
    while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

WriteGate::~WriteGate()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool WriteGate::open(const std::string& folder, OpenFailure& failure)
{
    fd_ = openStoreFile(folder + "/" + kWriteLockFile, O_CREAT | O_RDWR, failure);
    return fd_ >= 0;
}

void WriteGate::lock()
{
    if (fd_ >= 0)
        flockRetry(fd_, LOCK_EX);
}

void WriteGate::unlock()
{
    if (fd_ >= 0)
        flockRetry(fd_, LOCK_UN);
}

void WriteGate::closeInherited()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

OwnerMark::~OwnerMark() { closeInherited(); }

bool OwnerMark::claim(const std::string& folder, int64_t id, OpenFailure& failure)
{
    path_ = markPath(folder, id);
    fd_ = openStoreFile(path_, O_CREAT | O_RDWR, failure);
    if (fd_ < 0)
        return false;
    if (flockRetry(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

void OwnerMark::release()
{
    // The file is unlinked while the lock is still held, so the name is gone before the lock can
    // be taken by anyone else.
    if (fd_ >= 0) {
        ::unlink(path_.c_str());
        ::close(fd_);
        fd_ = -1;
    }
}

void OwnerMark::closeInherited()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool OwnerMark::probeDead(const std::string& folder, int64_t id, int& fd)
{
    OpenFailure failure;
    fd = openStoreFile(markPath(folder, id), O_RDWR, failure);
    if (fd < 0)
        // No mark at all: the owner never finished connecting, or someone
        // already cleaned up after it.
        return failure.kind == OpenFailure::kError && errno == ENOENT;
    if (flockRetry(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    ::close(fd);
    fd = -1;
    return false;
}

void OwnerMark::releaseDead(const std::string& folder, int64_t id, int fd)
{
    ::unlink(markPath(folder, id).c_str());
    if (fd >= 0)
        ::close(fd);
}

} // namespace mqi
