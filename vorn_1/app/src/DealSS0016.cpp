// The free-trade-zone debit reversal handler (016): reverses a
// free-trade-zone debit 012 in FTDEBITINFO, records the reversal in
// FTCCANDET and answers with a receipt 099; the bank under test's own
// reversals are not forwarded.
#include "DealRegistry.h"
#include "DealReaction.h"
#include "Reversal.h"

namespace {

constexpr ReversalRules kRules = {
    .szOldType = "012",
    .szDebitTable = "FTDEBITINFO",
    .szTable = "FTCCANDET",
    .bFt = true,
    .bChecksForEither = true,
    .bForwardOwn = false,
    .bPrintPayer = false,
    .bTraceSteps = true,
    .bUpdFailIndexed = true,
};

class CDeal0016 : public CReversalDeal {
public:
    CDeal0016(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CReversalDeal(handler, kRules, szMsg, pMQAgent)
    {
    }
};

} // namespace

DEAL_HANDLER(0016, CDeal0016, kReactReversal);
DEAL_RESUMER(0016, CDeal0016);
