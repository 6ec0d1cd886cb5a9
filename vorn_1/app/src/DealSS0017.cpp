// The free-trade-zone credit remittance handler (017), the twin of 011: the
// business kind must be "02", the paying account is checked before it, the
// receiving bank's login always; the whole answer-or-forward step runs under
// the forward's guard (a failed session read while answering ends like a
// failed forward); one commit, and the receipt 099 after it. Without the
// field checks the body's banks must still be the header's addresses. The
// accepted row opens the receiver's handling (Outbox.h) uncommitted, so it
// commits with the first message about it, never after one; a kill from
// then on is finished by the next receiver (Resume).
#include "CreditDeal.h"
#include "CreditHandlers.h"
#include "CreditRecord.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "FTCREDITREMITINFO.h"
#include "Outbox.h"
#include "QOR017.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {.szTable = "FTCREDITREMITINFO", .bFtReceipt = true, .nAnswerWait = 2},
    .bKeyTransCode = true,
    .szUpdFailText = "更新贷记表失败",
    .nAnswerTraceLevel = 0,
    // The row is not committed yet: a failed update keeps it.
    .bRollbackFailedUpdate = false,
};

class CDeal0017 : public CCreditDeal {
public:
    CDeal0017(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
        gErrMsgtype = "017";
    }

private:
    void Process() override
    {
        ReadSessionAndWorkDate();
        m_pQOR017 = Parse<CQOR017>(-1, true);
        CQOR017& m = *m_pQOR017;
        CheckWorkDate();
        qor1_ChkSysStat();
        ReadSimuBankAndCheckFlag();
        if (m_strCheckFlag == "1" || m_strSimuBank == m.m_strSenderCode)
            CheckFields();
        else
            CheckHeaderAddresses(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr);

        InsertAndCheckFTTransType(m_strWorkDate, m.m_strWorkDateB, m.m_strSenderCode, m.m_strSeqNO,
                                  m.m_strOverHead, m.m_strSeqType, "017");
        InsertCreditRemitInfo(ERR_I__SUC, m_pQOR017, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate,
                              nullptr);
        outbox::OpenHandling();
        AnswerOrForward();
        Commit();
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
    }

    void Resume() override
    {
        ReadSessionAndWorkDate();
        m_pQOR017 = Parse<CQOR017>(-1, true);
        ReadSimuBankAndCheckFlag();
        ResumeAnswerFirst(m_pQOR017->m_strRecvBnkCode == m_strSimuBank, [this] { AnswerOrForward(); });
    }

    void AnswerOrForward()
    {
        Guarded([this] {
            if (m_pQOR017->m_strRecvBnkCode != m_strSimuBank)
                AnswerInPlace();
            else
                Forward(false);
        });
    }

    void CheckFields()
    {
        CQOR017& m = *m_pQOR017;
        CheckAmount(m.m_strKKAmount);
        CheckCurrency(m.m_strCurrencyType, "CNY");
        CheckTransType(m.m_strSeqType, "017");
        CheckMFlowAcct(m.m_strSeqType, m.m_strPayerAcc, m.m_strRecvAcc, "", "");
        if (IsFtAcctKind(m.m_strSeqType.Right(2)) && m.m_strOperType != "01")
            Refuse("1008", "收款人账号为自贸区和NRA账号,必须校验收款人账号");
        CheckDBAcct(m.m_strPayerAcc, m.m_strSenderCode, m.m_strSeqType);
        if (m.m_strOperType != "02")
            Refuse("1099", "自贸区贷记转汇业务的业务种类错误");
        CheckSendingBank(m.m_strSenderCode, false);
        CheckReceivingBank(m.m_strRecvBnkCode, true);
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);
        TraceSignature();
    }

    // The signature input is composed and shown; nothing is verified, signed
    // or stored. No MAC kind is known here: it shows as 0.
    void TraceSignature()
    {
        if (!SignatureOn())
            return;
        const CQOR017& m = *m_pQOR017;
        const CString strSign = TransferSignString(m, &m.m_strRecvNode);
        TraceMac(0, strSign, m.m_strSIG, 0);
        TraceSignatureState(0, 0);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertCreditRemitInfo(type, m_pQOR017, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CFTCREDITREMITINFO>(); }

    CQOR017* m_pQOR017 = nullptr;
};

} // namespace

DEAL_HANDLER(0017, CDeal0017, kReactPayment);
DEAL_RESUMER(0017, CDeal0017);
