// The end-of-day totals 713 and 513 and the day-end commands.
#include <cmath>
#include <string>

#include "BNETRESDET.h"
#include "BNKINFO.h"
#include "CommuNode.h"
#include "DAYSWITCH.h"
#include "DayStep.h"
#include "DbConn.h"
#include "ENTITYPUB.h"
#include "Exception.h"
#include "ExcpPlus.h"
#include "OutflowSend.h"
#include "QOR513.h"
#include "QOR713.h"
#include "ReservedIds.h"
#include "SqlQuote.h"
#include "Trace.h"
#include "WorkRuns.h"
#include "centerpub.h"
#include "zub.h"

using centerpub::Fail;

namespace {

// The day end's totals keep their serial numbers and message ids under
// the closed date, one pair per type and bank, until the totals step ends
// by itself with CHKINFO "0" or "1": a step cut off after a send (a lost
// connection, a kill, a failure that raises) sends the same totals again
// under the same identifiers when the day end is completed.
const char* const kDayKeyPrefix = "DAYSWITCH|";
std::string dayKey(const CString& date) { return kDayKeyPrefix + std::string(static_cast<const char*>(date)); }

// Drops, in the caller's unit of work, the reservations of the day end of
// `date` and of every earlier one: an earlier day end that was cut off and
// never completed can no longer run (a switch is completed only while the
// work date is the one it opened). 0 done, -1 failure.
int dropDayEndIds(const CString& date)
{
    const std::string last = dayKey(date);
    const auto ended = [&](const std::string& key) { return key <= last ? 1 : 0; };
    return entity::dropEndedReservations(kDayKeyPrefix, ended) < 0 ? -1 : 0;
}

// Reserving commits: called where nothing but reads is pending (each put
// to the bank under test has committed with its message record).
template <class Msg> void fillTotalsHeader(Msg& msg, const char* type, const CString& workDate,
                                            const CString& date, const CString& currency, const std::string& bank)
{
    const entity::ReservedIds ids =
        outflow::ReserveIds(dayKey(date), std::string(type) + "|" + bank, [] { return getSeqNo(); });
    msg.m_strQORCode = type;
    msg.m_cSubSysID = 'S';
    msg.m_cDstSubSysID = 'B';
    msg.m_strMsgID = ids.msgId.c_str();
    msg.m_strScrAddr = getCenterNo().c_str();
    msg.m_strWorkDateH = workDate;
    msg.m_cPriLevel = '9';
    msg.m_strWorkDate = workDate;
    msg.m_strCenterDate = date;
    msg.m_strFesSeqNO = ids.seqNo.c_str();
    msg.m_strCurrencyType = currency;
}

// Puts a totals message; false (traced and system-logged) when it could
// not be delivered.
bool deliver(CBaseQOR& msg, CCommuNode& node, const CString& date, const char* convertFail)
{
    CString text;
    if (msg.ToString(text, 0) != 0)
        throw CMsgException("9301", convertFail);
    Trace2(9, __FILE__, __LINE__, "发送报文[%s]\n", static_cast<const char*>(text));
    // Sent only by the run that holds the day switch's guard.
    centerpub::KeepGuards();
    try {
        node.SendMsg(&msg);
        return true;
    } catch (const CCommuException& e) {
        Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        CString note;
        note.Format("%s报文未送达[%s]:%s", static_cast<const char*>(msg.m_strQORCode),
                    static_cast<const char*>(msg.m_strDstAddr), static_cast<const char*>(e.GetErrInfo()));
        centerpub::LogClock(date, e.GetErrCode(), note);
        return false;
    }
}

} // namespace

void updateSendTotalCheckAcct(CString strDate, const std::string& strbank, int nNetNo)
{
    CDAYSWITCH carrier;
    const centerpub::LossWatch losses;
    try {
        SendTotalCheckAcct(strDate, strbank, nNetNo);
    } catch (const CQORSException& caught) {
        // A step cut off by a lost connection, or whose run lost its guard,
        // leaves CHKINFO for the completion.
        const CQORSException e(caught.GetErrCode(), losses.Noted(caught.GetErrInfo()));
        entity::dbConn().rollback();
        Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
               static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        const bool own = centerpub::OwnFailureElseWait(losses, e.GetErrInfo());
        centerpub::LogClock(strDate, e.GetErrCode(), e.GetErrInfo());
        if (own && centerpub::SetDayFlag("CHKINFO", strDate, "1") == -1)
            Fail(" 更新日切信息表chkinfo失败[%d]", -1);
        centerpub::CommitFailure(own);
        throw CQORSException(e.GetErrCode(), e.GetErrInfo());
    }
}

void SendTotalCheckAcct(CString strDate, const std::string& recvbank, int nNetNo)
{
    const CString workDate = getWorkDate().c_str();
    CBNKINFO bnk;
    const std::string cond = " bnkstatus = '00'  and bnktype = '0' and bnkno =" + entity::sqlQuote(recvbank) + " ";
    const int rc = bnk.startQuery({"BNKNO"}, cond);
    Trace2(9, __FILE__, __LINE__, "Query BNKINFO SQL=[%s][%d]\n", cond.c_str(), rc);
    if (rc == -1)
        throw CQORSException("9301", "读取银行信息失败");
    if (rc == 1) {
        bnk.endQuery();
        Fail("下发银行汇总对帐信息:fetch bnkinfo失败[%d]", 1);
    }
    bool delivered = true;
    do {
        const std::string bankNo = bnk.m_BNKNO.CStr();
        const CString currency = getSysParm("070").c_str();
        CBNETRESDET sums;
        CQOR713 msg;
        fillTotalsHeader(msg, "713", workDate, strDate, currency, bankNo);
        const std::string sql = "  NETWRKDATE = " + entity::sqlQuote(static_cast<const char*>(strDate)) +
                                " AND BNKCODE=" + entity::sqlQuote(bankNo) +
                                "  GROUP BY NETWRKDATE, BNKCODE, TRANSCODE";
        Trace2(9, __FILE__, __LINE__, "SendTotalCheckAcct::strfetchSql sql = [%s]\n", sql.c_str());
        const int opened = sums.fetchDsfDCValue(sql);
        if (opened == -1)
            Fail("下发银行汇总对帐信息: fetchByTransCode()失败[%d]", -1);
        STotalsSums totals;
        if (opened == 0) {
            do {
                Trace2(9, __FILE__, __LINE__, "Current Transcode = [%s]", sums.strTasCode.c_str());
                if (qortotals::CountsIn713(sums.strTasCode.c_str()) &&
                    !totals.Add<SDetail713USE>(msg, sums.strTasCode.c_str(), getSysParm("070").c_str(),
                                               sums.iCCount, sums.dCAmount, sums.iDCount, sums.dDAmount))
                    Fail("713报文明细行数、笔数或金额超出字段长度[%d]", totals.lines);
            } while (sums.fetchDsfNext());
        }
        sums.endQuery();
        // Lines that fit can still add up to a total that does not.
        if (!totals.Fits())
            Fail("713报文明细行数、笔数或金额超出字段长度[%d]", totals.lines);
        msg.m_strDstAddr = bankNo.c_str();
        msg.m_strEntPsCode = bankNo.c_str();
        totals.Fill(msg);
        CCommuNode node;
        node.Init(bankNo.c_str());
        delivered = deliver(msg, node, strDate, "qor713报文保存到字符串失败") && delivered;
    } while (bnk.fetchNext());
    bnk.endQuery();

    Trace2(0, __FILE__, __LINE__, "开始发送自贸区业务汇总对账报文\n");
    delivered = SendTotalCheckAcct_ZMQ(strDate, nNetNo) && delivered;

    struct Command {
        const char* trace;
        int (*writer)(CString);
        const char* failText;
    };
    const Command commands[] = {
        {"开始发送二期业务汇总对账报文\n", &DsfSendTotalInfo, "二期业务汇总对账下发失败[%d]\n"},
        {"开始发送特参和资金托管行汇总对账报文\n", &TCSendTotalInfo, "发送特参和资金托管行汇总对账报文失败[%d]\n"},
        {"开始发送资金托管行汇总对账报文\n", &TCBankSendTotalInfo, "发送资金托管行汇总对账报文失败[%d]\n"},
        {"开始发送829未终态记录899回执报文\n", &DsfEntrustPayBack, "下发未终态829业务回执失败[%d]\n"},
        {"开始发送代收付企业费项变更通知\n", &DsfCorpFeeChange, "下发代收付企业费项变更通知失败[%d]\n"},
    };
    for (const Command& c : commands) {
        Trace2(0, __FILE__, __LINE__, "%s", c.trace);
        const int written = c.writer(strDate);
        if (written != 0)
            Fail(c.failText, written);
    }

    // A totals message that did not reach its bank leaves the day's
    // reconciliation marked failed for the operators. Either way the step
    // has ended: its reservations end with the "0" or the "1", so totals
    // sent for the date later are sent under new identifiers.
    const char* flag = delivered ? "0" : "1";
    if (dropDayEndIds(strDate) != 0)
        Fail("删除预留报文标识失败[%d]\n", -1);
    Trace2(9, __FILE__, __LINE__, "更新日切信息表中的对帐状态\n");
    const std::string daySql = std::string("update DAYSWITCH set CHKINFO = '") + flag + "' WHERE LDATE =" +
                               entity::sqlQuote(static_cast<const char*>(strDate));
    Trace2(0, __FILE__, __LINE__, "SendTotalCheckAcct,strDaysitchSql = [%s]\n", daySql.c_str());
    CDAYSWITCH carrier;
    if (carrier.execSQL(daySql) == -1)
        Fail("更新日切信息表中的对账状态失败[%d]\n", -1);
    centerpub::CommitGuarded();
}

bool SendTotalCheckAcct_ZMQ(CString strDate, int)
{
    const CString workDate = getWorkDate().c_str();
    const std::string bank = getSysParm("903");
    CBNKINFO bnk;
    // The bank number is compared as quoted text.
    const int rc = bnk.startQuery({"BNKNO", "BNKSTATUS"}, "bnkno= " + entity::sqlQuote(bank));
    if (rc != 0 && rc != 1)
        throw CQORSException("9301", "读取银行信息失败");
    bool delivered = true;
    if (rc == 0) {
        do {
            const std::string bankNo = bnk.m_BNKNO.CStr();
            if (std::string(bnk.m_BNKSTATUS.CStr()) != "00") {
                Trace2(9, __FILE__, __LINE__, "行号[%s]未生效或已注销，忽略改行。\n", bankNo.c_str());
                continue;
            }
            CBNETRESDET sums;
            const int opened = sums.findByTransCode(static_cast<const char*>(strDate), bankNo.c_str());
            if (opened != 0) {
                bnk.endQuery();
                Fail("下发银行汇总对帐信息:读取轧差结果明细Bnetresdet失败[%d]", opened);
            }
            CQOR513 msg;
            fillTotalsHeader(msg, "513", workDate, strDate, "CNY", bankNo);
            STotalsSums totals;
            for (;;) {
                std::string code;
                int c = 0, d = 0;
                double cm = 0.0, dm = 0.0;
                const int got = sums.fetchByTransCode(code, c, cm, d, dm);
                if (got == 1)
                    break;
                if (qortotals::CountsIn513(code.c_str()) &&
                    !totals.Add<SDetail513USE>(msg, code.c_str(), "CNY", c, cm, d, dm))
                    Fail("513报文明细行数、笔数或金额超出字段长度[%d]", totals.lines);
                if (got != 0)
                    break;
            }
            if (!totals.Fits()) {
                bnk.endQuery();
                Fail("513报文明细行数、笔数或金额超出字段长度[%d]", totals.lines);
            }
            msg.m_strDstAddr = bankNo.c_str();
            msg.m_strEntPsCode = bankNo.c_str();
            totals.Fill(msg);
            sums.endQuery();
            CCommuNode node;
            node.InitFt(bankNo.c_str());
            delivered = deliver(msg, node, strDate, "qor513报文保存到字符串失败") && delivered;
        } while (bnk.fetchNext());
    }
    bnk.endQuery();
    return delivered;
}
