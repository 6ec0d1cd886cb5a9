// Identifiers of the messages the centre builds.
#pragma once

#include "cstring.h"

// "Msg" + local time YYMMDDHHMMSS + the next rotating index of the shared
// configuration memory in five digits ("Msg%s%05d", 20 characters). Time and
// index are taken together under the configuration lock, so two processes
// never make the same identifier.
CString NewMsgID();

// The sequence number of a message the centre builds: nSeq in 32 digits,
// zero-filled ("%032d").
CString SeqNo32(int nSeq);

class CBaseQOR;

// The header of a message the centre sends back to a request's sender:
// type, initiator 'S', source strCentre, destination strDst, a new
// identifier (NewMsgID), reference strRefId, header work date strWorkDate,
// send time strSendTime (date and time, 14 digits), priority '5'.
void FillCentreHeader(CBaseQOR& msg, const char* szType, const CString& strCentre, const CString& strDst,
                      const CString& strRefId, const CString& strWorkDate, const CString& strSendTime);
