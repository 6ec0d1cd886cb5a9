// The free-trade-zone credit return handler (013): returns a free-trade-zone
// credit (011) or remittance (017), both in FTCREDITREMITINFO. The field
// checks run when the check flag is on or the sender is the bank under test;
// receipts are 099, over the free-trade-zone channel for an out-form '@';
// the forward uses the free-trade-zone send; an automatic answer waits 2 s.
#include "CreditBack.h"
#include "CreditHandlers.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "FTCREDITBACKINFO.h"
#include "FTCREDITREMITINFO.h"
#include "QOR013.h"
#include "Trace.h"
#include "apppub.h"

namespace {

class CDeal0013 : public CFtCreditBackDeal<CQOR013> {
public:
    CDeal0013(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CFtCreditBackDeal(handler, {.szOldTypes = {"011", "017"}}, szMsg, pMQAgent)
    {
    }
};

} // namespace

void ChkMatchBusi(CQOR013* pQOR013)
{
    if (pQOR013->m_strOldQORCode != "011" && pQOR013->m_strOldQORCode != "017")
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
    MatchReturnedCredit<CFTCREDITREMITINFO>(*pQOR013, PAYER_PLAIN);
}

DEAL_HANDLER(0013, CDeal0013, kReactCreditBack);
DEAL_RESUMER(0013, CDeal0013);
