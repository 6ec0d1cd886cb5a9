// Administration of a queue manager, as mqadmin offers it: creating the
// queue manager, defining and deleting queues, listing them with their
// depth, and clearing a queue.
//
// Every operation that reads depths first undoes the work of connections
// whose process died, so the numbers are those a live reader would act on.
// Failures come back as false with a one-line reason in `err`. A store that
// is not its user's alone is refused (StoreFiles.h), one others may read is
// made private first (Admission.h); a refusal goes to the queue manager's
// error log too, unless its folder is what was refused.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Admission.h"
#include "FileLocks.h"
#include "LogSync.h"
#include "Sqlite.h"
#include "WakeBoard.h"

namespace mqi {

class Admin {
public:
    static bool create(const std::string& qmgr, std::string& err);

    // Opens an existing queue manager.
    bool open(const std::string& qmgr, std::string& err);

    bool define(const std::string& queue, long maxDepth, long maxMsgLen, std::string& err);
    // Deletes the queue and its messages; refused while a unit of work holds
    // one of its messages.
    bool remove(const std::string& queue, std::string& err);
    // (name, depth) of every queue, by name.
    std::vector<std::pair<std::string, long>> list();
    bool depth(const std::string& queue, long& out, std::string& err);
    // Removes the queue's available messages (those no unit of work holds);
    // `removed` tells how many.
    bool clear(const std::string& queue, long& removed, std::string& err);
    // How many getters wait for a message on the queue now, as its wake slot
    // counts them (a queue sharing the slot counts too); for tests that wait
    // until another process waits.
    bool waiters(const std::string& queue, long& out, std::string& err);

private:
    bool queueId(const std::string& queue, long long& id, std::string& err);
    // The frame of an operation that changes one existing queue: recovers,
    // holds the write gate, opens a transaction, finds the queue's id and
    // hands it to `change`; commits when `change` returns true, else the
    // transaction rolls back. False (with `err`) when the queue is unknown.
    template <typename F>
    bool changeQueue(const std::string& queue, std::string& err, F change);
    void recover();

    std::string folder_;
    // Ends last, as a connection's (Session.h).
    Admission admission_;
    std::unique_ptr<Db> db_;
    WriteGate gate_;
    WakeBoard board_;
    LogSync sync_;
};

} // namespace mqi
