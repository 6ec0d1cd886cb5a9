// The free-trade-zone debit reversal handler (016): reverses a
// free-trade-zone debit 012 in FTDEBITINFO, records the reversal in
// FTCCANDET and answers with a receipt 099; the bank under test's own
// reversals are not forwarded.
#include "DealRegistry.h"
#include "DebitHandlers.h"
#include "Reversal.h"

namespace {

constexpr ReversalRules kRules = {
    .szType = "016",
    .szHandler = "DealSS0016",
    .szSource = "SS0016",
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

} // namespace

void DealSS0016(const char* szMsg, MQAgent* pMQAgent)
{
    CReversalDeal deal(kRules, szMsg, pMQAgent);
    deal.Run();
}

DEALSS_REGISTER(16, DealSS0016);
