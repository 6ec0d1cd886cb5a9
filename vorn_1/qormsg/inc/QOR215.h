// CQOR215: message type 215, account upload with account kinds (accounts of
// up to 35 bytes). As CQOR205 with records of 251 bytes that carry the
// account kind behind the account type.
#pragma once

#include "QORUploadMsg.h"

struct SDetail215USE {
    CString strAccount;
    CString strClsBankNO;
    CString strClsBankName;
    CString strBankCode;
    CString strOpenBankName;
    CString strAccName;
    CString strAccType;
    CString strAccKind;  // "11" FTE ... "41" or "00" ordinary
    CString strIndSort;
    CString strAccStatus;
    CString strChangeStyle;
};

class CQOR215 : public CQORUploadMsg<CQOR215, SDetail215USE> {
public:
    CQOR215() : CQOR215(0) {}
    explicit CQOR215(int bBuildMsg);

    using U = SDetail215USE;
    // SDetail215Map: the record line, by the fixed-width engine.
    static constexpr FixedField<SDetail215USE> kRecordMap[] = {
        FixStr<U>("szAccount", 0, 35, &U::strAccount, FIX_TRIM_RIGHT),
        FixStr<U>("szClsBankNO", 35, 14, &U::strClsBankNO, FIX_FULL),
        FixStr<U>("szClsBankName", 49, 60, &U::strClsBankName, FIX_TRIM_RIGHT),
        FixStr<U>("szBankCode", 109, 14, &U::strBankCode, FIX_FULL),
        FixStr<U>("szOpenBankName", 123, 60, &U::strOpenBankName, FIX_TRIM_RIGHT),
        FixStr<U>("szAccName", 183, 60, &U::strAccName, FIX_DECODE_TRIM_RIGHT),
        FixStr<U>("szAccType", 243, 1, &U::strAccType, FIX_FULL),
        FixStr<U>("szAccKind", 244, 2, &U::strAccKind, FIX_FULL),
        FixStr<U>("szIndSort", 246, 2, &U::strIndSort, FIX_FULL),
        FixStr<U>("szAccStatus", 248, 2, &U::strAccStatus, FIX_FULL),
        FixStr<U>("szChangeStyle", 250, 1, &U::strChangeStyle, FIX_FULL),
    };
    static constexpr DetailFileKind kKind = {"215", FixedWidth(kRecordMap), 200, true};
};
