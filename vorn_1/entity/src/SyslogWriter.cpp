/*
 * Stores one log entry by filling a fresh CSYSLOG row and inserting it.
 */
#include "SyslogWriter.h"

#include "SYSLOG.h"

// The note comes before the type here, the reverse of the column order, so take care with
// positional arguments.
void Syslog::write(const CString& wrkdate, const CString& proname, const CString& logcode,
                   const CString& lognote, const CString& logtype, const CString& readflag) {
    CSYSLOG row;
    row.m_WRKDATE = static_cast<const char*>(wrkdate);
    row.m_PRONAME = static_cast<const char*>(proname);
    row.m_LOGCODE = static_cast<const char*>(logcode);
    row.m_LOGNOTE = static_cast<const char*>(lognote);
    row.m_LOGTYPE = static_cast<const char*>(logtype);
    row.m_READFLAG = static_cast<const char*>(readflag);
    row.insert();
}
