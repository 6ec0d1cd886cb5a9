// The free-trade-zone credit handler (011): the field checks run when the
// check flag is on or the sender is the bank under test; the transaction
// natures of the additional field are recorded on every road; the business
// is answered in the receiving bank's place (after 2 seconds) when the
// receiving bank is not the bank under test, forwarded otherwise; one commit,
// and the receipt 099 after it. Without the field checks the body's banks
// must still be the header's addresses. The accepted row opens the
// receiver's handling (Outbox.h) uncommitted, so it commits with the first
// message about it, never after one; a kill from then on is finished by the
// next receiver (Resume).
#include <cstdio>

#include "CreditDeal.h"
#include "CreditHandlers.h"
#include "CreditRecord.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "FTCREDITREMITINFO.h"
#include "Outbox.h"
#include "QOR011.h"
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

class CDeal0011 : public CCreditDeal {
public:
    CDeal0011(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
        gErrMsgtype = "011";
    }

private:
    void Process() override
    {
        ReadSessionAndWorkDate();
        m_pQOR011 = Parse<CQOR011>(-1, true);
        CQOR011& m = *m_pQOR011;
        CheckWorkDate();
        Trace2(1, __FILE__, __LINE__, "qor1_ChkSysStat \n");
        qor1_ChkSysStat();
        ReadSimuBankAndCheckFlag();
        if (m_strCheckFlag == "1" || m.m_strSenderCode == m_strSimuBank) {
            CheckFields();
            TraceSignature();
        } else {
            CheckHeaderAddresses(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr);
        }

        InsertAndCheckFTTransType(m_strWorkDate, m.m_strWorkDateB, m.m_strSenderCode, m.m_strSeqNO,
                                  m.m_strOverHead, m.m_strSeqType, "011");
        InsertIntoCredictInfo(ERR_I__SUC, m_pQOR011, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate,
                              nullptr);
        outbox::OpenHandling();
        AnswerOrForward();
        Commit();
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
    }

    void Resume() override
    {
        ReadSessionAndWorkDate();
        m_pQOR011 = Parse<CQOR011>(-1, true);
        ReadSimuBankAndCheckFlag();
        ResumeAnswerFirst(m_pQOR011->m_strRecvBnkCode == m_strSimuBank, [this] { AnswerOrForward(); });
    }

    void AnswerOrForward()
    {
        if (m_pQOR011->m_strRecvBnkCode != m_strSimuBank)
            AnswerInPlace();
        else
            Guarded([this] { Forward(true); });
    }

    void CheckFields()
    {
        CQOR011& m = *m_pQOR011;
        CheckAmount(m.m_strKKAmount);
        CheckCurrency(m.m_strCurrencyType, "CNY");
        CheckTransType(m.m_strSeqType, "011");
        CheckMFlowAcct(m.m_strSeqType, m.m_strPayerAcc, m.m_strRecvAcc, "", "");
        // A payee account of a free-trade-zone kind can only be checked on a
        // counter business, which names the account's type.
        const CString strPayeeKind = m.m_strSeqType.Right(2);
        if (IsFtAcctKind(strPayeeKind) && m.m_strOperType != "01")
            Refuse("1008", "收款人账号为自贸区和NRA账号,必须校验收款人账号");
        int nOnline = 0;
        if (m.m_strOperType == "01") {
            if (m.m_strRecvAccType.IsEmpty())
                Refuse("1099", "柜面业务找不到收款人账户类型TAG(ACT)");
        } else if (m.m_strOperType == "02") {
            nOnline = 1;
        } else {
            Refuse("1099", "无法识别的业务类型");
        }
        Trace2(1, __FILE__, __LINE__, "CheckDBAcct \n");
        CheckDBAcct(m.m_strPayerAcc, m.m_strSenderCode, m.m_strSeqType);
        CheckRecvDBAcct(m.m_strRecvAcc, m.m_strRecvBnkCode, m.m_strOperType, m.m_strRecvAccType);
        Trace2(1, __FILE__, __LINE__, "af CheckDBAcct \n");
        CheckSendingBank(m.m_strSenderCode, false);
        CheckReceivingBank(m.m_strRecvBnkCode, nOnline == 0, "m_BNKNO \n");
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);
    }

    // The signature input is composed and shown; nothing is verified, signed
    // or stored. No key index or MAC kind is known here: both show as 0.
    void TraceSignature()
    {
        Trace2(1, __FILE__, __LINE__, "GetMacEnableFlag \n");
        if (!SignatureOn())
            return;
        const CQOR011& m = *m_pQOR011;
        const CString strSign = TransferSignString(m);
        TraceMac(0, strSign, m.m_strSIG, 0);
        TraceVerify(0);
        Trace2(1, __FILE__, __LINE__, "核签通过！\n");
        TraceSign(0);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertIntoCredictInfo(type, m_pQOR011, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CFTCREDITREMITINFO>(); }

    CQOR011* m_pQOR011 = nullptr;
};

} // namespace

DEAL_HANDLER(0011, CDeal0011, kReactPayment);
DEAL_RESUMER(0011, CDeal0011);
