// The debit handler (002): the checks run only for the bank under test with
// checking on; the debit is recorded (committed) before its receipt; a debit
// to another bank is answered in its place from the automatic-reply table, a
// debit to the bank under test forwarded to it -- unless the checks found
// that bank not direct, when the debit waits in "01".
#include <csignal>

#include "CreditDeal.h"
#include "DEBITINFO.h"
#include "DealReaction.h"
#include "DealRegistry.h"
#include "DebitRecord.h"
#include "QOR002.h"
#include "SystemParameters.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {.szTable = "DEBITINFO"},
    .szUpdFailText = "更新借记表失败",
    // The row is committed already: a failed update rolls back nothing of it.
    .bRollbackFailedUpdate = true,
};

class CDeal0002 : public CCreditDeal {
public:
    CDeal0002(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
    }

private:
    void Process() override
    {
        signal(SIGCHLD, SIG_IGN);
        m_strSimuBank = GetSysParamValue("903");
        ReadSessionAndWorkDate();
        m_pQOR002 = Parse<CQOR002>(2, false);
        CQOR002& m = *m_pQOR002;
        CheckWorkDate();
        qor1_ChkSysStat();
        m_strCheckFlag = GetSysParamValue("222");
        if (m_strCheckFlag == "1" && m.m_strSenderCode == m_strSimuBank) {
            CheckFields();
            // Only the signature state is shown: no signature is computed,
            // checked or added, so no destination MAC is handed on.
            if (SignatureOn())
                TraceSignatureState(m_nSendMacType, m_nRecvMacType);
        }

        InsertIntoDebitInfo(ERR_I__SUC, m_pQOR002, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
        AnswerOrForward();
        Commit();
    }

    // A handling a kill cut off after its row's commit: the acknowledgement
    // and the answer or the forward, as far as its first run had not
    // committed them. Whether the receiving bank is direct was learnt by the
    // checks, so it is read again where they ran.
    void Resume() override
    {
        signal(SIGCHLD, SIG_IGN);
        m_strSimuBank = GetSysParamValue("903");
        ReadSessionAndWorkDate();
        m_pQOR002 = Parse<CQOR002>(2, false);
        CQOR002& m = *m_pQOR002;
        m_strCheckFlag = GetSysParamValue("222");
        if (m_strCheckFlag == "1" && m.m_strSenderCode == m_strSimuBank) {
            m_bank.m_BNKNO = static_cast<const char*>(m.m_strRecvBnkCode);
            if (m_bank.findByPK({"ZIPCODE"}) == zub::eSQLRtnOK)
                m_bRecvNotDirect = m_bank.m_ZIPCODE.asString() != "0";
        }
        ResumeAccepted([this] { AnswerOrForward(); });
    }

    // A debit to another bank is answered in its place, one to the bank
    // under test forwarded when that bank is direct.
    void AnswerOrForward()
    {
        if (m_pQOR002->m_strRecvBnkCode != m_strSimuBank)
            AnswerInPlace();
        else if (!m_bRecvNotDirect)
            Guarded([this] { Forward(false); });
    }

    void CheckFields()
    {
        CQOR002& m = *m_pQOR002;
        CheckAmount(m.m_strKKAmount);
        CheckCurrency(m.m_strCurrencyType, getSysParm("070").c_str());
        CheckAcct(m.m_strPayerAcc, m.m_strRecvAcc);
        if (m.m_strOperType != "01")
            Refuse("1099", "借记业务类型目前只允许为柜面业务");
        if (m.m_strPayerAccType.IsEmpty())
            Refuse("1099", "柜面业务找不到收款人账户类型TAG(ACT)");
        m_nSendMacType = CheckSendingBank(m.m_strSenderCode, false);
        m_nRecvMacType = CheckReceivingBank(m.m_strRecvBnkCode, true);
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);
    }

    // An indirect bank receives no debit, whatever its state; a bank of any
    // other zone is not forwarded to.
    void CheckReceiverRow(const CBNKINFO& bank) override
    {
        const std::string strZip = bank.m_ZIPCODE.asString();
        if (strZip == "1")
            Refuse("1218", "间联行不接收借记来账");
        m_bRecvNotDirect = strZip != "0";
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertIntoDebitInfo(type, m_pQOR002, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CDEBITINFO>(); }

    CQOR002* m_pQOR002 = nullptr;
    int m_nSendMacType = 0;
    int m_nRecvMacType = 0;
    bool m_bRecvNotDirect = false;
};

} // namespace

DEAL_HANDLER(0002, CDeal0002, kReactPayment);
DEAL_RESUMER(0002, CDeal0002);
