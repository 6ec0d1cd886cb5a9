#include "WorkRuns.h"

#include <algorithm>
#include <vector>

#include "DbConn.h"
#include "Trace.h"

namespace centerpub {

namespace {

// The guards the process's work holds now, innermost last.
std::vector<const entity::WorkGuard*>& held()
{
    static std::vector<const entity::WorkGuard*> guards;
    return guards;
}

const char kLostGuard[] = "工作锁随数据库连接丢失,留待下一轮处理";

} // namespace

std::string DaySwitchGuardKey() { return "DAYSWITCH"; }

std::string NetNoSwitchGuardKey() { return "NETNOSWITCH"; }

std::string NettingGuardKey(const CString& date, int netNo)
{
    return std::string("NETTING|") + static_cast<const char*>(date) + "|" + std::to_string(netNo);
}

GuardedRun::GuardedRun(const std::string& key, const CString& busyText) : guard_(key)
{
    switch (guard_.take()) {
    case entity::WorkGuard::Take::Held:
        break;
    case entity::WorkGuard::Take::Busy:
        Trace2(5, __FILE__, __LINE__, "工作锁[%s]被占用:%s\n", key.c_str(), static_cast<const char*>(busyText));
        throw CWorkWaits(CWorkWaits::Busy, busyText);
    case entity::WorkGuard::Take::Failed:
        Trace2(5, __FILE__, __LINE__, "读取工作锁[%s]失败\n", key.c_str());
        throw CWorkWaits(CWorkWaits::Lost, "读取工作锁失败");
    }
    held().push_back(&guard_);
}

GuardedRun::~GuardedRun()
{
    auto& guards = held();
    guards.erase(std::remove(guards.begin(), guards.end(), &guard_), guards.end());
}

bool GuardsHeld()
{
    const auto& guards = held();
    return std::all_of(guards.begin(), guards.end(), [](const entity::WorkGuard* g) { return g->held(); });
}

void KeepGuards()
{
    for (const entity::WorkGuard* g : held()) {
        if (!g->held()) {
            Trace2(5, __FILE__, __LINE__, "工作锁[%s]随数据库连接丢失\n", g->key().c_str());
            throw CWorkWaits(CWorkWaits::Lost, kLostGuard);
        }
    }
}

void CommitGuarded()
{
    try {
        KeepGuards();
    } catch (const CWorkWaits&) {
        entity::dbConn().rollback();
        throw;
    }
    entity::dbConn().commit();
}

void CommitFailure(bool failed)
{
    if (failed)
        CommitGuarded();
    else
        entity::dbConn().commit();
}

bool OwnFailure(const LossWatch& losses) { return !losses.met() && GuardsHeld(); }

bool OwnFailureElseWait(const LossWatch& losses, const CString& text)
{
    const bool own = OwnFailure(losses);
    if (!own && !losses.met())
        throw CWorkWaits(CWorkWaits::Lost, text);
    return own;
}

} // namespace centerpub
