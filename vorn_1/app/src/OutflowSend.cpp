/*
 * Prepares, identifies and sends outgoing messages. A stamp taken from the library carries work
 * date, centre and time into the header that FillHeader writes. ReserveIds and TaskKey supply
 * identifiers and a key made from a task's values, and SendNoting turns one kind of send failure
 * into a false result.
 */
#include "OutflowSend.h"

#include "MsgIdent.h"
#include "Trace.h"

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
    // Each call draws a new message identifier, so a message that must keep a reserved one has to
    // use the overload below.
    FillHeader(msg, type, stamp, priority, NewMsgID());
}

void FillHeader(CBaseQOR& msg, const char* type, const SendStamp& stamp, char priority, const CString& msgId)
{
    msg.m_strQORCode = type;
    msg.m_cSubSysID = 'S';
    msg.m_strScrAddr = stamp.centre;
    msg.m_strMsgID = msgId;
    msg.m_strWorkDateH = stamp.workDate;
    // The date comes first and the time follows without a separator: 20240105 and 093000 give
    // 20240105093000.
    msg.m_strSendTime = stamp.workDate + stamp.time;
    msg.m_cPriLevel = priority;
}

entity::ReservedIds ReserveIds(const std::string& key, const std::string& kind,
                               const std::function<std::string()>& serial)
{
    // Drawing is handed over as a callback, so it happens when reserveIds calls for it. Without a
    // serial function the sequence number stays empty, while a message identifier is still drawn.
    const auto draw = [&] {
        const std::string seqNo = serial ? serial() : std::string();
        return entity::ReservedIds{seqNo, static_cast<const char*>(NewMsgID())};
    };
    entity::ReservedIds ids;
    if (entity::reserveIds(key, kind, draw, ids) != 0) {
        CString text;
        text.Format("预留报文标识[%s][%s]失败", key.c_str(), kind.c_str());
        throw CDBExcpPlus("1601", text, ERR_FATAL);
    }
    Trace2(9, __FILE__, __LINE__, "报文标识[%s][%s]: 流水号[%s],报文标识号[%s]\n", key.c_str(), kind.c_str(),
           ids.seqNo.c_str(), ids.msgId.c_str());
    return ids;
}

std::string TaskKey(const CWAITSINFO& task)
{
    // A work takes a copy of its task, which holds 0 for a null number: a
    // number counts by its value, null as 0, so both give the same key.
    const auto number = [](const zub::db::DInt& v) { return std::to_string(v.val()); };
    // Date and sequence stay readable in front of the fingerprint, so 20240105 and 7 give the
    // prefix, then "20240105|7|", then the fingerprint. Adding or dropping a field here changes
    // the key of the same task.
    return std::string(kTaskKeyPrefix) + task.m_CDATE.CStr() + "|" + std::to_string(task.m_CSEQ.val()) + "|" +
           entity::workFingerprint({task.m_TRANSCODE.CStr(), task.m_SNDDATE.CStr(), task.m_SBNKNO.CStr(),
                                    number(task.m_CURRNETNO), number(task.m_NEXTNETNO), task.m_DLWRKDATE.CStr(),
                                    task.m_DLTRANSCODE.CStr(), task.m_SEQNO.CStr(), task.m_CHGBNKNO.CStr(),
                                    task.m_CHGMODE.CStr()});
}

void WriteFamilyError(CTransLibPlus& lib, const CCommonExcp& e)
{
    // An exception that names an index is logged by that index; otherwise its own code and text
    // are written.
    if (e.IndexGiven())
        lib.WriteLog(e.getidx(), LOGTYP_ERR);
    else
        lib.WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
}

bool SendNoting(CTransLibPlus& lib, CBaseQOR* msg, bool toParticipant)
{
    return SendNoting(lib, msg, toParticipant ? &CTransLibPlus::SendTCMsg : &CTransLibPlus::SendMsg);
}

bool SendNoting(CTransLibPlus& lib, CBaseQOR* msg, SendWay way)
{
    // Only ERR_SEND_MSG_FORWD becomes false, after a log entry. Any other failure still reaches
    // the caller, so false does not stand for every error.
    try {
        (lib.*way)(msg, 0, nullptr);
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
