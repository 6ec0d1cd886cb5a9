// The debit reversal handler (006): reverses a debit 002 in DEBITINFO,
// records the reversal in CCANDET and answers with a receipt 009.
#include "DealRegistry.h"
#include "DebitHandlers.h"
#include "Reversal.h"

namespace {

constexpr ReversalRules kRules = {
    .szType = "006",
    .szHandler = "DealSS0006",
    .szSource = "SS0006",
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

} // namespace

void DealSS0006(const char* szMsg, MQAgent* pMQAgent)
{
    CReversalDeal deal(kRules, szMsg, pMQAgent);
    deal.Run();
}

DEALSS_REGISTER(6, DealSS0006);
