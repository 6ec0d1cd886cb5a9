// The credit transfer handler (001): answered in the receiving bank's place
// when the sender is the bank under test, forwarded otherwise. The recorder
// commits the accepted row before the first receipt goes out, and with it
// opens the receiver's handling (Outbox.h): each message after it is
// committed with what it announces before it is put (the answer with the
// row's update), and a kill anywhere after the row's commit is finished by
// the next receiver (Resume). The road commits once more at its end.
#include "CREDITINFO.h"
#include "CreditDeal.h"
#include "CreditHandlers.h"
#include "CreditRecord.h"
#include "DealRegistry.h"
#include "QOR001.h"
#include "SystemParameters.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {.szTable = "CREDITINFO"},
    .szUpdFailText = "更新贷记表失败",
    .nAnswerTraceLevel = 9,
    // The row is committed already: a failed update rolls back.
    .bRollbackFailedUpdate = true,
};

class CDeal0001 : public CCreditDeal {
public:
    CDeal0001(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
    }

private:
    void Process() override
    {
        m_strSimuBank = GetSysParamValue("903");
        ReadSessionAndWorkDate();
        m_pQOR001 = Parse<CQOR001>(1, false);
        CheckWorkDate();
        qor1_ChkSysStat();
        m_strCheckFlag = GetSysParamValue("222");
        if (m_strCheckFlag == "1" && m_pQOR001->m_strSenderCode == m_strSimuBank) {
            CheckFields();
            TraceSignature();
        }

        InsertIntoCredictInfo(ERR_I__SUC, m_pQOR001, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate,
                              nullptr);
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
        AnswerOrForward();
        Commit();
    }

    // A handling a kill cut off after its row's commit: the acknowledgement
    // and the answer or the forward, as far as its first run had not
    // committed them.
    void Resume() override
    {
        m_strSimuBank = GetSysParamValue("903");
        ReadSessionAndWorkDate();
        m_pQOR001 = Parse<CQOR001>(1, false);
        ResumeAccepted([this] { AnswerOrForward(); });
    }

    // The sender alone decides: the bank under test is answered by the
    // centre, every other sender's message goes on to its receiver.
    void AnswerOrForward()
    {
        if (m_pQOR001->m_strSenderCode == m_strSimuBank)
            AnswerInPlace();
        else
            Guarded([this] { Forward(false); });
    }

    void CheckFields()
    {
        CQOR001& m = *m_pQOR001;
        CheckAmount(m.m_strKKAmount);
        CheckCurrency(m.m_strCurrencyType, getSysParm("070").c_str());
        CheckAcct(m.m_strPayerAcc, m.m_strRecvAcc);
        if (m.m_strOperType == "01") {
            if (m.m_strRecvAccType.IsEmpty())
                Refuse("1099", "柜面业务找不到收款人账户类型TAG(ACT)");
        } else if (m.m_strOperType != "02") {
            Refuse("1099", "无法识别的业务类型");
        }
        m_nSendMacType = CheckSendingBank(m.m_strSenderCode, true);
        m_nRecvMacType = CheckReceivingBank(m.m_strRecvBnkCode, m.m_strOperType == "01");
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);
    }

    // Only the signature state is shown: no signature is computed, checked or
    // added here.
    void TraceSignature()
    {
        if (SignatureOn())
            TraceSignatureState(m_nSendMacType, m_nRecvMacType);
    }

    // The failed-send update is traced at level 9.
    void TraceNotSentUpdate(const SqlUpdate& upd) override
    {
        Trace2(9, __FILE__, __LINE__, "update Sql = [%s]\n", upd.Show().c_str());
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertIntoCredictInfo(type, m_pQOR001, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CCREDITINFO>(); }

    CQOR001* m_pQOR001 = nullptr;
    int m_nSendMacType = 0;
    int m_nRecvMacType = 0;
};

} // namespace

DEAL_HANDLER(0001, CDeal0001, kReactPayment);
DEAL_RESUMER(0001, CDeal0001);
