// File locks (flock) of a queue manager folder.
//
// WriteGate serialises write transactions of all processes: the kernel queues
// the waiters and wakes the next when the holder releases, so writers never
// sleep-and-retry as SQLite's busy handler would, and a holder that dies
// releases the gate with its last descriptor.
//
// OwnerMark is how a connection proves it is alive: it holds an exclusive
// lock on conn/<id> for as long as it exists. Anyone who can take that lock
// knows the owner is gone (the kernel drops the lock when the process dies),
// and may then undo the owner's open unit of work. Descriptors are
// close-on-exec so a started program does not inherit a connection's life.
#pragma once

#include <cstdint>
#include <string>

#include "StoreFiles.h"

namespace mqi {

class WriteGate {
public:
    WriteGate() = default;
    ~WriteGate();
    WriteGate(const WriteGate&) = delete;
    WriteGate& operator=(const WriteGate&) = delete;

    // Opens (or makes) write.lock; false with `failure` set when it cannot,
    // or when the file there is not one the store uses.
    bool open(const std::string& folder, OpenFailure& failure);
    void lock();
    void unlock();
    void closeInherited();

    // Holds the gate for one scope.
    class Hold {
    public:
        explicit Hold(WriteGate& g) : g_(g) { g_.lock(); }
        ~Hold() { g_.unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        WriteGate& g_;
    };

private:
    int fd_ = -1;
};

class OwnerMark {
public:
    OwnerMark() = default;
    ~OwnerMark();
    OwnerMark(const OwnerMark&) = delete;
    OwnerMark& operator=(const OwnerMark&) = delete;

    // Creates and locks conn/<id>. False when it cannot, `failure` telling
    // why (a mark there already that is not the store's own file is refused).
    bool claim(const std::string& folder, int64_t id, OpenFailure& failure);
    // Removes the file and drops the lock (normal disconnect).
    void release();
    // Drops this process's copy of the descriptor without touching the
    // file: used in a forked child, so the parent's liveness is not kept
    // alive by the child.
    void closeInherited();

    // Tries to take the mark of connection `id`. True when its owner is gone:
    // `fd` then holds the lock until releaseDead. A mark that is not the
    // store's own file is left alone, its owner taken for alive.
    static bool probeDead(const std::string& folder, int64_t id, int& fd);
    static void releaseDead(const std::string& folder, int64_t id, int fd);

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace mqi
