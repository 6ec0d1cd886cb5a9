#include "OutflowSend.h"

#include "MsgIdent.h"

namespace outflow {

CString TakeTime()
{
    CString time;
    if (CTransLibPlus::GetCurrentTime(time) != 0)
        throw CTranExcpPlus(ERR_GET_DATETIME, ERR_FATAL);
    return time;
}

SendStamp TakeStamp(CTransLibPlus& lib)
{
    SendStamp s;
    lib.GetWorkDate(s.workDate);
    lib.GetCentCode(s.centre, ERR_I);
    s.time = TakeTime();
    return s;
}

void FillHeader(CBaseQOR& msg, const char* type, const SendStamp& stamp, char priority)
{
    msg.m_strQORCode = type;
    msg.m_cSubSysID = 'S';
    msg.m_strScrAddr = stamp.centre;
    msg.m_strMsgID = NewMsgID();
    msg.m_strWorkDateH = stamp.workDate;
    msg.m_strSendTime = stamp.workDate + stamp.time;
    msg.m_cPriLevel = priority;
}

void WriteFamilyError(CTransLibPlus& lib, const CCommonExcp& e)
{
    if (e.IndexGiven())
        lib.WriteLog(e.getidx(), LOGTYP_ERR);
    else
        lib.WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
}

bool SendNoting(CTransLibPlus& lib, CBaseQOR* msg, bool toParticipant)
{
    try {
        if (toParticipant)
            lib.SendTCMsg(msg, 0, nullptr);
        else
            lib.SendMsg(msg, 0, nullptr);
        return true;
    } catch (const CCommonExcp& e) {
        // The library raised the failure with its own code and text.
        if (e.getidx() != ERR_SEND_MSG_FORWD)
            throw;
        lib.WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
        return false;
    }
}

} // namespace outflow
