// Text formatting and the library's refusal.
#include "GbkText.h"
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

} // namespace vorn2
