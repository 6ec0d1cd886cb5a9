// Fixed-width record fields and the shared header of Opsdesk's messages.
#pragma once

#include <string>

#include "DSF_HANDWORK.h"
#include "ReservedIds.h"
#include "cstring.h"
#include "FileSystem.h"
#include "vorn2/BaseQOR.h"

namespace vorn2 {
class MQAgent;
}

namespace opsdesk {

// Copies v left-aligned into the `width` bytes at dst (already blank),
// cut to the width, never through a double-byte character.
void PutField(char* dst, int width, const std::string& v);

// "Msg" + local time "YYMMDDHHMMSS" + the five-digit unique index: made once
// per command, so every recipient gets the same identifier.
CString NewMsgID();

// The name under which a command's messages keep their reserved
// identifiers: "DSF_HANDWORK|<SEQNO>|" and the fingerprint
// (entity::workFingerprint) of CMDCODE and CMDPARAM, so a SEQNO queued
// again with another command or parameter never takes the identifiers of
// the row it had before. The command loop drops it in the unit of work
// that deletes the command's row or sets it "20", and drops at a poll the
// keys of commands whose row is gone or no longer pending.
std::string CommandKey(const CDSF_HANDWORK& row);
// The beginning of every command key.
inline constexpr const char* kCommandKeyPrefix = "DSF_HANDWORK|";

// The serial number and message id of the `type` message of the command
// `strCmdKey` to `dst`, reserved for it (ReservedIds.h, kind
// "<type>|<dst>"): the first call draws them (GenMsgSeqNo of strCentre and
// strSeqDate, NewMsgID) and commits them, every call after gives the same
// until the command ends (its row deleted or set "20"), so a command run
// again after a lost connection sends its messages under their first
// identifiers. Reserving commits the process-wide connection: call it with
// no unit of work open. "1601" when the reservation fails; a serial number
// that cannot be drawn refuses as GenMsgSeqNo does.
entity::ReservedIds CommandIds(const std::string& strCmdKey, const char* type, const std::string& dst,
                               const CString& strCentre, const CString& strSeqDate);

// The header of a message the centre sends: type, sub-system 'S', sender
// the centre, the given identifier, work date, priority '9', send time now.
void FillHeader(vorn2::CBaseQOR& m, const char* type, const CString& strCentre, const CString& strMsgID,
                const CString& strWorkDate);

// Null or "00000000000000" (first 14 characters): every bank.
bool AllRecipients(const char* pSapBank);

// Who gets one message of a command and how its last trace reads.
struct Recipients {
    bool bParts;          // all: also every special participant in effect
    bool bCheckBankType;  // one bank of type 1 is addressed to the centre
    const char* okTrace;
};

// Sends the same message to one bank (its type checked when asked) or to
// every bank in the collection-and-payment business (and the participants
// when asked), each on its file queue. One recipient's refusal (type,
// queue, put) is traced and the others go on; a failed bank or participant
// query refuses "1601".
void SendToRecipients(vorn2::MQAgent* pMqAgent, vorn2::CBaseQOR& m, const char* pSapBank, const CString& strCentre,
                      const Recipients& r);

// Marks a message as carrying its body file (when written) and raises the
// file flag.
template <class M> void AttachBody(M& m)
{
    if (IsFileExist(m.m_strMsgBodyFilePath))
        m.SetBodyFilePath(m.m_strMsgBodyFilePath);
    m.SetFileFlag(1);
}

} // namespace opsdesk
