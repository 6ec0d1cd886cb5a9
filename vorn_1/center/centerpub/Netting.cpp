// The netting of a session, and the statistics and fee flags of the day end.
#include <string>

#include "DayStep.h"
#include "DbConn.h"
#include "ENTITYPUB.h"
#include "LossWatch.h"
#include "Exception.h"
#include "NETRESULT.h"
#include "SqlQuote.h"
#include "Trace.h"
#include "WorkRuns.h"
#include "centerpub.h"
#include "zub.h"

using centerpub::Fail;
using centerpub::LogClock;
using centerpub::SetDayFlag;

namespace {


// A session already netted: refused without touching its row.
struct Refused {
    CQORSException e;
};

[[noreturn]] void refuse(const char* format, int netNo)
{
    CString text;
    text.Format(format, netNo);
    throw Refused{CQORSException("9301", text)};
}

// The flag steps of the day end (statistics, fee).
// A step cut off by a lost connection, or whose run lost its guard, leaves
// its flag for the completion.
void markDayStep(const CString& date, const char* column, const char* failText)
{
    const centerpub::LossWatch losses;
    try {
        if (SetDayFlag(column, date, "0") == -1)
            Fail(failText, -1);
        centerpub::CommitGuarded();
    } catch (const CQORSException& e) {
        entity::dbConn().rollback();
        Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        const bool own = centerpub::OwnFailureElseWait(losses, e.GetErrInfo());
        LogClock(date, e.GetErrCode(), losses.Noted(e.GetErrInfo()));
        if (own && SetDayFlag(column, date, "1") == -1)
            Fail(failText, -1);
        centerpub::CommitFailure(own);
        throw CQORSException(e.GetErrCode(), losses.Noted(e.GetErrInfo()));
    }
}

} // namespace

void Netting(CString& strNetDate, int nNetNo, CString& strNetUser, char cLastFlag)
{
    getMaxNetNo();
    Trace2(9, __FILE__, __LINE__, "轧差日期[%s],轧差场次[%d],用户[%s]\n", static_cast<const char*>(strNetDate), nNetNo,
           static_cast<const char*>(strNetUser));
    Trace2(9, __FILE__, __LINE__, "最后一场轧差标志..[%c]\n", cLastFlag);
    const bool last = cLastFlag == '0';
    const char flag[2] = {cLastFlag, '\0'};

    CNETRESULT result;
    result.m_NETWRKDATE = static_cast<const char*>(strNetDate);
    result.m_NETNO = nNetNo;
    const centerpub::LossWatch losses;
    // One run of a session's netting at a time, from its first commit to its
    // last: a session another run holds is left to that run (or, for the
    // backend of a killed one, to a later pass once it is gone).
    CString busy;
    busy.Format("Netting:第[%d]场轧差正在进行\n", nNetNo);
    const centerpub::GuardedRun guard(centerpub::NettingGuardKey(strNetDate, nNetNo), busy);
    try {
        Trace2(9, __FILE__, __LINE__, "在轧差结果表中添加或修改记录\n");
        const int found = result.findByPK();
        Trace2(9, __FILE__, __LINE__, "netresult.findByPK()...[%d]\n", found);
        auto startRun = [&] {
            result.m_USRCODE = static_cast<const char*>(strNetUser);
            result.m_LASTSEQTAG = flag;
            result.m_NETSTATUS = "2";
            result.m_SETSTATUS = "0";
        };
        if (found == 1) {
            startRun();
            const int rc = result.insert();
            if (rc != 0)
                Fail("Netting:insert轧差结果表失败[%d]\n", rc);
        } else if (found == 0) {
            const std::string stored = result.m_NETSTATUS.CStr();
            Trace2(9, __FILE__, __LINE__, "netresult.netstatus...[%s]\n", stored.c_str());
            if (stored == "0")
                refuse("Netting:第[%d]场轧差已经完成\n", result.m_NETNO.val());
            // A "2" under this run's guard was left by a run that is gone
            // (killed, or cut off by a lost connection before it could write
            // its outcome): it is netted as a failed run's "1" is.
            startRun();
            const int rc = result.updateByPK();
            if (rc != 0)
                Fail("Netting:update轧差结果表失败[%d]\n", rc);
        } else {
            Fail("Netting:读取轧差结果表失败[%d]\n", found);
        }
        if (last) {
            Trace2(0, __FILE__, __LINE__, "再次触发批量轧差\n");
            const int rc = CallDsfBatNet(strNetDate);
            if (rc != 0)
                Fail("再次触发批量轧差失败[%d]\n", rc);
        }
        centerpub::CommitGuarded();

        int errorcode = 0;
        CString strErrDesc;
        const int counted = CountBank(strNetDate, nNetNo, &errorcode, strErrDesc);
        if (counted != 0 || errorcode != 0) {
            CString text;
            text.Format("日期[%s],场次[%d]的轧差失败[%d][%d][%s]\n", static_cast<const char*>(strNetDate), nNetNo,
                        counted, errorcode, static_cast<const char*>(strErrDesc));
            throw CQORSException("9301", text);
        }
        if (last) {
            const int checked = BankCheck(strNetDate, &errorcode);
            if (checked != 0 || errorcode != 0) {
                CString text;
                text.Format("生成日期[%s]对帐数据失败[%d][%d]\n", static_cast<const char*>(strNetDate), checked,
                            errorcode);
                throw CQORSException("9301", text);
            }
        }
        Trace2(9, __FILE__, __LINE__, "更新业务轧差状态\n");
        const int marked = updateNetState(strNetDate, nNetNo);
        if (marked != 0 && marked != 1) {
            CString text;
            text.Format("更新业务信息表中日期[%s],场次[%d]的轧差状态失败[%d]\n", static_cast<const char*>(strNetDate),
                        nNetNo, marked);
            throw CQORSException("9301", text);
        }
        Trace2(9, __FILE__, __LINE__, "更新轧差结果表\n");
        result.m_NETSTATUS = "0";
        const int updated = result.updateByPK();
        if (updated != 0)
            Fail("更新轧差状态表失败[%d]\n", updated);
        if (last) {
            Trace2(9, __FILE__, __LINE__, "更新日切信息表中的轧差状态\n");
            const int rc = SetDayFlag("NETSTATUS", strNetDate, "0");
            if (rc == -1)
                Fail("更新日切信息表中的轧差状态失败[%d][]\n", rc);
        }
        centerpub::CommitGuarded();
        Trace2(9, __FILE__, __LINE__, "轧差完成\n");
    } catch (const centerpub::CWorkWaits&) {
        // Left for a later pass: nothing is written by a run that does not
        // hold its guard.
        entity::dbConn().rollback();
        throw;
    } catch (const Refused& refused) {
        // The session's result stands: neither its row nor the day's flag
        // is turned to failed by a run that should not have started.
        const CQORSException& e = refused.e;
        Trace2(5, __FILE__, __LINE__, "Netting, catch Exception e.code=[%s] e.errinfo=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        entity::dbConn().rollback();
        LogClock(strNetDate, e.GetErrCode(), e.GetErrInfo());
        entity::dbConn().commit();
        throw CQORSException(e.GetErrCode(), e.GetErrInfo());
    } catch (const CQORSException& caught) {
        // A failure that a lost connection caused says so wherever it is
        // reported.
        const CQORSException e(caught.GetErrCode(), losses.Noted(caught.GetErrInfo()));
        Trace2(5, __FILE__, __LINE__, "Netting, catch Exception e.code=[%s] e.errinfo=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        entity::dbConn().rollback();
        const bool own = centerpub::OwnFailureElseWait(losses, e.GetErrInfo());
        LogClock(strNetDate, e.GetErrCode(), e.GetErrInfo());
        if (own) {
            // Failed on its own: "1" for the operator. A run cut off by a
            // lost connection leaves its "2" (and the day's flag) for the
            // completion, which nets the session once the database answers.
            Trace2(9, __FILE__, __LINE__, "更新轧差结果表\n");
            const int found = result.findByPK();
            if (found != 0) {
                CString text;
                text.Format("读取轧差结果表失败[%d]\n", found);
                LogClock(strNetDate, "9301", text);
            }
            result.m_NETSTATUS = "1";
            const int updated = result.updateByPK();
            if (updated != 0) {
                CString text;
                text.Format("更新轧差状态表失败[%d]\n", updated);
                LogClock(strNetDate, "9301", text);
            }
            if (last) {
                Trace2(9, __FILE__, __LINE__, "更新日切信息表中的轧差状态\n");
                const int rc = SetDayFlag("NETSTATUS", strNetDate, "1");
                if (rc != 0 && rc != 1)
                    Fail("更新日切信息表中的轧差状态失败[%d][]\n", rc);
            }
        }
        centerpub::CommitFailure(own);
        throw CQORSException(e.GetErrCode(), e.GetErrInfo());
    }
}

void HandleNetting(CString& strNetDate, int nNetNo, CString& strNetUser)
{
    const int maxNetNo = getMaxNetNo();
    Trace2(9, __FILE__, __LINE__, "手工轧差日期[%s],轧差场次[%d],用户[%s]\n", static_cast<const char*>(strNetDate),
           nNetNo, static_cast<const char*>(strNetUser));
    Netting(strNetDate, nNetNo, strNetUser, nNetNo < maxNetNo ? '1' : '0');
}

void updateStatistic(CString strStatDate, CString, char*)
{
    markDayStep(strStatDate, "DSTSTATUS", " 更新日切信息表dststatus失败[%d]");
}

void updateCountFee(CString strFeeDate, CString, char*)
{
    markDayStep(strFeeDate, "DAYFEE", " 更新日切信息表dayfee失败[%d]");
}
