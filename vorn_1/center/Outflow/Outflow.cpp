// Outflow: the centre's waiting-to-send task loop. It polls WAITSINFO for
// the tasks of the current work date still waiting ("00"), carries out each
// through the work registered for its transaction code (OutflowTask.h),
// removes a task that is done and sets aside ("01") one that keeps failing,
// raises an exception or has a code without work. A task whose handling met
// a lost database connection is neither: it stays waiting for a later pass.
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
#include <unistd.h>

#include "DbConn.h"
#include "ENTITYPUB.h"
#include "GbkText.h"
#include "SqlQuote.h"
#include "TransLibPlus.h"
#include "ExcpPlus.h"
#include "OutflowTask.h"
#include "ProcUtil.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "WAITSINFO.h"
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

// Sets the task aside for handling by hand: PSTATUS "01", the other columns
// written back as the query loaded them.
void setAside(CWAITSINFO& task)
{
    task.m_PSTATUS = "01";
    task.updateByPKex();
}

enum class After { NextTask, EndOfPass };

// Whether the connection lost work since the watch was made. A task's work
// may turn a lost connection into a failure of its own (a result, a note,
// an exception) and a rollback may have reconnected since, so neither the
// result nor an error code tells it: the connection's count of losses does.
class LossWatch {
public:
    LossWatch() : before_(connection()->lossCount()) {}
    bool met() const { return connection()->lossCount() != before_; }

private:
    unsigned long before_;
};

// A task whose handling met a lost connection: whatever its work left is
// rolled back (a rollback that fails in turn is traced, and the road goes
// on), and the task is neither removed nor set aside, nor counted as a
// failure: the pass ends after the pause for failures and the next pass
// takes the task again once the database answers. What the work sent
// before the loss is sent again then.
After leaveForNextPass(Loop& loop, CWAITSINFO& task)
{
    try {
        connection()->rollback();
    } catch (const zub::Exception& e) {
        Trace2(1, __FILE__, __LINE__, "Outflow:数据库回滚出错[%d][%s]\n", e.code(), e.what());
    } catch (...) {
        Trace2(1, __FILE__, __LINE__, "Outflow:数据库回滚出错\n");
    }
    Trace2(1, __FILE__, __LINE__, "任务待发送处理时数据库连接中断,工作日期=%s,业务编号=%s,序号=%d,留待下一轮处理\n",
           task.m_CDATE.CStr(), task.m_TRANSCODE.CStr(), task.m_CSEQ.val());
    pause(loop.iSleepTime);
    return After::EndOfPass;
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
    setAside(task);
    connection()->commit();
    loop.iErrorCount = 0;
    return After::NextTask;
}

// Removal of a done task. A delete that met a lost connection leaves the
// task for the next pass without counting a failed removal.
After removeTask(Loop& loop, CWAITSINFO& task, const LossWatch& losses)
{
    std::fprintf(stderr, "删除待发送信息表开始－－－－－－－－－－－－－－－－－－－－－－>>>>>>>>\n");
    const int deleted = task.deleteByPK();
    if (losses.met())
        return leaveForNextPass(loop, task);
    if (deleted == 0) {
        connection()->commit();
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
    setAside(task);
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
        const int code = static_cast<int>(std::strtol(task.m_TRANSCODE.CStr(), nullptr, 10));
        const OutflowTask* work = COutflowRegistry::Get().Find(code);
        if (work == nullptr) {
            // A code without work waits for a person instead of vanishing.
            Trace2(9, __FILE__, __LINE__, "无法识别的业务编号：[%s]\n", task.m_TRANSCODE.CStr());
            setAside(task);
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

// One pass; false when the program is to end.
bool runPass(Loop& loop, CWAITSINFO& waitsinfo)
{
    loop.strCurWorkdate = getWorkDate().c_str();
    const std::string strSql =
        "PSTATUS = '00' and CDATE = " + entity::sqlQuote(static_cast<const char*>(loop.strCurWorkdate));
    std::printf("strSql = [%s]\n", strSql.c_str());
    std::fflush(stdout);
    const int nRet = waitsinfo.startQuery(strSql);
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
            if (handleTask(loop, waitsinfo) == After::EndOfPass)
                break;
        } while (waitsinfo.fetchNext());
    }
    waitsinfo.endQuery();
    connection()->commit();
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
