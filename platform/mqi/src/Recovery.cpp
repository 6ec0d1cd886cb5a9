/*
 * Gathers candidate owner ids, then probes each one's mark. A successful probe yields a descriptor
 * that recoverOwner holds until the undo is durable, then passes to releaseDead.
 */
#include "Recovery.h"

#include <set>
#include <vector>

#include "Store.h"

namespace mqi {

namespace {

void recoverOwner(Db& db, WriteGate& gate, WakeBoard& board, LogSync& sync, const std::string& folder,
                  int64_t owner, int fd)
{
    std::set<int64_t> wake;
    uint64_t n = 0;
    {
        WriteGate::Hold g(gate);
        Txn t(db);
        {
            // Queues are noted before the update below clears the owner and state this query
            // selects by.
            Use q(db, "SELECT DISTINCT qid FROM msg WHERE owner = ? AND state = 2");
            q->bind(1, owner);
            while (q->step())
                wake.insert(q->i64(0));
        }
        Use d(db, "DELETE FROM msg WHERE owner = ? AND state = 1");
        d->bind(1, owner).run();
        // State 2 is an uncommitted get: a message with backout 0 returns as available (state 0)
        // with backout 1.
        Use u(db, "UPDATE msg SET state = 0, owner = NULL, backout = backout + 1 WHERE owner = ? AND state = 2");
        u->bind(1, owner).run();
        Use c(db, "DELETE FROM conn WHERE id = ?");
        c->bind(1, owner).run();
        t.commit();
        // Taken while the gate is held; the sync itself runs after its release, so other writers
        // need not wait for it.
        n = sync.committed();
    }
    // The mark goes only after the undo is committed and durable: should
    // this process die half-way, the owner still looks dead to the next one.
    sync.cover(db, n);
    OwnerMark::releaseDead(folder, owner, fd);
    for (int64_t q : wake)
        board.wake(q);
}

} // namespace

bool recoverDeadOwners(Db& db, WriteGate& gate, WakeBoard& board, LogSync& sync, const std::string& folder,
                       int64_t self, bool allConnections)
{
    std::vector<int64_t> owners;
    {
        // Without allConnections, a dead connection with no pending messages is not found, and its
        // conn row stays until a call that sets the flag, as Session::connect does.
        Use s(db, allConnections ? "SELECT id FROM conn WHERE id <> ?"
                                 : "SELECT DISTINCT owner FROM msg WHERE owner IS NOT NULL AND owner <> ?");
        s->bind(1, self);
        while (s->step())
            owners.push_back(s->i64(0));
    }
    bool any = false;
    for (int64_t o : owners) {
        int fd = -1;
        if (!OwnerMark::probeDead(folder, o, fd))
            continue;
        any = true;
        recoverOwner(db, gate, board, sync, folder, o, fd);
    }
    return any;
}

} // namespace mqi
