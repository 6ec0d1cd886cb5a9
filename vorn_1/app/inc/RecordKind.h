// What a business recorder writes for the kind of its call, the same for
// every business table: the received business (ERR_I__SUC) in its received
// state with the code and text of the first receipt, a refused one
// (ERR_B_I__VFY) "10" with "1008" and "被拒绝" + the separator + the reason, a
// failed one (ERR_B_I__DB) in the failed state with "1099" and "数据库失败" +
// the separator + the reason. A recorder called with any other kind writes
// no row (and prints its debug line).
#pragma once

#include "ExcpPlus.h"
#include "cstring.h"

struct RecordKindRules {
    const char* szReceivedState = "01";
    const char* szReceivedCode = "0001";
    const char* szReceivedText = "已收妥/已转发";
    const char* szFailedState = "11";
    const char* szSeparator = "-"; // null: the reason alone, without its prefix
};

struct RecordKind {
    const char* szState = nullptr;
    CString strCode;
    CString strDesc;
};

// false, out untouched, for a kind the recorders do not record.
bool RecordKindOf(ERR_TYPE type, const CString& strReason, const RecordKindRules& rules, RecordKind& out);
