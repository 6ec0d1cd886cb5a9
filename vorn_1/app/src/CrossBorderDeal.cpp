#include "CrossBorderDeal.h"

#include <type_traits>

#include "CreditRecord.h"
#include "CreditValues.h"
#include "FTCREDITREMITINFO.h"
#include "Outbox.h"
#include "QOR031.h"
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

} // namespace

template <class Msg>
CCrossBorderDeal<Msg>::CCrossBorderDeal(const DealHandler& handler, const CrossBorderSteps& steps,
                                        const char* szMsg, MQAgent* pMQAgent)
    : CCreditDeal(handler, kSteps, szMsg, pMQAgent), m_crossSteps(steps)
{
    gErrMsgtype = Msg::kQORType;
}

template <class Msg> void CCrossBorderDeal<Msg>::Process()
{
    ReadSessionAndWorkDate();
    m_pQOR = Parse<Msg>(-1, true);
    Msg& m = *m_pQOR;
    CheckWorkDate();
    qor1_ChkSysStat();
    ReadSimuBankAndCheckFlag();
    if (m_strCheckFlag == "1" || m.m_strSenderCode == m_strSimuBank) {
        CheckFields();
        TraceSignature();
    } else {
        CheckHeaderAddresses(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr);
    }

    RecordAs(ERR_I__SUC, ERR_NO_ERR);
    outbox::OpenHandling();
    AnswerOrForward();
    Commit();
    SendReceipt(m_strErrCode, m_strErrDesc, 0);
}

template <class Msg> void CCrossBorderDeal<Msg>::Resume()
{
    ReadSessionAndWorkDate();
    m_pQOR = Parse<Msg>(-1, true);
    ReadSimuBankAndCheckFlag();
    ResumeAnswerFirst(m_pQOR->m_strRecvBnkCode == m_strSimuBank, [this] { AnswerOrForward(); });
}

template <class Msg> void CCrossBorderDeal<Msg>::AnswerOrForward()
{
    Guarded([this] {
        if (m_pQOR->m_strRecvBnkCode == m_strSimuBank)
            Forward(m_crossSteps.bForwardFt);
        else
            AnswerInPlace();
    });
}

template <class Msg> void CCrossBorderDeal<Msg>::CheckFields()
{
    Msg& m = *m_pQOR;
    CheckAmount(m.m_strKKAmount);
    CheckCurrency(m.m_strCurrencyType, "CNY");
    CheckChargeAndBanks(m.m_strExpenseWay, m.m_strSendNode, m.m_strSendOpenBnkName, m.m_strRecvCode,
                        m.m_strRecvOpenBnkName);
    CheckTransType(m.m_strSeqType, Msg::kQORType);
    CheckMFlowAcct(m.m_strSeqType, m.m_strPayerAcc, m.m_strRecvAcc, m.m_strSenderCode, m.m_strRecvBnkCode);
    const bool bRecvLogin = CheckKindAndAccounts(m);
    CheckSendingBank(m.m_strSenderCode, false);
    CheckReceivingBank(m.m_strRecvBnkCode, bRecvLogin);
    CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
    CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);
}

template <class Msg> void CCrossBorderDeal<Msg>::TraceSignature()
{
    if (!SignatureOn())
        return;
    const Msg& m = *m_pQOR;
    CString strSign = MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) +
                      MakeSignStr(ZeroPadded(m.m_strSeqNO, 32)) + MakeSignStr(m.m_strPayerAcc) +
                      MakeSignStr(m.m_strRecvBnkCode);
    if (m_crossSteps.bSignPayeeBank)
        strSign += MakeSignStr(m.m_strRecvCode);
    strSign += MakeSignStr(m.m_strRecvAcc) + MakeSignStr(SignMoney(m.m_strCurrencyType, m.m_strKKAmount));
    TraceMac(0, strSign, m.m_strSIG, 0);
    TraceSignatureState(0, 0);
}

template <class Msg> void CCrossBorderDeal<Msg>::RecordAs(ERR_TYPE type, QORSMSGIDX)
{
    if constexpr (std::is_same_v<Msg, CQOR031>)
        InsertIntoCredictInfo(type, m_pQOR, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate);
    else
        InsertCreditRemitInfo(type, m_pQOR, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate);
}

template <class Msg> std::unique_ptr<zub::db::EntityBase> CCrossBorderDeal<Msg>::FreshRow()
{
    return std::make_unique<CFTCREDITREMITINFO>();
}

template class CCrossBorderDeal<CQOR031>;
template class CCrossBorderDeal<CQOR037>;
