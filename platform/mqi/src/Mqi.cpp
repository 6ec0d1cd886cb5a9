// The MQI calls: each checks its parameters in the order the MQI documents
// them, finds the handles, and hands the work to the connection's Session.
// Every call reports through CompCode and Reason and never throws; a store
// failure (SQLite error) becomes MQRC_RESOURCE_PROBLEM, its message written
// to the queue manager's error log, a failed allocation
// MQRC_STORAGE_NOT_AVAILABLE.
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "Connections.h"
#include "Descriptors.h"
#include "ErrorLog.h"
#include "Names.h"
#include "Session.h"
#include "StoreFiles.h"
#include "cmqc.h"

using namespace mqi;

namespace {

// Either pointer may be null; the caller then misses that half of the result and the call still
// runs.
void setResult(PMQLONG cc, PMQLONG rc, MQLONG comp, MQLONG reason)
{
    if (cc)
        *cc = comp;
    if (rc)
        *rc = reason;
}

void fail(PMQLONG cc, PMQLONG rc, MQLONG reason) { setResult(cc, rc, MQCC_FAILED, reason); }

// The folder of the queue manager the running call works on, once its
// connection is found: where a store failure is logged. Plain bytes, never
// destroyed: a static object's destructor may still disconnect (MQDISC)
// after the thread's own objects are gone at exit.
thread_local char tCallFolder[PATH_MAX];

void setCallFolder(const std::string& folder)
{
    // snprintf cuts a longer path to PATH_MAX - 1 bytes and terminates it, and the buffer needs no
    // allocation or destructor.
    std::snprintf(tCallFolder, sizeof tCallFolder, "%s", folder.c_str());
}

// Runs one call body, turning escaped exceptions into reason codes; a store
// failure goes to the queue manager's error log with SQLite's message.
template <typename F>
void guarded(const char* call, PMQLONG cc, PMQLONG rc, F&& body)
{
    // The thread's last call may have worked on another queue manager. Without this reset, a store
    // failure before the connection is found would be logged in that one's folder.
    tCallFolder[0] = '\0';
    try {
        body();
    } catch (const StoreError& e) {
        // Filled by connectionFor and MQDISC once they have the connection. MQCONN does not fill
        // it, so a StoreError escaping there only sets the reason code here.
        if (tCallFolder[0] != '\0')
            logStoreFailure(tCallFolder, call, MQRC_RESOURCE_PROBLEM, e.what());
        fail(cc, rc, MQRC_RESOURCE_PROBLEM);
    } catch (const std::bad_alloc&) {
        fail(cc, rc, MQRC_STORAGE_NOT_AVAILABLE);
    } catch (...) {
        // Catches whatever is left, since no exception may unwind into a C caller.
        fail(cc, rc, MQRC_UNEXPECTED_ERROR);
    }
}

// At most one of these may be set in MQOPEN, and a handle opened with none of them cannot be used
// for a get that removes messages.
constexpr MQLONG kInputOptions = MQOO_INPUT_AS_Q_DEF | MQOO_INPUT_SHARED | MQOO_INPUT_EXCLUSIVE;
// Being listed here only means that MQOPEN accepts the bit. Of the options stored in the handle,
// MQPUT and MQGET test just the output, browse and input ones.
constexpr MQLONG kKnownOpenOptions =
    kInputOptions | MQOO_BROWSE | MQOO_OUTPUT | MQOO_INQUIRE | MQOO_SET | MQOO_SAVE_ALL_CONTEXT |
    MQOO_PASS_IDENTITY_CONTEXT | MQOO_PASS_ALL_CONTEXT | MQOO_SET_IDENTITY_CONTEXT | MQOO_SET_ALL_CONTEXT |
    MQOO_ALTERNATE_USER_AUTHORITY | MQOO_FAIL_IF_QUIESCING | MQOO_BIND_ON_OPEN | MQOO_BIND_NOT_FIXED | MQOO_CO_OP |
    MQOO_RESOLVE_LOCAL_Q | MQOO_NO_READ_AHEAD | MQOO_READ_AHEAD | MQOO_NO_MULTICAST | MQOO_BIND_ON_GROUP;
// What a distribution list may be opened with.
constexpr MQLONG kDistListOptions = MQOO_OUTPUT | MQOO_PASS_IDENTITY_CONTEXT | MQOO_PASS_ALL_CONTEXT |
                                    MQOO_SET_IDENTITY_CONTEXT | MQOO_SET_ALL_CONTEXT |
                                    MQOO_ALTERNATE_USER_AUTHORITY | MQOO_FAIL_IF_QUIESCING;

// These exclude each other: MQPUT counts the bits under this mask and refuses more than one. The
// two pass-context options are absent from kSupportedPutOptions, so they are refused even alone.
constexpr MQLONG kContextPutOptions = MQPMO_DEFAULT_CONTEXT | MQPMO_NO_CONTEXT | MQPMO_PASS_IDENTITY_CONTEXT |
                                      MQPMO_PASS_ALL_CONTEXT | MQPMO_SET_IDENTITY_CONTEXT | MQPMO_SET_ALL_CONTEXT;
constexpr MQLONG kSupportedPutOptions = MQPMO_SYNCPOINT | MQPMO_NO_SYNCPOINT | MQPMO_DEFAULT_CONTEXT |
                                        MQPMO_NEW_MSG_ID | MQPMO_NEW_CORREL_ID | MQPMO_SET_IDENTITY_CONTEXT |
                                        MQPMO_SET_ALL_CONTEXT | MQPMO_ALTERNATE_USER_AUTHORITY |
                                        MQPMO_FAIL_IF_QUIESCING | MQPMO_NO_CONTEXT | MQPMO_LOGICAL_ORDER |
                                        MQPMO_RESOLVE_LOCAL_Q | MQPMO_ASYNC_RESPONSE | MQPMO_SYNC_RESPONSE;

// A bit outside this mask fails MQGET with MQRC_OPTIONS_ERROR, so an option the code does not
// handle is reported rather than silently ignored.
constexpr MQLONG kSupportedGetOptions = MQGMO_WAIT | MQGMO_SYNCPOINT | MQGMO_NO_SYNCPOINT | MQGMO_BROWSE_FIRST |
                                        MQGMO_BROWSE_NEXT | MQGMO_ACCEPT_TRUNCATED_MSG |
                                        MQGMO_SYNCPOINT_IF_PERSISTENT | MQGMO_FAIL_IF_QUIESCING | MQGMO_CONVERT |
                                        MQGMO_LOGICAL_ORDER | MQGMO_ALL_MSGS_AVAILABLE |
                                        MQGMO_ALL_SEGMENTS_AVAILABLE | MQGMO_PROPERTIES_FORCE_MQRFH2 |
                                        MQGMO_NO_PROPERTIES | MQGMO_PROPERTIES_IN_HANDLE |
                                        MQGMO_PROPERTIES_COMPATIBILITY;
// Options that need at least a version 2 MQGMO. MQGET looks at this mask after the
// supported-options test, so an option missing there has already failed with MQRC_OPTIONS_ERROR.
constexpr MQLONG kNeedsGmoV2 =
    MQGMO_LOGICAL_ORDER | MQGMO_COMPLETE_MSG | MQGMO_ALL_MSGS_AVAILABLE | MQGMO_ALL_SEGMENTS_AVAILABLE;
// The identifiers a get can select by. Selecting by sequence number, offset or token fails with
// MQRC_MATCH_OPTIONS_ERROR.
constexpr MQLONG kSupportedMatch = MQMO_MATCH_MSG_ID | MQMO_MATCH_CORREL_ID | MQMO_MATCH_GROUP_ID;
constexpr MQLONG kKnownMatch = kSupportedMatch | MQMO_MATCH_MSG_SEQ_NUMBER | MQMO_MATCH_OFFSET | MQMO_MATCH_MSG_TOKEN;

// Lets a set of exclusive options be checked in one test: MQOO_INPUT_SHARED together with
// MQOO_INPUT_EXCLUSIVE counts 2 and is refused.
int bitCount(MQLONG v) { return __builtin_popcount(static_cast<unsigned>(v)); }

// The length is given explicitly because an identifier is binary: a zero byte inside it must not
// end the string.
std::string idBytes(const MQBYTE* p) { return std::string(reinterpret_cast<const char*>(p), 24); }

// An identifier of 24 zero bytes stands for "none": MQPUT then asks for a new message identifier,
// and MQGET does not select by it.
bool isNoneId(const MQBYTE* p)
{
    for (int i = 0; i < 24; ++i)
        if (p[i])
            return false;
    return true;
}

// Looks up a connection and its object handle; fails the call when either is
// unknown. Returns null after reporting.
std::shared_ptr<Connection> connectionFor(MQHCONN h, PMQLONG cc, PMQLONG rc)
{
    // The shared pointer keeps the Connection object in memory for the whole call, even if an
    // MQDISC on another thread takes it out of the table meanwhile.
    auto c = Connections::instance().get(h);
    if (!c)
        fail(cc, rc, MQRC_HCONN_ERROR);
    else
        setCallFolder(c->folder);
    return c;
}

// The object handle `h` of `conn`, whose lock the caller holds; fails the
// call with MQRC_HOBJ_ERROR and returns null when the connection has no such
// handle.
ObjectHandle* objectFor(Connection& conn, MQHOBJ h, PMQLONG cc, PMQLONG rc)
{
    auto it = conn.objects.find(h);
    if (it == conn.objects.end()) {
        fail(cc, rc, MQRC_HOBJ_ERROR);
        return nullptr;
    }
    // Points at the table's own entry, not a copy, so cursor changes made through it are still
    // there at the next call on the handle.
    return &it->second;
}

// A call on one object handle (MQPUT, MQGET): the connection, its lock held
// for the rest of the call, and the handle.
struct ObjectCall {
    std::shared_ptr<Connection> conn;
    // Declared after conn so that it is destroyed first: the mutex lives inside the Connection,
    // and conn may hold the last reference to it.
    std::unique_lock<std::mutex> lock;
    ObjectHandle* obj = nullptr;
};

// Finds the connection, locks it and finds the object handle; false after
// failing the call when either is unknown.
bool beginObjectCall(MQHCONN hconn, MQHOBJ hobj, PMQLONG cc, PMQLONG rc, ObjectCall& call)
{
    call.conn = connectionFor(hconn, cc, rc);
    if (!call.conn)
        return false;
    // Moved into the caller's ObjectCall, so the lock outlives this function and is dropped when
    // that object goes out of scope.
    call.lock = std::unique_lock<std::mutex>(call.conn->mu);
    call.obj = objectFor(*call.conn, hobj, cc, rc);
    return call.obj != nullptr;
}

// Whether a caller's structure is present, carries `id` and has a version
// in [minVersion, maxVersion].
template <typename S>
bool validStruc(const S* p, const char* id, MQLONG minVersion, MQLONG maxVersion)
{
    // The null test must come first, since the rest reads through the pointer. Later code relies
    // on the version range when it decides by Version which fields the caller's structure has.
    return p && hasStrucId(p->StrucId, id) && p->Version >= minVersion && p->Version <= maxVersion;
}

// The checks MQPUT and MQGET open with, in the MQI's order: the message
// descriptor, their options structure (`optionsValid`, else `optionsReason`),
// the buffer length and the buffer. Fails the call and returns false at the
// first that does not hold.
bool checkMessageArgs(const MQMD* md, bool optionsValid, MQLONG optionsReason, MQLONG length, const void* buffer,
                      PMQLONG cc, PMQLONG rc)
{
    if (!validStruc(md, MQMD_STRUC_ID, MQMD_VERSION_1, MQMD_VERSION_2)) {
        fail(cc, rc, MQRC_MD_ERROR);
        return false;
    }
    // The caller evaluates optionsValid before this function runs, but it is reported only once
    // the descriptor has passed: with both structures bad the reason is MQRC_MD_ERROR.
    if (!optionsValid) {
        fail(cc, rc, optionsReason);
        return false;
    }
    if (length < 0) {
        fail(cc, rc, MQRC_BUFFER_LENGTH_ERROR);
        return false;
    }
    // A null buffer is accepted with length 0, for a message without data or a get that takes
    // none.
    if (!buffer && length > 0) {
        fail(cc, rc, MQRC_BUFFER_ERROR);
        return false;
    }
    return true;
}

// The outcomes of the queues of one distribution-list call (open or put):
// how many succeeded and failed, and the reason the whole call fails with
// when none succeeded: the one reason all failures share, else
// MQRC_MULTIPLE_REASONS.
struct ReasonTally {
    MQLONG good = 0;
    MQLONG bad = 0;
    MQLONG first = MQRC_NONE;
    bool same = true;

    void add(MQLONG r)
    {
        if (r == MQRC_NONE) {
            ++good;
            return;
        }
        // Later reasons are compared with the first failure only. Two queues failing with
        // MQRC_UNKNOWN_OBJECT_NAME leave `same` true; if one of them fails with
        // MQRC_UNKNOWN_REMOTE_Q_MGR instead, it turns false and stays so.
        if (bad == 0)
            first = r;
        else if (r != first)
            same = false;
        ++bad;
    }
    // Asked for only when `good` is 0; a partial success is reported as a warning by the callers
    // themselves.
    MQLONG failReason() const { return same && bad > 0 ? first : MQRC_MULTIPLE_REASONS; }
};

// One queue of a distribution list: its open outcome.
MQLONG resolveRecord(Session& s, const MQOR& rec, QueueRef& out)
{
    std::string qm = fieldName(rec.ObjectQMgrName, MQ_Q_MGR_NAME_LENGTH);
    // A blank queue manager name means the connected one. Any other name fails here, before the
    // queue is looked up, because only local queues can be opened.
    if (!qm.empty() && qm != s.qmgr())
        return MQRC_UNKNOWN_REMOTE_Q_MGR;
    std::string name = fieldName(rec.ObjectName, MQ_Q_NAME_LENGTH);
    if (name.empty() || !s.findQueue(name, out))
        return MQRC_UNKNOWN_OBJECT_NAME;
    return MQRC_NONE;
}

} // namespace

extern "C" {

void MQENTRY MQCONN(const MQCHAR* pQMgrName, PMQHCONN pHconn, PMQLONG pCompCode, PMQLONG pReason)
{
    guarded("MQCONN", pCompCode, pReason, [&] {
        // Nothing can be returned without this pointer, so it is checked before the name.
        if (!pHconn) {
            fail(pCompCode, pReason, MQRC_HCONN_ERROR);
            return;
        }
        *pHconn = MQHC_UNUSABLE_HCONN;
        // The handle already holds MQHC_UNUSABLE_HCONN here, so a caller that overlooks a failure
        // from this point on is not left with a stale connection handle.
        if (!pQMgrName) {
            fail(pCompCode, pReason, MQRC_Q_MGR_NAME_ERROR);
            return;
        }
        std::string name = fieldName(pQMgrName, MQ_Q_MGR_NAME_LENGTH);
        // A blank name asks for the default queue manager. It is filled in before the check below,
        // so a default name has to pass the same test as a given one.
        if (name.empty())
            name = defaultQmgrName();
        // The name is about to become part of a path, so it is checked before storeFolder or
        // qmgrFolder sees it.
        if (!validQmgrName(name)) {
            fail(pCompCode, pReason, MQRC_Q_MGR_NAME_ERROR);
            return;
        }
        // The folder is named by the path $MQ_ROOT's links lead to: one
        // connection per store whichever name reached it, and no link in
        // the path SQLite opens.
        std::string folder;
        OpenFailure refused;
        if (!storeFolder(name, folder, refused)) {
            // No resolved folder came back, so the path passed on for the report is the one built
            // from the name.
            fail(pCompCode, pReason, Session::failConnect(qmgrFolder(name), refused));
            return;
        }
        Connections& table = Connections::instance();
        // Held from the lookup until the new connection is in the table. Otherwise two threads
        // connecting to the same store could both find nothing and make two connections. The cost
        // is that connects in this process run one after the other.
        std::lock_guard<std::mutex> g(table.mutex());
        if (MQHCONN h = table.findByFolder(folder)) {
            // Already connected: the same connection, as the MQI answers.
            ++table.find(h)->refs;
            *pHconn = h;
            // A warning, not a failure: the handle is usable, and the reference just added needs
            // an MQDISC of its own.
            setResult(pCompCode, pReason, MQCC_WARNING, MQRC_ALREADY_CONNECTED);
            return;
        }
        MQLONG reason = MQRC_NONE;
        auto session = Session::connect(name, folder, reason);
        if (!session) {
            fail(pCompCode, pReason, reason);
            return;
        }
        // The connection is filled in completely before it is added, so nobody can find one in the
        // table without a session or folder.
        auto conn = std::make_shared<Connection>();
        conn->session = std::move(session);
        conn->folder = folder;
        *pHconn = table.add(conn);
        setResult(pCompCode, pReason, MQCC_OK, MQRC_NONE);
    });
}

void MQENTRY MQDISC(PMQHCONN pHconn, PMQLONG pCompCode, PMQLONG pReason)
{
    guarded("MQDISC", pCompCode, pReason, [&] {
        if (!pHconn) {
            fail(pCompCode, pReason, MQRC_HCONN_ERROR);
            return;
        }
        // MQDISC does not go through connectionFor, because finding the connection, lowering its
        // count and removing it must happen under one hold of the table's mutex.
        Connections& table = Connections::instance();
        std::shared_ptr<Connection> conn;
        bool last = false;
        {
            std::lock_guard<std::mutex> g(table.mutex());
            conn = table.find(*pHconn);
            if (!conn) {
                fail(pCompCode, pReason, MQRC_HCONN_ERROR);
                return;
            }
            // Set by hand here, so that a store failure while disconnecting still reaches the
            // right error log.
            setCallFolder(conn->folder);
            // Each MQCONN answered with this same handle raised the count, so only the MQDISC that
            // brings it to 0 ends the session. Removal follows under the same lock, so an MQCONN
            // cannot find the connection and add a reference once the count is 0.
            last = --conn->refs == 0;
            if (last)
                table.remove(*pHconn);
        }
        *pHconn = MQHC_UNUSABLE_HCONN;
        // The table's mutex is free again by now, so the store work of disconnecting does not hold
        // up other connections. When references remain, the objects and the open unit of work are
        // left alone.
        if (last) {
            // Waits for a call still running on this connection in another thread before its
            // handles and session are taken down.
            std::lock_guard<std::mutex> g(conn->mu);
            conn->objects.clear();
            // Open work of a disconnecting connection is backed out.
            conn->session->disconnect();
        }
        setResult(pCompCode, pReason, MQCC_OK, MQRC_NONE);
    });
}

void MQENTRY MQOPEN(MQHCONN Hconn, PMQVOID pObjDesc, MQLONG Options, PMQHOBJ pHobj, PMQLONG pCompCode,
                    PMQLONG pReason)
{
    guarded("MQOPEN", pCompCode, pReason, [&] {
        auto conn = connectionFor(Hconn, pCompCode, pReason);
        if (!conn)
            return;
        MQOD* od = static_cast<MQOD*>(pObjDesc);
        if (!validStruc(od, MQOD_STRUC_ID, MQOD_VERSION_1, MQOD_VERSION_4)) {
            fail(pCompCode, pReason, MQRC_OD_ERROR);
            return;
        }
        if (!pHobj) {
            fail(pCompCode, pReason, MQRC_HOBJ_ERROR);
            return;
        }
        // Refuses an unknown bit, more than one input mode, or no kind of access at all:
        // MQOO_FAIL_IF_QUIESCING alone is a known option but does not say what the queue is opened
        // for.
        if ((Options & ~kKnownOpenOptions) != 0 || bitCount(Options & kInputOptions) > 1 ||
            (Options & (kInputOptions | MQOO_BROWSE | MQOO_OUTPUT | MQOO_INQUIRE | MQOO_SET)) == 0) {
            fail(pCompCode, pReason, MQRC_OPTIONS_ERROR);
            return;
        }
        // Only queues can be opened; other MQI object types, such as the queue manager itself, end
        // here.
        if (od->ObjectType != MQOT_Q) {
            fail(pCompCode, pReason, MQRC_OBJECT_TYPE_ERROR);
            return;
        }
        // Needed from here on, for the session and the handle table; the checks above look at the
        // caller's arguments only.
        std::lock_guard<std::mutex> g(conn->mu);
        Session& s = *conn->session;
        ObjectHandle obj;
        obj.options = Options;
        MQLONG comp = MQCC_OK, reason = MQRC_NONE;

        // RecsPresent came with version 2 of MQOD, so Version is tested first: a version 1
        // structure ends before that field.
        if (od->Version >= MQOD_VERSION_2 && od->RecsPresent != 0) {
            // A distribution list: every record names one queue.
            if (od->RecsPresent < 0) {
                fail(pCompCode, pReason, MQRC_RECS_PRESENT_ERROR);
                return;
            }
            // Of the access options only MQOO_OUTPUT is in this mask, and the earlier check
            // demanded at least one, so a list that passes is open for output and nothing else.
            if (Options & ~kDistListOptions) {
                fail(pCompCode, pReason, MQRC_OPTION_NOT_VALID_FOR_TYPE);
                return;
            }
            const MQOR* recs = static_cast<const MQOR*>(od->ObjectRecPtr);
            // The records come either by pointer or at a byte offset from the start of the MQOD.
            // Giving neither, or a pointer together with an offset, fails below.
            if (!recs && od->ObjectRecOffset > 0)
                recs = reinterpret_cast<const MQOR*>(reinterpret_cast<const char*>(od) + od->ObjectRecOffset);
            if (!recs || (od->ObjectRecPtr && od->ObjectRecOffset != 0)) {
                fail(pCompCode, pReason, MQRC_OBJECT_RECORDS_ERROR);
                return;
            }
            // Response records are optional: with no pointer and no positive offset, `resp` stays
            // null and only the counts and the overall reason are reported. Given both, the
            // pointer is used.
            MQRR* resp = static_cast<MQRR*>(od->ResponseRecPtr);
            if (!resp && od->ResponseRecOffset > 0)
                resp = reinterpret_cast<MQRR*>(reinterpret_cast<char*>(od) + od->ResponseRecOffset);
            ReasonTally tally;
            for (MQLONG i = 0; i < od->RecsPresent; ++i) {
                QueueRef q;
                MQLONG r = resolveRecord(s, recs[i], q);
                if (resp) {
                    resp[i].CompCode = r == MQRC_NONE ? MQCC_OK : MQCC_FAILED;
                    resp[i].Reason = r;
                }
                // Only queues that resolved become targets. After a failed record the positions
                // shift: if record 0 fails, targets[0] belongs to record 1.
                if (r == MQRC_NONE)
                    obj.targets.push_back(q);
                tally.add(r);
            }
            // Written before the outcome is decided, so the caller also gets the counts when the
            // whole open fails.
            od->KnownDestCount = tally.good;
            od->UnknownDestCount = 0;
            od->InvalidDestCount = tally.bad;
            obj.distList = true;
            if (tally.good == 0) {
                fail(pCompCode, pReason, tally.failReason());
                return;
            }
            // A partly opened list still gets a handle, and puts go to the queues that resolved.
            // Three records with one unknown name give KnownDestCount 2, InvalidDestCount 1 and a
            // warning.
            if (tally.bad > 0) {
                comp = MQCC_WARNING;
                reason = MQRC_MULTIPLE_REASONS;
            }
        } else {
            std::string qm = fieldName(od->ObjectQMgrName, MQ_Q_MGR_NAME_LENGTH);
            if (!qm.empty() && qm != s.qmgr()) {
                fail(pCompCode, pReason, MQRC_UNKNOWN_REMOTE_Q_MGR);
                return;
            }
            QueueRef q;
            std::string name = fieldName(od->ObjectName, MQ_Q_NAME_LENGTH);
            if (name.empty() || !s.findQueue(name, q)) {
                fail(pCompCode, pReason, MQRC_UNKNOWN_OBJECT_NAME);
                return;
            }
            obj.targets.push_back(q);
            // These fields came with version 3; writing them into an older structure would run
            // past the end of the caller's memory.
            if (od->Version >= MQOD_VERSION_3) {
                putField(od->ResolvedQName, MQ_Q_NAME_LENGTH, name, ' ');
                putField(od->ResolvedQMgrName, MQ_Q_MGR_NAME_LENGTH, s.qmgr(), ' ');
            }
        }
        // Reached only when the open has succeeded, at least in part. A failed open uses up no
        // handle and leaves the caller's variable as it was.
        MQHOBJ h = Connections::instance().newObjectHandle();
        conn->objects[h] = std::move(obj);
        *pHobj = h;
        setResult(pCompCode, pReason, comp, reason);
    });
}

void MQENTRY MQCLOSE(MQHCONN Hconn, PMQHOBJ pHobj, MQLONG Options, PMQLONG pCompCode, PMQLONG pReason)
{
    guarded("MQCLOSE", pCompCode, pReason, [&] {
        auto conn = connectionFor(Hconn, pCompCode, pReason);
        if (!conn)
            return;
        std::lock_guard<std::mutex> g(conn->mu);
        if (!pHobj) {
            fail(pCompCode, pReason, MQRC_HOBJ_ERROR);
            return;
        }
        // The handle is checked before the options, so an unknown handle gives MQRC_HOBJ_ERROR
        // whatever Options holds.
        if (!objectFor(*conn, *pHobj, pCompCode, pReason))
            return;
        if (Options & (MQCO_DELETE | MQCO_DELETE_PURGE)) {
            // Only dynamic queues may be deleted on close; all queues here
            // are predefined.
            fail(pCompCode, pReason, MQRC_OPTION_NOT_VALID_FOR_TYPE);
            return;
        }
        if (Options != MQCO_NONE) {
            fail(pCompCode, pReason, MQRC_OPTIONS_ERROR);
            return;
        }
        // The cursors and the browse position are part of the entry and go with it; opening the
        // queue again starts with new ones.
        conn->objects.erase(*pHobj);
        *pHobj = MQHO_UNUSABLE_HOBJ;
        setResult(pCompCode, pReason, MQCC_OK, MQRC_NONE);
    });
}

void MQENTRY MQPUT(MQHCONN Hconn, MQHOBJ Hobj, PMQVOID pMsgDesc, PMQVOID pPutMsgOpts, MQLONG BufferLength,
                   PMQVOID pBuffer, PMQLONG pCompCode, PMQLONG pReason)
{
    guarded("MQPUT", pCompCode, pReason, [&] {
        ObjectCall call;
        if (!beginObjectCall(Hconn, Hobj, pCompCode, pReason, call))
            return;
        Connection* conn = call.conn.get();
        ObjectHandle& obj = *call.obj;
        MQMD* callerMd = static_cast<MQMD*>(pMsgDesc);
        MQPMO* pmo = static_cast<MQPMO*>(pPutMsgOpts);
        if (!checkMessageArgs(callerMd, validStruc(pmo, MQPMO_STRUC_ID, MQPMO_VERSION_1, MQPMO_VERSION_3),
                              MQRC_PMO_ERROR, BufferLength, pBuffer, pCompCode, pReason))
            return;
        MQLONG opts = pmo->Options;
        // Giving both syncpoint options is a contradiction and fails. Giving neither is allowed
        // and puts the message outside the unit of work, since item.syncpoint follows
        // MQPMO_SYNCPOINT alone.
        if ((opts & ~kSupportedPutOptions) != 0 ||
            (opts & (MQPMO_SYNCPOINT | MQPMO_NO_SYNCPOINT)) == (MQPMO_SYNCPOINT | MQPMO_NO_SYNCPOINT) ||
            bitCount(opts & kContextPutOptions) > 1) {
            fail(pCompCode, pReason, MQRC_OPTIONS_ERROR);
            return;
        }
        // Tests the options stored by MQOPEN, not those of this call.
        if (!(obj.options & MQOO_OUTPUT)) {
            fail(pCompCode, pReason, MQRC_NOT_OPEN_FOR_OUTPUT);
            return;
        }
        // The call works on its own copy: the fields changed below reach the caller's descriptor
        // only through putOutputsToCaller, and only if at least one queue succeeded.
        MQMD md = mdFromCaller(callerMd);
        MQLONG bad = checkPutFields(md);
        if (bad != MQRC_NONE) {
            fail(pCompCode, pReason, bad);
            return;
        }
        // MsgFlags belongs to version 2 of MQMD. A version 1 caller has no such field, so its
        // message counts as unsegmented.
        MQLONG flags = callerMd->Version >= MQMD_VERSION_2 ? md.MsgFlags : MQMF_NONE;
        md.MsgFlags = flags;
        if ((flags & MQMF_REJECT_UNSUP_MASK & ~(MQMF_SEGMENTATION_ALLOWED | MQMF_SEGMENT | MQMF_LAST_SEGMENT)) != 0) {
            // Message groups (MQMF_MSG_IN_GROUP, MQMF_LAST_MSG_IN_GROUP) and
            // unknown flags are not supported.
            fail(pCompCode, pReason, MQRC_MSG_FLAGS_ERROR);
            return;
        }
        // MQMF_SEGMENTATION_ALLOWED does not count here: it permits splitting a message but does
        // not make this one a segment.
        bool segment = (flags & (MQMF_SEGMENT | MQMF_LAST_SEGMENT)) != 0;
        bool logical = (opts & MQPMO_LOGICAL_ORDER) != 0;
        if (segment && !logical) {
            // Segments are numbered by the queue manager: they must be put
            // in logical order.
            fail(pCompCode, pReason, MQRC_OPTIONS_ERROR);
            return;
        }
        // Only the last segment may be empty, which lets an application end a message after it has
        // already put all the data.
        if (segment && !(flags & MQMF_LAST_SEGMENT) && BufferLength == 0) {
            fail(pCompCode, pReason, MQRC_SEGMENT_LENGTH_ZERO);
            return;
        }
        // An active cursor means that a segmented message begun on this handle has not had its
        // last segment. A whole message in logical order must wait for it; one put without
        // MQPMO_LOGICAL_ORDER is not held back.
        if (logical && !segment && obj.putCursor.active) {
            fail(pCompCode, pReason, MQRC_INCOMPLETE_MSG);
            return;
        }
        Session& s = *conn->session;
        // resolveForPut may set this. It does not stop the put and is reported at the end, unless
        // some queue failed.
        MQLONG warning = MQRC_NONE;
        resolveForPut(md, opts, s.qmgr(), warning);
        // The caller's descriptor may still carry the group and position of an earlier message,
        // for example from a get. A whole message must not inherit them, so it gets no group,
        // sequence number 1 and offset 0.
        if (!segment) {
            std::memset(md.GroupId, 0, sizeof md.GroupId);
            md.MsgSeqNumber = 1;
            md.Offset = 0;
        }

        PutItem item;
        item.md = md;
        item.data = pBuffer;
        item.len = BufferLength;
        item.syncpoint = (opts & MQPMO_SYNCPOINT) != 0;
        // A new message identifier is made on request or when the caller left it null. The
        // correlation identifier is replaced only on request, so a null one is kept.
        item.newMsgId = (opts & MQPMO_NEW_MSG_ID) || isNoneId(md.MsgId);
        item.newCorrelId = (opts & MQPMO_NEW_CORREL_ID) != 0;
        // Points at the handle's own cursor, so the position inside a segmented message carries
        // over to the next MQPUT. Null when the put is not in logical order.
        item.cursor = logical ? &obj.putCursor : nullptr;
        std::vector<MQLONG> reasons;
        s.put(item, obj.targets, reasons);

        // The same tally serves a single queue: its one failure is both the first and the only
        // reason, so failReason returns it unchanged.
        ReasonTally tally;
        for (MQLONG r : reasons)
            tally.add(r);
        // A list has no single queue to name, so it reports counts, and a plain queue reports its
        // resolved name. Both are written even when the put failed.
        if (obj.distList) {
            pmo->KnownDestCount = tally.good;
            pmo->UnknownDestCount = 0;
            pmo->InvalidDestCount = tally.bad;
        } else {
            putField(pmo->ResolvedQName, MQ_Q_NAME_LENGTH, obj.targets[0].name, ' ');
            putField(pmo->ResolvedQMgrName, MQ_Q_MGR_NAME_LENGTH, s.qmgr(), ' ');
        }
        if (tally.good == 0) {
            fail(pCompCode, pReason, tally.failReason());
            return;
        }
        // Taken from item.md, the descriptor that was handed to put, rather than from md, which
        // was copied into it beforehand.
        putOutputsToCaller(item.md, callerMd);
        // A queue that failed outranks a warning from resolveForPut, as the call can return only
        // one reason.
        if (tally.bad > 0)
            setResult(pCompCode, pReason, MQCC_WARNING, MQRC_MULTIPLE_REASONS);
        else if (warning != MQRC_NONE)
            setResult(pCompCode, pReason, MQCC_WARNING, warning);
        else
            setResult(pCompCode, pReason, MQCC_OK, MQRC_NONE);
    });
}

void MQENTRY MQGET(MQHCONN Hconn, MQHOBJ Hobj, PMQVOID pMsgDesc, PMQVOID pGetMsgOpts, MQLONG BufferLength,
                   PMQVOID pBuffer, PMQLONG pDataLength, PMQLONG pCompCode, PMQLONG pReason)
{
    guarded("MQGET", pCompCode, pReason, [&] {
        ObjectCall call;
        if (!beginObjectCall(Hconn, Hobj, pCompCode, pReason, call))
            return;
        Connection* conn = call.conn.get();
        ObjectHandle& obj = *call.obj;
        MQMD* md = static_cast<MQMD*>(pMsgDesc);
        MQGMO* gmo = static_cast<MQGMO*>(pGetMsgOpts);
        if (!checkMessageArgs(md, validStruc(gmo, MQGMO_STRUC_ID, MQGMO_VERSION_1, MQGMO_VERSION_4),
                              MQRC_GMO_ERROR, BufferLength, pBuffer, pCompCode, pReason))
            return;
        if (!pDataLength) {
            fail(pCompCode, pReason, MQRC_DATA_LENGTH_ERROR);
            return;
        }
        MQLONG opts = gmo->Options;
        bool browse = (opts & (MQGMO_BROWSE_FIRST | MQGMO_BROWSE_NEXT)) != 0;
        bool syncOpts = (opts & (MQGMO_SYNCPOINT | MQGMO_SYNCPOINT_IF_PERSISTENT)) != 0;
        // Browsing leaves the message on the queue, so it cannot be combined with either syncpoint
        // option; MQGMO_NO_SYNCPOINT is accepted with it. Browsing first and next at once is
        // refused too.
        if ((opts & ~kSupportedGetOptions) != 0 ||
            bitCount(opts & (MQGMO_SYNCPOINT | MQGMO_NO_SYNCPOINT | MQGMO_SYNCPOINT_IF_PERSISTENT)) > 1 ||
            (opts & (MQGMO_BROWSE_FIRST | MQGMO_BROWSE_NEXT)) == (MQGMO_BROWSE_FIRST | MQGMO_BROWSE_NEXT) ||
            (browse && syncOpts)) {
            fail(pCompCode, pReason, MQRC_OPTIONS_ERROR);
            return;
        }
        if (gmo->Version < MQGMO_VERSION_2 && (opts & kNeedsGmoV2)) {
            fail(pCompCode, pReason, MQRC_WRONG_GMO_VERSION);
            return;
        }
        // A distribution list is open for output only, so it is turned away before the request
        // below takes targets[0] as the one queue to read.
        if (obj.distList || (browse && !(obj.options & MQOO_BROWSE))) {
            fail(pCompCode, pReason, obj.distList ? MQRC_NOT_OPEN_FOR_INPUT : MQRC_NOT_OPEN_FOR_BROWSE);
            return;
        }
        if (!browse && !(obj.options & kInputOptions)) {
            fail(pCompCode, pReason, MQRC_NOT_OPEN_FOR_INPUT);
            return;
        }
        // MQWI_UNLIMITED is itself negative, so it needs its exception. Without MQGMO_WAIT the
        // interval is not checked at all.
        if ((opts & MQGMO_WAIT) && gmo->WaitInterval < 0 && gmo->WaitInterval != MQWI_UNLIMITED) {
            fail(pCompCode, pReason, MQRC_WAIT_INTERVAL_ERROR);
            return;
        }
        // A version 1 MQGMO has no MatchOptions and selects by both message and correlation
        // identifier. Such a caller takes any message by leaving both null.
        MQLONG match = gmo->Version >= MQGMO_VERSION_2 ? gmo->MatchOptions : MQMO_MATCH_MSG_ID | MQMO_MATCH_CORREL_ID;
        if ((match & ~kKnownMatch) != 0 || (match & ~kSupportedMatch) != 0) {
            fail(pCompCode, pReason, MQRC_MATCH_OPTIONS_ERROR);
            return;
        }

        GetRequest req;
        // A handle that is not a distribution list has exactly one target, as MQOPEN adds one or
        // fails.
        req.qid = obj.targets[0].id;
        req.browse = browse;
        req.browseFirst = (opts & MQGMO_BROWSE_FIRST) != 0;
        // The bit count above leaves at most one of these two set. With neither, the get is
        // outside the unit of work.
        req.syncpoint = (opts & MQGMO_SYNCPOINT) != 0;
        req.syncIfPersistent = (opts & MQGMO_SYNCPOINT_IF_PERSISTENT) != 0;
        req.logicalOrder = (opts & MQGMO_LOGICAL_ORDER) != 0;
        // Groups hold one logical message here, so "all messages of the
        // group" and "all segments of the logical message" coincide.
        req.allSegments = (opts & (MQGMO_ALL_SEGMENTS_AVAILABLE | MQGMO_ALL_MSGS_AVAILABLE)) != 0;
        req.acceptTruncated = (opts & MQGMO_ACCEPT_TRUNCATED_MSG) != 0;
        // A null identifier matches any message.
        req.matchMsgId = (match & MQMO_MATCH_MSG_ID) && !isNoneId(md->MsgId);
        req.matchCorrelId = (match & MQMO_MATCH_CORREL_ID) && !isNoneId(md->CorrelId);
        // GroupId exists only from version 2 of MQMD, so the version must be tested before the
        // field is read.
        req.matchGroupId = (match & MQMO_MATCH_GROUP_ID) && md->Version >= MQMD_VERSION_2 && !isNoneId(md->GroupId);
        if (req.matchMsgId)
            req.msgId = idBytes(md->MsgId);
        if (req.matchCorrelId)
            req.correlId = idBytes(md->CorrelId);
        if (req.matchGroupId)
            req.groupId = idBytes(md->GroupId);
        req.bufferLength = BufferLength;
        req.buffer = pBuffer;
        req.wait = (opts & MQGMO_WAIT) != 0;
        req.waitMs = gmo->WaitInterval;
        // Both point into the handle, so the logical position and the browse position last from
        // one MQGET to the next. The connection's lock, held in `call`, covers them during the
        // get.
        req.cursor = &obj.getCursor;
        req.browsePos = &obj.browse;

        GetResult r = conn->session->get(req);
        // With no message there is nothing to describe, so the caller's MQMD and MQGMO stay
        // untouched. Any other reason goes on to fill in the outputs and is returned with the
        // completion code that get chose.
        if (r.reason == MQRC_NO_MSG_AVAILABLE) {
            *pDataLength = 0;
            fail(pCompCode, pReason, r.reason);
            return;
        }
        getOutputsToCaller(r.md, md);
        *pDataLength = static_cast<MQLONG>(r.dataLength);
        putField(gmo->ResolvedQName, MQ_Q_NAME_LENGTH, obj.targets[0].name, ' ');
        // The version decides how far the caller's structure reaches, so each group of fields is
        // written only from the version that introduced it.
        if (gmo->Version >= MQGMO_VERSION_2) {
            // A segmented message that is not in a group counts as the last
            // (only) message of its group.
            gmo->GroupStatus = r.segment ? MQGS_LAST_MSG_IN_GROUP : MQGS_NOT_IN_GROUP;
            // Of a message in three segments, the first two report MQSS_SEGMENT and the third
            // MQSS_LAST_SEGMENT, while GroupStatus is the same for all three.
            gmo->SegmentStatus = r.segment ? (r.lastSeg ? MQSS_LAST_SEGMENT : MQSS_SEGMENT) : MQSS_NOT_A_SEGMENT;
            gmo->Segmentation = MQSEG_INHIBITED;
        }
        if (gmo->Version >= MQGMO_VERSION_3)
            gmo->ReturnedLength = static_cast<MQLONG>(r.returned);
        setResult(pCompCode, pReason, r.compCode, r.reason);
    });
}

void MQENTRY MQCMIT(MQHCONN Hconn, PMQLONG pCompCode, PMQLONG pReason)
{
    guarded("MQCMIT", pCompCode, pReason, [&] {
        auto conn = connectionFor(Hconn, pCompCode, pReason);
        if (!conn)
            return;
        std::lock_guard<std::mutex> g(conn->mu);
        // The cursors are left alone, unlike in MQBACK: the committed segments stand, so a message
        // begun before the commit can be continued after it.
        MQLONG r = conn->session->commit();
        setResult(pCompCode, pReason, r == MQRC_NONE ? MQCC_OK : MQCC_FAILED, r);
    });
}

void MQENTRY MQBACK(MQHCONN Hconn, PMQLONG pCompCode, PMQLONG pReason)
{
    guarded("MQBACK", pCompCode, pReason, [&] {
        auto conn = connectionFor(Hconn, pCompCode, pReason);
        if (!conn)
            return;
        // Held across both the backout and the cursor reset, so that no put or get on this
        // connection can run in between with a void position.
        std::lock_guard<std::mutex> g(conn->mu);
        MQLONG r = conn->session->backout();
        // The logical positions inside messages whose segments went back
        // are void: the next logical get starts a message afresh.
        for (auto& kv : conn->objects) {
            // Every handle is reset, since the unit of work belongs to the connection and not to
            // one queue. The browse position is kept.
            kv.second.getCursor = GroupCursor();
            kv.second.putCursor = GroupCursor();
        }
        setResult(pCompCode, pReason, r == MQRC_NONE ? MQCC_OK : MQCC_FAILED, r);
    });
}

} // extern "C"
