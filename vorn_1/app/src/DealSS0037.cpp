// The cross-border re-remittance handler (037), the twin of 031: the
// business kind must be "02", the paying account is checked before it, the
// payee account not at all, the receiving bank's login always; the forward
// takes the ordinary send (the same queue).
#include "CreditDeal.h"
#include "CreditRecord.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "FTCREDITREMITINFO.h"
#include "QOR037.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {.szTable = "FTCREDITREMITINFO", .bFtReceipt = true, .nAnswerWait = 2},
    .bKeyTransCode = true,
    .szUpdFailText = "更新贷记表失败",
    .nAnswerTraceLevel = 9,
    // The row is not committed yet: a failed update keeps it.
    .bRollbackFailedUpdate = false,
};

class CDeal0037 : public CCreditDeal {
public:
    CDeal0037(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
        gErrMsgtype = "037";
    }

private:
    void Process() override
    {
        ReadSessionAndWorkDate();
        m_pQOR037 = Parse<CQOR037>(-1, true);
        CQOR037& m = *m_pQOR037;
        CheckWorkDate();
        qor1_ChkSysStat();
        ReadSimuBankAndCheckFlag();
        if (m_strCheckFlag == "1" || m.m_strSenderCode == m_strSimuBank) {
            CheckFields();
            TraceSignature();
        } else {
            CheckHeaderAddresses(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr);
        }

        InsertCreditRemitInfo(ERR_I__SUC, m_pQOR037, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate);
        Guarded([this, &m] {
            if (m.m_strRecvBnkCode == m_strSimuBank)
                Forward(false);
            else
                AnswerInPlace();
        });
        Commit();
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
    }

    void CheckFields()
    {
        CQOR037& m = *m_pQOR037;
        CheckAmount(m.m_strKKAmount);
        CheckCurrency(m.m_strCurrencyType, "CNY");
        CheckChargeAndBanks(m.m_strExpenseWay, m.m_strSendNode, m.m_strSendOpenBnkName, m.m_strRecvCode,
                            m.m_strRecvOpenBnkName);
        CheckTransType(m.m_strSeqType, "037");
        CheckMFlowAcct(m.m_strSeqType, m.m_strPayerAcc, m.m_strRecvAcc, m.m_strSenderCode, m.m_strRecvBnkCode);
        CheckDBAcct(m.m_strPayerAcc, m.m_strSenderCode, m.m_strSeqType);
        if (m.m_strOperType != "02")
            Refuse("1099", "跨境转汇业务的业务种类错误");
        CheckSendingBank(m.m_strSenderCode, false);
        CheckReceivingBank(m.m_strRecvBnkCode, true);
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);
    }

    // The signature input is composed and shown; nothing is verified, signed
    // or stored. No key index or MAC kind is known here: both show as 0.
    void TraceSignature()
    {
        if (!SignatureOn())
            return;
        const CQOR037& m = *m_pQOR037;
        const CString strSign = MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) +
                                MakeSignStr(ZeroPadded(m.m_strSeqNO, 32)) + MakeSignStr(m.m_strPayerAcc) +
                                MakeSignStr(m.m_strRecvBnkCode) + MakeSignStr(m.m_strRecvCode) +
                                MakeSignStr(m.m_strRecvAcc) +
                                MakeSignStr(SignMoney(m.m_strCurrencyType, m.m_strKKAmount));
        TraceMac(0, strSign, m.m_strSIG, 0);
        TraceSignatureState(0, 0);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertCreditRemitInfo(type, m_pQOR037, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CFTCREDITREMITINFO>(); }

    CQOR037* m_pQOR037 = nullptr;
};

} // namespace

DEAL_HANDLER(0037, CDeal0037, kReactFtPayment);
