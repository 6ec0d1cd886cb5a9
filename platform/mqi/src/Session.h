// One connection to a queue manager's store: the unit of work of that
// connection and every store operation the MQI calls make.
//
// Each operation is one short SQLite transaction, taken under the folder's
// write gate; nothing is held locked between calls. A put or get under
// syncpoint is recorded in the store at once with this connection as owner
// (state put-pending / got-pending) and committed lazily: its transaction
// is not synced to disk, because if it is lost the unit of work was never
// committed anyway. Commit, back-out and every operation outside syncpoint
// are durable before they return: written under the gate without a sync,
// then covered by a sync of the log after the gate is released (LogSync),
// which one sync may do for the commits of several processes.
//
// Work left behind by a connection whose process died is undone by the next
// session that notices (see OwnerMark): at connect, when a get finds nothing,
// and periodically while a getter waits.
//
// Failures are reported as MQ reason codes; a StoreError escaping SQLite is
// turned into MQRC_RESOURCE_PROBLEM by the caller, which logs its message
// (ErrorLog).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cmqc.h"
#include "Admission.h"
#include "FileLocks.h"
#include "LogSync.h"
#include "Sqlite.h"
#include "WakeBoard.h"

namespace mqi {

struct QueueRef {
    int64_t id = 0;
    std::string name;
};

// Position of a handle inside a segmented logical message.
struct GroupCursor {
    bool active = false;
    std::string groupId; // 24 bytes
    int64_t nextSeg = 0;
    int64_t nextOffset = 0; // put side: offset of the next segment
};

// Browse position of a handle: the last message browsed, in delivery order.
struct BrowsePos {
    bool started = false;
    int64_t priority = 0;
    int64_t seq = 0;
    GroupCursor group;
};

// One message to put on one or more queues. `md` is the validated
// descriptor (version 2 layout) with every field resolved except the ones
// the put itself assigns: a new MsgId / CorrelId when asked, and for a
// segment of a logical message GroupId, MsgSeqNumber and Offset. On return
// `md` holds what was stored.
struct PutItem {
    MQMD md;
    const void* data = nullptr;
    int64_t len = 0;
    bool syncpoint = false;
    bool newMsgId = false;
    bool newCorrelId = false;
    GroupCursor* cursor = nullptr; // the handle's logical position (segments)
};

struct GetRequest {
    int64_t qid = 0;
    bool browse = false;
    bool browseFirst = false;
    bool syncpoint = false;
    bool syncIfPersistent = false;
    bool logicalOrder = false;
    bool allSegments = false;
    bool acceptTruncated = false;
    bool matchMsgId = false, matchCorrelId = false, matchGroupId = false;
    std::string msgId, correlId, groupId; // 24 bytes each when matched
    int64_t bufferLength = 0;
    void* buffer = nullptr;
    bool wait = false;
    int64_t waitMs = 0; // -1 = unlimited
    GroupCursor* cursor = nullptr;   // the handle's logical position (gets)
    BrowsePos* browsePos = nullptr;  // the handle's browse position
};

struct GetResult {
    MQLONG compCode = MQCC_OK;
    MQLONG reason = MQRC_NONE;
    MQMD md;                 // descriptor of the message found (version 2)
    int64_t dataLength = 0;  // full length of the message
    int64_t returned = 0;    // bytes copied into the buffer
    bool segment = false, lastSeg = false;
};

class Session {
public:
    // Connects to the store in `folder` of queue manager `qmgr`. On failure
    // returns null with `reason` set: MQRC_NOT_AUTHORIZED for a store that
    // is not its user's alone (StoreFiles.h), told to the error log unless
    // its folder is what was refused.
    static std::unique_ptr<Session> connect(const std::string& qmgr, const std::string& folder, MQLONG& reason);
    // The reason a connection to `folder` fails with when the store is not
    // opened for it (`failure`): MQRC_NOT_AUTHORIZED for a store refused,
    // else MQRC_RESOURCE_PROBLEM; told to the error log, and a refusal kept
    // for lastRefusal.
    static MQLONG failConnect(const std::string& folder, const OpenFailure& failure);
    // Why the last MQCONN of this thread was refused ("" when it was not):
    // what the reason code 2035 cannot say, for mqadmin's message.
    static std::string lastRefusal();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& qmgr() const { return qmgr_; }

    // Looks a queue up by name.
    bool findQueue(const std::string& name, QueueRef& out);

    // Puts `item` on every target in one transaction; reasons[i] tells the
    // outcome per target (MQRC_NONE when put).
    void put(PutItem& item, const std::vector<QueueRef>& targets, std::vector<MQLONG>& reasons);

    // Finds (waiting if asked) and takes or browses one message.
    GetResult get(const GetRequest& req);

    MQLONG commit();
    MQLONG backout();
    bool hasWork() const { return pendingOps_ > 0; }

    // Backs out open work and removes the connection from the store.
    void disconnect();
    // In a forked child: drop the inherited descriptors and leave the
    // parent's store connection alone (it is leaked on purpose).
    void abandonAfterFork();

private:
    Session(const std::string& qmgr, const std::string& folder);

    struct Candidate;
    bool find(const GetRequest& req, int64_t now, bool full, Candidate& c);
    void readCandidate(Stmt& s, const GetRequest& req, bool full, Candidate& c);
    void fill(const Candidate& c, const GetRequest& req, int64_t now, GetResult& r);
    void advance(const GetRequest& req, const Candidate& c);
    bool tryGet(const GetRequest& req, GetResult& r, bool& found);
    bool recoverDeadOwners(bool allConnections);
    bool purgeExpired(int64_t qid, int64_t now);
    void purgeExpiredInTxn(int64_t qid, int64_t now, std::set<int64_t>& wake);
    std::string newIdInTxn();
    void insertRow(int64_t qid, const MQMD& md, const void* data, int64_t len, int state, const std::string* groupId,
                   int64_t segno, bool lastSeg, int64_t expires);
    void wakeAll(const std::set<int64_t>& qids);
    // Ends the open unit of work (commit and backout differ only in their
    // two statements and in which queues they wake): runs `removeSql`, then
    // `releaseSql`, each bound to this connection, in one transaction;
    // wakes the waiters of `wake`'s queues and forgets `drop`'s.
    MQLONG endUnit(const char* removeSql, const char* releaseSql, std::set<int64_t>& wake,
                   std::set<int64_t>& drop);

    std::string qmgr_, folder_;
    // Ends last: this process counts as a user of the store until every
    // file of it is closed.
    Admission admission_;
    std::unique_ptr<Db> db_;
    WriteGate gate_;
    WakeBoard board_;
    OwnerMark mark_;
    LogSync sync_;
    int64_t id_ = 0;

    int64_t pendingOps_ = 0;
    std::set<int64_t> pendingPutQueues_, pendingGetQueues_;

    int64_t uidNext_ = 0, uidEnd_ = 0;
    int64_t lastOwnerCheck_ = 0;
};

// Milliseconds since the epoch.
int64_t nowMs();

} // namespace mqi
