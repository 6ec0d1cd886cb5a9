// CQOR513: message type 513, the totals reconciliation of the free-trade-zone
// business (QORTotals.h); its lines are SDetail513USE records.
#pragma once

#include "QORTotals.h"

struct SDetail513USE : STotalsDetail {};

class CQOR513 : public CQORTotalsMsg<CQOR513, SDetail513USE> {
public:
    using SDetail513Map = STotalsDetailMap;

    CQOR513() { InitBody(); }

    static constexpr const char* kQORType = "513";
    static constexpr size_t kLiteralCount = 11;
    static const QORLiteralRow<CQOR513> kLiterals[kLiteralCount];
};
