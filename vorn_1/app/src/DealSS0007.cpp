// The credit remittance handler (007): answered in the receiving bank's place
// when the receiving bank is not the bank under test, forwarded to the bank
// under test otherwise (unless it is no direct bank). The accepted row opens
// the receiver's handling (Outbox.h) uncommitted, so it commits with the
// receipt, the first message about it, never after one; each message after
// it is committed with what it announces before it is put, and a kill from
// the row's commit on is finished by the next receiver (Resume). The road
// commits once more at its end.
#include <csignal>

#include "CREDITREMITINFO.h"
#include "CreditDeal.h"
#include "CreditHandlers.h"
#include "CreditRecord.h"
#include "DealRegistry.h"
#include "Outbox.h"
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
        outbox::OpenHandling();
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
        AnswerOrForward();
        Commit();
    }

    // A handling a kill cut off after its row's commit (with the receipt):
    // the answer or the forward, unless its first run had committed it.
    void Resume() override
    {
        ReadSessionAndWorkDate();
        m_pQOR007 = Parse<CQOR007>(7, false);
        ReadSimuBankAndCheckFlag();
        if (m_strCheckFlag == "1" && m_strSimuBank == m_pQOR007->m_strSenderCode)
            ReadReceiverKind();
        ResumeAccepted([this] { AnswerOrForward(); });
    }

    // The receiving bank alone decides, whoever sent the remittance.
    void AnswerOrForward()
    {
        if (m_pQOR007->m_strRecvBnkCode != m_strSimuBank)
            AnswerInPlace();
        else if (m_nAccptBnkCommType == 0)
            Guarded([this] { Forward(false); });
    }

    // What the first run's checks found of the receiving bank (no direct
    // bank is not forwarded to), read again: the row passed those checks.
    void ReadReceiverKind()
    {
        m_bank.m_BNKNO = static_cast<const char*>(m_pQOR007->m_strRecvBnkCode);
        const int nRead = m_bank.findByPK({"BNKTYPE"});
        if (nRead != zub::eSQLRtnOK)
            throw CDBExcpPlus(nRead, "查找接收行信息失败", ERR_B_U__DB);
        m_nAccptBnkCommType = m_bank.m_BNKTYPE.asString() != "0" ? 1 : 0;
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
DEAL_RESUMER(0007, CDeal0007);
