// Clockwork: runs the clearing day by the clock. About every 30 seconds a
// pass compares the hour and minute of the local clock with the day-switch
// time (system parameter "015") and with the netting time of the current
// session (table nettime); at a match it runs the day switch (when "221" is
// "1") or the switch to the next session. A failed switch is traced, rolled
// back, logged under "CLOCKWORK" and written to "dayswitch.log" or
// "netnoswitch.log"; one that a lost connection cut off says so and is
// completed at the following passes.
//
//   Clockwork
//
// Only one Clockwork runs for a user and program path. It ends by itself
// only when the next work date cannot be found at the day-switch time
// (status -1); a refused second start and a failed connection end with 0.
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <unistd.h>

#include "ConcurLogFile.h"
#include "DbConn.h"
#include "ENTITYPUB.h"
#include "LossWatch.h"
#include "ProgramStart.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "centerpub.h"

// The process's database object; the timer uses it for the next work date.
Database mydb("");

namespace {

// The values of one pass, read afresh at its start.
struct PassValues {
    std::string workDate;
    int netNo = 0;
    int maxNetNo = 0;
    std::string daySwitchTime;
    std::string nettingTime;
    std::string sysTime;
};

// Whether the hour and minute of the clock are those of a set time; a time
// shorter than four characters never matches.
bool sameMinute(const std::string& clock, const std::string& at)
{
    return clock.size() >= 4 && at.size() >= 4 && clock.compare(0, 4, at, 0, 4) == 0;
}

// A failed switch: traced, rolled back, logged under "CLOCKWORK" and in its
// log file.
void reportFailure(const std::string& workDate, const CString& code, const CString& text, const char* file)
{
    Trace2(5, __FILE__, __LINE__, "catch Exception e.code=[%s] e.errinfo=[%s]\n", static_cast<const char*>(code),
           static_cast<const char*>(text));
    try {
        entity::dbConn().rollback();
        Syslog::write(workDate.c_str(), "CLOCKWORK", code, text, "9", "0");
        entity::dbConn().commit();
    } catch (const std::exception& e) {
        Trace2(5, __FILE__, __LINE__, "写系统日志失败[%s]\n", e.what());
    } catch (const CQORSException& e) {
        Trace2(5, __FILE__, __LINE__, "写系统日志失败[%s]\n", static_cast<const char*>(e.GetErrInfo()));
    }
    CConcurLogFile log(file);
    log.WriteLog(0, text);
}

// Runs one switch, reporting its failure, with the text led by
// "数据库连接中断:" when the connection's loss count moved during it. True
// when the switch failed with the count moved: a lost connection cut it
// off, and it is to be completed.
template <class Switch> bool runSwitch(const std::string& workDate, const char* file, Switch doSwitch)
{
    const centerpub::LossWatch losses;
    try {
        doSwitch();
        return false;
    } catch (const CQORSException& e) {
        const bool cut = losses.met();
        reportFailure(workDate, e.GetErrCode(), losses.Noted(e.GetErrInfo()), file);
        return cut;
    } catch (const std::exception& e) {
        // A database failure the framework raises.
        const bool cut = losses.met();
        reportFailure(workDate, "9302", losses.Noted(e.what()), file);
        return cut;
    }
}

// The switches of earlier passes that a lost connection cut off: each is
// run again at every following pass, until it succeeds or fails without a
// loss. A day switch goes on from what the database records
// (CompleteDaySwitch), a session switch completes the netting of the
// session it closed (NetNoSwitch to the session already current).
struct Unfinished {
    std::optional<std::string> dayTo;                          // the next work date
    std::optional<std::pair<std::string, std::string>> sessionTo;  // the date and the session
};

void completeSwitches(Unfinished& cut, const std::string& workDate)
{
    if (cut.dayTo) {
        const std::string to = *cut.dayTo;
        if (!runSwitch(workDate, "dayswitch.log", [&]() {
                CString date = to.c_str();
                CompleteDaySwitch(date, "1");
            }))
            cut.dayTo.reset();
    }
    if (cut.sessionTo) {
        const auto to = *cut.sessionTo;
        if (!runSwitch(workDate, "netnoswitch.log", [&]() { NetNoSwitch(to.first.c_str(), to.second.c_str()); }))
            cut.sessionTo.reset();
    }
}

enum class Outcome { Continue, NoNextDate };

Outcome runPass(Unfinished& cut)
{
    getdfinfo();
    PassValues v;
    v.workDate = getWorkDate();
    v.netNo = getNetNo();
    v.maxNetNo = getMaxNetNo();
    v.daySwitchTime = getDaySwitchTime();
    v.nettingTime = getNettingTime(v.netNo);
    v.sysTime = getSysTime();
    Trace2(9, __FILE__, __LINE__, "当前系统时间 = [%s], 日切时间=[%s], 轧差时间=[%s]，当前场次[%d]，最大场次[%d]\n",
           v.sysTime.c_str(), v.daySwitchTime.c_str(), v.nettingTime.c_str(), v.netNo, v.maxNetNo);
    completeSwitches(cut, v.workDate);

    if (sameMinute(v.sysTime, v.daySwitchTime)) {
        CString nextDate;
        const int rc = mydb.getNextWorkDate(nextDate);
        if (rc != 0) {
            Trace2(0, __FILE__, __LINE__, "取下一工作日[%d]\n", rc);
            return Outcome::NoNextDate;
        }
        if (runSwitch(v.workDate, "dayswitch.log", [&]() {
                if (getSysParm("221") == "1")
                    DaySwitch(nextDate, "1");
            }))
            cut.dayTo = std::string(static_cast<const char*>(nextDate));
        sleep(60);
    }
    if (sameMinute(v.sysTime, v.nettingTime) && v.netNo < v.maxNetNo) {
        Trace2(9, __FILE__, __LINE__, "轧差时间 = [%s], 轧差场次[%d]\n", v.nettingTime.c_str(), v.netNo);
        const std::string next = std::to_string(v.netNo + 1);
        if (runSwitch(v.workDate, "netnoswitch.log", [&]() { NetNoSwitch(v.workDate.c_str(), next.c_str()); }))
            cut.sessionTo = std::make_pair(v.workDate, next);
        sleep(60);
    }
    return Outcome::Continue;
}

} // namespace

int main(int argc, char* argv[])
{
    (void)argc;
    // The configuration reader is kept until the program ends.
    SysRefDataSvr srd(false, 0);
    if (!centerpub::StartConnected(argv[0], srd))
        return 0;

    Unfinished cut;
    for (;;) {
        try {
            if (runPass(cut) == Outcome::NoNextDate)
                return -1;
        } catch (const CQORSException& e) {
            // A read of the pass failed (a missing parameter or nettime
            // row): the pass is given up and the next one tries again.
            Trace2(5, __FILE__, __LINE__, "catch Exception e.code=[%s] e.errinfo=[%s]\n",
                   static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
            try {
                entity::dbConn().rollback();
                Syslog::write(getWorkDate().c_str(), "CLOCKWORK", e.GetErrCode(), e.GetErrInfo(), "9", "0");
                entity::dbConn().commit();
            } catch (...) {
                Trace2(5, __FILE__, __LINE__, "写系统日志失败\n");
            }
        } catch (const std::exception& e) {
            // The database is gone or refused a read.
            Trace2(5, __FILE__, __LINE__, "catch Exception e.code=[%s] e.errinfo=[%s]\n", "9302", e.what());
            try {
                entity::dbConn().rollback();
                Syslog::write(getWorkDate().c_str(), "CLOCKWORK", "9302", e.what(), "9", "0");
                entity::dbConn().commit();
            } catch (...) {
                Trace2(5, __FILE__, __LINE__, "写系统日志失败\n");
            }
        }
        sleep(30);
    }
}
