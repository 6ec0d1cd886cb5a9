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
