// CQOR713: message type 713, the totals reconciliation of the ordinary
// business (QORTotals.h); its lines are SDetail713USE records.
#pragma once

#include "QORTotals.h"

struct SDetail713USE : STotalsDetail {};

class CQOR713 : public CQORTotalsMsg<CQOR713, SDetail713USE> {
public:
    using SDetail713Map = STotalsDetailMap;

    CQOR713() { InitBody(); }

    static constexpr const char* kQORType = "713";
    static constexpr size_t kLiteralCount = 11;
    static const QORLiteralRow<CQOR713> kLiterals[kLiteralCount];
};
