#include "WorkGuard.h"

#include <utility>
#include <vector>

#include "DbConn.h"
#include "zub.h"

namespace entity {

namespace {

// Runs <fn>(class, hashtext(key)) and reads its boolean answer.
bool askLock(const char* fn, const std::string& key)
{
    zub::db::Connection& conn = dbConn();
    zub::db::Statement* stmt = conn.createStatement(std::string("SELECT CASE WHEN ") + fn + "(" +
                                                    std::to_string(kWorkGuardClass) +
                                                    ", hashtext(:1)) THEN 1 ELSE 0 END FROM DUAL");
    try {
        stmt->setString(0, key);
        zub::db::ResultSet* rs = stmt->executeQuery();
        const bool answer = rs->next() && rs->getInt(0) == 1;
        conn.terminateStatement(stmt);
        return answer;
    } catch (...) {
        conn.terminateStatement(stmt);
        throw;
    }
}

// Guards whose release failed while their session went on (a unit of work
// ended on a live connection refuses every statement until its rollback):
// given up at the next take, so a session never keeps a guard its work has
// ended.
struct Owed {
    std::string key;
    unsigned long session;
};
std::vector<Owed>& owed()
{
    static std::vector<Owed> list;
    return list;
}

void settleOwed()
{
    auto& list = owed();
    const unsigned long session = dbConn().sessionNumber();
    for (auto it = list.begin(); it != list.end();) {
        if (it->session != session) {
            it = list.erase(it);
            continue;
        }
        try {
            askLock("pg_advisory_unlock", it->key);
            it = list.erase(it);
        } catch (const zub::Exception&) {
            ++it;
        }
    }
}

} // namespace

void WorkGuard::giveUpOwed()
{
    if (owed().empty() || !hasDbConn())
        return;
    try {
        dbConn().rollback();
        settleOwed();
    } catch (const std::exception&) {
        // Still owed: the end of the next pass tries again.
    }
}

WorkGuard::WorkGuard(std::string key) : key_(std::move(key)) {}

WorkGuard::~WorkGuard()
{
    try {
        release();
    } catch (...) {
        // A guard that cannot be given up ends with its session.
    }
}

WorkGuard::Take WorkGuard::take()
{
    if (held())
        return Take::Held;
    taken_ = false;
    try {
        settleOwed();
        if (!askLock("pg_try_advisory_lock", key_))
            return Take::Busy;
    } catch (const zub::Exception&) {
        return Take::Failed;
    }
    // The session the statement ran on: the layer may have opened a new one
    // for it, and the lock is that one's.
    session_ = dbConn().sessionNumber();
    taken_ = true;
    return Take::Held;
}

bool WorkGuard::held() const
{
    if (!taken_ || !hasDbConn())
        return false;
    const zub::db::Connection& conn = dbConn();
    return conn.sessionNumber() == session_ && conn.isConnected();
}

void WorkGuard::release()
{
    const bool wasHeld = held();
    taken_ = false;
    if (!wasHeld)
        return;
    try {
        askLock("pg_advisory_unlock", key_);
    } catch (const zub::Exception&) {
        owed().push_back({key_, session_});
    }
}

} // namespace entity
