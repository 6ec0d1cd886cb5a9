// CQOR205: message type 205, account upload (accounts of up to 32 bytes).
//
// A detail-file class (QORDetailFile.h, QORUploadMsg.h): the head names the
// upload, each record of 246 bytes one account to insert, change or delete.
// Reading a record drops the trailing blanks of the account and the two bank
// names, unescapes the account name ("%3A" to ":" ...) and drops its
// trailing blanks; every other field keeps its full width.
#pragma once

#include "QORUploadMsg.h"

struct SDetail205USE {
    CString strAccount;       // account number
    CString strClsBankNO;     // clearing bank number
    CString strClsBankName;   // clearing bank name
    CString strBankCode;      // bank that keeps the account
    CString strOpenBankName;  // bank where the account was opened
    CString strAccName;       // account name
    CString strAccType;       // "1" corporate, "2" personal
    CString strIndSort;       // industry sort
    CString strAccStatus;     // account status
    CString strChangeStyle;   // "0" insert, "1" change, "9" delete
};

class CQOR205 : public CQORUploadMsg<CQOR205, SDetail205USE> {
public:
    CQOR205() : CQOR205(0) {}
    explicit CQOR205(int bBuildMsg);

    using U = SDetail205USE;
    // SDetail205Map: the record line, by the fixed-width engine.
    static constexpr FixedField<SDetail205USE> kRecordMap[] = {
        FixStr<U>("szAccount", 0, 32, &U::strAccount, FIX_TRIM_RIGHT),
        FixStr<U>("szClsBankNO", 32, 14, &U::strClsBankNO, FIX_FULL),
        FixStr<U>("szClsBankName", 46, 60, &U::strClsBankName, FIX_TRIM_RIGHT),
        FixStr<U>("szBankCode", 106, 14, &U::strBankCode, FIX_FULL),
        FixStr<U>("szOpenBankName", 120, 60, &U::strOpenBankName, FIX_TRIM_RIGHT),
        FixStr<U>("szAccName", 180, 60, &U::strAccName, FIX_DECODE_TRIM_RIGHT),
        FixStr<U>("szAccType", 240, 1, &U::strAccType, FIX_FULL),
        FixStr<U>("szIndSort", 241, 2, &U::strIndSort, FIX_FULL),
        FixStr<U>("szAccStatus", 243, 2, &U::strAccStatus, FIX_FULL),
        FixStr<U>("szChangeStyle", 245, 1, &U::strChangeStyle, FIX_FULL),
    };
    static constexpr DetailFileKind kKind = {"205", FixedWidth(kRecordMap), 200, true};
};
