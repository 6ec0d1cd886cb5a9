// The free-trade-zone business receipt handler (099), on the receipts' road
// (ReceiptDeal.h): it settles the free-trade-zone and cross-border
// businesses of its settle table (ReceiptSettle.h: "0009" puts a credit or
// debit under review, a credit return can only be accepted, every business
// matched by its own type) and passes the receipt on, over the
// free-trade-zone send, only when the business's sender is the bank under
// test and a direct bank.
#include "DealReaction.h"
#include "DealRegistry.h"
#include "QOR099.h"
#include "ReceiptDeal.h"
#include "ReceiptSettle.h"

namespace {

class CDeal0099 : public CReceiptDeal<CQOR099> {
public:
    CDeal0099(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CReceiptDeal(handler,
                       {.pTargets = kReceipt099Targets,
                        .nTargets = kReceipt099TargetCount,
                        .nTypeNo = 99,
                        .bOwnOutForm = true,
                        .bReviewCode = true,
                        .bPassOnToBankUnderTest = true},
                       szMsg, pMQAgent)
    {
    }
};

} // namespace

DEAL_HANDLER(0099, CDeal0099, kReactReceipt);
DEAL_RESUMER(0099, CDeal0099);
