// Send418: the system state change notice of a task 418 to the task's bank.
#include "Database.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "QOR418.h"
#include "Trace.h"

int Send418(CWAITSINFO waitsinfo, char* retstr)
{
    CTransLibPlus lib("418", retstr);
    return outflow::RunSender(lib, 4, 5, [&](CTransLibPlus& l) {
        CString workDate, centre;
        l.GetWorkDate(workDate);
        l.GetCentCode(centre, ERR_I);
        CString bank = waitsinfo.m_SBNKNO.CStr();
        l.ChkAccptBnkNo(bank, 0);

        CQOR418 msg;
        int seq = 0;
        Database db("");
        if (db.getNextSeqno(seq) != 0)
            throw CTranExcpPlus(ERR_GET_BACK_SEQNO, ERR_FATAL);
        const outflow::SendStamp stamp{workDate, centre, outflow::TakeTime()};

        msg.m_strSeqNO.Format("%012d", seq);
        msg.m_strWorkDateB = waitsinfo.m_CDATE.CStr();
        // Two characters each, not padded: a state of one character stays
        // one digit (a blank would make the digit tag invalid).
        const std::string states = waitsinfo.m_DLWRKDATE.CStr();
        msg.m_strSysStatusAfter.Format("%.2s", states.size() > 2 ? states.c_str() + 2 : "");
        msg.m_strSysStatusBefore.Format("%.2s", states.c_str());
        Trace2(9, __FILE__, __LINE__, "-----------[%s][%s][%s]\n", states.c_str(),
               static_cast<const char*>(msg.m_strSysStatusBefore), static_cast<const char*>(msg.m_strSysStatusAfter));

        msg.m_strRemark = "系统状态变更";
        outflow::FillHeader(msg, "418", stamp, '9');
        msg.m_strDstAddr = bank;
        msg.m_strRecvBnkCode = bank;
        l.SendMsg(&msg, 0, nullptr);
        return 0;
    });
}

OUTFLOW_TASK(418, Send418);
