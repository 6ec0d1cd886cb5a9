// Send713 and Send513: the totals reconciliation of one netting date, 713
// for the ordinary business (one bank, or every active direct bank for
// fourteen zeros) and 513 for the free-trade-zone business (one bank). One
// message -- one identifier and one serial number -- serves every bank of a
// task; each bank gets its own lines and totals. Both are reserved for the
// task (TaskKey) until the task ends (Outflow removes it or sets it aside),
// so a task run again after a loss or a kill sends its totals under them
// again.
//
// Results: 0 done; 1 a note in the buffer: an exception or a failed query
// stopped the task, a bank could not be sent its message, or a line number,
// count or amount, or a total, did not fit its field (that bank's message is
// not sent and the task stops).
#include <cstdio>
#include <string>

#include "BNETRESDET.h"
#include "BNKINFO.h"
#include "ENTITYPUB.h"
#include "MsgIdent.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "QOR513.h"
#include "QOR713.h"
#include "SqlQuote.h"
#include "Trace.h"

namespace {

const char* const kEveryBank = "00000000000000";
// A failure written into the buffer without the sender's prefix.
struct QueryFailed {
    std::string text;
};

[[noreturn]] void FailQuery(const char* format, int result)
{
    char text[256];
    std::snprintf(text, sizeof text, format, result);
    throw QueryFailed{text};
}

[[noreturn]] void TooBig(const char* type)
{
    CString text;
    text.Format("%s报文明细行数、笔数或金额超出字段长度", type);
    throw CTranExcpPlus("1999", text, ERR_FATAL);
}

// The frame both senders share: the message's header and common body, the
// sender's own work, and the reaction to its failures.
template <class Msg, class Body>
int RunTotals(const char* type, CWAITSINFO& task, char* retstr, Msg& msg, Body body)
{
    CTransLibPlus lib(type, retstr);
    try {
        const outflow::SendStamp stamp = outflow::TakeStamp(lib);
        // Nothing but reads is pending yet when the reservation commits.
        const entity::ReservedIds ids = outflow::ReserveIds(outflow::TaskKey(task), type, [] {
            int seq = 0;
            Database db("");
            const int rc = db.getNextSeqno(seq);
            if (rc != 0)
                throw CDBExcpPlus(rc, ERR_GET_BACK_SEQNO, ERR_FATAL);
            return std::string(SeqNo32(seq));
        });
        outflow::FillHeader(msg, type, stamp, '9', ids.msgId.c_str());
        msg.m_strWorkDate = stamp.workDate;
        msg.m_strCenterDate = task.m_SNDDATE.CStr();
        msg.m_strFesSeqNO = ids.seqNo.c_str();
        return body(lib);
    } catch (const QueryFailed& f) {
        std::snprintf(retstr, CTransLibPlus::kErrBufLen, "%s", f.text.c_str());
    } catch (const CCommonExcp& e) {
        outflow::WriteFamilyError(lib, e);
    } catch (...) {
        lib.WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_ERR);
    }
    return 1;
}

// One bank's 713: a line per counted netting row of the date (a code netted
// in several sessions gives several lines); false when it was not sent.
bool Send713To(CTransLibPlus& lib, CQOR713& msg, const CString& date, const CString& bank,
               const CString& currency, bool everyBank)
{
    msg.m_lstDetail.cleanup();
    STotalsSums sums;
    CBNETRESDET rows;
    const std::string cond = "NETWRKDATE = " + entity::sqlQuote(static_cast<const char*>(date)) +
                             " AND BNKCODE = " + entity::sqlQuote(static_cast<const char*>(bank));
    Trace2(9, __FILE__, __LINE__, everyBank ? "strNetResdet Sql 111= [%s]\n" : "strNetResdetSql Sql 111= [%s]\n",
           cond.c_str());
    const int rc = rows.startQuery(cond);
    if (rc == -1)
        FailQuery("对账交易信息:数据库出错，错误代码%d", -1);
    if (rc == 1)
        Trace2(9, __FILE__, __LINE__, "没找到任何对账信息\n");
    if (rc == 0) {
        do {
            const std::string code = rows.m_TRANSCODE.CStr();
            if (!qortotals::CountsIn713(code.c_str()))
                continue;
            const double cm = rows.m_CMONEY.asDouble();
            const double dm = rows.m_DMONEY.asDouble();
            if (!sums.Add<SDetail713USE>(msg, code.c_str(), currency, rows.m_CNUM.val(), cm, rows.m_DNUM.val(), dm)) {
                rows.endQuery();
                TooBig("713");
            }
        } while (rows.fetchNext());
        rows.endQuery();
    }
    // Lines that fit can still add up to a total that does not.
    if (!sums.Fits())
        TooBig("713");
    sums.Fill(msg);
    msg.m_strDstAddr = bank;
    msg.m_strEntPsCode = bank;
    return outflow::SendNoting(lib, &msg, &CTransLibPlus::SendMsg);
}

} // namespace

int Send713(CWAITSINFO waitsinfo, char* retstr)
{
    CQOR713 msg;
    return RunTotals("713", waitsinfo, retstr, msg, [&](CTransLibPlus& lib) {
        const CString currency = getSysParm("070").c_str();
        msg.m_strCurrencyType = currency;
        const CString date = waitsinfo.m_SNDDATE.CStr();
        const CString named = waitsinfo.m_SBNKNO.CStr();
        if (named != kEveryBank)
            return Send713To(lib, msg, date, named, currency, false) ? 0 : 1;
        CBNKINFO bnk;
        const int rc = bnk.startQuery({"BNKNO"}, "BNKSTATUS = '00' and BNKTYPE = '0'");
        if (rc == -1)
            throw CDBExcpPlus(-1, ERR_DB_BNKINFO_RECV, ERR_FATAL);
        if (rc == 1)
            return 0;
        bool all = true;
        do {
            const CString bank = bnk.m_BNKNO.CStr();
            all = Send713To(lib, msg, date, bank, currency, true) && all;
        } while (bnk.fetchNext());
        bnk.endQuery();
        return all ? 0 : 1;
    });
}

int Send513(CWAITSINFO waitsinfo, char* retstr)
{
    Trace2(9, __FILE__, __LINE__, "Enter Send513 \n");
    Trace2(9, __FILE__, __LINE__, "Create qor513 \n");
    CQOR513 msg;
    return RunTotals("513", waitsinfo, retstr, msg, [&](CTransLibPlus& lib) {
        msg.m_strCurrencyType = "CNY";
        const std::string date = waitsinfo.m_SNDDATE.CStr();
        const CString bank = waitsinfo.m_SBNKNO.CStr();
        STotalsSums sums;
        CBNETRESDET rows;
        Trace2(9, __FILE__, __LINE__, "select data  \n");
        const int rc = rows.findByTransCode(date, bank);
        Trace2(9, __FILE__, __LINE__, "result:[%d]\n", rc);
        if (rc == 1)
            Trace2(9, __FILE__, __LINE__, "没找到任何对账信息\n");
        else if (rc != 0)
            FailQuery("对账交易信息:数据库出错，错误代码%d", rc);
        while (rc == 0) {
            std::string code;
            int c = 0, d = 0;
            double cm = 0.0, dm = 0.0;
            const int fetched = rows.fetchByTransCode(code, c, cm, d, dm);
            Trace2(9, __FILE__, __LINE__, "查找结果[%d]\n", fetched);
            if (fetched == 1) {
                Trace2(9, __FILE__, __LINE__, "没找到任何对账信息\n");
                break;
            }
            if (fetched != 0)
                FailQuery("对账交易信息:数据库出错，游标提取失败，错误代码%d", fetched);
            if (qortotals::CountsIn513(code.c_str()) && !sums.Add<SDetail513USE>(msg, code.c_str(), "CNY", c, cm, d, dm))
                TooBig("513");
        }
        rows.endQuery();
        if (!sums.Fits())
            TooBig("513");
        sums.Fill(msg);
        msg.m_strDstAddr = bank;
        msg.m_strEntPsCode = bank;
        Trace2(9, __FILE__, __LINE__, "Send qor513\n");
        return outflow::SendNoting(lib, &msg, &CTransLibPlus::SendFTMsg) ? 0 : 1;
    });
}

OUTFLOW_TASK(713, Send713);
OUTFLOW_TASK(513, Send513);
