// The cross-border credit handler (031), on the cross-border road
// (CrossBorderDeal.h): a payee account of a free-trade-zone or non-resident
// kind needs a counter business ("01"), which names the payee's account
// type; both accounts must be registered at the centre; the receiving
// bank's login is checked only for a counter business; the forward takes
// the free-trade-zone send.
#include "CrossBorderDeal.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "QOR031.h"
#include "apppub.h"

namespace {

class CDeal0031 : public CCrossBorderDeal<CQOR031> {
public:
    CDeal0031(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCrossBorderDeal(handler, {.bForwardFt = true}, szMsg, pMQAgent)
    {
    }

private:
    bool CheckKindAndAccounts(CQOR031& m) override
    {
        if (IsFtAcctKind(m.m_strSeqType.Right(2)) && m.m_strOperType != "01")
            Refuse("1008", "收款人账号为自贸区和NRA账号,必须校验收款人账号");
        if (m.m_strOperType == "01") {
            if (m.m_strRecvAccType.IsEmpty())
                Refuse("1099", "柜面业务找不到收款人账户类型TAG(ACT)");
        } else if (m.m_strOperType != "02") {
            Refuse("1099", "无法识别的业务类型");
        }
        CheckDBAcct(m.m_strPayerAcc, m.m_strSenderCode, m.m_strSeqType);
        CheckRecvDBAcct(m.m_strRecvAcc, m.m_strRecvBnkCode, m.m_strOperType, m.m_strRecvAccType);
        // An online business ("02") reaches the payee without the receiving
        // bank's counter: its login is not needed.
        return m.m_strOperType == "01";
    }
};

} // namespace

DEAL_HANDLER(0031, CDeal0031, kReactFtPayment);
DEAL_RESUMER(0031, CDeal0031);
