// Send706: the netting result of a task 706. It first records the bank's
// settlement details of the task's date (InsertNETSETDET), then sends the
// bank named by the task -- or every active direct bank -- a 706 of its
// NETSETDET rows of the task's session. One message (one identifier)
// serves every bank; the identifier is reserved for the task (TaskKey)
// until the task ends (Outflow removes it or sets it aside), so a task run
// again after a loss or a kill sends its lines under the same identifier.
//
// Results: 0 done; 1 a note in the buffer: an exception stopped the task,
// an all-banks task found no bank, a bank could not be sent its 706, or a
// count or amount did not fit its field (the 706 of that bank is then not
// sent). A read that failed (a session's sums, the NETSETDET rows, the
// banks) or a settlement row that could not be written stops the task
// before anything more is sent: it is never taken for "no rows". The rows
// inserted stay committed in every case.
#include <cmath>
#include <cstdlib>
#include <string>

#include "BNETRESDET.h"
#include "BNKINFO.h"
#include "DbConn.h"
#include "ENTITYPUB.h"
#include "NETSETDET.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "QOR706.h"
#include "SqlQuote.h"
#include "Trace.h"

namespace {

const int kMaxRecords = 99;         // "DTN" holds two digits
const double kMaxCount = 99999999;  // eight digits
const double kMaxCents = 999999999999999.0; // fifteen digits

CString Format(const char* format, double v)
{
    CString s;
    s.Format(format, v);
    return s;
}
CString Format(const char* format, int a, int b)
{
    CString s;
    s.Format(format, a, b);
    return s;
}

// A count or amount that does not fit its field fails the task.
void CheckFits(double count, double cents, const char* what)
{
    if (count < 0 || count > kMaxCount || std::fabs(cents) > kMaxCents) {
        CString text;
        text.Format("706报文%s超出字段长度", what);
        throw CTranExcpPlus("1999", text, ERR_FATAL);
    }
}

// Fills the message's records from the bank's NETSETDET rows of the date
// and session and sends it; a failed send is noted in the buffer (false).
bool send(CString& date, CString& bank, int session, CQOR706& msg, CTransLibPlus& lib)
{
    msg.m_lstDetail.cleanup();
    CNETSETDET det;
    const std::string cond = "SETWRKDATE = " + entity::sqlQuote(static_cast<const char*>(date)) +
                             " AND SETNO = " + std::to_string(session) +
                             " AND BNKNO = " + entity::sqlQuote(static_cast<const char*>(bank));
    Trace2(9, "Send706", __LINE__, "strSql = [%s]\n", cond.c_str());
    const int rc = det.startQuery(cond);
    if (rc == -1) {
        throw CDBExcpPlus(-1, ERR_DB_OPEN_CURSOR, ERR_FATAL);
    }
    if (rc == 0) {
        do {
            if (msg.m_lstDetail.size() >= kMaxRecords) {
                det.endQuery();
                throw CTranExcpPlus("1999", "706报文明细条数超出字段长度", ERR_FATAL);
            }
            const double cmoney = std::strtod(det.m_CMONEY.asString().c_str(), nullptr);
            const double dmoney = std::strtod(det.m_DMONEY.asString().c_str(), nullptr);
            CheckFits(det.m_CNUM.val(), cmoney * 100, "贷记笔数或金额");
            CheckFits(det.m_DNUM.val(), dmoney * 100, "借记笔数或金额");
            auto* rec = new SDetail706USE;
            rec->strBalDate = det.m_SETWRKDATE.CStr();
            rec->strBalSeq.Format("%02d", det.m_NETNO.val());
            rec->strCreditCount.Format("%08ld", static_cast<long>(det.m_CNUM.val()));
            rec->strCreditAmout = Format("%015.0f", cmoney * 100);
            rec->strDebitCount.Format("%08ld", static_cast<long>(det.m_DNUM.val()));
            rec->strDebitAmount = Format("%015.0f", dmoney * 100);
            rec->strCDFlag = cmoney >= dmoney ? "C" : "D";
            rec->strNetAmount = Format("%015.0f", std::fabs(cmoney - dmoney) * 100);
            msg.m_lstDetail.linkin(rec);
        } while (det.fetchNext());
    }
    det.endQuery();
    msg.m_strDstAddr = bank;
    msg.m_strBankID = bank;
    return outflow::SendNoting(lib, &msg, &CTransLibPlus::SendMsg);
}

} // namespace

void InsertNETSETDET(const char* date, const char* bank)
{
    const int sessions = std::atoi(getSysParm("005").c_str());
    for (int i = 1; i <= sessions; ++i) {
        CBNETRESDET sums;
        const std::string cond = "NETWRKDATE = " + entity::sqlQuote(date) + " AND BNKCODE = " +
                                 entity::sqlQuote(bank) + " AND NETNO = " + std::to_string(i) +
                                 " GROUP BY NETWRKDATE, BNKCODE, TRANSCODE";
        // Only a session that really has no netting details is skipped: a
        // read that failed stops the task, so that no 706 goes out without
        // the lines it should carry.
        const int found = sums.fetchDsfDCValue(cond);
        if (found == zub::eSQLRtnNotFound)
            continue;
        if (found != zub::eSQLRtnOK)
            throw CDBExcpPlus("1601", Format("InsertNETSETDET:读取第%d场轧差明细失败[%d]", i, found), ERR_FATAL);
        // Every code's sums of the session go into the one row.
        long long cnum = 0, dnum = 0;
        double cmoney = 0.0, dmoney = 0.0;
        do {
            cnum += sums.iCCount;
            dnum += sums.iDCount;
            cmoney += sums.dCAmount;
            dmoney += sums.dDAmount;
        } while (sums.fetchDsfNext());
        sums.endQuery();

        CNETSETDET det;
        det.setPrimaryKey(date, i, date, bank, "001", i);
        det.m_CNUM = static_cast<int>(cnum);
        det.m_CMONEY = zub::BigNumber(static_cast<const char*>(Format("%.2f", cmoney)));
        det.m_DNUM = static_cast<int>(dnum);
        det.m_DMONEY = zub::BigNumber(static_cast<const char*>(Format("%.2f", dmoney)));
        // A row already there (a task run again) stays as it is; a row that
        // could not be written would be a line missing from the 706.
        const int rc = det.insert();
        if (rc != 0)
            Trace2(9, "Send706", __LINE__, "InsertNETSETDET,insert fail,iRet = [%d]\n", rc);
        if (rc != 0 && rc != zub::eSQLRtnDuplicate)
            throw CDBExcpPlus("1601", Format("InsertNETSETDET:插入第%d场净额结算明细失败[%d]", i, rc), ERR_FATAL);
        entity::dbConn().commit();
    }
}

int Send706(CWAITSINFO waitsinfo, char* retstr)
{
    CString date = waitsinfo.m_SNDDATE.CStr();
    CString named = waitsinfo.m_SBNKNO.CStr();
    const int session = waitsinfo.m_CURRNETNO.val();
    CTransLibPlus lib("706", retstr);
    CQOR706 msg;
    int result = 1;
    try {
        const outflow::SendStamp stamp = outflow::TakeStamp(lib);
        InsertNETSETDET(date, named);
        // The settlement rows are committed: nothing but reads is pending
        // when the reservation commits.
        const entity::ReservedIds ids = outflow::ReserveIds(outflow::TaskKey(waitsinfo), "706");
        outflow::FillHeader(msg, "706", stamp, '9', ids.msgId.c_str());
        msg.m_strWorkDateB = date;
        if (!named.IsEmpty()) {
            result = send(date, named, session, msg, lib) ? 0 : 1;
        } else {
            CBNKINFO bnk;
            const int rc = bnk.startQuery({"BNKNO"}, "BNKSTATUS = '00' and BNKTYPE = '0'");
            if (rc == -1) {
                throw CDBExcpPlus(rc, ERR_DB_BNKINFO_RECV, ERR_FATAL);
            }
            if (rc == 1) {
                lib.WriteLog(ERR_DB_CLOSE_CURSOR, LOGTYP_ERR);
            } else {
                bool all = true;
                do {
                    CString bank = bnk.m_BNKNO.CStr();
                    all = send(date, bank, session, msg, lib) && all;
                } while (bnk.fetchNext());
                result = all ? 0 : 1;
            }
            bnk.endQuery();
        }
    } catch (const CCommonExcp& e) {
        Trace2(9, "Send706", __LINE__, "捕捉到异常[%s]%s\n", static_cast<const char*>(e.GetErrCode()),
               static_cast<const char*>(e.GetErrInfo()));
        outflow::WriteFamilyError(lib, e);
        result = 1;
    } catch (...) {
        lib.WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_ERR);
        result = 1;
    }
    // The settlement details inserted stay, whatever happened after.
    entity::dbConn().commit();
    return result;
}

OUTFLOW_TASK(706, Send706);
