// The day switch and the session switch.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "CLOCKRUN.h"
#include "CommFunc.h"
#include "DAYSWITCH.h"
#include "DbConn.h"
#include "ENTITYPUB.h"
#include "Exception.h"
#include "NETRESULT.h"
#include "Notices.h"
#include "QOR418.h"
#include "QOR702.h"
#include "QOR704.h"
#include "SqlQuote.h"
#include "Trace.h"
#include "WorkRuns.h"
#include "centerpub.h"
#include "zub.h"

namespace {

// Every commit of a switch first makes sure its run still holds its guards.
void commit() { centerpub::CommitGuarded(); }

int decimal(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

[[noreturn]] void refuseSwitch(const CString& date, const CString& netNo)
{
    CString text;
    text.Format("要切换的场次或日期错误workdate[%s]netno[%d]", static_cast<const char*>(date), decimal(netNo));
    throw CQORSException("9301", text);
}

void waitSeconds(int seconds)
{
    // A negative reserve is no wait.
    if (seconds > 0)
        sleep(static_cast<unsigned>(seconds));
}

// The note for the process's next switch (NoteNextMove).
std::function<void(const std::string&, int)>& moveNote()
{
    static std::function<void(const std::string&, int)> note;
    return note;
}

// Gives up the note of the switch when the switch ends.
struct MoveNoteKept {
    MoveNoteKept() = default;
    MoveNoteKept(const MoveNoteKept&) = delete;
    MoveNoteKept& operator=(const MoveNoteKept&) = delete;
    ~MoveNoteKept() { moveNote() = nullptr; }
};

// The CLOCKRUN row `kind`: what stands from `minute` on.
void writeStandingSince(const char* kind, const std::string& minute, const std::string& date, int netNo)
{
    CCLOCKRUN row;
    row.setPrimaryKey(kind);
    const int found = row.findByPK();
    if (found != 0 && found != entity::kRowNotFound) {
        CString text;
        text.Format(" 读取CLOCKRUN失败[%d]", found);
        throw CQORSException("9301", text);
    }
    row.m_MINUTE = minute;
    row.m_WORKDATE = date;
    row.m_NETNO = netNo;
    const int rc = found == 0 ? row.updateByPK() : row.insert();
    if (rc != 0) {
        CString text;
        text.Format(" 记录CLOCKRUN失败[%d]", rc);
        throw CQORSException("9301", text);
    }
}

// In the unit of work that moves the date (`day`) or the session, before
// its commit: since when what it makes current stands, and the process's
// note of its switch.
void recordMove(bool day, const CString& date, int netNo)
{
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char minute[16];
    std::strftime(minute, sizeof minute, "%Y%m%d%H%M", &local);
    const std::string newDate = static_cast<const char*>(date);
    if (day)
        writeStandingSince("DATE", minute, newDate, netNo);
    writeStandingSince("SESSION", minute, newDate, netNo);
    if (moveNote())
        moveNote()(newDate, netNo);
}

void fillHeader(CBaseQOR& msg, const char* type, const CString& centre, const CString& workDate, char pri)
{
    msg.m_strQORCode = type;
    msg.m_cSubSysID = 'S';
    msg.m_cDstSubSysID = 'B';
    msg.m_strScrAddr = centre;
    msg.m_strMsgID = centerpub::NewNoticeId();
    msg.m_strWorkDateH = workDate;
    msg.m_cPriLevel = pri;
}

// The session switch notice from closed session preNo of preDate to
// session netNo of newDate; the header carries headerDate.
void fill704(CQOR704& msg, const CString& centre, const CString& headerDate, const CString& preDate, int preNo,
             const CString& newDate, const CString& netNo)
{
    fillHeader(msg, "704", centre, headerDate, '5');
    msg.m_strCenterDate = headerDate;
    msg.m_strCenterTime = getSysTime().c_str();
    msg.m_strPreFieldWkDate = preDate;
    msg.m_strPreFieldID.Format("%01d", preNo);
    msg.m_strWorkDateB = newDate;
    msg.m_strFieldID = netNo;
}

void fill418(CQOR418& msg, const CString& centre, const CString& date, const char* before, const char* after)
{
    fillHeader(msg, "418", centre, date, '9');
    msg.m_strSeqNO = getSeqNo().c_str();
    msg.m_strWorkDateB = date;
    msg.m_strSysStatusBefore = before;
    msg.m_strSysStatusAfter = after;
    msg.m_strRemark = "系统状态变更";
}

// What a day switch works with once its request is accepted.
struct SwitchDay {
    CString oldDate;
    int oldNetNo = 0;
    CString newDate;
    CString netNo;
    std::string bank903;
    std::string bank906;
    CString centre;
};

// The day-switch row of the new date; what it already records when the
// switch is being completed.
struct DayFlags {
    bool found = false;
    CString ldate;
    int lnetNo = -1;  // -1: a row written without the closed session
    bool netted = false, statistics = false, fee = false, totals = false;
    // A step, or the switch itself (DSWITCH), recorded failed on its own
    // ("1"): left for the operator, never completed by a pass.
    bool failed = false;

    bool through() const { return netted && statistics && fee && totals; }
};

// The switch row of a date: 0 found, 1 none; a read that failed raises
// "9301", never taken for a missing row.
int findDayRow(CDAYSWITCH& row, const CString& newDate)
{
    row.setPrimaryKey(static_cast<const char*>(newDate));
    const int found = row.findByPK();
    if (found != 0 && found != 1) {
        CString text;
        text.Format(" 读取日切信息表失败[%d]", found);
        throw CQORSException("9301", text);
    }
    return found;
}

// What NETRESULT records of session netNo of date; a read that failed
// raises "9301", never taken for an answer.
enum class Netted { None, Running, Failed, Done };

Netted sessionState(const CString& date, int netNo)
{
    CNETRESULT row;
    row.setPrimaryKey(static_cast<const char*>(date), netNo);
    const int found = row.findByPK();
    if (found == 1)
        return Netted::None;
    if (found != 0) {
        CString text;
        text.Format(" 读取轧差结果表失败[%d]", found);
        throw CQORSException("9301", text);
    }
    const std::string status = row.m_NETSTATUS.CStr();
    if (status == "0")
        return Netted::Done;
    return status == "1" ? Netted::Failed : Netted::Running;
}

// The sessions of date below `below` whose result row stands at "2": their
// netting never ended (each session switch writes the row with the move of
// the sessions), in order.
std::vector<int> sessionsLeftRunning(const CString& date, int below)
{
    std::vector<int> sessions;
    CNETRESULT rows;
    const int opened = rows.startQuery("NETWRKDATE = :1 AND NETNO < " + std::to_string(below) +
                                           " AND NETSTATUS = '2' ORDER BY NETNO",
                                       {static_cast<const char*>(date)});
    if (opened == -1)
        throw CQORSException("9301", " 读取轧差结果表失败[-1]");
    if (opened == 0) {
        do {
            if (rows.m_NETNO.val() >= 1)
                sessions.push_back(rows.m_NETNO.val());
        } while (rows.fetchNext());
    }
    rows.endQuery();
    return sessions;
}

DayFlags readDayRow(const CString& newDate)
{
    DayFlags f;
    CDAYSWITCH row;
    if (findDayRow(row, newDate) != 0)
        return f;
    f.found = true;
    f.ldate = row.m_LDATE.CStr();
    if (!row.m_LNETNO.isNull())
        f.lnetNo = row.m_LNETNO.val();
    f.netted = std::string(row.m_NETSTATUS.CStr()) == "0";
    f.statistics = std::string(row.m_DSTSTATUS.CStr()) == "0";
    f.fee = std::string(row.m_DAYFEE.CStr()) == "0";
    f.totals = std::string(row.m_CHKINFO.CStr()) == "0";
    for (const char* flag : {row.m_DSWITCH.CStr(), row.m_NETSTATUS.CStr(), row.m_DSTSTATUS.CStr(),
                             row.m_DAYFEE.CStr(), row.m_CHKINFO.CStr()})
        f.failed = f.failed || std::string(flag) == "1";
    return f;
}

// DSWITCH of the switch row of newDate: "0" while the switch is done or
// under way, "1" when it failed on its own.
void markSwitch(const CString& newDate, const char* flag)
{
    CDAYSWITCH row;
    if (row.execSQL(std::string("update DAYSWITCH set DSWITCH = '") + flag + "' WHERE NDATE =" +
                    entity::sqlQuote(static_cast<const char*>(newDate))) == -1)
        throw CQORSException("9301", " 更新日切信息表失败[-1]");
}

void recordSwitch(const SwitchDay& s)
{
    Trace2(0, __FILE__, __LINE__, "记录日切结果信息表\n");
    CDAYSWITCH row;
    const int found = findDayRow(row, s.newDate);
    row.m_LDATE = static_cast<const char*>(s.oldDate);
    row.m_DSWITCH = "0";
    row.m_BDATESTATUS = "0";
    row.m_NETSTATUS = "5";
    row.m_DAYFEE = "5";
    row.m_CHKINFO = "5";
    row.m_DSTSTATUS = "5";
    row.m_DBKSTATUS = "5";
    row.m_MBKSTATUS = "5";
    row.m_LNETNO = s.oldNetNo;
    const int rc = found == 1 ? row.insert() : row.updateByPK();
    if (rc != 0) {
        CString text;
        text.Format(found == 1 ? "dayswitch 写入日切信息表失败[%d]" : " 更新日切信息表失败[%d]", rc);
        throw CQORSException("9301", text);
    }
}

// Steps from the reopening of business to the end of the day end; the
// day-end steps whose flags `done` records are skipped.
void reopenAndCloseDay(SwitchDay& s, CQOR418& msg418, const DayFlags& done)
{
    setSysState("00");
    commit();

    // The flag is committed as soon as it is set, so no unit of work is held
    // open across a wait (a backend ended in the wait then costs nothing),
    // and a completion of the switch after a lost connection or a kill does
    // not wait the receipt reserve time again once it has passed. The
    // netting reserve time is waited again: the day end that follows starts
    // only after it.
    // Both reserve times are read first: the netting wait then follows the
    // flag's commit at once.
    const int receiptWait = decimal(getReturnReserveTime().c_str());
    const int netWait = decimal(getNetReserveTime().c_str());
    if (getSysParm("019") != "1") {
        Trace2(0, __FILE__, __LINE__, "轧差:回执预留时间(%d)秒\n ", receiptWait);
        waitSeconds(receiptWait);
        setLastNetRecieptFlag("1");
        commit();
    }
    waitSeconds(netWait - receiptWait);

    fill418(msg418, s.centre, s.newDate, "01", "00");
    msg418.m_strWorkDateH = s.newDate;
    centerpub::SendToBanks(msg418, msg418.m_strRecvBnkCode, s.bank903, s.bank906, "418报文保存到字符串失败");
    Trace2(0, __FILE__, __LINE__, "再次发送系统变更报文给特参机构\n");
    centerpub::SendToParts(msg418, msg418.m_strRecvBnkCode, "读取特许机构信息失败", "418报文保存到字符串失败", false);

    Trace2(0, __FILE__, __LINE__, "开始发送场次切换报文\n");
    CQOR704 msg704;
    fill704(msg704, s.centre, s.oldDate, s.oldDate, s.oldNetNo, s.newDate, s.netNo);
    centerpub::SendToBanks(msg704, msg704.m_strRecvBnkCode, s.bank903, s.bank906, "704报文保存到字符串失败");
    Trace2(0, __FILE__, __LINE__, "开始发送场次切换报文给特参\n");
    centerpub::SendToParts(msg704, msg704.m_strRecvBnkCode, "读取银行信息失败", "704报文保存到字符串失败", false);
    commit();

    const int middle = updateMiddleState(s.oldDate, s.oldNetNo);
    if (middle != 0 && middle != 1) {
        CString text;
        text.Format("更新业务信息表中日期[%s]场次[%d]已转发和已收妥、待审核业务的处理状态失败[%d]\n",
                    static_cast<const char*>(s.oldDate), s.oldNetNo, middle);
        throw CQORSException("9301", text);
    }
    commit();
    Trace2(9, __FILE__, __LINE__, "更新中间业务状态处理成功\n");

    char buffer[512] = {0};
    CString user = "Auto";
    // An earlier session of the closed date whose netting a switch cut off
    // (killed or cut by a loss) before the date moved on is netted first:
    // nothing else nets it once the date has moved.
    if (!done.netted) {
        for (const int closed : sessionsLeftRunning(s.oldDate, s.oldNetNo)) {
            Trace2(0, __FILE__, __LINE__, "完成第[%d]场未完成的轧差\n", closed);
            CString date = s.oldDate;
            Netting(date, closed, user, '1');
            commit();
        }
        Netting(s.oldDate, s.oldNetNo, user, '0');
        Trace2(9, __FILE__, __LINE__, "轧差处理成功\n");
    }
    if (!done.statistics) {
        updateStatistic(s.oldDate, "Auto", buffer);
        commit();
        Trace2(9, __FILE__, __LINE__, "数据统计成功\n");
    }
    if (!done.fee) {
        updateCountFee(s.oldDate, "Auto", buffer);
        Trace2(9, __FILE__, __LINE__, "计费成功\n");
    }
    if (!done.totals) {
        updateSendTotalCheckAcct(s.oldDate, s.bank903, s.oldNetNo);
        commit();
        Trace2(9, __FILE__, __LINE__, "下发对帐成功\n");
    }
    Backup(s.oldDate, buffer);
    Trace2(9, __FILE__, __LINE__, "数据备份与清理信息：[%s]------暂不处理！\n", buffer);
    commit();
}

} // namespace

void JudgeSwitchData(const CString& strWorkDate, const CString& strNetNo)
{
    const CString cur = getWorkDate().c_str();
    const int curNetNo = getNetNo();
    Trace2(0, __FILE__, __LINE__, "strWorkDate..[%s]..strCurWorkdate..[%s]...strNetNo..[%s]....nNetNo...[%d]\n",
           static_cast<const char*>(strWorkDate), static_cast<const char*>(cur),
           static_cast<const char*>(strNetNo), curNetNo);
    const int cmp = std::string(strWorkDate).compare(static_cast<const char*>(cur));
    if (cmp > 0 || (cmp == 0 && decimal(strNetNo) >= curNetNo))
        return;
    refuseSwitch(strWorkDate, strNetNo);
}

namespace {

// The day switch under its guard; with `completing`, a switch to the
// current date whose day end is through is done instead of refused. `moved`
// is set once the switch row of the new date records this switch: a failure
// of its own from then on is written on it.
void switchDayGuarded(CString& strNewWorkDate, const CString& strNetNo, bool completing, bool& moved)
{
    SwitchDay s;
    s.oldDate = getWorkDate().c_str();
    s.oldNetNo = getNetNo();
    s.bank903 = getSysParm("903");
    s.bank906 = getSysParm("906");
    s.centre = getCenterNo().c_str();
    s.newDate = strNewWorkDate;
    s.netNo = strNetNo;

    // A switch to the current date completes an earlier switch to it whose
    // day end is not through; any other request must name a later date.
    if (strNewWorkDate == s.oldDate) {
        const DayFlags done = readDayRow(strNewWorkDate);
        if (completing && done.found && !done.ldate.IsEmpty() && done.through()) {
            Trace2(0, __FILE__, __LINE__, "日期[%s]的日切已经完成\n", static_cast<const char*>(strNewWorkDate));
            return;
        }
        if (!done.found || done.ldate.IsEmpty() || done.through())
            refuseSwitch(strNewWorkDate, strNetNo);
        Trace2(0, __FILE__, __LINE__, "完成日期[%s]未完成的日切\n", static_cast<const char*>(strNewWorkDate));
        // Under way again: a switch that had failed on its own is no longer
        // left for the operator while this run completes it.
        moved = true;
        if (done.failed) {
            markSwitch(strNewWorkDate, "0");
            commit();
        }
        s.oldDate = done.ldate;
        // The session the switch was closing, kept with its row: "006" is
        // rewritten by every session switch of the new date.
        s.oldNetNo = done.lnetNo >= 0 ? done.lnetNo : getPreNetNo();
        CQOR418 msg418;
        reopenAndCloseDay(s, msg418, done);
        return;
    }
    if (IsDateSZ(strNewWorkDate) == 0 || decimal(strNetNo) < 1)
        refuseSwitch(strNewWorkDate, strNetNo);
    JudgeSwitchData(strNewWorkDate, strNetNo);

    Trace2(0, __FILE__, __LINE__, "开始发送系统变更报文\n");
    CQOR418 msg418;
    fill418(msg418, s.centre, s.oldDate, "00", "01");
    centerpub::SendToBanks(msg418, msg418.m_strRecvBnkCode, s.bank903, s.bank906, "418报文保存到字符串失败");
    Trace2(0, __FILE__, __LINE__, "开始发送系统变更报文给特参机构\n");
    centerpub::SendToParts(msg418, msg418.m_strRecvBnkCode, "读取特许机构信息失败,返回码[%d]",
                           "418报文保存到字符串失败", true);

    setSysState("01");
    setWorkDate(strNewWorkDate);
    setNetNo(decimal(strNetNo));
    setPreWorkDate(s.oldDate);
    setPreNetNo(s.oldNetNo);
    setLastNetRecieptFlag("0");

    Trace2(0, __FILE__, __LINE__, "开始发送日期场次切换报文\n");
    CQOR702 msg702;
    fillHeader(msg702, "702", s.centre, s.oldDate, '5');
    msg702.m_strCenterDate = s.oldDate;
    msg702.m_strCenterTime = getSysTime().c_str();
    msg702.m_strPreWkDate = s.oldDate;
    msg702.m_strWorkDateB = strNewWorkDate;
    centerpub::SendToBanks(msg702, msg702.m_strRecvBnkCode, s.bank903, s.bank906, "702报文保存到字符串失败");
    Trace2(0, __FILE__, __LINE__, "开始发送日期场次切换报文给特许参与者\n");
    centerpub::SendToParts(msg702, msg702.m_strRecvBnkCode, "读取特参信息失败", "702报文保存到字符串失败", false);

    recordSwitch(s);
    recordMove(true, strNewWorkDate, decimal(strNetNo));
    commit();
    moved = true;
    reopenAndCloseDay(s, msg418, DayFlags());
}

void rollbackTraced()
{
    try {
        entity::dbConn().rollback();
    } catch (const std::exception& e) {
        Trace2(5, __FILE__, __LINE__, "数据库回滚出错[%s]\n", e.what());
    }
}

// Writes a switch's own failure in a unit of work of its own, on the road of
// the failure, which goes on whatever this meets (traced). The failure is
// committed only while the run still holds its guards: the rollback or the
// write may have run on a new session, where another run may hold them by
// now, and the failure is then left for the completion (CWorkWaits).
template <class Write> void recordFailure(Write write)
{
    try {
        entity::dbConn().rollback();
        write();
        centerpub::CommitGuarded();
    } catch (const CQORSException& e) {
        Trace2(5, __FILE__, __LINE__, "%s\n", static_cast<const char*>(e.GetErrInfo()));
        rollbackTraced();
    } catch (const std::exception& e) {
        Trace2(5, __FILE__, __LINE__, "%s\n", e.what());
        rollbackTraced();
    }
}

// One day switch at a time, from its first step to its last: a switch that
// another run holds is left to it (CWorkWaits). A failure of its own once
// the date moved is recorded (DSWITCH "1"), so no pass completes it behind
// the operator's back; one that a lost connection caused, or of a run that
// lost its guard, is left for the completion.
void switchDay(CString& strNewWorkDate, const CString& strNetNo, bool completing)
{
    const MoveNoteKept note;
    const centerpub::GuardedRun guard(centerpub::DaySwitchGuardKey(), "日切正在进行");
    // A session switch moves the sessions the day switch reads and resets:
    // the two never run at once.
    const centerpub::GuardedRun sessions(centerpub::NetNoSwitchGuardKey(), "场次切换正在进行");
    const centerpub::LossWatch losses;
    bool moved = false;
    try {
        switchDayGuarded(strNewWorkDate, strNetNo, completing, moved);
    } catch (const centerpub::CWorkWaits&) {
        rollbackTraced();
        throw;
    } catch (...) {
        if (moved && centerpub::OwnFailure(losses))
            recordFailure([&] { markSwitch(strNewWorkDate, "1"); });
        throw;
    }
}

} // namespace

void NoteNextMove(std::function<void(const std::string& date, int netNo)> note) { moveNote() = std::move(note); }

void DaySwitch(CString& strNewWorkDate, const CString& strNetNo) { switchDay(strNewWorkDate, strNetNo, false); }

void CompleteDaySwitch(CString& strNewWorkDate, const CString& strNetNo)
{
    switchDay(strNewWorkDate, strNetNo, true);
}

namespace {

// Who asks for a session switch: a request (Outflow's new task, Clockwork
// at the netting minute), Clockwork's completion of a switch cut off before
// the session it closed (`closed`) was netted, or the run again of
// Outflow's task that began the switch closing session `closed`.
enum class SessionRun { Request, CutOnly, Task };

// The result row of the session a switch closes, written "2" with the move
// of the sessions when it has none: every closed session of the date then
// has a row, and one whose netting never ended is found by its "2" however
// many switches came after it (FindCutSwitches).
void markSessionClosing(const CString& date, int netNo)
{
    CNETRESULT row;
    row.setPrimaryKey(static_cast<const char*>(date), netNo);
    const int found = row.findByPK();
    if (found == 0)
        return;
    if (found != 1)
        throw CQORSException("9301", " 读取轧差结果表失败[-1]");
    row.m_USRCODE = "Auto";
    row.m_LASTSEQTAG = "1";
    row.m_NETSTATUS = "2";
    row.m_SETSTATUS = "0";
    const int rc = row.insert();
    if (rc != 0) {
        CString text;
        text.Format("Netting:insert轧差结果表失败[%d]\n", rc);
        throw CQORSException("9301", text);
    }
}

// The completion of the netting of an earlier closed session, `closed`,
// whose result row a run that is gone left at "2" while later switches
// went on: the session is netted, nothing sent (the banks have had the
// notices of every switch since).
void completeOlderSession(const CString& cur, int closed, int& moved)
{
    if (sessionState(cur, closed) != Netted::Running)
        return;
    Trace2(0, __FILE__, __LINE__, "完成第[%d]场未完成的轧差\n", closed);
    moved = closed;
    CString date = cur;
    CString user = "Auto";
    Netting(date, closed, user, '1');
    commit();
}

// The session switch under its guard. `moved` is set to the session the
// switch closes once the sessions record the switch.
void switchSessionGuarded(const CString& strNewWorkDate, const CString& strNetNo, SessionRun who, int closed,
                          int& moved)
{
    const CString cur = getWorkDate().c_str();
    const int current = getNetNo();
    const CString centre = getCenterNo().c_str();
    const std::string bank903 = getSysParm("903");
    const std::string bank906 = getSysParm("906");
    if (who == SessionRun::CutOnly && !(strNewWorkDate == cur && decimal(strNetNo) == current))
        return;
    if (who == SessionRun::CutOnly && closed >= 1 && closed < current && closed != getPreNetNo()) {
        completeOlderSession(cur, closed, moved);
        return;
    }

    // Only a later session of the current date, within the day's sessions --
    // or the session already current, when an earlier switch to it moved
    // the sessions and was cut off (a lost connection, a kill) before the
    // session it closed ("006", below the current one) was netted: the
    // switch is then completed, from the 704 on. A completion takes only a
    // session whose netting never ended (no row, or a "2" no run holds); a
    // request also one that failed on its own ("1"); the task that began
    // the switch is done when its closed session is netted.
    const int next = decimal(strNetNo);
    int closing = current;
    bool completing = false;
    if (strNewWorkDate == cur && next == current) {
        const int previous = getPreNetNo();
        if (previous >= 1 && previous < current) {
            const Netted state = sessionState(cur, previous);
            const bool cut = state == Netted::None || state == Netted::Running;
            if (who == SessionRun::Task && previous == closed && state == Netted::Done) {
                Trace2(0, __FILE__, __LINE__, "到第[%d]场的场次切换已经完成\n", next);
                return;
            }
            if (cut || (state == Netted::Failed && who != SessionRun::CutOnly)) {
                completing = true;
                closing = previous;
            }
        }
    }
    if (who == SessionRun::CutOnly && !completing)
        return;
    if (!completing && (strNewWorkDate != cur || next <= current || next > getMaxNetNo()))
        refuseSwitch(strNewWorkDate, strNetNo);
    JudgeSwitchData(strNewWorkDate, strNetNo);

    if (completing) {
        Trace2(0, __FILE__, __LINE__, "完成到第[%d]场的场次切换,轧差第[%d]场\n", next, closing);
    } else {
        setNetNo(next);
        setPreNetNo(current);
        markSessionClosing(cur, current);
        recordMove(false, cur, next);
        commit();
    }
    moved = closing;

    Trace2(0, __FILE__, __LINE__, "开始发送场次切换报文\n");
    CQOR704 msg704;
    fill704(msg704, centre, cur, getSysParm("011").c_str(), closing, strNewWorkDate, strNetNo);
    centerpub::SendToBanks(msg704, msg704.m_strRecvBnkCode, bank903, bank906, "704报文保存到字符串失败",
                           "[%s]，忽略继续..\n");
    Trace2(0, __FILE__, __LINE__, "结束发送场次切换报文\n");

    getNetReserveTime();
    CString date = cur;
    CString user = "Auto";
    Netting(date, closing, user, '1');
    commit();
}

// Records the netting of session netNo of date failed ("1") when it has
// no row or a "2": the switch that closed it failed on its own before the
// netting wrote its outcome, and the session is left for the operator.
void markSessionFailed(const CString& date, int netNo)
{
    CNETRESULT row;
    row.setPrimaryKey(static_cast<const char*>(date), netNo);
    const int found = row.findByPK();
    if (found == 0 && std::string(row.m_NETSTATUS.CStr()) != "2")
        return;
    if (found != 0 && found != 1)
        throw CQORSException("9301", " 读取轧差结果表失败[-1]");
    row.m_NETSTATUS = "1";
    if (found == 1) {
        row.m_USRCODE = "Auto";
        row.m_LASTSEQTAG = "1";
        row.m_SETSTATUS = "0";
    }
    if ((found == 1 ? row.insert() : row.updateByPK()) != 0)
        throw CQORSException("9301", "更新轧差状态表失败[-1]");
}

// One session switch at a time, from the move of the sessions to the end
// of the netting of the session it closed: a switch another run holds is
// left to it (CWorkWaits). A failure of its own once the sessions moved
// records the closed session's netting failed, so no pass completes it
// behind the operator's back; one that a lost connection caused, or of a
// run that lost its guard, is left for the completion.
void switchSession(const CString& strNewWorkDate, const CString& strNetNo, SessionRun who, int closed)
{
    const MoveNoteKept note;
    const centerpub::GuardedRun guard(centerpub::NetNoSwitchGuardKey(), "场次切换正在进行");
    const centerpub::LossWatch losses;
    int moved = 0;
    try {
        switchSessionGuarded(strNewWorkDate, strNetNo, who, closed, moved);
    } catch (const centerpub::CWorkWaits&) {
        rollbackTraced();
        throw;
    } catch (...) {
        if (moved > 0 && centerpub::OwnFailure(losses))
            recordFailure([&] { markSessionFailed(getWorkDate().c_str(), moved); });
        throw;
    }
}

} // namespace

void NetNoSwitch(const CString& strNewWorkDate, const CString& strNetNo)
{
    switchSession(strNewWorkDate, strNetNo, SessionRun::Request, 0);
}

void CompleteNetNoSwitch(const CString& strWorkDate, const CString& strNetNo, int nClosed)
{
    switchSession(strWorkDate, strNetNo, SessionRun::CutOnly, nClosed);
}

void NetNoSwitchOfTask(const CString& strNewWorkDate, const CString& strNetNo, int nClosed)
{
    switchSession(strNewWorkDate, strNetNo, SessionRun::Task, nClosed);
}

CutSwitches FindCutSwitches(const CString& workDate, int current)
{
    CutSwitches cut;
    const DayFlags day = readDayRow(workDate);
    if (day.found && !day.ldate.IsEmpty() && !(day.ldate == workDate) && !day.through() && !day.failed)
        cut.dayTo = static_cast<const char*>(workDate);
    // Every closed session of the date whose netting never ended: its row
    // at "2" (written with the move of the sessions), or the session the
    // last switch closed ("006") without a row.
    cut.sessions = sessionsLeftRunning(workDate, current);
    const int previous = getPreNetNo();
    if (previous >= 1 && previous < current && sessionState(workDate, previous) == Netted::None)
        cut.sessions.push_back(previous);
    std::sort(cut.sessions.begin(), cut.sessions.end());
    return cut;
}
