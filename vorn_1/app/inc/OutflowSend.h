// The frame of Outflow's senders. A sender makes one CTransLibPlus with
// Outflow's constructor (error texts into the caller's buffer), fills the
// header of its message, sends through the library and turns every error
// into a text in the buffer and a result:
// - an error of the library's family (CCommonExcp) writes the error table's
//   code and text of its index (its own code and text when it carries no
//   index) and gives the sender's family result;
// - any other exception writes ERR_CAUGHT_UNKNOWN_EXCPT ("1999",
//   "捕捉到未知异常") and gives its other result.
#pragma once

#include <functional>
#include <string>

#include "BaseQOR.h"
#include "ReservedIds.h"
#include "TransLibPlus.h"
#include "WAITSINFO.h"
#include "cstring.h"

namespace outflow {

// Runs body(lib) in the frame; body returns the sender's own result.
template <class Body> int RunSender(CTransLibPlus& lib, int familyResult, int otherResult, Body body);

// Work date, centre code and time of one message.
struct SendStamp {
    CString workDate;
    CString centre;
    CString time;
};
// Reads them through the library; a clock failure raises ERR_GET_DATETIME.
SendStamp TakeStamp(CTransLibPlus& lib);
// The current time through the library, or ERR_GET_DATETIME.
CString TakeTime();
// Type, sub-system 'S', the centre as source, a new identifier (or the
// one given), the work date, the send time (work date + time), the
// priority.
void FillHeader(CBaseQOR& msg, const char* type, const SendStamp& stamp, char priority);
void FillHeader(CBaseQOR& msg, const char* type, const SendStamp& stamp, char priority, const CString& msgId);

// The identifiers of message `kind` of the work `key`, reserved for it
// (ReservedIds.h): the first call draws a new message id (NewMsgID) and the
// serial number `serial` gives (none without it) and commits them; every
// call after gives the same, until the work drops its key in the unit of
// work that ends it. Reserving commits the process-wide connection: call
// it with no unit of work open. A reservation that fails raises
// CDBExcpPlus "1601" "预留报文标识[key][kind]失败"; what `serial` raises
// passes through, with nothing reserved.
entity::ReservedIds ReserveIds(const std::string& key, const std::string& kind,
                               const std::function<std::string()>& serial = {});

// The name under which a task's messages keep their reserved identifiers:
// "WAITSINFO|<CDATE>|<CSEQ>|" and the fingerprint (entity::workFingerprint)
// of the columns that say what the task does (TRANSCODE, SNDDATE, SBNKNO,
// CURRNETNO, NEXTNETNO, DLWRKDATE, DLTRANSCODE, SEQNO, CHGBNKNO, CHGMODE;
// not PSTATUS). Outflow drops it in the unit of work that removes the task
// or sets it aside, and drops at a pass the keys of tasks that no longer
// wait, so a task that runs again because a loss or a kill cut it off
// before its removal's commit sends its messages under the identifiers of
// its first run, and a new task under the same CDATE and CSEQ never takes
// an old task's.
std::string TaskKey(const CWAITSINFO& task);
// The beginning of every task key.
inline constexpr const char* kTaskKeyPrefix = "WAITSINFO|";

// Sends to one receiver, reporting a receiver that was missed: the
// failure's own code and text go to the buffer and the result is false.
// With toParticipant the participant's queue (DSF_PARTINFO) is used.
bool SendNoting(CTransLibPlus& lib, CBaseQOR* msg, bool toParticipant);
// The same through one of the library's ways of sending (SendMsg,
// SendFTMsg, SendHugeMsg, SendFTHugeMsg, SendTCHugeMsg, ...).
using SendWay = void (CTransLibPlus::*)(CBaseQOR*, int, MQAgent*);
bool SendNoting(CTransLibPlus& lib, CBaseQOR* msg, SendWay way);

// Writes a caught error of the family into the buffer.
void WriteFamilyError(CTransLibPlus& lib, const CCommonExcp& e);

template <class Body> int RunSender(CTransLibPlus& lib, int familyResult, int otherResult, Body body)
{
    try {
        return body(lib);
    } catch (const CCommonExcp& e) {
        WriteFamilyError(lib, e);
        return familyResult;
    } catch (...) {
        lib.WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_ERR);
        return otherResult;
    }
}

} // namespace outflow

// The senders of this library (each in its own source).
int Send418(CWAITSINFO waitsinfo, char* retstr);
int Send505(CWAITSINFO waitsinfo, char* retstr);
int Send642(CWAITSINFO waitsinfo, char* retstr);
int Send702(CWAITSINFO waitsinfo, char* retstr);
int Send704(CWAITSINFO waitsinfo, char* retstr);
int Send706(CWAITSINFO waitsinfo, char* retstr);
int Send713(CWAITSINFO waitsinfo, char* retstr);
int Send513(CWAITSINFO waitsinfo, char* retstr);
int Send542(CWAITSINFO waitsinfo, char* retstr);

// The bank's settlement details of the date: one NETSETDET row per netting
// session with netting details, the sums of every transaction code of the
// session in it (TRANSCODE "001"); a row already there stays (the insert is
// traced as failed). Commits after each session. A session's sums that
// cannot be read, or a row that cannot be written, raises CDBExcpPlus
// ("1601") and ends the work: the sessions before it stay committed.
void InsertNETSETDET(const char* date, const char* bank);
