// CQOR315: message type 315, the centre's answer to an account upload 215
// (QORUploadReply.h); the failure record's account is 35 bytes wide.
#pragma once

#include "QORUploadReply.h"

using SDetail315USE = SDetailFailUSE;

class CQOR315 : public CQORUploadReply<CQOR315> {
public:
    CQOR315() { InitBody(); }

    using U = SDetail315USE;
    // SDetail315Map: a failure record in DTM, by the fixed-width engine.
    static constexpr FixedField<U> kRecordMap[] = {
        FixStr<U>("szAccount", 0, 35, &U::strAccount, FIX_FULL),
        FixStr<U>("szBankCode", 35, 14, &U::strBankCode, FIX_FULL),
        FixStr<U>("szRstCode", 49, 1, &U::strRstCode, FIX_FULL),
        FixStr<U>("szFailReason", 50, 60, &U::strFailReason, FIX_FULL),
    };
    static constexpr const char* kQORType = "315";
};
