// The credit transfer handler (001): answered in the receiving bank's place
// when the sender is the bank under test, forwarded otherwise. The recorder
// commits the accepted row before the first receipt goes out; the road
// commits once more at its end (the answer's update).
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

const CreditDealSpec kSpec = {
    "001", "DealSS0001", "SS0001", "CREDITINFO",
    false,            // receipts 009
    false,            // the failed-send update keys SUBDATE, SNODENO, SNDEQ
    "更新贷记表失败",
    false, 0, 9, 9,   // answered state by code; no wait; both updates traced at 9
    true,             // the row is committed already: a failed update rolls back
};

class CDeal0001 : public CCreditDeal {
public:
    CDeal0001(const char* szMsg, MQAgent* pMQAgent) : CCreditDeal(kSpec, szMsg, pMQAgent) {}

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
        // The sender alone decides: the bank under test is answered by the
        // centre, every other sender's message goes on to its receiver.
        if (m_pQOR001->m_strSenderCode == m_strSimuBank)
            AnswerInPlace();
        else
            Guarded([this] { Forward(false); });
        Commit();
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
        if (!SignatureOn())
            return;
        if (m_nSendMacType == 1)
            Trace2(9, __FILE__, __LINE__, "核押通过！\n");
        else if (m_nSendMacType != 2)
            Trace2(9, __FILE__, __LINE__, "不进行核押(核签)！\n");
        if (m_nRecvMacType == 1)
            Trace2(9, __FILE__, __LINE__, "重新加押完成\n");
        else if (m_nRecvMacType != 2)
            Trace2(9, __FILE__, __LINE__, "不进行加押(加签)！\n");
    }

    void RecordAs(ERR_TYPE type) override
    {
        InsertIntoCredictInfo(type, m_pQOR001, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate, nullptr);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CCREDITINFO>(); }

    CQOR001* m_pQOR001 = nullptr;
    int m_nSendMacType = 0;
    int m_nRecvMacType = 0;
};

} // namespace

void DealSS0001(const char* szMsg, MQAgent* pMQAgent)
{
    CDeal0001 deal(szMsg, pMQAgent);
    deal.Run();
}

DEALSS_REGISTER(1, DealSS0001);
