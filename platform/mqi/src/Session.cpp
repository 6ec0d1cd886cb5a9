#include "Session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "ErrorLog.h"
#include "Names.h"
#include "Recovery.h"
#include "Store.h"
#include "StoreFiles.h"

namespace mqi {

int64_t nowMs()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

constexpr int64_t kUidBlock = 1024;
// A waiting getter looks for owners that died (their hidden messages come
// back) at least this often.
constexpr int64_t kRecheckMs = 1000;
// Any get looks for dead owners when it finds nothing, and otherwise at
// most this often, so a busy queue does not keep a dead owner's message
// hidden for long.
constexpr int64_t kOwnerCheckMs = 200;
// Bytes of data an expiration report "with data" carries.
constexpr int64_t kReportDataBytes = 100;

// A value bound to a '?' of a statement built at run time.
struct Bind {
    bool isBlob;
    int64_t i;
    std::string b;
};

void bindAll(Stmt& s, const std::vector<Bind>& binds)
{
    for (size_t k = 0; k < binds.size(); ++k) {
        if (binds[k].isBlob)
            s.bindBlob(static_cast<int>(k + 1), binds[k].b.data(), binds[k].b.size());
        else
            s.bind(static_cast<int>(k + 1), binds[k].i);
    }
}

Bind num(int64_t v) { return Bind{false, v, std::string()}; }
Bind blob(const std::string& v) { return Bind{true, 0, v}; }

// Plain bytes, as the call folder in Mqi.cpp: never destroyed at exit.
thread_local char tLastRefusal[1024];

} // namespace

// A store refused is MQRC_NOT_AUTHORIZED (its owner or modes are at fault,
// which no retry outlives, unlike the MQRC_Q_MGR_NOT_AVAILABLE that programs
// wait out), anything else a store failure.
MQLONG Session::failConnect(const std::string& folder, const OpenFailure& failure)
{
    const MQLONG reason = failure.refused() ? MQRC_NOT_AUTHORIZED : MQRC_RESOURCE_PROBLEM;
    logOpenFailure(folder, "MQCONN", reason, failure);
    std::snprintf(tLastRefusal, sizeof tLastRefusal, "%s", failure.refused() ? failure.why.c_str() : "");
    return reason;
}

std::string Session::lastRefusal() { return tLastRefusal; }

struct Session::Candidate {
    int64_t seq = 0, priority = 0, len = 0, backout = 0, segno = 0, expires = -1;
    bool hasGroup = false, lastSeg = false, continuing = false;
    std::string groupId;
    MQMD md;
};

Session::Session(const std::string& qmgr, const std::string& folder) : qmgr_(qmgr), folder_(folder) {}

Session::~Session() = default;

std::unique_ptr<Session> Session::connect(const std::string& qmgr, const std::string& folder, MQLONG& reason)
{
    tLastRefusal[0] = '\0';
    if (!storeExists(folder)) {
        reason = MQRC_Q_MGR_NAME_ERROR;
        return nullptr;
    }
    // A store another user could change is refused, and one others could
    // read is made private, before anything in it is opened.
    std::unique_ptr<Session> s(new Session(qmgr, folder));
    OpenFailure failure;
    if (!s->admission_.enter(folder, failure)) {
        reason = failConnect(folder, failure);
        return nullptr;
    }
    try {
        s->db_ = openStore(folder);
        // A store that cannot be written (its write gate cannot be opened,
        // its connection row or mark cannot be made) is a store failure; a
        // gate or mark there already that is not the store's file is refused.
        if (!s->gate_.open(folder, failure)) {
            reason = failConnect(folder, failure);
            return nullptr;
        }
        s->board_.open(folder);
        s->sync_.open(folder);
        uint64_t n = 0;
        {
            WriteGate::Hold g(s->gate_);
            Txn t(*s->db_);
            Use ins(*s->db_, "INSERT INTO conn(pid, started) VALUES(?, ?)");
            ins->bind(1, ::getpid()).bind(2, nowMs()).run();
            s->id_ = s->db_->lastInsertId();
            // The mark exists and is locked before the row becomes visible,
            // so nobody ever takes this live connection for a dead one.
            if (!s->mark_.claim(folder, s->id_, failure)) {
                if (!failure.refused())
                    failure.why = "cannot make the connection's mark in " + folder + "/conn: " + std::strerror(errno);
                reason = failConnect(folder, failure);
                return nullptr;
            }
            t.commit();
            n = s->sync_.committed();
        }
        s->sync_.cover(*s->db_, n);
        s->recoverDeadOwners(true);
    } catch (const StoreError& e) {
        reason = MQRC_RESOURCE_PROBLEM;
        logStoreFailure(folder, "MQCONN", reason, e.what());
        return nullptr;
    }
    reason = MQRC_NONE;
    return s;
}

void Session::wakeAll(const std::set<int64_t>& qids)
{
    for (int64_t q : qids)
        board_.wake(q);
}

bool Session::findQueue(const std::string& name, QueueRef& out)
{
    Use s(*db_, "SELECT id FROM queue WHERE name = ?");
    s->bindText(1, name);
    if (!s->step())
        return false;
    out.id = s->i64(0);
    out.name = name;
    return true;
}

std::string Session::newIdInTxn()
{
    if (uidNext_ >= uidEnd_) {
        Use s(*db_, "UPDATE meta SET value = value + ? WHERE key = 'next_uid' RETURNING value");
        s->bind(1, kUidBlock);
        if (!s->step())
            throw StoreError(0, "meta row next_uid missing");
        uidEnd_ = s->i64(0);
        uidNext_ = uidEnd_ - kUidBlock;
    }
    int64_t v = uidNext_++;
    // "AMQ " + the queue manager's name in 12 characters + 8 base-36 digits:
    // printable, so ids survive being read as text up to their first NUL.
    std::string id = "AMQ ";
    std::string name = qmgr_.substr(0, 12);
    name.resize(12, ' ');
    id += name;
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char tail[8];
    for (int k = 7; k >= 0; --k) {
        tail[k] = digits[v % 36];
        v /= 36;
    }
    id.append(tail, 8);
    return id;
}

void Session::insertRow(int64_t qid, const MQMD& md, const void* data, int64_t len, int state,
                        const std::string* groupId, int64_t segno, bool lastSeg, int64_t expires)
{
    Use s(*db_,
          "INSERT INTO msg(qid, state, owner, priority, msgid, correlid, groupid, segno, last_seg, expires, "
          "backout, len, md, data) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)");
    s->bind(1, qid).bind(2, state);
    if (state == kAvailable)
        s->bindNull(3);
    else
        s->bind(3, id_);
    s->bind(4, md.Priority);
    s->bindBlob(5, md.MsgId, 24).bindBlob(6, md.CorrelId, 24);
    if (groupId) {
        s->bindBlob(7, groupId->data(), 24).bind(8, segno);
    } else {
        s->bindNull(7).bindNull(8);
    }
    s->bind(9, lastSeg ? 1 : 0);
    if (expires >= 0)
        s->bind(10, expires);
    else
        s->bindNull(10);
    s->bind(11, len).bindBlob(12, &md, sizeof(MQMD)).bindBlob(13, data, static_cast<size_t>(len));
    s->run();
}

void Session::put(PutItem& item, const std::vector<QueueRef>& targets, std::vector<MQLONG>& reasons)
{
    reasons.assign(targets.size(), MQRC_NONE);
    MQMD& md = item.md;
    bool segment = md.Version >= MQMD_VERSION_2 && (md.MsgFlags & (MQMF_SEGMENT | MQMF_LAST_SEGMENT)) != 0;
    bool last = segment && (md.MsgFlags & MQMF_LAST_SEGMENT) != 0;
    int64_t now = nowMs();
    int64_t expires = md.Expiry > 0 ? now + static_cast<int64_t>(md.Expiry) * 100 : -1;
    GroupCursor next;
    if (item.cursor)
        next = *item.cursor;

    std::set<int64_t> wake;
    bool anyPut = false;
    uint64_t n = 0;
    {
        WriteGate::Hold g(gate_);
        Txn t(*db_);
        try {
            if (item.newMsgId)
                std::memcpy(md.MsgId, newIdInTxn().data(), 24);
            if (item.newCorrelId)
                std::memcpy(md.CorrelId, newIdInTxn().data(), 24);
            int64_t segno = 0;
            if (segment) {
                if (!next.active) {
                    next.active = true;
                    next.groupId = newIdInTxn();
                    next.nextSeg = 0;
                    next.nextOffset = 0;
                }
                std::memcpy(md.GroupId, next.groupId.data(), 24);
                md.MsgSeqNumber = 1;
                md.Offset = static_cast<MQLONG>(next.nextOffset);
                segno = next.nextSeg;
            }
            for (size_t k = 0; k < targets.size(); ++k) {
                int64_t qid = targets[k].id;
                Use q(*db_, "SELECT max_depth, max_msg_len, depth FROM queue WHERE id = ?");
                q->bind(1, qid);
                if (!q->step()) {
                    reasons[k] = MQRC_Q_DELETED;
                    continue;
                }
                int64_t maxDepth = q->i64(0), maxLen = q->i64(1), depth = q->i64(2);
                q->reset();
                if (item.len > maxLen) {
                    reasons[k] = MQRC_MSG_TOO_BIG_FOR_Q;
                    continue;
                }
                if (depth >= maxDepth) {
                    // Expired messages still count until removed: remove
                    // them before refusing.
                    purgeExpiredInTxn(qid, now, wake);
                    Use d(*db_, "SELECT depth FROM queue WHERE id = ?");
                    d->bind(1, qid);
                    if (d->step() && d->i64(0) >= maxDepth) {
                        reasons[k] = MQRC_Q_FULL;
                        continue;
                    }
                }
                insertRow(qid, md, item.data, item.len, item.syncpoint ? kPutPending : kAvailable,
                          segment ? &next.groupId : nullptr, segno, last, expires);
                anyPut = true;
                if (item.syncpoint)
                    pendingPutQueues_.insert(qid);
                else
                    wake.insert(qid);
            }
            if (!anyPut && wake.empty()) {
                uidNext_ = uidEnd_; // ids drawn in this transaction are rolled back
                return;
            }
            t.commit();
            n = sync_.committed();
        } catch (...) {
            uidNext_ = uidEnd_;
            throw;
        }
    }
    if (anyPut) {
        if (item.syncpoint)
            ++pendingOps_;
        if (segment && item.cursor) {
            if (last) {
                *item.cursor = GroupCursor();
            } else {
                next.nextSeg += 1;
                next.nextOffset += item.len;
                *item.cursor = next;
            }
        }
    }
    wakeAll(wake);
    // A put outside syncpoint is durable when the call returns; one under
    // syncpoint waits for the commit of its unit of work.
    if (!item.syncpoint)
        sync_.cover(*db_, n);
}

bool Session::find(const GetRequest& req, int64_t now, bool full, Candidate& c)
{
    std::string sql = "SELECT m.seq, m.priority, m.len, m.backout, m.groupid, m.segno, m.last_seg, m.expires";
    if (full)
        sql += ", m.md, m.data";
    sql += " FROM msg m WHERE m.qid = ? AND m.state = 0 AND (m.expires IS NULL OR m.expires > ?)";
    std::vector<Bind> binds{num(req.qid), num(now)};

    const GroupCursor* cur = req.browse ? (req.browsePos ? &req.browsePos->group : nullptr) : req.cursor;
    c.continuing = req.logicalOrder && cur && cur->active && !(req.browse && req.browseFirst);
    if (c.continuing) {
        // Inside a logical message: its next segment, whatever the match
        // options say.
        sql += " AND m.groupid = ? AND m.segno = ?";
        binds.push_back(blob(cur->groupId));
        binds.push_back(num(cur->nextSeg));
    } else {
        if (req.matchMsgId) {
            sql += " AND m.msgid = ?";
            binds.push_back(blob(req.msgId));
        }
        if (req.matchCorrelId) {
            sql += " AND m.correlid = ?";
            binds.push_back(blob(req.correlId));
        }
        if (req.matchGroupId) {
            sql += " AND m.groupid = ?";
            binds.push_back(blob(req.groupId));
        }
        if (req.logicalOrder)
            sql += " AND (m.groupid IS NULL OR m.segno = 0)";
        if (req.allSegments) {
            // Every segment of the logical message is committed (or already
            // got by this connection): its last segment is there and the
            // count of segments matches the last one's number.
            sql += " AND (m.groupid IS NULL OR EXISTS (SELECT 1 FROM msg l WHERE l.qid = m.qid"
                   " AND l.groupid = m.groupid AND l.last_seg = 1"
                   " AND (l.state = 0 OR (l.state = 2 AND l.owner = ?))"
                   " AND (SELECT count(*) FROM msg c WHERE c.qid = m.qid AND c.groupid = m.groupid"
                   " AND (c.state = 0 OR (c.state = 2 AND c.owner = ?))) = l.segno + 1))";
            binds.push_back(num(id_));
            binds.push_back(num(id_));
        }
    }

    // Browsing on from the cursor: the rest of the cursor's priority, then
    // the lower priorities. Two index ranges, each read from its start, so
    // browsing a deep queue stays linear.
    std::vector<std::pair<std::string, std::vector<Bind>>> passes;
    if (!c.continuing && req.browse && !req.browseFirst && req.browsePos && req.browsePos->started) {
        passes.push_back({" AND m.priority = ? AND m.seq > ?", {num(req.browsePos->priority), num(req.browsePos->seq)}});
        passes.push_back({" AND m.priority < ?", {num(req.browsePos->priority)}});
    } else {
        passes.push_back({"", {}});
    }
    for (const auto& pass : passes) {
        Use s(*db_, sql + pass.first + " ORDER BY m.priority DESC, m.seq LIMIT 1");
        std::vector<Bind> all = binds;
        all.insert(all.end(), pass.second.begin(), pass.second.end());
        bindAll(*s, all);
        if (s->step()) {
            readCandidate(*s, req, full, c);
            return true;
        }
    }
    return false;
}

void Session::readCandidate(Stmt& s, const GetRequest& req, bool full, Candidate& c)
{
    c.seq = s.i64(0);
    c.priority = s.i64(1);
    c.len = s.i64(2);
    c.backout = s.i64(3);
    c.hasGroup = !s.isNull(4);
    c.groupId = c.hasGroup ? std::string(static_cast<const char*>(s.blob(4)), static_cast<size_t>(s.bytes(4)))
                           : std::string();
    c.segno = c.hasGroup ? s.i64(5) : 0;
    c.lastSeg = s.i64(6) != 0;
    c.expires = s.isNull(7) ? -1 : s.i64(7);
    if (full) {
        std::memset(&c.md, 0, sizeof c.md);
        std::memcpy(&c.md, s.blob(8), std::min<size_t>(sizeof c.md, static_cast<size_t>(s.bytes(8))));
        int64_t n = std::min(c.len, req.bufferLength);
        if (n > 0 && req.buffer)
            std::memcpy(req.buffer, s.blob(9), static_cast<size_t>(n));
    }
}

void Session::fill(const Candidate& c, const GetRequest& req, int64_t now, GetResult& r)
{
    r.md = c.md;
    r.md.BackoutCount = static_cast<MQLONG>(c.backout);
    if (c.expires >= 0) {
        int64_t left = (c.expires - now + 99) / 100;
        r.md.Expiry = static_cast<MQLONG>(left < 1 ? 1 : left);
    }
    r.dataLength = c.len;
    r.returned = std::min(c.len, req.bufferLength);
    r.segment = c.hasGroup;
    r.lastSeg = c.lastSeg;
    if (c.len > req.bufferLength) {
        r.compCode = MQCC_WARNING;
        r.reason = req.acceptTruncated ? MQRC_TRUNCATED_MSG_ACCEPTED : MQRC_TRUNCATED_MSG_FAILED;
    }
}

void Session::advance(const GetRequest& req, const Candidate& c)
{
    GroupCursor* cur = req.browse ? (req.browsePos ? &req.browsePos->group : nullptr) : req.cursor;
    if (req.browse && req.browsePos && !c.continuing) {
        req.browsePos->started = true;
        req.browsePos->priority = c.priority;
        req.browsePos->seq = c.seq;
    }
    if (!cur)
        return;
    if (c.hasGroup && !c.lastSeg) {
        cur->active = true;
        cur->groupId = c.groupId;
        cur->nextSeg = c.segno + 1;
    } else {
        *cur = GroupCursor();
    }
}

bool Session::tryGet(const GetRequest& req, GetResult& r, bool& found)
{
    int64_t now = nowMs();
    Candidate c;
    found = false;
    if (!find(req, now, false, c))
        return false;

    if (req.browse) {
        // Nothing changes in the store: read the message and leave it.
        if (!find(req, now, true, c))
            return false;
        found = true;
        fill(c, req, now, r);
        if (r.reason != MQRC_TRUNCATED_MSG_FAILED)
            advance(req, c);
        return true;
    }
    if (c.len > req.bufferLength && !req.acceptTruncated) {
        // Too long for the buffer: it stays where it is, and the caller
        // learns its descriptor and length. (If meanwhile another message
        // came first and fits, it is taken below.)
        if (!find(req, now, true, c))
            return false;
        if (c.len > req.bufferLength) {
            found = true;
            fill(c, req, now, r);
            return true;
        }
    }

    bool sync = false;
    uint64_t n = 0;
    {
        WriteGate::Hold g(gate_);
        Txn t(*db_);
        if (!find(req, now, true, c))
            return false;
        found = true;
        if (c.len > req.bufferLength && !req.acceptTruncated) {
            fill(c, req, now, r);
            return true;
        }
        sync = req.syncpoint || (req.syncIfPersistent && c.md.Persistence == MQPER_PERSISTENT);
        if (sync) {
            Use u(*db_, "UPDATE msg SET state = 2, owner = ? WHERE seq = ?");
            u->bind(1, id_).bind(2, c.seq).run();
        } else {
            Use d(*db_, "DELETE FROM msg WHERE seq = ?");
            d->bind(1, c.seq).run();
        }
        t.commit();
        n = sync_.committed();
    }
    if (sync) {
        ++pendingOps_;
        pendingGetQueues_.insert(req.qid);
    }
    fill(c, req, now, r);
    advance(req, c);
    // Taken outside a unit of work: gone for good once the call returns.
    if (!sync)
        sync_.cover(*db_, n);
    return true;
}

GetResult Session::get(const GetRequest& req)
{
    GetResult r;
    if (req.browse && req.browseFirst && req.browsePos)
        *req.browsePos = BrowsePos();
    int64_t deadline = 0;
    if (req.wait && req.waitMs >= 0)
        deadline = nowMs() + req.waitMs;
    struct Waiter {
        WakeBoard& b;
        int64_t q;
        bool on;
        ~Waiter()
        {
            if (on)
                b.leave(q);
        }
    } waiter{board_, req.qid, req.wait};
    if (req.wait)
        board_.enter(req.qid);
    if (nowMs() - lastOwnerCheck_ >= kOwnerCheckMs)
        recoverDeadOwners(false);

    for (;;) {
        uint32_t ticket = board_.ticket(req.qid);
        bool found = false;
        if (tryGet(req, r, found) && found)
            return r;
        // Nothing to take now. Messages hidden by a dead owner come back
        // first; expired ones leave (and report) now.
        if (recoverDeadOwners(false))
            continue;
        purgeExpired(req.qid, nowMs());
        int64_t left = 0;
        if (req.wait)
            left = req.waitMs < 0 ? kRecheckMs : deadline - nowMs();
        if (left <= 0) {
            r.compCode = MQCC_FAILED;
            r.reason = MQRC_NO_MSG_AVAILABLE;
            return r;
        }
        board_.wait(req.qid, ticket, static_cast<int>(std::min(left, kRecheckMs)));
    }
}

MQLONG Session::commit()
{
    return endUnit("DELETE FROM msg WHERE owner = ? AND state = 2",
                   "UPDATE msg SET state = 0, owner = NULL WHERE owner = ? AND state = 1", pendingPutQueues_,
                   pendingGetQueues_);
}

MQLONG Session::backout()
{
    return endUnit("DELETE FROM msg WHERE owner = ? AND state = 1",
                   "UPDATE msg SET state = 0, owner = NULL, backout = backout + 1 WHERE owner = ? AND state = 2",
                   pendingGetQueues_, pendingPutQueues_);
}

MQLONG Session::endUnit(const char* removeSql, const char* releaseSql, std::set<int64_t>& wake,
                        std::set<int64_t>& drop)
{
    if (pendingOps_ == 0)
        return MQRC_NONE;
    uint64_t n = 0;
    {
        WriteGate::Hold g(gate_);
        Txn t(*db_);
        Use d(*db_, removeSql);
        d->bind(1, id_).run();
        Use u(*db_, releaseSql);
        u->bind(1, id_).run();
        t.commit();
        n = sync_.committed();
    }
    std::set<int64_t> woken;
    woken.swap(wake);
    drop.clear();
    pendingOps_ = 0;
    // Getters may start on the new messages while the log is synced; what
    // they commit lies later in the log, so their own sync covers this one.
    wakeAll(woken);
    sync_.cover(*db_, n);
    return MQRC_NONE;
}

bool Session::recoverDeadOwners(bool allConnections)
{
    lastOwnerCheck_ = nowMs();
    return mqi::recoverDeadOwners(*db_, gate_, board_, sync_, folder_, id_, allConnections);
}

bool Session::purgeExpired(int64_t qid, int64_t now)
{
    {
        Use s(*db_, "SELECT 1 FROM msg WHERE qid = ? AND state = 0 AND expires IS NOT NULL AND expires <= ? LIMIT 1");
        s->bind(1, qid).bind(2, now);
        if (!s->step())
            return false;
    }
    std::set<int64_t> wake;
    uint64_t n = 0;
    {
        WriteGate::Hold g(gate_);
        Txn t(*db_);
        purgeExpiredInTxn(qid, now, wake);
        t.commit();
        n = sync_.committed();
    }
    wakeAll(wake);
    sync_.cover(*db_, n);
    return true;
}

void Session::purgeExpiredInTxn(int64_t qid, int64_t now, std::set<int64_t>& wake)
{
    struct Expired {
        int64_t seq;
        MQMD md;
        std::string data;
    };
    std::vector<Expired> gone;
    {
        Use s(*db_, "SELECT seq, md, data FROM msg WHERE qid = ? AND state = 0 AND expires IS NOT NULL AND expires <= ?");
        s->bind(1, qid).bind(2, now);
        while (s->step()) {
            Expired e;
            e.seq = s->i64(0);
            std::memset(&e.md, 0, sizeof e.md);
            std::memcpy(&e.md, s->blob(1), std::min<size_t>(sizeof e.md, static_cast<size_t>(s->bytes(1))));
            if (e.md.Report & MQRO_EXPIRATION)
                e.data.assign(static_cast<const char*>(s->blob(2)), static_cast<size_t>(s->bytes(2)));
            gone.push_back(std::move(e));
        }
    }
    for (const Expired& e : gone) {
        Use d(*db_, "DELETE FROM msg WHERE seq = ?");
        d->bind(1, e.seq).run();
        if (!(e.md.Report & MQRO_EXPIRATION))
            continue;
        std::string replyQ = fieldName(e.md.ReplyToQ, MQ_Q_NAME_LENGTH);
        std::string replyQmgr = fieldName(e.md.ReplyToQMgr, MQ_Q_MGR_NAME_LENGTH);
        QueueRef rq;
        if (replyQ.empty() || (!replyQmgr.empty() && replyQmgr != qmgr_) || !findQueue(replyQ, rq))
            continue;
        // The expiration report: type report, feedback expiration, ids as
        // the report options ask, data as much as they ask.
        MQMD md = e.md;
        md.MsgType = MQMT_REPORT;
        md.Feedback = MQFB_EXPIRATION;
        md.Report = MQRO_NONE;
        md.Expiry = MQEI_UNLIMITED;
        md.BackoutCount = 0;
        putField(md.ReplyToQ, MQ_Q_NAME_LENGTH, "", ' ');
        putField(md.ReplyToQMgr, MQ_Q_MGR_NAME_LENGTH, qmgr_, ' ');
        if (!(e.md.Report & MQRO_PASS_MSG_ID))
            std::memcpy(md.MsgId, newIdInTxn().data(), 24);
        if (!(e.md.Report & MQRO_PASS_CORREL_ID))
            std::memcpy(md.CorrelId, e.md.MsgId, 24);
        int64_t n = 0;
        if ((e.md.Report & MQRO_EXPIRATION_WITH_FULL_DATA) == MQRO_EXPIRATION_WITH_FULL_DATA)
            n = static_cast<int64_t>(e.data.size());
        else if ((e.md.Report & MQRO_EXPIRATION_WITH_DATA) == MQRO_EXPIRATION_WITH_DATA)
            n = std::min<int64_t>(kReportDataBytes, static_cast<int64_t>(e.data.size()));
        if (n == 0)
            std::memcpy(md.Format, MQFMT_NONE, MQ_FORMAT_LENGTH);
        Use q(*db_, "SELECT max_depth, max_msg_len, depth FROM queue WHERE id = ?");
        q->bind(1, rq.id);
        if (!q->step() || q->i64(2) >= q->i64(0) || n > q->i64(1))
            continue; // no room for the report: it is dropped
        q->reset();
        insertRow(rq.id, md, e.data.data(), n, kAvailable, nullptr, 0, false, -1);
        wake.insert(rq.id);
    }
}

void Session::disconnect()
{
    backout();
    uint64_t n = 0;
    {
        WriteGate::Hold g(gate_);
        Txn t(*db_);
        Use c(*db_, "DELETE FROM conn WHERE id = ?");
        c->bind(1, id_).run();
        t.commit();
        n = sync_.committed();
    }
    sync_.cover(*db_, n);
    mark_.release();
}

void Session::abandonAfterFork()
{
    mark_.closeInherited();
    gate_.closeInherited();
    admission_.closeInherited();
    // The SQLite handle belongs to the parent: closing it here could disturb
    // the parent's locks and log, so the child simply never uses it.
    db_.release();
}

} // namespace mqi
