// Pactguard: the agreement checker. It takes the collection-and-payment
// details of the current work date that wait for their check
// (DSF_BPAYDETAIL, STATUS "20"), checks each (PactCheck.h) and writes the
// verdict back; one pass is one unit of work. Process 1 takes the types 807
// and 809 and also runs the fixed-time batch netting (CBatFTNet) once a day
// from the minute of system parameter "220"; every other process number
// takes the type 808.
//
//   Pactguard <PROCNO>
//
// Exit status: -1 for a wrong command line, no logger or no queue manager;
// 0 when the database cannot be reached at start; 1 when an error ends the
// loop (the open pass rolled back, a system-log row written), also when the
// database is gone: a step of that end that fails in turn is traced and the
// end goes on.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <unistd.h>

#include "DSF_BPAYDETAIL.h"
#include "ENTITYPUB.h"
#include "Exception.h"
#include "PactCheck.h"
#include "SqlQuote.h"
#include "SqlUpdate.h"
#include "vorn2/BatFTNet.h"
#include "vorn2/MQAgent.h"
#include "vorn2/SysRefDataSvr.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"
#include "zub.h"

using vorn2::Trace2;

namespace {

const char* const kSrc = "Pactguard";
const char* const kProcName = "Pactguard";
// The netting runs at the first cycle inside this many minutes from the
// netting minute, so a long cycle cannot step over it.
const int kNetWindowMinutes = 5;
// A failed netting run is tried again no sooner than this.
const int kNetRetrySeconds = 60;
// The environment entry naming the process; putenv keeps the buffer.
char g_szEnvProcName[64];

zub::db::Connection* Db() { return zub::GlobalData::dbConn("", "", ""); }

void Pause(int seconds) { sleep(static_cast<unsigned>(seconds)); }

// A step of a failure road, traced when it fails in turn.
void Guarded(const char* szWhat, const std::function<void()>& step) { vorn2::Guarded(kSrc, szWhat, step); }

void Rollback() { Guarded("数据库回滚", [] { Db()->rollback(); }); }
void Commit() { Guarded("数据库提交", [] { Db()->commit(); }); }

// Minutes of the day of a "HHMM..." text, -1 when it is no time.
int MinuteOfDay(const char* hhmm)
{
    for (int i = 0; i < 4; ++i)
        if (hhmm[i] < '0' || hhmm[i] > '9')
            return -1;
    const int h = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
    const int m = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
    return h < 24 && m < 60 ? h * 60 + m : -1;
}

// Is the local time HHMMSS within the window of a four-character netting
// time HHMM (the minute itself up to kNetWindowMinutes after it, across
// midnight)? A parameter of any other length never matches.
bool InNetWindow(const CString& strSysTime, const CString& strNettingTime)
{
    if (strNettingTime.GetLength() != 4 || strSysTime.GetLength() < 4)
        return false;
    const int now = MinuteOfDay(strSysTime);
    const int net = MinuteOfDay(strNettingTime);
    if (now < 0 || net < 0)
        return false;
    return (now - net + 24 * 60) % (24 * 60) <= kNetWindowMinutes;
}

struct Checker {
    int nProcNo = 0;
    std::string strTypeCond;
    vorn2::MQAgent* pMqAgent = nullptr;
    CString strWorkDate;
    time_t tLastNetFailure = 0;

    // The system-log row of a failure road: a failure to write it is traced.
    void Log(const CString& code, const CString& text)
    {
        Guarded("写系统日志", [&] { Syslog::write(strWorkDate, kProcName, code, text, "9", "0"); });
    }

    // One netting run of the work date; a run that leaves the date short
    // of "10" counts as failed, so the next try waits.
    void RunNetting(const CString& strNettingTime)
    {
        try {
            Trace2(1, kSrc, __LINE__, "----开始批量轧差,轧差时间=[%s],轧差场次=[0]",
                   static_cast<const char*>(strNettingTime));
            Trace2(3, kSrc, __LINE__, "1Current Workdate = %s", static_cast<const char*>(strWorkDate));
            const CString strNetNo = vorn2::GetCurNetNo();
            vorn2::CBatFTNet net(strWorkDate, pMqAgent,
                                 static_cast<int>(std::strtol(static_cast<const char*>(strNetNo), nullptr, 10)));
            Trace2(3, kSrc, __LINE__, "2Current Workdate = %s", static_cast<const char*>(strWorkDate));
            net.DoSelfWork();
            Db()->commit();
            pMqAgent->Commit();
            CString strStat;
            vorn2::GetBatNetStat(strWorkDate, strStat);
            if (std::strcmp(strStat, "10") != 0) {
                Trace2(1, kSrc, __LINE__, "----批量轧差未完成,轧差状态=[%s]", static_cast<const char*>(strStat));
                tLastNetFailure = time(nullptr);
                return;
            }
            Trace2(1, kSrc, __LINE__, "----批量轧差完成");
            Pause(60);
        } catch (const CQORSException& e) {
            Trace2(1, kSrc, __LINE__, "----批量轧差时异常[%s][%s]", static_cast<const char*>(e.GetErrCode()),
                   static_cast<const char*>(e.GetErrInfo()));
            Rollback();
            Log(e.GetErrCode(), e.GetErrInfo());
            // The record of the failure is kept whatever the next pass does.
            Commit();
            tLastNetFailure = time(nullptr);
        }
    }

    // Process 1, inside the netting window, while the date's netting has
    // not run ("00") or failed ("20"), and no failure is younger than the
    // retry pause.
    void MaybeNet(const CString& strSysTime, const CString& strNettingTime)
    {
        if (nProcNo != 1 || !InNetWindow(strSysTime, strNettingTime))
            return;
        if (tLastNetFailure != 0 && time(nullptr) - tLastNetFailure < kNetRetrySeconds)
            return;
        CString strStat;
        vorn2::GetBatNetStat(strWorkDate, strStat);
        if (std::strcmp(strStat, "00") != 0 && std::strcmp(strStat, "20") != 0)
            return;
        RunNetting(strNettingTime);
    }

    // The verdict of one detail written back into its row. A check whose
    // lookup failed ends the pass, so the detail waits; but a bank,
    // agreement or application row written by hand with a character that
    // has no GBK form fails every read of it, and would end every pass over
    // this detail: that failure is the detail's refusal ("10" with the
    // lookup's code and text).
    void CheckDetail(CDSF_BPAYDETAIL& detail)
    {
        CString strStatus, strRetCode, strRemark;
        const unsigned long nUnreadable = entity::unreadableReads();
        try {
            if (detail.m_QORCODE.val() == "808") {
                if (vorn2::CheckDetBankNo(strStatus, strRetCode, strRemark, detail) == 0)
                    vorn2::CheckClientPact(strStatus, strRetCode, strRemark, detail);
            } else if (vorn2::CheckDetBankNo(strStatus, strRetCode, strRemark, detail) == 0) {
                strStatus = "14";
                strRetCode = "0001";
                strRemark = "待付款";
            }
        } catch (const CQORSException& e) {
            if (entity::unreadableReads() == nUnreadable)
                throw;
            Trace2(1, kSrc, __LINE__, "Pactguard:明细[%s]检查时读取的记录含无法转换为GBK的字符[%s][%s]",
                   detail.m_SEQNO.CStr(), static_cast<const char*>(e.GetErrCode()),
                   static_cast<const char*>(e.GetErrInfo()));
            strStatus = "10";
            strRetCode = e.GetErrCode();
            strRemark = e.GetErrInfo();
        }
        SqlUpdate upd(detail, "DSF_BPAYDETAIL");
        upd.Set("STATUS", strStatus).SetSql("PDTIME", "SYSDATE").Set("RETCODE", strRetCode).Set("ERRDESC", strRemark);
        upd.Where("SEQNO", detail.m_SEQNO.CStr())
            .Where("WORKDATE", detail.m_WORKDATE.CStr())
            .Where("SENDSAPBANK", detail.m_SENDSAPBANK.CStr());
        if (upd.Exec() == -1) {
            detail.endQuery();
            vorn2::ThrowQORSException("1601", "[%s]出错，返回码[%d]", upd.Sql().c_str(), -1);
        }
    }

    // The next detail of the pass: false at the end of the rows. A row that
    // cannot be read fails the pass ("1601"), so no row after it is taken
    // for the end; a walk whose connection is gone raises what the
    // connection check raised.
    bool FetchNext(CDSF_BPAYDETAIL& detail)
    {
        detail.setDbError(0, "");
        if (detail.fetchNext())
            return true;
        const zub::db::SQLException err = detail.dbError();
        if (err.code() == 0)
            return false;
        Trace2(1, kSrc, __LINE__, "Pactguard:tb_bpaydetail.fetchNext--出错，错误代码[%d][%s]", err.code(), err.what());
        detail.endQuery();
        vorn2::ThrowQORSException("1601", "tb_bpaydetail.fetchNext--出错，错误代码[%d]", err.code());
    }

    // The details of the work date waiting for their check, in one unit of
    // work.
    void DetailPass()
    {
        CDSF_BPAYDETAIL detail;
        const std::string strWhere = "WORKDATE = " + entity::sqlQuote(static_cast<const char*>(strWorkDate)) +
                                     " and STATUS = '20' and " + strTypeCond;
        // A connection check that fails (the database gone) fails the query.
        int nRet = -1;
        Guarded("读取批量明细表", [&] { nRet = detail.startQuery(strWhere); });
        if (nRet != 0 && nRet != 1) {
            Trace2(1, kSrc, __LINE__, "Pactguard:tb_bpaydetail.find--出错，错误代码[%d]", -1);
            Log("1601", "读取批量明细表出错");
            Commit();
            Pause(2);
            detail.endQuery();
            Commit();
            Pause(30);
            return;
        }
        if (nRet == 1) {
            std::printf("Pactguard:查询记录为空..");
            std::fflush(stdout);
            detail.endQuery();
            Pause(30);
        } else {
            do {
                CheckDetail(detail);
            } while (FetchNext(detail));
        }
        detail.endQuery();
        Db()->commit();
        Pause(30);
    }

    void Cycle()
    {
        strWorkDate = getWorkDate().c_str();
        const CString strSysTime = getSysTime().c_str();
        const CString strNettingTime = getSysParm("220").c_str();
        Trace2(3, kSrc, __LINE__, "----strSysTime=[%s],strNettingTime=[%s]", static_cast<const char*>(strSysTime),
               static_cast<const char*>(strNettingTime));
        Trace2(3, kSrc, __LINE__, "strSysTime.Left(4) = %s", static_cast<const char*>(strSysTime.Left(4)));
        MaybeNet(strSysTime, strNettingTime);
        CString strStat;
        vorn2::GetBatNetStat(strWorkDate, strStat);
        // Once the date's netting has started no detail of it is checked.
        if (std::strcmp(strStat, "00") != 0) {
            Pause(30);
            return;
        }
        DetailPass();
    }

    // The end of the loop through an error: the open pass rolled back, the
    // error recorded. With the database gone each step that fails is traced
    // and the end goes on to its exit status.
    int End(const CString& code, const CString& note, const CString& trace)
    {
        Rollback();
        Log(code, note);
        Trace2(1, kSrc, __LINE__, "%s", static_cast<const char*>(trace));
        Commit();
        pMqAgent->Commit();
        return 1;
    }

    int Run()
    {
        for (;;) {
            try {
                Cycle();
            } catch (const CQORSException& e) {
                CString strText;
                strText.Format("Pactguard:catch Exception,code=[%s],Info=[%s]",
                               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
                return End(e.GetErrCode(), strText, strText);
            } catch (const std::exception& e) {
                Trace2(1, kSrc, __LINE__, "Pactguard:%s", e.what());
                return End("9000", "捕捉到未知异常", "Pactguard:捕捉到未知异常");
            } catch (...) {
                return End("9000", "捕捉到未知异常", "Pactguard:捕捉到未知异常");
            }
        }
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::printf("命令格式：%s <PROCNO>\n", argv[0]);
        return -1;
    }
    Checker checker;
    checker.nProcNo = static_cast<int>(std::strtol(argv[1], nullptr, 10));
    const CString strLogName = vorn2::FormatStr("%s[%02d]", argv[0], checker.nProcNo);
    // Each process's database session carries its process number
    // ("Pactguard_1"), as a receiver's does, so that pg_stat_activity tells
    // the processes apart; the PROC_NAME inherited from Warden names Warden.
    const char* pSlash = std::strrchr(argv[0], '/');
    std::snprintf(g_szEnvProcName, sizeof g_szEnvProcName, "PROC_NAME=%.40s_%d",
                  pSlash != nullptr ? pSlash + 1 : argv[0], checker.nProcNo);
    putenv(g_szEnvProcName);

    vorn2::SysRefDataSvr srd(false, 0);
    vorn2::g_CTrace = new vorn2::CTrace(strLogName, srd.GetLogLevel());
    if (vorn2::g_CTrace == nullptr) {
        std::printf("NULL == g_CTrace");
        return -1;
    }
    signal(SIGINT, SIG_IGN);
    signal(SIGCHLD, SIG_IGN);

    CString strMgr;
    srd.GetMQManager(strMgr);
    vorn2::MQAgent agent;
    if (agent.Init(strMgr) != 0) {
        Trace2(1, kSrc, __LINE__, "连接MQ管理器[%s]出错[%s]", static_cast<const char*>(strMgr),
               static_cast<const char*>(agent.GetErrorText()));
        return -1;
    }
    checker.pMqAgent = &agent;

    CString strUrl, strUser, strPass;
    srd.GetDBUrl(strUrl);
    srd.GetUserId(strUser);
    srd.GetPassWD(strPass);
    if (zub::GlobalData::dbConn(static_cast<const char*>(strUrl), static_cast<const char*>(strUser),
                                static_cast<const char*>(strPass)) == nullptr) {
        Trace2(1, kSrc, __LINE__, "数据库连接失败");
        return 0;
    }
    Trace2(1, kSrc, __LINE__, "数据库连接成功");
    Trace2(3, kSrc, __LINE__, "Current Workdate = %s", static_cast<const char*>(checker.strWorkDate));
    checker.strTypeCond = checker.nProcNo == 1 ? "qorcode in ('807', '809')" : "qorcode='808'";
    return checker.Run();
}
