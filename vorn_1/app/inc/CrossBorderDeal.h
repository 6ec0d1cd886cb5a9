// CCrossBorderDeal: the road the cross-border credit (031) and the
// cross-border re-remittance (037) share, on CCreditDeal (CreditDeal.h):
//
//  the netting session and the work date (ERR_FATAL when unread), the parse
//  (notice 209 to a text with errors), the work date, the system state, the
//  bank under test and the check switch; the field checks when the switch is
//  "1" or the sender is the bank under test -- amount, currency "CNY",
//  charge bearer and both account banks, the type's own business-kind and
//  account checks, both banks and privileges, then the signature trace --
//  and otherwise only the header's addresses (the body's banks must be
//  them, so a forward reaches only the receiving bank the routing chose);
//  the business and its cross-border particulars recorded (CreditRecord.h);
//  the forward to the bank under test, or the answer in the receiving
//  bank's place after 2 seconds, both under the forward's guard; one commit;
//  the centre's receipt 099. The accepted rows open the receiver's handling
//  (Outbox.h) uncommitted, so they commit with the first message about
//  them, never after one; a kill from then on is finished by the next
//  receiver (Resume; each type's DEAL_RESUMER).
//
// A handler's own file holds its business-kind and account checks
// (CheckKindAndAccounts) and names its differences in a CrossBorderSteps.
#pragma once

#include "CreditDeal.h"
#include "cstring.h"

// How one cross-border type differs on the shared road.
struct CrossBorderSteps {
    bool bForwardFt = false;     // the forward takes the free-trade-zone send
    bool bSignPayeeBank = false; // the payee's bank code is a signature item
};

template <class Msg> class CCrossBorderDeal : public CCreditDeal {
protected:
    CCrossBorderDeal(const DealHandler& handler, const CrossBorderSteps& steps, const char* szMsg,
                     MQAgent* pMQAgent);

    // The type's business-kind and account checks, after the fund-flow
    // hooks and before the banks; whether the receiving bank must be logged
    // in.
    virtual bool CheckKindAndAccounts(Msg& m) = 0;

    Msg* m_pQOR = nullptr;

private:
    void Process() override;
    void Resume() override;
    void AnswerOrForward();
    void CheckFields();
    // The signature input is composed and shown; nothing is verified,
    // signed or stored. No key index or MAC kind is known here: both show
    // as 0.
    void TraceSignature();
    void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) override;
    std::unique_ptr<zub::db::EntityBase> FreshRow() override;

    CrossBorderSteps m_crossSteps;
};

class CQOR031;
class CQOR037;
extern template class CCrossBorderDeal<CQOR031>;
extern template class CCrossBorderDeal<CQOR037>;
