// CQOR305: message type 305, the centre's answer to an account upload 205
// (QORUploadReply.h); the failure record's account is 32 bytes wide.
#pragma once

#include "QORUploadReply.h"

using SDetail305USE = SDetailFailUSE;

class CQOR305 : public CQORUploadReply<CQOR305> {
public:
    CQOR305() { InitBody(); }

    using U = SDetail305USE;
    // SDetail305Map: a failure record in DTM, by the fixed-width engine.
    static constexpr FixedField<U> kRecordMap[] = {
        FixStr<U>("szAccount", 0, 32, &U::strAccount, FIX_FULL),
        FixStr<U>("szBankCode", 32, 14, &U::strBankCode, FIX_FULL),
        FixStr<U>("szRstCode", 46, 1, &U::strRstCode, FIX_FULL),
        FixStr<U>("szFailReason", 47, 60, &U::strFailReason, FIX_FULL),
    };
    static constexpr const char* kQORType = "305";
};
