// Clockwork: runs the clearing day by the clock. About every 30 seconds a
// pass compares the hour and minute of the local clock with the day-switch
// time (system parameter "015") and with the netting time of the current
// session (table nettime); at a match it runs the day switch (when "221" is
// "1") or the switch to the next session. A failed switch is traced, rolled
// back, logged under "CLOCKWORK" and written to "dayswitch.log" or
// "netnoswitch.log"; one that a lost connection cut off says so. At every
// pass it also completes what a switch cut off by a lost connection or a
// kill left, as the database records it (its own switches and Outflow's).
//
// A switch is due until it is done: one whose minute found its work held by
// another run, or passed while Clockwork was down (killed, stopped, a pass
// that waited across it), is run at a following pass, late, and says so in
// the trace and, once it is made, in one system-log row. What is due lives
// in the database (CLOCKRUN: the switch of each kind begun and whether it
// is over, the minute up to which the passes have seen the clock and the
// date and session they left), so no restart loses or repeats a switch.
// Only times since the last pass on or before the work date are taken up
// late: a centre whose clock is far past its work date, or that starts
// afresh, runs no switch it never saw. A time, passed unseen or the
// clock's own minute, is owed only while nothing else made its switch:
// while the date (and for a session switch the session) stand where the
// last recorded pass saw them, or where Clockwork's own switches since put
// them (its record of a switch tells what that switch made current) --
// or, whoever moved them, when what stands became current at a minute
// before the time (CLOCKRUN "DATE", "SESSION") -- and only when the time
// falls on the work date or after it: one day switch per date, and the
// switch times of the date that stands owed once each.
//
//   Clockwork
//
// Only one Clockwork runs for a user and program path. It ends by itself
// only when the next work date cannot be found at the day-switch time
// (status -1); a refused second start and a failed connection end with 0.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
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
#include "WorkGuard.h"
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
        // The family's text included (what() is its GetErrInfo).
        Trace2(5, __FILE__, __LINE__, "写系统日志失败[%s]\n", e.what());
    }
    CConcurLogFile log(file);
    log.WriteLog(0, text);
}

// How a switch's attempt ended: through, failed on its own (reported, left
// for the operator), left for a following pass (the work held by another
// run, its guard lost, its failure caused by a lost connection), or nothing
// to run.
enum class Attempt { Done, Failed, Left, Skipped };

// Runs one switch, reporting its failure, with the text led by
// "数据库连接中断:" when the connection's loss count moved during it. A
// switch that another run holds, or whose run lost its guard with its
// connection, is no failure: it is traced and left to a following pass,
// which finds what is left of it in the database.
template <class Switch> Attempt runSwitch(const std::string& workDate, const char* file, Switch doSwitch)
{
    const centerpub::LossWatch losses;
    centerpub::ForgetClockRows();
    try {
        doSwitch();
        return Attempt::Done;
    } catch (const centerpub::CWorkWaits& waits) {
        Trace2(5, __FILE__, __LINE__, "%s,留待下一轮处理\n", static_cast<const char*>(waits.GetErrInfo()));
        try {
            entity::dbConn().rollback();
        } catch (const std::exception& e) {
            Trace2(5, __FILE__, __LINE__, "数据库回滚出错[%s]\n", e.what());
        }
        return Attempt::Left;
    } catch (const CQORSException& e) {
        reportFailure(workDate, e.GetErrCode(), losses.Noted(e.GetErrInfo()), file);
    } catch (const std::exception& e) {
        // A database failure the framework raises.
        reportFailure(workDate, "9302", losses.Noted(e.what()), file);
    }
    return losses.met() ? Attempt::Left : Attempt::Failed;
}

// What switches cut off by a lost connection or a kill have left (their own
// or Outflow's), as the database records it, completed at every pass until
// done: a day switch whose day end is neither through nor failed goes on
// from what its row records (CompleteDaySwitch), a session switch nets the
// sessions it closed (CompleteNetNoSwitch). Work a live run holds is left to
// it. false when what they left could not be read.
bool completeCutSwitches(const std::string& workDate, int netNo)
{
    CutSwitches cut;
    try {
        cut = FindCutSwitches(workDate.c_str(), netNo);
    } catch (const CQORSException& e) {
        Trace2(5, __FILE__, __LINE__, "读取未完成的切换失败[%s]\n", static_cast<const char*>(e.GetErrInfo()));
        return false;
    } catch (const std::exception& e) {
        Trace2(5, __FILE__, __LINE__, "读取未完成的切换失败[%s]\n", e.what());
        return false;
    }
    if (!cut.dayTo.empty()) {
        Trace2(0, __FILE__, __LINE__, "完成日期[%s]未完成的日切\n", cut.dayTo.c_str());
        runSwitch(workDate, "dayswitch.log", [&]() {
            CString date = cut.dayTo.c_str();
            CompleteDaySwitch(date, "1");
        });
    }
    for (const int closed : cut.sessions) {
        Trace2(0, __FILE__, __LINE__, "完成到第[%d]场未完成的场次切换,轧差第[%d]场\n", closed + 1, closed);
        runSwitch(workDate, "netnoswitch.log",
                  [&]() { CompleteNetNoSwitch(workDate.c_str(), std::to_string(netNo).c_str(), closed); });
    }
    return true;
}

// Minutes of the local clock as YYYYMMDDHHMM; -1 for a text that is none.
time_t minuteTime(const std::string& minute)
{
    if (minute.size() != 12 || minute.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    struct tm t = {};
    t.tm_year = std::stoi(minute.substr(0, 4)) - 1900;
    t.tm_mon = std::stoi(minute.substr(4, 2)) - 1;
    t.tm_mday = std::stoi(minute.substr(6, 2));
    t.tm_hour = std::stoi(minute.substr(8, 2));
    t.tm_min = std::stoi(minute.substr(10, 2));
    t.tm_isdst = -1;
    return mktime(&t);
}

std::string minuteText(time_t at)
{
    struct tm local;
    localtime_r(&at, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M", &local);
    return text;
}

// The first minute after `after` and not after `upTo` whose hour and
// minute are those of the set time `at` (HHMM...); "" when there is none,
// or the time is not one.
std::string firstCrossing(const std::string& after, const std::string& upTo, const std::string& at)
{
    if (at.size() < 4 || at.find_first_not_of("0123456789") < 4)
        return "";
    std::string candidate = after.substr(0, 8) + at.substr(0, 4);
    if (candidate <= after) {
        // The same hour and minute of the next calendar day.
        const time_t t = minuteTime(candidate);
        if (t == -1)
            return "";
        candidate = minuteText(t + 86400);
    }
    return candidate <= upTo ? candidate : "";
}

// The timer's record of one kind of switch (CLOCKRUN).
struct KindRecord {
    bool found = false;
    std::string minute, workDate;
    int netNo = 0;
    bool late = false, done = false;
    // The date and session the switch made current ("" while it moved
    // nothing), written in the unit of work that moved them.
    std::string toDate;
    int toNetNo = 0;

    bool made() const { return !toDate.empty(); }
};

// false when the record could not be read.
bool readRecord(const char* kind, KindRecord& r)
{
    CCLOCKRUN row;
    row.setPrimaryKey(kind);
    const int found = row.findByPK();
    if (found != 0 && found != entity::kRowNotFound) {
        Trace2(5, __FILE__, __LINE__, "读取CLOCKRUN失败[%d]\n", found);
        return false;
    }
    r = KindRecord();
    if (found != 0)
        return true;
    r.found = true;
    r.minute = row.m_MINUTE.CStr();
    r.workDate = row.m_WORKDATE.CStr();
    r.netNo = row.m_NETNO.isNull() ? 0 : row.m_NETNO.val();
    r.late = std::string(row.m_LATE.CStr()) == "1";
    r.done = std::string(row.m_DONE.CStr()) == "1";
    r.toDate = row.m_TODATE.CStr();
    r.toNetNo = row.m_TONETNO.isNull() ? 0 : row.m_TONETNO.val();
    return true;
}

// Writes the record of kind in the caller's unit of work; false when that
// failed.
bool writeRecord(const char* kind, const KindRecord& r, bool exists)
{
    CCLOCKRUN row;
    row.setPrimaryKey(kind);
    row.m_MINUTE = r.minute;
    row.m_WORKDATE = r.workDate;
    row.m_NETNO = r.netNo;
    row.m_LATE = r.late ? "1" : "0";
    row.m_DONE = r.done ? "1" : "0";
    row.m_TODATE = r.toDate;
    if (r.made())
        row.m_TONETNO = r.toNetNo;
    const int written = exists ? row.updateByPK() : row.insert();
    if (written != 0)
        Trace2(5, __FILE__, __LINE__, "记录CLOCKRUN失败[%d]\n", written);
    return written == 0;
}

// Writes the record of kind and what `also` adds to the same unit of work,
// alone, and commits; false (rolled back, traced) when any of it failed.
template <class Also> bool saveRecord(const char* kind, const KindRecord& r, bool exists, Also also)
{
    try {
        if (writeRecord(kind, r, exists)) {
            also();
            entity::dbConn().commit();
            return true;
        }
    } catch (const std::exception& e) {
        // The family's text included (what() is its GetErrInfo).
        Trace2(5, __FILE__, __LINE__, "记录CLOCKRUN失败[%s]\n", e.what());
    }
    try {
        entity::dbConn().rollback();
    } catch (const std::exception&) {
    }
    return false;
}

// One kind of switch: the day switch, or the switch from the current
// session to the next.
struct Kind {
    const char* name;  // its CLOCKRUN key
    bool session;      // the session moves with it (the session switch)
};
const Kind kDay{"DAY", false};
const Kind kNet{"NET", true};

// Where the date and the session stand.
struct Standing {
    std::string workDate;
    int netNo = 0;
};

Standing standingOf(const PassValues& v) { return Standing{v.workDate, v.netNo}; }

// Read afresh; a failed read raises, as the reads of the pass do.
Standing readStanding() { return Standing{getWorkDate(), getNetNo()}; }

// Whether a switch of kind finds the date (and, for a session switch, the
// session) where `expected` has them.
bool stands(const Kind& kind, const Standing& now, const Standing& expected)
{
    return now.workDate == expected.workDate && (!kind.session || now.netNo == expected.netNo);
}

// Whether the date (or, for a session switch, the session) has moved since
// the switch recorded began: by that switch (its record says so), or by
// another run (an operator's).
bool movedSince(const Kind& kind, const KindRecord& r, const PassValues& v)
{
    return r.workDate != v.workDate || (kind.session && r.netNo != v.netNo);
}

// A switch of kind that is due at this pass: the minute it fell due, and
// whether a switch begun for it is still owed (its record says so) or the
// clock crossed its time.
struct Due {
    std::string minute;
    bool begun = false;
};

enum class Found { None, Due, Unread };

// Whether a switch of kind is due: one begun earlier and neither over nor
// moved on is still owed; otherwise the first minute after `after` up to
// the clock's at the switch's set time -- the clock's own minute as ever,
// or one that passed since the last pass (a held minute, a killed or
// stopped Clockwork), when it fell on or before the work date. A centre
// whose clock is past its work date takes up no time it never saw.
// Unread when the record could not be read: nothing is known due or not.
Found findDue(const Kind& kind, const PassValues& v, const std::string& after, Due& due)
{
    KindRecord r;
    if (!readRecord(kind.name, r))
        return Found::Unread;
    // A record of a later minute than the clock's: the clock was set back.
    if (r.found && r.minute > v.minute)
        r = KindRecord();
    if (r.found && !r.done && !movedSince(kind, r, v)) {
        due = Due{r.minute, true};
        return Found::Due;
    }
    if (kind.session && v.netNo >= v.maxNetNo)
        return Found::None;
    const std::string& at = kind.session ? v.nettingTime : v.daySwitchTime;
    // Minutes a switch of the kind was begun at, or before, are over.
    const std::string from = r.found && r.minute > after ? r.minute : after;
    const std::string minute = firstCrossing(from, v.minute, at);
    if (minute.empty())
        return Found::None;
    if (minute != v.minute && minute.compare(0, 8, v.workDate) > 0)
        return Found::None;
    due = Due{minute, false};
    return Found::Due;
}

// The system-log row of a late switch, from the record of its begin: the
// minute it fell due and the date and session it switched from.
void writeLateRow(const Kind& kind, const KindRecord& r)
{
    CString text;
    if (kind.session)
        text.Format("第[%d]场轧差时间[%s]已过,补做场次切换,工作日期[%s]", r.netNo, r.minute.c_str(), r.workDate.c_str());
    else
        text.Format("日切时间[%s]已过,补做日切,工作日期[%s]", r.minute.c_str(), r.workDate.c_str());
    Syslog::write(r.workDate.c_str(), "CLOCKWORK", "1601", text, "9", "0");
}

// Whether a switch may begin.
enum class Begin {
    Begun,    // recorded: it begins
    Through,  // its date or session moved since it began at that minute
    NoRecord, // the record cannot be read or written: a following pass tries again
};

// Records the switch of kind begun for its minute, alone and before it
// begins (`begun`: the record written). A switch past its minute is traced
// as late here; its system-log row waits until the switch is made.
Begin beginSwitch(const Kind& kind, const Due& due, const PassValues& v, KindRecord& begun)
{
    KindRecord r;
    if (!readRecord(kind.name, r))
        return Begin::NoRecord;
    const bool sameMinute = r.found && r.minute == due.minute;
    if (sameMinute && (r.done || movedSince(kind, r, v))) {
        Trace2(9, __FILE__, __LINE__, "[%s]的切换已于[%s]进行\n", kind.name, due.minute.c_str());
        return Begin::Through;
    }
    const bool late = due.minute != v.minute;
    begun = KindRecord();
    begun.found = true;
    begun.minute = due.minute;
    begun.workDate = v.workDate;
    begun.netNo = v.netNo;
    begun.late = late || (sameMinute && r.late);
    if (!saveRecord(kind.name, begun, r.found, [] {}))
        return Begin::NoRecord;
    if (late) {
        if (kind.session)
            Trace2(0, __FILE__, __LINE__, "第[%d]场轧差时间[%s]已过,补做场次切换,工作日期[%s]\n", v.netNo,
                   due.minute.c_str(), v.workDate.c_str());
        else
            Trace2(0, __FILE__, __LINE__, "日切时间[%s]已过,补做日切,工作日期[%s]\n", due.minute.c_str(),
                   v.workDate.c_str());
    }
    return Begin::Begun;
}

// The switch begun over: made, or failed on its own for the operator. A
// late switch that was made writes its system-log row in the commit that
// records it over, so the row stands only beside a switch made -- never
// beside one refused (9301) or failed, which moved nothing or stays for
// the operator -- and once. A kill between the switch and this commit
// leaves the record begun with its date or session moved: the next pass
// ends it so (settleBegun). false when the record could not be written.
bool endSwitch(const Kind& kind, KindRecord r, bool made)
{
    r.done = true;
    return saveRecord(kind.name, r, true, [&] {
        if (made && r.late)
            writeLateRow(kind, r);
    });
}

// What switches this timer began and a kill or a lost connection cut off
// have left in their records: one that moved the date or session (its
// record says what it made current) was made (its completion is
// FindCutSwitches's), and is ended so, a late one with its system-log row;
// one begun and overtaken by another run that moved them is ended with
// nothing of its own. The latest switch of its own made since the last
// recorded pass put the date and session where it made them current: the
// switches of this pass are owed from there -- not from where another run
// moved them since. false when a record could not be read or written.
bool settleBegun(const PassValues& v, const std::string& seen, Standing& expected)
{
    std::string latest;
    for (const Kind* kind : {&kDay, &kNet}) {
        KindRecord r;
        if (!readRecord(kind->name, r))
            return false;
        if (!r.found)
            continue;
        if (!r.done && (r.made() || movedSince(*kind, r, v))) {
            if (r.made())
                Trace2(0, __FILE__, __LINE__, "[%s]于[%s]开始的切换已经完成\n", kind->name, r.minute.c_str());
            else
                Trace2(0, __FILE__, __LINE__, "[%s]于[%s]开始的切换已由其他运行完成\n", kind->name, r.minute.c_str());
            if (!endSwitch(*kind, r, r.made()))
                return false;
        }
        // Within one minute the session switch follows the day switch.
        if (r.made() && r.minute > seen && r.minute >= latest) {
            latest = r.minute;
            expected = Standing{r.toDate, r.toNetNo};
        }
    }
    return true;
}

// The minute up to which the passes have seen the clock ("PASS"), and the
// date and session the last of them left. A first pass, one after the
// clock was set back, and one more than a day after the last (the centre
// was stopped) see only the clock's own minute. false when the record
// could not be read.
bool seenUpTo(const PassValues& v, std::string& seen, Standing& standing)
{
    seen = minuteText(minuteTime(v.minute) - 60);
    standing = standingOf(v);
    KindRecord r;
    if (!readRecord("PASS", r))
        return false;
    if (!r.found || r.minute >= v.minute)
        return true;
    const time_t last = minuteTime(r.minute);
    if (last == -1 || last < minuteTime(v.minute) - 86400) {
        Trace2(5, __FILE__, __LINE__, "上次检查时间[%s]距今已超过一天,不补做切换\n", r.minute.c_str());
        return true;
    }
    seen = r.minute;
    standing = Standing{r.workDate, r.netNo};
    return true;
}

void writeSeenUpTo(const std::string& minute, const Standing& standing)
{
    KindRecord r;
    if (!readRecord("PASS", r))
        return;
    KindRecord seen;
    seen.found = true;
    seen.minute = minute;
    seen.workDate = standing.workDate;
    seen.netNo = standing.netNo;
    saveRecord("PASS", seen, r.found, [] {});
}

enum class Outcome { Continue, NoNextDate };

void readValues(PassValues& v)
{
    v.workDate = getWorkDate();
    v.netNo = getNetNo();
    v.maxNetNo = getMaxNetNo();
    v.daySwitchTime = getDaySwitchTime();
    v.nettingTime = getNettingTime(v.netNo);
}

// The guards a switch of kind holds from before its record is begun until
// it is recorded over: the switch's own (the day switch also holds the
// session switch's), taken again inside the switch on the same session. A
// switch that another run holds is then left before anything is recorded,
// and no other run moves the date or the session between the look at
// where they stand and the end of the switch.
struct SwitchGuards {
    explicit SwitchGuards(const Kind& kind)
    {
        if (!kind.session)
            day.emplace(centerpub::DaySwitchGuardKey(), "日切正在进行");
        sessions.emplace(centerpub::NetNoSwitchGuardKey(), "场次切换正在进行");
    }
    std::optional<centerpub::GuardedRun> day, sessions;
};

enum class Owed { Yes, No, Unread };

// Whether the switch of kind at `minute` is owed with the date and session
// standing `now`, by one rule for the clock's own minute and a time passed
// unseen alike. Only a time on the work date or later is owed: a date made
// current before the clock reached its day (an operator's day switch before
// the day-switch minute) owes nothing for the times of the day before, so
// one day switch is made per date. Such a time is owed while nothing else
// made its switch -- the date (for a session switch the date and session)
// stand where `expected` has them: where the last recorded pass saw them,
// or where Clockwork's own switches since put them -- or, when another run
// moved them (an operator's command, Outflow's completion of a cut switch),
// when what stands now became current at a minute before the time. A work
// date that is no YYYYMMDD holds back no time: the day switch then finds no
// next work date, as it always did. Unread when the record of since when
// that stands could not be read.
Owed owedAt(const Kind& kind, const std::string& minute, const Standing& now, const Standing& expected)
{
    const bool isDate = now.workDate.size() == 8 && now.workDate.find_first_not_of("0123456789") == std::string::npos;
    if (isDate && minute.compare(0, 8, now.workDate) < 0)
        return Owed::No;
    if (stands(kind, now, expected))
        return Owed::Yes;
    KindRecord since;
    if (!readRecord(kind.session ? "SESSION" : "DATE", since))
        return Owed::Unread;
    const bool current = since.found && since.workDate == now.workDate && (!kind.session || since.netNo == now.netNo);
    return current && since.minute < minute ? Owed::Yes : Owed::No;
}

// Runs the switch of kind that is due, when it is owed (owedAt): otherwise
// something else made that switch, and it is not made again. Attempt::Skipped
// when there was nothing to run (not owed, automatic day switching off, gone
// through already), Attempt::Left when the work is held or its record
// cannot be read or written.
Attempt attemptSwitch(const Kind& kind, const Due& due, const PassValues& v, const Standing& expected,
                      Outcome& outcome)
{
    std::optional<SwitchGuards> guards;
    try {
        guards.emplace(kind);
    } catch (const centerpub::CWorkWaits& waits) {
        Trace2(5, __FILE__, __LINE__, "%s,留待下一轮处理\n", static_cast<const char*>(waits.GetErrInfo()));
        return Attempt::Left;
    }
    if (!due.begun) {
        const Owed owed = owedAt(kind, due.minute, readStanding(), expected);
        if (owed == Owed::Unread)
            return Attempt::Left;
        if (owed == Owed::No) {
            Trace2(5, __FILE__, __LINE__, "[%s]的切换时间[%s]已过,其间日期或场次已变动,不再补做\n", kind.name,
                   due.minute.c_str());
            return Attempt::Skipped;
        }
    }
    CString nextDate;
    if (!kind.session) {
        const int rc = mydb.getNextWorkDate(nextDate);
        if (rc != 0) {
            Trace2(0, __FILE__, __LINE__, "取下一工作日[%d]\n", rc);
            outcome = Outcome::NoNextDate;
            return Attempt::Left;
        }
        // Automatic switching off: nothing is switched, recorded or logged.
        // A "221" that cannot be read is a failed day switch.
        bool automatic = false;
        const Attempt read =
            runSwitch(v.workDate, "dayswitch.log", [&]() { automatic = getSysParm("221") == "1"; });
        if (read != Attempt::Done)
            return read;
        if (!automatic)
            return Attempt::Skipped;
    }
    KindRecord begun;
    const Begin begin = beginSwitch(kind, due, v, begun);
    if (begin != Begin::Begun)
        return begin == Begin::Through ? Attempt::Skipped : Attempt::Left;
    // The switch's record says what it made current, in the unit of work
    // that moves the date or session.
    const auto noteMade = [&] {
        NoteNextMove([&](const std::string& date, int netNo) {
            KindRecord made = begun;
            made.toDate = date;
            made.toNetNo = netNo;
            if (!writeRecord(kind.name, made, true))
                throw CQORSException("9301", "记录CLOCKRUN失败");
        });
    };
    Attempt a;
    if (!kind.session) {
        a = runSwitch(v.workDate, "dayswitch.log", [&]() {
            noteMade();
            DaySwitch(nextDate, "1");
        });
    } else {
        Trace2(9, __FILE__, __LINE__, "轧差时间 = [%s], 轧差场次[%d]\n", v.nettingTime.c_str(), v.netNo);
        const std::string next = std::to_string(v.netNo + 1);
        a = runSwitch(v.workDate, "netnoswitch.log", [&]() {
            noteMade();
            NetNoSwitch(v.workDate.c_str(), next.c_str());
        });
    }
    // A switch left for a following pass stays begun: owed while nothing
    // moved, or ended as made once it moved its date or session. One over
    // is recorded so with what it made current, as its record has it.
    if (a == Attempt::Left)
        return a;
    KindRecord stored;
    if (!readRecord(kind.name, stored) || !stored.found || stored.minute != begun.minute)
        return Attempt::Left;
    begun.toDate = stored.toDate;
    begun.toNetNo = stored.toNetNo;
    if (!endSwitch(kind, begun, a == Attempt::Done))
        return Attempt::Left;
    return a;
}

Outcome runPass()
{
    getdfinfo();
    PassValues v;
    readValues(v);
    readClock(v);
    Trace2(9, __FILE__, __LINE__, "当前系统时间 = [%s], 日切时间=[%s], 轧差时间=[%s]，当前场次[%d]，最大场次[%d]\n",
           v.sysTime.c_str(), v.daySwitchTime.c_str(), v.nettingTime.c_str(), v.netNo, v.maxNetNo);
    const bool cutRead = completeCutSwitches(v.workDate, v.netNo);

    // A pass that cannot read what it needs switches nothing it would take
    // from its records and does not record its minute as seen: the minutes
    // stay for a following pass.
    std::string seen;
    Standing expected;
    if (!seenUpTo(v, seen, expected) || !settleBegun(v, seen, expected)) {
        Trace2(5, __FILE__, __LINE__, "读取CLOCKWORK记录失败,本轮不切换\n");
        return Outcome::Continue;
    }

    // The switches due, in the order their minutes fell, the day switch
    // first within one minute; each kind's search goes on after the minute
    // of its last one. The values are read again after every switch: one
    // done late can bring the next one due, and a session switch of the
    // day switch's minute is looked at on the date that switch made
    // current (where it is no longer owed), not on the values it changed.
    std::string after[2] = {seen, seen};
    const Kind* kinds[2] = {&kDay, &kNet};
    bool atItsMinute = false;
    Outcome outcome = Outcome::Continue;
    bool left = !cutRead;
    for (int round = 0; round < 32 && !left; ++round) {
        Due dues[2];
        Found found[2];
        for (int k = 0; k < 2; ++k)
            found[k] = findDue(*kinds[k], v, after[k], dues[k]);
        if (found[0] == Found::Unread || found[1] == Found::Unread) {
            left = true;
            break;
        }
        int k = found[0] == Found::Due ? 0 : 1;
        if (found[0] == Found::Due && found[1] == Found::Due && dues[1].minute < dues[0].minute)
            k = 1;
        if (found[k] != Found::Due)
            break;
        const Attempt a = attemptSwitch(*kinds[k], dues[k], v, expected, outcome);
        if (outcome == Outcome::NoNextDate)
            return outcome;
        atItsMinute = atItsMinute || dues[k].minute == v.minute;
        if (a == Attempt::Left) {
            left = true;
            break;
        }
        if (dues[k].minute > after[k])
            after[k] = dues[k].minute;
        if (a == Attempt::Skipped)
            continue;
        // Where this switch put the date and session: the next switch of
        // the pass starts from there.
        expected = readStanding();
        readValues(v);
    }
    // A switch left for a following pass, or a record not read, keeps the
    // times after the last switch made to be seen again then, from where
    // that switch left the date and session; a pass through to its end has
    // seen its minute, with the date and session as they stand now.
    if (left)
        writeSeenUpTo(std::min(after[0], after[1]), expected);
    else
        writeSeenUpTo(v.minute, readStanding());
    if (atItsMinute)
        sleep(60);
    return outcome;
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
        entity::WorkGuard::giveUpOwed();
        sleep(30);
    }
}
