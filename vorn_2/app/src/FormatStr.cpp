// Text formatting, the library's refusal and the guarded step of a failure
// road.
#include <exception>

#include "GbkText.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

namespace vorn2 {

namespace {
// The most a formatted text of the library holds.
constexpr int kMaxFormatted = 102399;
} // namespace

CString FormatVStr(const char* lpszFormat, va_list vaArgs)
{
    // The whole text up to the limit; a longer one is cut before a
    // double-byte character that would not fit; a format error gives "".
    va_list args;
    va_copy(args, vaArgs);
    CString strResult = GbkFormatCutV(kMaxFormatted, lpszFormat, args);
    va_end(args);
    return strResult;
}

CString FormatStr(const char* lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    CString strResult = FormatVStr(lpszFormat, args);
    va_end(args);
    return strResult;
}

void ThrowQORSException(CString strErrorCode, const char* lpszErrorDesc, ...)
{
    va_list args;
    va_start(args, lpszErrorDesc);
    CString strText = FormatVStr(lpszErrorDesc, args);
    va_end(args);
    throw CQORSException(strErrorCode, strText);
}

void Guarded(const char* szProc, const char* szWhat, const std::function<void()>& step)
{
    try {
        step();
    } catch (const CQORSException& e) {
        Trace2(1, szProc, __LINE__, "%s:%s出错[%s][%s]", szProc, szWhat, static_cast<const char*>(e.GetErrCode()),
               static_cast<const char*>(e.GetErrInfo()));
    } catch (const std::exception& e) {
        Trace2(1, szProc, __LINE__, "%s:%s出错[%s]", szProc, szWhat, e.what());
    } catch (...) {
        Trace2(1, szProc, __LINE__, "%s:%s出错", szProc, szWhat);
    }
}

} // namespace vorn2
