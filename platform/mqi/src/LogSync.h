// Commits that share a sync. Every write transaction of every process is
// committed under the write gate without a sync of its own (the store runs
// with synchronous=NORMAL); a call that must be durable then releases the
// gate and makes the write-ahead log durable before it returns. One sync of
// the log covers every commit written to it before the sync began, so a
// committer whose commit a finished sync of another process already covers
// returns at once. Syncs of several committers run at once, not one after
// the other: the kernel and the disk merge concurrent syncs of one file far
// better than a queue of committers in user space would (measured: a lock
// taking turns cost a third of the rate of four and sixteen committers).
//
// The bookkeeping lives in the folder's file `logsync`, mapped shared by
// every connection: `written` counts commits (raised under the gate after
// each commit), `synced` is the highest count a finished sync is known to
// cover. synced <= written at every instant, and both only grow, so even a
// stale copy of the file (after a power cut the page may not have reached
// the disk) keeps the rule: a newer commit gets a number above any `synced`
// the file can hold, and syncs. Without the mapping every durable call
// simply syncs.
#pragma once

#include <cstdint>
#include <string>

#include "Sqlite.h"

namespace mqi {

class LogSync {
public:
    LogSync() = default;
    ~LogSync();
    LogSync(const LogSync&) = delete;
    LogSync& operator=(const LogSync&) = delete;

    // Maps the folder's `logsync` file (made when missing). False when it
    // cannot; the object then syncs on every cover.
    bool open(const std::string& folder);

    // Called under the write gate right after a commit: the commit's number.
    uint64_t committed();

    // Returns once commit `n` (and every commit before it) is on disk: at
    // once when a sync that began after it has finished, otherwise after
    // syncing the log through `db`. Throws StoreError when the sync fails.
    void cover(Db& db, uint64_t n);

    // Covers asked for (durable calls) and syncs made so far by every
    // process (0 without the mapping): how many durable calls shared a sync.
    uint64_t coverCount() const;
    uint64_t syncCount() const;

private:
    struct Words {
        uint64_t written;
        uint64_t synced;
        uint64_t covers; // durable calls, for the benchmark
        uint64_t syncs;  // syncs made, for the benchmark
    };
    Words* words_ = nullptr;
};

} // namespace mqi
