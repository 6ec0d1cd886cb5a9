/*
 * Maps an error type to the state, code and text to record, using the caller's rules.
 */
#include "RecordKind.h"

namespace {

CString Described(const char* szPrefix, const RecordKindRules& rules, const CString& strReason)
{
    // A null separator drops the prefix too; with "--" a refusal reads "被拒绝--" and the reason.
    return rules.szSeparator == nullptr ? strReason : CString(szPrefix) + rules.szSeparator + strReason;
}

} // namespace

bool RecordKindOf(ERR_TYPE type, const CString& strReason, const RecordKindRules& rules, RecordKind& out)
{
    switch (type) {
    case ERR_I__SUC: out = {rules.szReceivedState, rules.szReceivedCode, rules.szReceivedText}; return true;
    case ERR_B_I__VFY: out = {"10", "1008", Described("被拒绝", rules, strReason)}; return true;
    case ERR_B_I__DB: out = {rules.szFailedState, "1099", Described("数据库失败", rules, strReason)}; return true;
    // The output stays untouched here, so callers must test the result.
    default: return false;
    }
}
