// The cross-border re-remittance handler (037), on the cross-border road
// (CrossBorderDeal.h): the paying account must be registered at the centre,
// the business kind must be "02", the payee account is not checked, the
// receiving bank's login always is; the payee's bank code is a signature
// item; the forward takes the ordinary send (the same queue).
#include "CrossBorderDeal.h"
#include "DealRegistry.h"
#include "QOR037.h"
#include "apppub.h"

namespace {

class CDeal0037 : public CCrossBorderDeal<CQOR037> {
public:
    CDeal0037(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCrossBorderDeal(handler, {.bSignPayeeBank = true}, szMsg, pMQAgent)
    {
    }

private:
    bool CheckKindAndAccounts(CQOR037& m) override
    {
        CheckDBAcct(m.m_strPayerAcc, m.m_strSenderCode, m.m_strSeqType);
        if (m.m_strOperType != "02")
            Refuse("1099", "跨境转汇业务的业务种类错误");
        return true;
    }
};

} // namespace

DEAL_HANDLER(0037, CDeal0037, kReactFtPayment);
DEAL_RESUMER(0037, CDeal0037);
