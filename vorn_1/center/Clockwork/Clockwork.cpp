// Clockwork: runs the clearing day by the clock. About every 30 seconds a
// pass compares the hour and minute of the local clock with the day-switch
// time (system parameter "015") and with the netting time of the current
// session (table nettime); at a match it runs the day switch (when "221" is
// "1") or the switch to the next session. A failed switch is traced, rolled
// back, logged under "CLOCKWORK" and written to "dayswitch.log" or
// "netnoswitch.log"; one that a lost connection cut off says so. At every
// pass it also completes what a switch cut off by a lost connection or a
// kill left, as the database records it (its own switches and Outflow's);
// started again within the minute of a switch it began (CLOCKRUN), it does
// not switch a second time.
//
//   Clockwork
//
// Only one Clockwork runs for a user and program path. It ends by itself
// only when the next work date cannot be found at the day-switch time
// (status -1); a refused second start and a failed connection end with 0.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <ctime>
#include <unistd.h>

#include "CLOCKRUN.h"
#include "ConcurLogFile.h"
#include "DbConn.h"
#include "ENTITYPUB.h"
#include "LossWatch.h"
#include "ProgramStart.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "DayStep.h"
#include "WorkRuns.h"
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
    std::string minute;  // YYYYMMDDHHMM of the clock, with sysTime
};

// Whether the hour and minute of the clock are those of a set time; a time
// shorter than four characters never matches.
bool sameMinute(const std::string& clock, const std::string& at)
{
    return clock.size() >= 4 && at.size() >= 4 && clock.compare(0, 4, at, 0, 4) == 0;
}

// The local clock's date and minute, and its time as getSysTime gives it.
void readClock(PassValues& v)
{
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char minute[16];
    std::strftime(minute, sizeof minute, "%Y%m%d%H%M", &local);
    char time[16];
    std::strftime(time, sizeof time, "%H%M%S", &local);
    v.minute = minute;
    v.sysTime = time;
}

// A failed switch: traced, rolled back, logged under "CLOCKWORK" (unless
// the switch's own step logged the same row already) and in its log file.
void reportFailure(const std::string& workDate, const CString& code, const CString& text, const char* file)
{
    Trace2(5, __FILE__, __LINE__, "catch Exception e.code=[%s] e.errinfo=[%s]\n", static_cast<const char*>(code),
           static_cast<const char*>(text));
    try {
        entity::dbConn().rollback();
        if (!centerpub::ClockRowWritten(code, text)) {
            Syslog::write(workDate.c_str(), "CLOCKWORK", code, text, "9", "0");
            entity::dbConn().commit();
        }
    } catch (const std::exception& e) {
        Trace2(5, __FILE__, __LINE__, "写系统日志失败[%s]\n", e.what());
    } catch (const CQORSException& e) {
        Trace2(5, __FILE__, __LINE__, "写系统日志失败[%s]\n", static_cast<const char*>(e.GetErrInfo()));
    }
    CConcurLogFile log(file);
    log.WriteLog(0, text);
}

// Runs one switch, reporting its failure, with the text led by
// "数据库连接中断:" when the connection's loss count moved during it. A
// switch that another run holds, or whose run lost its guard with its
// connection, is no failure: it is traced and left to a following pass,
// which finds what is left of it in the database.
template <class Switch> void runSwitch(const std::string& workDate, const char* file, Switch doSwitch)
{
    const centerpub::LossWatch losses;
    centerpub::ForgetClockRows();
    try {
        doSwitch();
    } catch (const centerpub::CWorkWaits& waits) {
        Trace2(5, __FILE__, __LINE__, "%s,留待下一轮处理\n", static_cast<const char*>(waits.GetErrInfo()));
        try {
            entity::dbConn().rollback();
        } catch (const std::exception& e) {
            Trace2(5, __FILE__, __LINE__, "数据库回滚出错[%s]\n", e.what());
        }
    } catch (const CQORSException& e) {
        reportFailure(workDate, e.GetErrCode(), losses.Noted(e.GetErrInfo()), file);
    } catch (const std::exception& e) {
        // A database failure the framework raises.
        reportFailure(workDate, "9302", losses.Noted(e.what()), file);
    }
}

// What switches cut off by a lost connection or a kill have left (their own
// or Outflow's), as the database records it, completed at every pass until
// done: a day switch whose day end is neither through nor failed goes on
// from what its row records (CompleteDaySwitch), a session switch nets the
// session it closed (CompleteNetNoSwitch). Work a live run holds is left to
// it.
void completeCutSwitches(const std::string& workDate, int netNo)
{
    CutSwitches cut;
    try {
        cut = FindCutSwitches(workDate.c_str(), netNo);
    } catch (const CQORSException& e) {
        Trace2(5, __FILE__, __LINE__, "读取未完成的切换失败[%s]\n", static_cast<const char*>(e.GetErrInfo()));
        return;
    } catch (const std::exception& e) {
        Trace2(5, __FILE__, __LINE__, "读取未完成的切换失败[%s]\n", e.what());
        return;
    }
    if (!cut.dayTo.empty()) {
        Trace2(0, __FILE__, __LINE__, "完成日期[%s]未完成的日切\n", cut.dayTo.c_str());
        runSwitch(workDate, "dayswitch.log", [&]() {
            CString date = cut.dayTo.c_str();
            CompleteDaySwitch(date, "1");
        });
    }
    if (cut.sessionTo > 0) {
        Trace2(0, __FILE__, __LINE__, "完成到第[%d]场未完成的场次切换\n", cut.sessionTo);
        const std::string to = std::to_string(cut.sessionTo);
        runSwitch(workDate, "netnoswitch.log", [&]() { CompleteNetNoSwitch(workDate.c_str(), to.c_str()); });
    }
}

// Whether the switch of kind may begin at this pass, recording it in
// CLOCKRUN when it may: not when a switch of this kind already began in
// this minute of the clock and has moved the date (or, for a session
// switch, the session) since -- a Clockwork started again within the
// minute of its own switch switches once. Nor when the record cannot be
// read or written: a later pass of the minute tries again.
bool mayBegin(const char* kind, const PassValues& v, bool sessionToo)
{
    CCLOCKRUN began;
    began.setPrimaryKey(kind);
    const int found = began.findByPK();
    if (found != 0 && found != entity::kRowNotFound) {
        Trace2(5, __FILE__, __LINE__, "读取CLOCKRUN失败[%d]\n", found);
        return false;
    }
    if (found == 0 && std::string(began.m_MINUTE.CStr()) == v.minute &&
        (std::string(began.m_WORKDATE.CStr()) != v.workDate || (sessionToo && began.m_NETNO.val() != v.netNo))) {
        Trace2(9, __FILE__, __LINE__, "[%s]的切换已于本分钟[%s]进行\n", kind, v.minute.c_str());
        return false;
    }
    // Recorded alone, before the switch begins.
    began.m_MINUTE = v.minute;
    began.m_WORKDATE = v.workDate;
    began.m_NETNO = v.netNo;
    const int written = found == 0 ? began.updateByPK() : began.insert();
    try {
        if (written == 0) {
            entity::dbConn().commit();
            return true;
        }
        Trace2(5, __FILE__, __LINE__, "记录CLOCKRUN失败[%d]\n", written);
        entity::dbConn().rollback();
    } catch (const std::exception& e) {
        Trace2(5, __FILE__, __LINE__, "记录CLOCKRUN失败[%s]\n", e.what());
    }
    return false;
}

enum class Outcome { Continue, NoNextDate };

Outcome runPass()
{
    getdfinfo();
    PassValues v;
    v.workDate = getWorkDate();
    v.netNo = getNetNo();
    v.maxNetNo = getMaxNetNo();
    v.daySwitchTime = getDaySwitchTime();
    v.nettingTime = getNettingTime(v.netNo);
    readClock(v);
    Trace2(9, __FILE__, __LINE__, "当前系统时间 = [%s], 日切时间=[%s], 轧差时间=[%s]，当前场次[%d]，最大场次[%d]\n",
           v.sysTime.c_str(), v.daySwitchTime.c_str(), v.nettingTime.c_str(), v.netNo, v.maxNetNo);
    completeCutSwitches(v.workDate, v.netNo);

    if (sameMinute(v.sysTime, v.daySwitchTime) && mayBegin("DAY", v, false)) {
        CString nextDate;
        const int rc = mydb.getNextWorkDate(nextDate);
        if (rc != 0) {
            Trace2(0, __FILE__, __LINE__, "取下一工作日[%d]\n", rc);
            return Outcome::NoNextDate;
        }
        runSwitch(v.workDate, "dayswitch.log", [&]() {
            if (getSysParm("221") == "1")
                DaySwitch(nextDate, "1");
        });
        sleep(60);
    }
    if (sameMinute(v.sysTime, v.nettingTime) && v.netNo < v.maxNetNo && mayBegin("NET", v, true)) {
        Trace2(9, __FILE__, __LINE__, "轧差时间 = [%s], 轧差场次[%d]\n", v.nettingTime.c_str(), v.netNo);
        const std::string next = std::to_string(v.netNo + 1);
        runSwitch(v.workDate, "netnoswitch.log", [&]() { NetNoSwitch(v.workDate.c_str(), next.c_str()); });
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

    for (;;) {
        try {
            if (runPass() == Outcome::NoNextDate)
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
