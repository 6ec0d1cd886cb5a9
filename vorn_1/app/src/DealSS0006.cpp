// The debit reversal handler (006): reverses a debit 002 in DEBITINFO,
// records the reversal in CCANDET and answers with a receipt 009.
#include "DealRegistry.h"
#include "DealReaction.h"
#include "Reversal.h"

namespace {

constexpr ReversalRules kRules = {
    .szOldType = "002",
    .szDebitTable = "DEBITINFO",
    .szTable = "CCANDET",
    .bFt = false,
    .bChecksForEither = false,
    .bForwardOwn = true,
    .bPrintPayer = true,
    .bTraceSteps = false,
    .bUpdFailIndexed = false,
};

class CDeal0006 : public CReversalDeal {
public:
    CDeal0006(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CReversalDeal(handler, kRules, szMsg, pMQAgent)
    {
    }
};

} // namespace

DEAL_HANDLER(0006, CDeal0006, kReactReversal);
DEAL_RESUMER(0006, CDeal0006);
