// The reply handler (202): the reply recorded in ANSBOOK (committed), the
// answered inquiry closed, and the reply forwarded when it is addressed to
// the bank under test. A failed reply is recorded as far as it can be and
// never answered. The reply's commit opens the receiver's handling
// (Outbox.h): a kill before the forward is out is finished by the next
// receiver (Resume).
#include "DealRegistry.h"
#include "QOR202.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "apppub.h"

namespace {

const ServiceSteps kSteps{.bOutForm = true};

class CDeal0202 : public CServiceDeal {
public:
    CDeal0202(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, kSteps)
    {
    }

private:
    void Process() override
    {
        m_pMsg = Parse<CQOR202>();
        CQOR202& m = *m_pMsg;
        const CString strSimu = GetSysParamValue("903");
        const CString strCheck = GetSysParamValue("222");
        m_lib.SetSrcSeqNo(m.m_strAnsNO);
        m_lib.ChkWorkDate(m.m_strAnsDate);
        CheckRelayed(m.m_strSendBankCode, m.m_strRecvBankCode, m.m_strScrAddr, m.m_strDstAddr, m.m_strQORCode, strSimu,
                     strCheck);
        InsertIntoAnsBook(&m, m_lib, 1);
        UpdateInqBook(&m, m_lib);
        if (m.m_strRecvBankCode == strSimu)
            m_lib.SendMsg(&m, 0, m_pMQAgent);
    }

    // The reply is recorded: the inquiry closed (again, to the same state)
    // and the forward are left.
    void Resume() override
    {
        m_pMsg = Parse<CQOR202>();
        m_lib.SetSrcSeqNo(m_pMsg->m_strAnsNO);
        UpdateInqBook(m_pMsg, m_lib);
        if (m_pMsg->m_strRecvBankCode == GetSysParamValue("903"))
            ResumeSend(m_pMsg->m_strAnsNO, [this] { m_lib.SendMsg(m_pMsg, 0, m_pMQAgent); });
    }

    bool Record(const CCommonExcp&) override
    {
        if (m_pMsg != nullptr)
            Safely([&] { InsertIntoAnsBook(m_pMsg, m_lib, 0); });
        return true;
    }

    CQOR202* m_pMsg = nullptr;
};

} // namespace

DEAL_HANDLER(0202, CDeal0202, kReactService202);
DEAL_RESUMER(0202, CDeal0202);
