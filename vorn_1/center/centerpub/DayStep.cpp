/*
 * Builds the shared error and flag update, and pairs each system-log write with an in-process list
 * that later duplicate checks search instead of the log itself.
 */
#include "DayStep.h"

#include <utility>
#include <vector>

#include "DAYSWITCH.h"
#include "Exception.h"
#include "SqlQuote.h"
#include "SyslogWriter.h"

namespace centerpub {

// The format must take exactly one int, since a is the sole argument passed.
void Fail(const char* format, int a)
{
    CString text;
    text.Format(format, a);
    throw CQORSException("9301", text);
}

int SetDayFlag(const char* column, const CString& date, const char* flag)
{
    CDAYSWITCH carrier;
    // Only date is quoted; column and flag enter the statement exactly as given.
    return carrier.execSQL(std::string("update DAYSWITCH set ") + column + " = '" + flag + "' WHERE LDATE =" +
                           entity::sqlQuote(static_cast<const char*>(date)));
}

namespace {
std::vector<std::pair<std::string, std::string>>& clockRows()
{
    static std::vector<std::pair<std::string, std::string>> rows;
    return rows;
}
} // namespace

void LogClock(const CString& date, const CString& code, const CString& text)
{
    Syslog::write(date, "CLOCKWORK", code, text, "9", "0");
    // Remembered only after the write returns, and without the date, so equal code and text match
    // across dates.
    clockRows().emplace_back(static_cast<const char*>(code), static_cast<const char*>(text));
}

void ForgetClockRows() { clockRows().clear(); }

bool ClockRowWritten(const CString& code, const CString& text)
{
    const std::pair<std::string, std::string> row(static_cast<const char*>(code), static_cast<const char*>(text));
    for (const auto& r : clockRows())
        if (r == row)
            return true;
    return false;
}

} // namespace centerpub
