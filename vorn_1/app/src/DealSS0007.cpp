// The credit remittance handler (007): answered in the receiving bank's place
// when the receiving bank is not the bank under test, forwarded to the bank
// under test otherwise (unless it is no direct bank). One commit after the
// receipt and the answer or forward.
#include <csignal>

#include "CREDITREMITINFO.h"
#include "CreditDeal.h"
#include "CreditHandlers.h"
#include "CreditRecord.h"
#include "DealRegistry.h"
#include "QOR007.h"
#include "SystemParameters.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {.szTable = "CREDITREMITINFO", .bAnswerAlwaysOk = true},
    .szUpdFailText = "更新贷记转汇表失败",
    // The row is not committed yet: a failed update keeps it.
    .bRollbackFailedUpdate = false,
};

class CDeal0007 : public CCreditDeal {
public:
    CDeal0007(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
        signal(SIGCHLD, SIG_IGN);
    }

private:
    void Process() override
    {
        ReadSessionAndWorkDate();
        m_pQOR007 = Parse<CQOR007>(7, false);
        CheckWorkDate();
        qor1_ChkSysStat();
        ReadSimuBankAndCheckFlag();
        if (m_strCheckFlag == "1" && m_strSimuBank == m_pQOR007->m_strSenderCode)
            CheckFields();

        InsertCreditRemitInfo(ERR_I__SUC, m_pQOR007, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate,
                              nullptr);
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
        // The receiving bank alone decides, whoever sent the remittance.
        if (m_pQOR007->m_strRecvBnkCode != m_strSimuBank)
            AnswerInPlace();
        else if (m_nAccptBnkCommType == 0)
            Guarded([this] { Forward(false); });
        Commit();
    }

    void CheckFields()
    {
        CQOR007& m = *m_pQOR007;
        CheckAmount(m.m_strKKAmount);
        CheckCurrency(m.m_strCurrencyType, getSysParm("070").c_str());
        CheckAcct(m.m_strPayerAcc, m.m_strRecvAcc);
        if (m.m_strOperType != "02")
            Refuse("1099", "贷记转汇业务的业务种类错误");
        const int nSendMacType = CheckSendingBank(m.m_strSenderCode, false);
        const int nRecvMacType = CheckReceivingBank(m.m_strRecvBnkCode, true, nullptr, &m_nAccptBnkCommType);
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        // The receiving privilege of a remittance is kept under "888".
        CheckPrivilege(m.m_strRecvBnkCode, "888", false);
        if (SignatureOn())
            TraceSignatureState(nSendMacType, nRecvMacType);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertCreditRemitInfo(type, m_pQOR007, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CCREDITREMITINFO>(); }

    CQOR007* m_pQOR007 = nullptr;
    int m_nAccptBnkCommType = 0;
};

} // namespace

DEAL_HANDLER(0007, CDeal0007, kReactPayment);
