/*
 * Turns administrative requests into changes and queries on a queue manager's store. create() only
 * builds a store, while open() sets up the connection state the other operations share, so it must
 * succeed first. Changes run in a transaction under the write gate, note a sync number after the
 * commit, and wait for that number to be covered only once the gate is released. Reads take no
 * gate in this code, and those that report depth run recovery first.
 */
#include "Admin.h"

#include "ErrorLog.h"
#include "Names.h"
#include "Recovery.h"
#include "Store.h"
#include "StoreFiles.h"
#include "cmqc.h"

namespace mqi {

namespace {

// A store refused is told to its error log as a connection's refusal is.
void logRefusal(const std::string& folder, const OpenFailure& failure)
{
    // Other failures reach the caller through its error text alone.
    if (failure.refused())
        logOpenFailure(folder, "mqadmin", MQRC_NOT_AUTHORIZED, failure);
}

} // namespace

bool Admin::create(const std::string& qmgr, std::string& err)
{
    if (!validQmgrName(qmgr)) {
        err = "invalid queue manager name '" + qmgr + "'";
        return false;
    }
    std::string folder;
    OpenFailure failure;
    // No folder is known if this fails, so there is no error log to write the refusal to.
    if (!storeFolder(qmgr, folder, failure)) {
        err = "queue manager '" + qmgr + "': " + failure.why;
        return false;
    }
    if (!createStore(folder, failure)) {
        logRefusal(folder, failure);
        err = "queue manager '" + qmgr + "': " + failure.why;
        return false;
    }
    return true;
}

bool Admin::open(const std::string& qmgr, std::string& err)
{
    if (!validQmgrName(qmgr)) {
        err = "invalid queue manager name '" + qmgr + "'";
        return false;
    }
    OpenFailure failure;
    if (!storeFolder(qmgr, folder_, failure)) {
        err = failure.why;
        return false;
    }
    // Tested before admission, which creates connect.lock in the folder, so a missing queue
    // manager gets this plain answer instead.
    if (!storeExists(folder_)) {
        err = "queue manager '" + qmgr + "' does not exist";
        return false;
    }
    // Must come before the database is opened: admission may move a newly built file over qmgr.db,
    // and a connection made earlier would stay on the old one.
    if (!admission_.enter(folder_, failure)) {
        logRefusal(folder_, failure);
        err = failure.why;
        return false;
    }
    try {
        db_ = openStore(folder_);
    } catch (const StoreError& e) {
        err = e.what();
        return false;
    }
    if (!gate_.open(folder_, failure)) {
        logRefusal(folder_, failure);
        err = failure.refused() ? failure.why : "cannot open " + folder_ + "/write.lock";
        return false;
    }
    board_.open(folder_);
    sync_.open(folder_);
    return true;
}

void Admin::recover() { recoverDeadOwners(*db_, gate_, board_, sync_, folder_, 0, true); }

bool Admin::waiters(const std::string& queue, long& out, std::string& err)
{
    long long id = 0;
    if (!queueId(queue, id, err))
        return false;
    out = static_cast<long>(board_.waiters(id));
    return true;
}

bool Admin::queueId(const std::string& queue, long long& id, std::string& err)
{
    Use s(*db_, "SELECT id FROM queue WHERE name = ?");
    s->bindText(1, queue);
    // When no row matches, `id` keeps its former value, so callers may use it only after true.
    if (!s->step()) {
        err = "queue '" + queue + "' does not exist";
        return false;
    }
    id = s->i64(0);
    return true;
}

bool Admin::define(const std::string& queue, long maxDepth, long maxMsgLen, std::string& err)
{
    if (!validQueueName(queue)) {
        err = "invalid queue name '" + queue + "'";
        return false;
    }
    // Both ends are accepted: 0 and 999999999 pass, -1 and 1000000000 do not.
    if (maxDepth < 0 || maxDepth > 999999999) {
        err = "--maxdepth must be 0 to 999999999";
        return false;
    }
    if (maxMsgLen < 0 || maxMsgLen > kQmgrMaxMsgLen) {
        err = "--maxmsgl must be 0 to " + std::to_string(kQmgrMaxMsgLen);
        return false;
    }
    uint64_t n = 0;
    {
        // Declared before the transaction, so it is destroyed after it: an early return ends the
        // transaction while the gate is still held.
        WriteGate::Hold g(gate_);
        Txn t(*db_);
        long long id;
        std::string ignored;
        // Finding the queue is the failure here, so the lookup's own "does not exist" text is
        // dropped. Looking under the gate keeps the answer true until the insert.
        if (queueId(queue, id, ignored)) {
            err = "queue '" + queue + "' already exists";
            return false;
        }
        Use s(*db_, "INSERT INTO queue(name, max_depth, max_msg_len) VALUES(?, ?, ?)");
        s->bindText(1, queue).bind(2, maxDepth).bind(3, maxMsgLen).run();
        t.commit();
        n = sync_.committed();
    }
    sync_.cover(*db_, n);
    return true;
}

template <typename F>
bool Admin::changeQueue(const std::string& queue, std::string& err, F change)
{
    recover();
    uint64_t n = 0;
    {
        WriteGate::Hold g(gate_);
        Txn t(*db_);
        long long id;
        if (!queueId(queue, id, err))
            return false;
        // `change` must fill `err` itself before returning false; nothing here adds a reason.
        if (!change(id))
            return false;
        t.commit();
        n = sync_.committed();
    }
    sync_.cover(*db_, n);
    return true;
}

bool Admin::remove(const std::string& queue, std::string& err)
{
    return changeQueue(queue, err, [&](long long id) {
        {
            // One message with a nonzero state is enough to refuse: with states 0, 0 and 1,
            // remove() deletes nothing, whereas clear() would delete two and leave the third.
            Use busy(*db_, "SELECT 1 FROM msg WHERE qid = ? AND state <> 0 LIMIT 1");
            busy->bind(1, id);
            if (busy->step()) {
                err = "queue '" + queue + "' has messages in an open unit of work";
                return false;
            }
        }
        Use m(*db_, "DELETE FROM msg WHERE qid = ?");
        m->bind(1, id).run();
        Use q(*db_, "DELETE FROM queue WHERE id = ?");
        q->bind(1, id).run();
        return true;
    });
}

std::vector<std::pair<std::string, long>> Admin::list()
{
    recover();
    std::vector<std::pair<std::string, long>> out;
    Use s(*db_, "SELECT name, depth FROM queue ORDER BY name");
    while (s->step())
        out.emplace_back(s->text(0), static_cast<long>(s->i64(1)));
    return out;
}

bool Admin::depth(const std::string& queue, long& out, std::string& err)
{
    recover();
    Use s(*db_, "SELECT depth FROM queue WHERE name = ?");
    s->bindText(1, queue);
    if (!s->step()) {
        err = "queue '" + queue + "' does not exist";
        return false;
    }
    out = static_cast<long>(s->i64(0));
    return true;
}

bool Admin::clear(const std::string& queue, long& removed, std::string& err)
{
    return changeQueue(queue, err, [&](long long id) {
        Use m(*db_, "DELETE FROM msg WHERE qid = ? AND state = 0");
        m->bind(1, id).run();
        // Read straight after the DELETE, before another statement can replace the count. An
        // already empty queue gives 0 and still succeeds.
        removed = db_->changes();
        return true;
    });
}

} // namespace mqi
