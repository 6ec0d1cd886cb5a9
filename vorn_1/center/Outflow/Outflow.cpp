// Outflow: the centre's waiting-to-send task loop. It polls WAITSINFO for
// the tasks of the current work date still waiting ("00"), carries out each
// through the work registered for its transaction code (OutflowTask.h),
// removes a task that is done and sets aside ("01") one that keeps failing,
// raises an exception, has a code without work or cannot be read (a text
// written by hand with a character that has no GBK form). A task whose handling met
// a lost database connection is neither: it stays waiting for a later pass,
// and the first time it is left a system-log row says so; so is a task whose
// switch or netting another run holds (a live one, or the backend of a
// killed one), until that run is gone. A day switch (900) of the date that
// the switch to the work date closed, cut off after it moved the date, is
// taken again to complete its day end.
//
//   Outflow
//
// Only one Outflow runs for a user and program path (the single-instance
// check). The database comes from the shared configuration memory. Every
// end has exit status 0: a second instance, a failed start, more than 10
// counted read failures, or an exception that leaves a pass.
#include "Outflow.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <unistd.h>

#include "DAYSWITCH.h"
#include "DbConn.h"
#include "ENTITYPUB.h"
#include "GbkText.h"
#include "LossWatch.h"
#include "SqlQuote.h"
#include "SqlUpdate.h"
#include "TransLibPlus.h"
#include "ExcpPlus.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "ProcUtil.h"
#include "ReservedIds.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "WAITSINFO.h"
#include "WorkGuard.h"
#include "WorkRuns.h"
#include "zub.h"

namespace {

const int kMaxReadFailures = 10;
const int kMaxRepeats = 3;
const int kPassPause = 5;

char envProcName[128];

zub::db::Connection* connection() { return &entity::dbConn(); }

// One sleep: the signals that could cut it short are ignored, and what a
// sleep reports as left is not to be trusted under a scaled clock.
void pause(int seconds)
{
    if (seconds > 0)
        sleep(static_cast<unsigned>(seconds));
}

// The state of the loop for the whole run.
struct Loop {
    CString strCurWorkdate;
    int iSleepTime = 0;
    char retstr[CTransLibPlus::kErrBufLen] = {0};
    // The remembered failure text; before the first failure it holds no
    // text at all, so that the first failure is new even when its text is
    // empty (a program that cannot start writes none).
    char retstr_temp[CTransLibPlus::kErrBufLen] = {0};
    bool bRemembered = false;
    char szError[512] = {0};
    int iErrorCount = 0;
    // The tasks left for a lost connection, by CDATE and CSEQ: the note of
    // the system-log row that says so and whether it has been written. One
    // row for the first time a task is left, written once the database
    // answers.
    struct Left {
        std::string note;
        bool logged = false;
    };
    std::map<std::pair<std::string, int>, Left> left;

    void log(const CString& code, const CString& note)
    {
        Syslog::write(strCurWorkdate, "OUTFLOW", code, note, "9", "0");
    }
    // szError := "Outflow: " + retstr, cut to its 512 bytes on a character
    // boundary.
    void buildError()
    {
        CString text = CString("Outflow: ") + retstr;
        const int cut = GbkCutLength(static_cast<const char*>(text), text.GetLength(),
                                     static_cast<int>(sizeof szError) - 1);
        std::memcpy(szError, static_cast<const char*>(text), cut);
        szError[cut] = '\0';
    }
};

enum class After { NextTask, EndOfPass };

const int kDaySwitch = 900;

// The task's TRANSCODE read as a decimal number (leading blanks allowed,
// reading stops at the first character that is no digit).
int transCode(const CWAITSINFO& task) { return static_cast<int>(std::strtol(task.m_TRANSCODE.CStr(), nullptr, 10)); }

// Whether a task's handling met a lost connection: a task's work may turn
// it into a failure of its own, so only the connection's count of losses
// tells it.
using centerpub::LossWatch;

// A task whose handling met a lost connection: whatever its work left is
// rolled back (a rollback that fails in turn is traced, and the road goes
// on), and the task is neither removed nor set aside, nor counted as a
// failure: the pass ends after the pause for failures and the next pass
// takes the task again once the database answers. What the work sent
// before the loss is sent again then: a netting result or totals under the
// identifiers reserved for the task until it ends.
const char kLeftNote[] = "任务待发送处理时数据库连接中断,工作日期=%s,业务编号=%s,序号=%d,留待下一轮处理";

// A rollback on a road that goes on whatever it meets: one that fails is
// traced.
void rollbackTraced()
{
    try {
        connection()->rollback();
    } catch (const zub::Exception& e) {
        Trace2(1, __FILE__, __LINE__, "Outflow:数据库回滚出错[%d][%s]\n", e.code(), e.what());
    } catch (...) {
        Trace2(1, __FILE__, __LINE__, "Outflow:数据库回滚出错\n");
    }
}

// A task whose work another run holds (a live run of the same switch or
// netting, or the backend a killed run left while it waits for a lock) is
// left waiting the same way, with a note of its own.
const char kBusyNote[] = "任务待发送处理时同一工作正在进行,工作日期=%s,业务编号=%s,序号=%d,留待下一轮处理";

After leaveForNextPass(Loop& loop, CWAITSINFO& task, const char* format = kLeftNote)
{
    rollbackTraced();
    char note[CTransLibPlus::kErrBufLen];
    std::snprintf(note, sizeof note, format, task.m_CDATE.CStr(), task.m_TRANSCODE.CStr(), task.m_CSEQ.val());
    Trace2(1, __FILE__, __LINE__, "%s\n", note);
    loop.left.emplace(std::make_pair(std::string(task.m_CDATE.CStr()), task.m_CSEQ.val()), Loop::Left{note});
    pause(loop.iSleepTime);
    return After::EndOfPass;
}

// Writes the system-log row of each task left for a lost connection whose
// row is not written yet (at the start of a pass, when the database has
// answered its read of the work date). A row that cannot be written (an
// exception, or a loss met on the way) is tried again at the next pass.
void logLeftTasks(Loop& loop)
{
    for (auto& entry : loop.left) {
        Loop::Left& task = entry.second;
        if (task.logged)
            continue;
        const LossWatch losses;
        try {
            loop.log("1601", task.note.c_str());
            connection()->commit();
            task.logged = !losses.met();
        } catch (...) {
            rollbackTraced();
        }
    }
}

// A task that is gone (removed or set aside): its left-for-a-loss entry is
// forgotten once its row is written, so a later task of the same key is
// reported again.
void forgetLeft(Loop& loop, const CWAITSINFO& task)
{
    const auto at = loop.left.find(std::make_pair(std::string(task.m_CDATE.CStr()), task.m_CSEQ.val()));
    if (at != loop.left.end() && at->second.logged)
        loop.left.erase(at);
}

// Sets the task aside for handling by hand: PSTATUS "01", the other columns
// written back as the query loaded them. The task's work ends there: the
// identifiers reserved for it (TaskKey) end in the same unit of work, so
// the task, queued again, sends new messages under new identifiers. A
// reservation that cannot be dropped is traced and left to the sweep of a
// later pass (dropEndedTaskIds).
void setAside(Loop& loop, CWAITSINFO& task)
{
    task.m_PSTATUS = "01";
    task.updateByPKex();
    if (entity::dropReservedIds(outflow::TaskKey(task)) != 0)
        Trace2(1, __FILE__, __LINE__, "Outflow:删除预留报文标识[%s]失败\n", outflow::TaskKey(task).c_str());
    forgetLeft(loop, task);
}

// A task that failed once too often is set aside for a person: the give-up
// text (with the task's date and number) is printed, the note of the task's
// failure is logged as "1099", the setting-aside committed and the count
// restarted.
After giveUp(Loop& loop, CWAITSINFO& task, const char* format)
{
    std::snprintf(loop.retstr, sizeof loop.retstr, format, task.m_CDATE.CStr(), task.m_CSEQ.val());
    std::fprintf(stderr, "%s\n", loop.retstr);
    loop.log("1099", loop.szError);
    setAside(loop, task);
    connection()->commit();
    loop.iErrorCount = 0;
    return After::NextTask;
}

// Removal of a done task. A delete that met a lost connection leaves the
// task for the next pass without counting a failed removal. The message
// identifiers reserved for the task (TaskKey) end in the removal's unit of
// work: until it commits, a run again of the task repeats its messages
// under them. A reservation that cannot be dropped fails the removal as a
// delete would.
After removeTask(Loop& loop, CWAITSINFO& task, const LossWatch& losses)
{
    std::fprintf(stderr, "删除待发送信息表开始－－－－－－－－－－－－－－－－－－－－－－>>>>>>>>\n");
    int deleted = task.deleteByPK();
    if (deleted == 0)
        deleted = entity::dropReservedIds(outflow::TaskKey(task));
    if (losses.met())
        return leaveForNextPass(loop, task);
    if (deleted == 0) {
        connection()->commit();
        forgetLeft(loop, task);
        std::fprintf(stderr, "删除待发送信息表结束－－－－－－－－－－－－－－－－－－－－－－>>>>>>>>\n");
        loop.iErrorCount = 0;
        return After::NextTask;
    }
    connection()->rollback();
    loop.buildError();
    std::fprintf(stderr, "%s\n", loop.szError);
    ++loop.iErrorCount;
    if (loop.iErrorCount == 1) {
        loop.log("0001", loop.szError);
        connection()->commit();
    } else if (loop.iErrorCount > kMaxRepeats) {
        return giveUp(loop, task, "Outflow: 删除待发送信息表错误连续出现3次以上，需要手工删除消息当前日期：%s 流水号：%d！");
    }
    pause(loop.iSleepTime);
    return After::NextTask;
}

// A task that failed with result `flag` (neither 0 nor 1).
After failedTask(Loop& loop, CWAITSINFO& task)
{
    connection()->rollback();
    if (!loop.bRemembered || std::strcmp(loop.retstr, loop.retstr_temp) != 0) {
        std::strcpy(loop.retstr_temp, loop.retstr);
        loop.bRemembered = true;
        loop.buildError();
        std::fprintf(stderr, "%s\n", loop.szError);
        loop.log("1001", loop.szError);
        // The log row is the only work left pending: it is kept (a second
        // rollback here would lose the record of the failure).
        connection()->commit();
        loop.iErrorCount = 1;
        pause(loop.iSleepTime);
        return After::EndOfPass;
    }
    ++loop.iErrorCount;
    if (loop.iErrorCount <= kMaxRepeats) {
        pause(loop.iSleepTime);
        return After::EndOfPass;
    }
    // The give-up names this task's own failure, not the last note built
    // (which may be another task's).
    loop.buildError();
    return giveUp(loop, task, "Outflow: 处理错误连续出现3次以上，需要手工处理当前日期为：[%s],流水号：[%d]消息！");
}

// A task whose work raised: what it left is rolled back, the task is set
// aside and that is committed at once, so a later failure of the pass can
// not bring the task back.
void setAsideRaised(Loop& loop, CWAITSINFO& task, const char* kind, const CQORSException* e)
{
    connection()->rollback();
    if (e != nullptr) {
        Trace2(7, __FILE__, __LINE__, "任务待发送处理失败,%s,工作日期=%s,业务编号=%s,序号=%d,原因:[%s]\n", kind,
               task.m_CDATE.CStr(), task.m_TRANSCODE.CStr(), task.m_CSEQ.val(),
               static_cast<const char*>(e->GetErrInfo()));
        loop.log(e->GetErrCode(), e->GetErrInfo());
    } else {
        loop.log("1601", "未知异常");
    }
    setAside(loop, task);
    connection()->commit();
}

// The exception road, by the kind of what the work raised.
void raisedTask(Loop& loop, CWAITSINFO& task, const std::exception_ptr& raised)
{
    try {
        std::rethrow_exception(raised);
    } catch (const CMsgException& e) {
        setAsideRaised(loop, task, "报文异常", &e);
    } catch (const CDatabaseException& e) {
        setAsideRaised(loop, task, "数据库异常", &e);
    } catch (const CTranException& e) {
        setAsideRaised(loop, task, "业务异常", &e);
    } catch (const CCommuException& e) {
        setAsideRaised(loop, task, "通信异常", &e);
    } catch (const CQORSException& e) {
        setAsideRaised(loop, task, "系统异常", &e);
    } catch (...) {
        setAsideRaised(loop, task, nullptr, nullptr);
    }
}

// The work of one task and its bookkeeping. A loss is looked for before any
// bookkeeping commits: once the work is over, whatever it returned or
// raised, and after the removal's delete.
After runTask(Loop& loop, CWAITSINFO& task, const LossWatch& losses)
{
    std::exception_ptr raised;
    try {
        const OutflowTask* work = COutflowRegistry::Get().Find(transCode(task));
        if (work == nullptr) {
            // A code without work waits for a person instead of vanishing.
            Trace2(9, __FILE__, __LINE__, "无法识别的业务编号：[%s]\n", task.m_TRANSCODE.CStr());
            setAside(loop, task);
            connection()->commit();
            return After::NextTask;
        }
        const int iRetFlag = work->pFunc(task, loop.retstr);
        if (losses.met())
            return leaveForNextPass(loop, task);
        if (iRetFlag == 0)
            return removeTask(loop, task, losses);
        std::fprintf(stderr, "Outflow: 业务信息处理的返回码是:[%d];错误信息:[%s] \n", iRetFlag, loop.retstr);
        if (iRetFlag == 1) {
            loop.buildError();
            std::fprintf(stderr, "%s\n", loop.szError);
            loop.log("1601", loop.szError);
            return removeTask(loop, task, losses);
        }
        return failedTask(loop, task);
    } catch (...) {
        raised = std::current_exception();
    }
    if (losses.met())
        return leaveForNextPass(loop, task);
    // Work left for a later pass is no failure: the task waits. A run that
    // lost its guard with its connection lost the connection.
    try {
        std::rethrow_exception(raised);
    } catch (const centerpub::CWorkWaits& waits) {
        Trace2(5, __FILE__, __LINE__, "%s\n", static_cast<const char*>(waits.GetErrInfo()));
        return leaveForNextPass(loop, task, waits.why() == centerpub::CWorkWaits::Busy ? kBusyNote : kLeftNote);
    } catch (...) {
    }
    raisedTask(loop, task, raised);
    return After::NextTask;
}

After handleTask(Loop& loop, CWAITSINFO& task)
{
    // Watched from before the pause. A backend that ended while the program
    // slept costs nothing when the task's first statement runs again on a
    // new connection; when that new connection is refused, the statement
    // fails and the loss is the task's.
    const LossWatch losses;
    pause(kPassPause);
    std::fprintf(stderr, "Outflow: 开始处理业务[%s]\n", task.m_TRANSCODE.CStr());
    // Each task starts with an empty buffer, so a sender that fails without
    // a text never reports an earlier task's.
    std::memset(loop.retstr, 0, sizeof loop.retstr);
    try {
        return runTask(loop, task, losses);
    } catch (...) {
        // The exception road's own rollback or commit met the loss: the
        // task was not set aside.
        if (!losses.met())
            throw;
        return leaveForNextPass(loop, task);
    }
}

// The date that the switch to `date` closed (LDATE of its DAYSWITCH row), or
// "" when there is none -- also when the row cannot be read: the tasks of
// the work date do not wait for it, a completion waits for a pass whose
// read works.
std::string closedDate(const CString& date)
{
    CDAYSWITCH row;
    row.setPrimaryKey(static_cast<const char*>(date));
    if (row.findByPK() != 0 || std::string(row.m_LDATE.CStr()) == static_cast<const char*>(date))
        return "";
    return row.m_LDATE.CStr();
}

// Whether the task of a reserved key ("WAITSINFO|<CDATE>|<CSEQ>|<print>",
// read from the right) no longer waits: 1 its row is gone, set aside or
// another task's (other columns under the number, or a text no read can
// give, which the pass sets aside), or the key is of no task's form; 0 it
// waits; -1 its row cannot be read.
int taskEnded(const std::string& key)
{
    const std::string row = entity::keyRow(key, outflow::kTaskKeyPrefix);
    const size_t seq = row.rfind('|');
    int cseq = 0;
    if (seq == std::string::npos || !entity::keyNumber(row.substr(seq + 1), cseq))
        return 1;
    CWAITSINFO task;
    task.setPrimaryKey(row.substr(0, seq), cseq);
    const int found = task.findByPK();
    if (found == entity::kRowNotFound || (found != 0 && task.unreadableText()))
        return 1;
    if (found != 0)
        return -1;
    return std::string(task.m_PSTATUS.CStr()) != "00" || outflow::TaskKey(task) != key ? 1 : 0;
}

// The reservations of tasks that no longer wait end at the start of a pass
// (when nothing of Outflow's is in flight): a task deleted by hand, or one
// whose end could not drop its key, leaves none behind for long. The keys
// of a task that waits, of any date, stay. Cheap when nothing is reserved
// (one read); a sweep that fails is rolled back and traced, and the next
// pass sweeps again.
void dropEndedTaskIds()
{
    try {
        const int dropped = entity::dropEndedReservations(outflow::kTaskKeyPrefix, taskEnded);
        if (dropped > 0) {
            connection()->commit();
            Trace2(9, __FILE__, __LINE__, "Outflow:删除已结束任务的预留报文标识[%d]个\n", dropped);
        } else if (dropped < 0) {
            Trace2(1, __FILE__, __LINE__, "Outflow:清理预留报文标识失败\n");
            rollbackTraced();
        }
    } catch (...) {
        Trace2(1, __FILE__, __LINE__, "Outflow:清理预留报文标识失败\n");
        rollbackTraced();
    }
}

// A waiting task written by hand with a character that has no GBK form
// (from a UTF-8 psql) fails the pass's query whole, so no task would run
// again. After a query that failed so, the tasks it asks for are read by
// their keys, one by one; each whose read fails on such a text is set aside
// as a failed task is: "01" (its status alone: the columns that cannot be
// read stay as written) with its system-log row, committed. Its
// reservations, if any, go with the sweep of the next pass. The number of
// tasks set aside; 0 when none was (the read counts as failed).
const char kUnreadableNote[] = "任务待发送处理失败,工作日期=%s,序号=%d,原因:[读取待发送信息表出错,含无法转换为GBK的字符]";

int setAsideUnreadable(Loop& loop, const std::string& strSql)
{
    int setAside = 0;
    try {
        CWAITSINFO keys;
        const int found = keys.startKeyQuery(strSql);
        for (bool more = found == 0; more; more = keys.fetchNextKey()) {
            CWAITSINFO task;
            task.setPrimaryKey(keys.m_CDATE.val(), keys.m_CSEQ.val());
            if (task.findByPK() == 0 || !task.unreadableText())
                continue;
            char note[CTransLibPlus::kErrBufLen];
            std::snprintf(note, sizeof note, kUnreadableNote, keys.m_CDATE.CStr(), keys.m_CSEQ.val());
            std::fprintf(stderr, "Outflow: %s\n", note);
            SqlUpdate upd(task, "WAITSINFO");
            upd.Set("PSTATUS", "01")
                .Where("CDATE", keys.m_CDATE.CStr())
                .Where("CSEQ", std::to_string(keys.m_CSEQ.val()).c_str())
                .Where("PSTATUS", "00");
            // A task changed by hand meanwhile is left to the next pass.
            if (upd.Exec() != 0 || upd.Changed() == 0)
                continue;
            loop.log("1601", note);
            connection()->commit();
            ++setAside;
        }
    } catch (...) {
        Trace2(1, __FILE__, __LINE__, "Outflow:读取待发送信息表出错\n");
    }
    // What a failed step left is given up; each setting-aside is committed.
    rollbackTraced();
    return setAside;
}

// One pass; false when the program is to end.
bool runPass(Loop& loop, CWAITSINFO& waitsinfo)
{
    loop.strCurWorkdate = getWorkDate().c_str();
    logLeftTasks(loop);
    dropEndedTaskIds();
    // The tasks of the work date, and those of the date that the switch to
    // it closed that ask for this date: among them a day switch (900) that
    // moved the work date and was cut off by a lost connection or a kill is
    // taken again to complete its day end. Tasks of any other date stay as
    // they are.
    const std::string date = entity::sqlQuote(static_cast<const char*>(loop.strCurWorkdate));
    std::string strSql = "PSTATUS = '00' and CDATE = " + date;
    const std::string closed = closedDate(loop.strCurWorkdate);
    if (!closed.empty())
        strSql = "PSTATUS = '00' and (CDATE = " + date + " or (CDATE = " + entity::sqlQuote(closed) +
                 " and SNDDATE = " + date + "))";
    std::printf("strSql = [%s]\n", strSql.c_str());
    std::fflush(stdout);
    waitsinfo.setDbError(0, "");
    const int nRet = waitsinfo.startQuery(strSql);
    // A task that cannot be read is set aside, and the next pass takes the
    // others: it is no failed read.
    if (nRet == -1 && waitsinfo.unreadableText() && setAsideUnreadable(loop, strSql) > 0)
        return true;
    if (nRet == -1) {
        std::fprintf(stderr, "Outflow:读取待发送信息表出错，错误代码%d\n", nRet);
        ++loop.iErrorCount;
        if (loop.iErrorCount == 1) {
            loop.log("1601", "读取待发送信息表出错");
            connection()->commit();
            pause(kPassPause);
        } else if (loop.iErrorCount > kMaxReadFailures) {
            const char* note = "读取待发送信息表连续出错超过10次，Outflow退出";
            std::fprintf(stderr, "%s\n", note);
            loop.log("1099", note);
            connection()->commit();
            return false;
        }
        pause(kPassPause);
    } else if (nRet == 1) {
        std::printf("waitsinfo:查询记录为空..");
        std::fflush(stdout);
        waitsinfo.endQuery();
        pause(kPassPause);
    } else {
        do {
            // Of the closed date's tasks only the day switch is taken again.
            if (waitsinfo.m_CDATE.CStr() != std::string(loop.strCurWorkdate) && transCode(waitsinfo) != kDaySwitch)
                continue;
            if (handleTask(loop, waitsinfo) == After::EndOfPass)
                break;
        } while (waitsinfo.fetchNext());
    }
    waitsinfo.endQuery();
    connection()->commit();
    entity::WorkGuard::giveUpOwed();
    return true;
}

// The program's own name: the last part of its first command-line word.
const char* ownName(const char* argv0)
{
    const char* slash = std::strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}

} // namespace

int main(int argc, char* argv[])
{
    (void)argc;
    if (CheckProcNum(argv[0]) != 1) {
        std::printf("已经启动了进程%s:", argv[0]);
        return 0;
    }
    std::snprintf(envProcName, sizeof envProcName, "PROC_NAME=%s", ownName(argv[0]));
    putenv(envProcName);
    signal(SIGINT, SIG_IGN);
    signal(SIGCHLD, SIG_IGN);

    Loop loop;
    SysRefDataSvr srd(false, 0);
    CString strDBName, strUser, strPass;
    srd.GetDBname(strDBName);
    srd.GetUserId(strUser);
    srd.GetPassWD(strPass);
    try {
        zub::db::Connection* conn = nullptr;
        try {
            conn = zub::GlobalData::dbConn(static_cast<const char*>(strDBName), static_cast<const char*>(strUser),
                                           static_cast<const char*>(strPass));
        } catch (const zub::Exception&) {
            conn = nullptr;
        }
        if (conn == nullptr) {
            CString text;
            text.Format("连接数据库[%s]失败,用户[%s]", static_cast<const char*>(strDBName),
                        static_cast<const char*>(strUser));
            throw CDatabaseException("9302", text);
        }
    } catch (const CDatabaseException& e) {
        Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        return 0;
    }

    try {
        loop.strCurWorkdate = getWorkDate().c_str();
        const std::string strSleepTime = getSysParm("056");
        if (loop.strCurWorkdate.IsEmpty())
            throw CDatabaseException("9302", "取当前工作日错");
        if (strSleepTime.empty())
            throw CDatabaseException("9302", "取待发送报文读取间隔时间错");
        loop.iSleepTime = static_cast<int>(std::strtol(strSleepTime.c_str(), nullptr, 10));
    } catch (const CDatabaseException& e) {
        Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        return 0;
    } catch (...) {
        Trace2(5, __FILE__, __LINE__, "捕捉到未知异常\n");
        return 0;
    }

    std::printf("开始处理...");
    std::fflush(stdout);
    CWAITSINFO* waitsinfo = new CWAITSINFO();
    try {
        while (runPass(loop, *waitsinfo)) {
        }
    } catch (...) {
        Trace2(5, __FILE__, __LINE__, "捕捉到未知异常\n");
    }
    delete waitsinfo;
    return 0;
}
