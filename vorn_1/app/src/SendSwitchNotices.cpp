// Send702 and Send704: the day-switch notice 702 and the session-switch
// notice 704 of a task, to the bank it names or to every active bank of the
// ordinary channel. One message (one identifier) serves every bank of a
// task.
//
// Results: 0 every bank reached (or no bank to reach); 1 a note -- some
// bank was missed while another was reached, or a 702 file-queue copy was
// refused -- with the last failure's text in the buffer; 3 no bank was
// reached (a retry, which sends every bank again under a new identifier);
// 2 no clock; 4 a database failure; 5 a business refusal; 6 anything else.
#include "BNKINFO.h"
#include "NameList.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "QOR702.h"
#include "QOR704.h"

namespace {

// How the banks of one task fared.
struct Reach {
    int reached = 0;
    int missed = 0;
    bool copyMissed = false;

    int result() const
    {
        if (missed > 0 && reached == 0)
            return 3;
        return missed > 0 || copyMissed ? 1 : 0;
    }
};

// The banks of the task: the one it names, else every active bank of the
// ordinary channel (none: the library notes ERR_DB_CLOSE_CURSOR).
void Recipients(CTransLibPlus& lib, const CString& named, NameList& list)
{
    if (!named.IsEmpty()) {
        list.Put(named);
        return;
    }
    lib.GetBnkListForSendInfo(&list);
}

// Sends msg to every bank of the list; setReceiver points the message at
// one bank. With fileCopy the message also goes to the bank's file queue
// after its ordinary queue took it.
template <class SetReceiver>
Reach SendToEach(CTransLibPlus& lib, CBaseQOR& msg, NameList& list, bool fileCopy, SetReceiver setReceiver)
{
    Reach reach;
    for (int n = list.GetItemCount(); n > 0; --n) {
        const CString bank = list.Get();
        setReceiver(bank);
        if (!outflow::SendNoting(lib, &msg, &CTransLibPlus::SendMsg)) {
            ++reach.missed;
            continue;
        }
        ++reach.reached;
        if (fileCopy && !outflow::SendNoting(lib, &msg, &CTransLibPlus::SendFTHugeMsg))
            reach.copyMissed = true;
    }
    return reach;
}

// The outer reaction to an exception of a notice sender.
template <class Body> int RunNotice(CTransLibPlus& lib, Body body)
{
    try {
        return body();
    } catch (const CDBExcpPlus& e) {
        outflow::WriteFamilyError(lib, e);
        return 4;
    } catch (const CCommonExcp& e) {
        outflow::WriteFamilyError(lib, e);
        return 5;
    } catch (...) {
        lib.WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_ERR);
        return 6;
    }
}

// The common steps of both notices once their parameters are read: the
// time, the date and time of the body, the header, the banks and the sends.
// fillBody sets the type's own body fields.
template <class Msg, class FillBody, class SetReceiver>
int SendNotice(CTransLibPlus& lib, Msg& msg, const char* type, const CString& workDate, const CString& centre,
               const CString& named, bool fileCopy, FillBody fillBody, SetReceiver setReceiver)
{
    CString time;
    if (CTransLibPlus::GetCurrentTime(time) != 0) {
        lib.WriteLog(ERR_GET_DATETIME, LOGTYP_ERR);
        return 2;
    }
    msg.m_strCenterDate = workDate;
    msg.m_strCenterTime = time;
    msg.m_strWorkDateB = workDate;
    fillBody();
    outflow::FillHeader(msg, type, outflow::SendStamp{workDate, centre, time}, '9');
    NameList list(";");
    Recipients(lib, named, list);
    return SendToEach(lib, msg, list, fileCopy, setReceiver).result();
}

} // namespace

int Send702(CWAITSINFO waitsinfo, char* retstr)
{
    const CString named = waitsinfo.m_SBNKNO.CStr();
    CTransLibPlus lib("702", retstr);
    return RunNotice(lib, [&]() {
        CString workDate, centre, lastWorkDate;
        lib.GetWorkDate(workDate);
        lib.GetCentCode(centre, ERR_I);
        lib.GetLastWorkDate(lastWorkDate);
        CQOR702 msg;
        // An all-banks task also puts the notice on each bank's file queue;
        // the bank is written padded to 14 and never cut.
        return SendNotice(
            lib, msg, "702", workDate, centre, named, named.IsEmpty(), [&]() { msg.m_strPreWkDate = lastWorkDate; },
            [&](const CString& bank) {
                CString padded;
                padded.Format("%-14s", static_cast<const char*>(bank));
                msg.m_strDstAddr = padded;
                msg.m_strRecvBnkCode = padded;
            });
    });
}

int Send704(CWAITSINFO waitsinfo, char* retstr)
{
    CString named = waitsinfo.m_SBNKNO.CStr();
    CTransLibPlus lib("704", retstr);
    return RunNotice(lib, [&]() {
        CString workDate, lastWorkDate, centre, netNo, lastNetNo;
        lib.GetWorkDate(workDate);
        lib.GetLastWorkDate(lastWorkDate);
        lib.GetCentCode(centre, ERR_I);
        lib.GetNetNo(netNo);
        lib.GetLastNetNo(lastNetNo);
        qor1_ChkSysStat();
        if (!named.IsEmpty())
            lib.ChkAccptBnkNo(named, 0);
        CQOR704 msg;
        return SendNotice(
            lib, msg, "704", workDate, centre, named, false,
            [&]() {
                msg.m_strPreFieldWkDate = lastWorkDate;
                msg.m_strFieldID = netNo;
                msg.m_strPreFieldID = lastNetNo;
            },
            // The bank cut to its first 14 characters.
            [&](const CString& bank) {
                const CString cut = bank.GetLength() > 14 ? bank.Left(14) : bank;
                msg.m_strDstAddr = cut;
                msg.m_strRecvBnkCode = cut;
            });
    });
}

OUTFLOW_TASK(702, Send702);
OUTFLOW_TASK(704, Send704);
