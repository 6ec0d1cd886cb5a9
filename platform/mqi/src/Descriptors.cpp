/*
 * Turns a caller's message descriptor into the full version-2 form, checks and completes it for a
 * put, and copies results back without passing the end of the caller's structure. A put takes the
 * copy from mdFromCaller through checkPutFields and then resolveForPut, which relies on ranges
 * already checked; putOutputsToCaller returns the outcome. A get needs getOutputsToCaller alone.
 * Apart from the cached user name, no state is kept between calls.
 */
#include "Descriptors.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <string>
#include <sys/time.h>
#include <unistd.h>

#include "Names.h"

namespace mqi {

namespace {

// GroupId is the first version-2 field, so its offset is the number of bytes that may be read or
// written in a version-1 caller's structure.
constexpr size_t kMdV1Size = offsetof(MQMD, GroupId);
constexpr MQLONG kMaxPriority = 9;

// Looked up on first use and kept for the life of the process. When the effective user has no
// readable passwd entry, the numeric id in digits stands in, so the name is not empty for want of
// an entry.
const std::string& userName()
{
    static const std::string name = [] {
        struct passwd pw, *res = nullptr;
        char buf[1024];
        if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &res) == 0 && res)
            return std::string(res->pw_name);
        return std::to_string(::geteuid());
    }();
    return name;
}

void fillIdentity(MQMD& md)
{
    putField(md.UserIdentifier, MQ_USER_ID_LENGTH, userName(), ' ');
    std::memset(md.AccountingToken, 0, sizeof md.AccountingToken);
    putField(md.ApplIdentityData, MQ_APPL_IDENTITY_DATA_LENGTH, "", ' ');
}

void fillOrigin(MQMD& md)
{
    md.PutApplType = MQAT_UNIX;
    putField(md.PutApplName, MQ_PUT_APPL_NAME_LENGTH, program_invocation_short_name, ' ');
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    struct tm tm;
    ::gmtime_r(&tv.tv_sec, &tm);
    // The buffers leave room for snprintf's terminator, which the fixed-width descriptor fields
    // don't hold; the copies below take the field length alone. 5 March 2024, 14:07:09.256789 UTC
    // gives "20240305" and "14070925", the last two digits being hundredths of a second (256789 /
    // 10000 = 25).
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    std::snprintf(time, sizeof time, "%02d%02d%02d%02d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(tv.tv_usec / 10000));
    std::memcpy(md.PutDate, date, MQ_PUT_DATE_LENGTH);
    std::memcpy(md.PutTime, time, MQ_PUT_TIME_LENGTH);
    putField(md.ApplOriginData, MQ_APPL_ORIGIN_DATA_LENGTH, "", ' ');
}

void clearContext(MQMD& md)
{
    putField(md.UserIdentifier, MQ_USER_ID_LENGTH, "", ' ');
    std::memset(md.AccountingToken, 0, sizeof md.AccountingToken);
    putField(md.ApplIdentityData, MQ_APPL_IDENTITY_DATA_LENGTH, "", ' ');
    md.PutApplType = MQAT_NO_CONTEXT;
    putField(md.PutApplName, MQ_PUT_APPL_NAME_LENGTH, "", ' ');
    putField(md.PutDate, MQ_PUT_DATE_LENGTH, "", ' ');
    putField(md.PutTime, MQ_PUT_TIME_LENGTH, "", ' ');
    putField(md.ApplOriginData, MQ_APPL_ORIGIN_DATA_LENGTH, "", ' ');
}

} // namespace

bool hasStrucId(const MQCHAR* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

MQMD mdFromCaller(const MQMD* caller)
{
    // Defaults go in first because a version-1 copy stops before GroupId and leaves the rest as
    // set here. Version is raised after the copy, which brought the caller's own value with it.
    MQMD md = {MQMD_DEFAULT};
    if (caller->Version >= MQMD_VERSION_2)
        md = *caller;
    else
        std::memcpy(&md, caller, kMdV1Size);
    md.Version = MQMD_VERSION_2;
    return md;
}

MQLONG checkPutFields(const MQMD& md)
{
    bool systemType = md.MsgType >= MQMT_SYSTEM_FIRST && md.MsgType <= MQMT_SYSTEM_LAST;
    bool applType = md.MsgType >= MQMT_APPL_FIRST && md.MsgType <= MQMT_APPL_LAST;
    if (!systemType && !applType)
        return MQRC_MSG_TYPE_ERROR;
    if (md.MsgType == MQMT_REQUEST && fieldName(md.ReplyToQ, MQ_Q_NAME_LENGTH).empty())
        return MQRC_MISSING_REPLY_TO_Q;
    if (md.Expiry <= 0 && md.Expiry != MQEI_UNLIMITED)
        return MQRC_EXPIRY_ERROR;
    if (!(md.Feedback == MQFB_NONE || (md.Feedback >= MQFB_SYSTEM_FIRST && md.Feedback <= MQFB_SYSTEM_LAST) ||
          (md.Feedback >= MQFB_APPL_FIRST && md.Feedback <= MQFB_APPL_LAST)))
        return MQRC_FEEDBACK_ERROR;
    // The as-queue-default value, -1, is the lowest accepted, so -2 is refused. Priorities above 9
    // pass here because resolveForPut lowers them with a warning instead of failing the put.
    if (md.Priority < MQPRI_PRIORITY_AS_Q_DEF)
        return MQRC_PRIORITY_ERROR;
    if (md.Persistence != MQPER_NOT_PERSISTENT && md.Persistence != MQPER_PERSISTENT &&
        md.Persistence != MQPER_PERSISTENCE_AS_Q_DEF)
        return MQRC_PERSISTENCE_ERROR;
    return MQRC_NONE;
}

void resolveForPut(MQMD& md, MQLONG pmoOptions, const std::string& qmgr, MQLONG& warning)
{
    warning = MQRC_NONE;
    // The queue's defaults are those of a newly defined local queue:
    // priority 0, not persistent.
    if (md.Priority == MQPRI_PRIORITY_AS_Q_DEF)
        md.Priority = 0;
    // A priority of 12 is stored as 9 and the put goes on with the warning; 9 itself passes
    // unchanged.
    if (md.Priority > kMaxPriority) {
        md.Priority = kMaxPriority;
        warning = MQRC_PRIORITY_EXCEEDS_MAXIMUM;
    }
    if (md.Persistence == MQPER_PERSISTENCE_AS_Q_DEF)
        md.Persistence = MQPER_NOT_PERSISTENT;
    // Reset so that a count left in a reused descriptor isn't stored with the new message.
    md.BackoutCount = 0;

    // The order decides when several context bits are set: no-context wins over set-all, and
    // set-all over set-identity. With none of them set, both identity and origin are filled in
    // from this process.
    if (pmoOptions & MQPMO_NO_CONTEXT) {
        clearContext(md);
    } else if (pmoOptions & MQPMO_SET_ALL_CONTEXT) {
        // Every context field as the caller gave it.
    } else if (pmoOptions & MQPMO_SET_IDENTITY_CONTEXT) {
        fillOrigin(md);
    } else {
        fillIdentity(md);
        fillOrigin(md);
    }
    if (!fieldName(md.ReplyToQ, MQ_Q_NAME_LENGTH).empty() && fieldName(md.ReplyToQMgr, MQ_Q_MGR_NAME_LENGTH).empty())
        putField(md.ReplyToQMgr, MQ_Q_MGR_NAME_LENGTH, qmgr, ' ');
}

void putOutputsToCaller(const MQMD& stored, MQMD* caller)
{
    // Copied field by field so that the caller's requests stay as given: a priority or persistence
    // left to the queue's default is not overwritten with the resolved value, and the descriptor
    // can be reused.
    std::memcpy(caller->MsgId, stored.MsgId, sizeof caller->MsgId);
    std::memcpy(caller->CorrelId, stored.CorrelId, sizeof caller->CorrelId);
    std::memcpy(caller->UserIdentifier, stored.UserIdentifier, sizeof caller->UserIdentifier);
    std::memcpy(caller->AccountingToken, stored.AccountingToken, sizeof caller->AccountingToken);
    std::memcpy(caller->ApplIdentityData, stored.ApplIdentityData, sizeof caller->ApplIdentityData);
    caller->PutApplType = stored.PutApplType;
    std::memcpy(caller->PutApplName, stored.PutApplName, sizeof caller->PutApplName);
    std::memcpy(caller->PutDate, stored.PutDate, sizeof caller->PutDate);
    std::memcpy(caller->PutTime, stored.PutTime, sizeof caller->PutTime);
    std::memcpy(caller->ApplOriginData, stored.ApplOriginData, sizeof caller->ApplOriginData);
    std::memcpy(caller->ReplyToQMgr, stored.ReplyToQMgr, sizeof caller->ReplyToQMgr);
    if (caller->Version >= MQMD_VERSION_2) {
        std::memcpy(caller->GroupId, stored.GroupId, sizeof caller->GroupId);
        caller->MsgSeqNumber = stored.MsgSeqNumber;
        caller->Offset = stored.Offset;
    }
}

void getOutputsToCaller(const MQMD& stored, MQMD* caller)
{
    size_t n = caller->Version >= MQMD_VERSION_2 ? sizeof(MQMD) : kMdV1Size;
    // Copying starts at Report, past StrucId and Version, because the stored descriptor is version
    // 2 and would otherwise relabel a version-1 structure as longer than it is.
    constexpr size_t from = offsetof(MQMD, Report);
    std::memcpy(reinterpret_cast<char*>(caller) + from, reinterpret_cast<const char*>(&stored) + from, n - from);
}

} // namespace mqi
