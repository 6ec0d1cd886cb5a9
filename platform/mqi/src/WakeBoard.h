// Wakes processes that wait for messages on a queue, across processes and
// across IPC namespaces: a small file in the queue manager's folder, mapped
// shared by every connection, holds one futex word per queue slot.
//
// A getter takes a ticket (the slot's counter) before it looks for a message,
// and sleeps only while the counter still equals its ticket, so a commit that
// lands between the look and the sleep is never missed. A committer bumps the
// counter after its commit and makes the wake-up system call only when
// someone is waiting. Queues share a slot when their ids collide modulo the
// slot count; that costs a spurious wake-up, never a lost one.
//
// No System V object is used: tests run in private IPC namespaces while
// sharing the folder, and a file-backed shared mapping is one object for all.
#pragma once

#include <cstdint>
#include <string>

namespace mqi {

class WakeBoard {
public:
    static constexpr int kSlots = 4096;

    // Creates the wake file in a queue manager folder.
    static bool create(const std::string& folder);

    WakeBoard() = default;
    ~WakeBoard();
    WakeBoard(const WakeBoard&) = delete;
    WakeBoard& operator=(const WakeBoard&) = delete;

    // Maps the folder's wake file (made when missing). False on failure; a
    // board that is not open still works, by sleeping in short steps.
    bool open(const std::string& folder);

    uint32_t ticket(int64_t qid) const;
    // Registers / unregisters a waiter on the queue's slot.
    void enter(int64_t qid);
    void leave(int64_t qid);
    // How many waiters the queue's slot holds now.
    uint32_t waiters(int64_t qid) const;
    // Sleeps until the slot moves past `ticket`, or up to timeoutMs.
    void wait(int64_t qid, uint32_t ticket, int timeoutMs) const;
    // Announces a change on the queue (after the commit that made it).
    void wake(int64_t qid);

private:
    struct Slot {
        uint32_t seq;
        uint32_t waiters;
    };
    Slot* slot(int64_t qid) const;
    Slot* slots_ = nullptr;
};

} // namespace mqi
