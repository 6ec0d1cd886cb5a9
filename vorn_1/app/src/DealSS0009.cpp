// The business receipt handler (009), on the receipts' road
// (ReceiptDeal.h): it settles the domestic businesses of its settle table
// (ReceiptSettle.h) and passes the receipt on to any direct bank that sent
// the business.
#include "DealReaction.h"
#include "DealRegistry.h"
#include "QOR009.h"
#include "ReceiptDeal.h"
#include "ReceiptSettle.h"

namespace {

class CDeal0009 : public CReceiptDeal<CQOR009> {
public:
    CDeal0009(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CReceiptDeal(handler,
                       {.pTargets = kReceipt009Targets, .nTargets = kReceipt009TargetCount, .nTypeNo = 9},
                       szMsg, pMQAgent)
    {
    }
};

} // namespace

DEAL_HANDLER(0009, CDeal0009, kReactReceipt009);
DEAL_RESUMER(0009, CDeal0009);
