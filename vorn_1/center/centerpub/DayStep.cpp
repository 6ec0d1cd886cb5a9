#include "DayStep.h"

#include "DAYSWITCH.h"
#include "Exception.h"
#include "SqlQuote.h"
#include "SyslogWriter.h"

namespace centerpub {

void Fail(const char* format, int a)
{
    CString text;
    text.Format(format, a);
    throw CQORSException("9301", text);
}

int SetDayFlag(const char* column, const CString& date, const char* flag)
{
    CDAYSWITCH carrier;
    return carrier.execSQL(std::string("update DAYSWITCH set ") + column + " = '" + flag + "' WHERE LDATE =" +
                           entity::sqlQuote(static_cast<const char*>(date)));
}

void LogClock(const CString& date, const CString& code, const CString& text)
{
    Syslog::write(date, "CLOCKWORK", code, text, "9", "0");
}

} // namespace centerpub
