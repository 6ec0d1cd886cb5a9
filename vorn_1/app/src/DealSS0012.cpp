// The free-trade-zone debit handler (012): the debit of 002 between
// free-trade-zone accounts. Its checks run when the check flag is on or the
// sender is the bank under test, and it must match the sender's account
// inquiry of the same date and sequence number that found the account; its
// receipts are 099; an answer in the receiving bank's place comes 2 seconds
// after the acknowledgement; a debit to the bank under test is always
// forwarded.
#include <csignal>

#include "ACTINQINFO.h"
#include "CreditDeal.h"
#include "CreditValues.h"
#include "DealReaction.h"
#include "DealRegistry.h"
#include "DebitRecord.h"
#include "FTDEBITINFO.h"
#include "QOR012.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {.szTable = "FTDEBITINFO", .bFtReceipt = true, .nAnswerWait = 2},
    .bKeyTransCode = true,
    .szUpdFailText = "更新借记表失败",
    // The row is committed already: a failed update rolls back nothing of it.
    .bRollbackFailedUpdate = true,
};

class CDeal0012 : public CCreditDeal {
public:
    CDeal0012(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
    }

private:
    void Process() override
    {
        signal(SIGCHLD, SIG_IGN);
        m_strSimuBank = GetSysParamValue("903");
        ReadSessionAndWorkDate();
        m_pQOR012 = Parse<CQOR012>(-1, true);
        CQOR012& m = *m_pQOR012;
        if (m.m_strWorkDateB != m_strWorkDate) {
            m_strErrDesc.Format("工作日期不一致--[msg=%s][sysparm=%s]", static_cast<const char*>(m.m_strWorkDateB),
                                static_cast<const char*>(m_strWorkDate));
            Refuse("1012", m_strErrDesc);
        }
        qor1_ChkSysStat();
        m_strCheckFlag = GetSysParamValue("222");
        if (m_strCheckFlag == "1" || m.m_strSenderCode == m_strSimuBank) {
            CheckFields();
            TraceSignature();
        }

        InsertIntoDebitInfo(ERR_I__SUC, m_pQOR012, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
        AnswerOrForward();
        Commit();
    }

    // A handling a kill cut off after its row's commit: the acknowledgement
    // and the answer or the forward, as far as its first run had not
    // committed them.
    void Resume() override
    {
        signal(SIGCHLD, SIG_IGN);
        m_strSimuBank = GetSysParamValue("903");
        ReadSessionAndWorkDate();
        m_pQOR012 = Parse<CQOR012>(-1, true);
        ResumeAccepted([this] { AnswerOrForward(); });
    }

    void AnswerOrForward()
    {
        if (m_pQOR012->m_strRecvBnkCode != m_strSimuBank)
            AnswerInPlace();
        else
            Guarded([this] { Forward(true); });
    }

    void CheckFields()
    {
        CQOR012& m = *m_pQOR012;
        CheckAmount(m.m_strKKAmount);
        CheckTransType(m.m_strSeqType, "012");
        CheckMFlowAcct(m.m_strSeqType, m.m_strPayerAcc, m.m_strRecvAcc, "", "");
        if (m.m_strFLG != "1")
            Refuse("1099", "借记业务背书转让标志目前只允许为‘否 ’");
        CheckCurrency(m.m_strCurrencyType, "CNY");
        if (m.m_strOperType != "01")
            Refuse("1099", "借记业务类型目前只允许为柜面业务");
        if (m.m_strPayerAccType.IsEmpty())
            Refuse("1099", "柜面业务找不到收款人账户类型TAG(ACT)");
        CheckInquiry();
        CheckSendingBank(m.m_strSenderCode, false);
        CheckReceivingBank(m.m_strRecvBnkCode, true);
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);
    }

    // The sender's account inquiry of the same date and sequence number must
    // have found this payer account at this receiving bank.
    void CheckInquiry()
    {
        CQOR012& m = *m_pQOR012;
        CACTINQINFO inq;
        inq.setPrimaryKey(static_cast<const char*>(m.m_strSenderCode), static_cast<const char*>(m.m_strSeqNO),
                          static_cast<const char*>(m.m_strWorkDateB));
        const int nResult = inq.findByPK();
        if (nResult == zub::eSQLRtnNotFound)
            Refuse("1099", "无法找到匹配的查询流水");
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(nResult, "查询帐户查询信息表失败", ERR_B_I__DB);
        if (inq.m_PROCSTATE.asString() != "0")
            Refuse("1099", "原查询记录状态不是成功");
        if (inq.m_BANKCODE.asString() != static_cast<const char*>(m.m_strRecvBnkCode))
            Refuse("1099", "接收行行号与原查询记录不一致");
        if (inq.m_ACCOUNT.asString() != static_cast<const char*>(m.m_strPayerAcc))
            Refuse("1099", "付款人账号与原查询记录不一致");
    }

    // The signature input is composed and shown; nothing is verified or
    // signed, so the result shows as 0 and no MAC is handed on.
    void TraceSignature()
    {
        if (!SignatureOn())
            return;
        const CQOR012& m = *m_pQOR012;
        const CString strSign = TransferSignString(m);
        TraceMac(0, strSign, m.m_strSIG, 0);
        TraceSignatureState(0, 0);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertIntoDebitInfo(type, m_pQOR012, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CFTDEBITINFO>(); }

    CQOR012* m_pQOR012 = nullptr;
};

} // namespace

DEAL_HANDLER(0012, CDeal0012, kReactPayment);
DEAL_RESUMER(0012, CDeal0012);
