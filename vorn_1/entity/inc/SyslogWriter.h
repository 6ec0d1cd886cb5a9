// The centre programs' writer of system-log rows (table SYSLOG, row class
// CSYSLOG).
#pragma once

#include "cstring.h"

class Syslog {
public:
    // Inserts one row on the process-wide connection: WRKDATE, PRONAME,
    // LOGCODE, LOGNOTE, LOGTYPE and READFLAG from the arguments, RECDTIME
    // null. Does not commit: the row becomes permanent with the caller's
    // next commit and is lost if the caller rolls back first. A failed insert
    // is not reported; only failures of the framework itself (no usable
    // connection) reach the caller.
    static void write(const CString& wrkdate, const CString& proname, const CString& logcode,
                      const CString& lognote, const CString& logtype, const CString& readflag);
};
