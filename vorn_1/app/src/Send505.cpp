// Send505: the exit notice of a task 505, to the task's banks or to every
// bank of the sending list.
#include "NameList.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "QOR505.h"

int Send505(CWAITSINFO waitsinfo, char* retstr)
{
    CTransLibPlus lib("505", retstr);
    CQOR505 msg;
    return outflow::RunSender(lib, 3, 4, [&](CTransLibPlus& l) {
        const outflow::SendStamp stamp = outflow::TakeStamp(l);
        msg.m_strExitType = "0";
        outflow::FillHeader(msg, "505", stamp, '5');

        NameList list(";");
        const std::string banks = waitsinfo.m_SBNKNO.CStr();
        if (!banks.empty())
            list.Put(banks.c_str());
        else
            l.GetBnkListForSendInfo(&list);

        // A receiver that was missed makes the task a note (result 1).
        bool allSent = true;
        for (int n = list.GetItemCount(); n > 0; --n) {
            const CString receiver = list.Get().Left(14);
            msg.m_strDstAddr = receiver;
            msg.m_strRecvBnkCode = receiver;
            allSent = outflow::SendNoting(l, &msg, false) && allSent;
        }
        return allSent ? 0 : 1;
    });
}

OUTFLOW_TASK(505, Send505);
