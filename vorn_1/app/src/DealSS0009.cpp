// The business receipt handler (009): a receiving bank's final answer to a
// business the centre forwarded to it. Every receipt is verified in full
// (both banks, privileges, the return code), the answered business settled
// through the receipt's settle table (ReceiptSettle.h) and committed, and
// only then the receipt forwarded unchanged to the bank that started the
// business, when that bank is direct.
#include <csignal>

#include "CreditDeal.h"
#include "CreditValues.h"
#include "DealReaction.h"
#include "DealRegistry.h"
#include "QOR009.h"
#include "ReceiptSettle.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {},
    // Every failed read of this receipt is a database failure of kind ERR_B.
    .checkDbKind = ERR_B,
    .szPrivReadFailText = "从BNKTRANS获取业务类型失败",
};

class CDeal0009 : public CCreditDeal {
public:
    CDeal0009(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
    }

private:
    void Process() override
    {
        signal(SIGCHLD, SIG_IGN);
        ReadSessionAndWorkDate();
        m_pQOR009 = Parse<CQOR009>(9, false);
        CQOR009& m = *m_pQOR009;
        qor1_ChkSysStat();

        // A receipt of the previous work date counts in the previous session.
        const bool bCurrentDate = m.m_strWorkDateB == m_strWorkDate;
        if (!bCurrentDate) {
            if (m.m_strWorkDateB != ReadParm("011", "获取上一工作日期失败"))
                Refuse("1099", "工作日期不一致");
            m_strNetNo = ReadParm("006", "获取上一场次序号失败");
        }

        int nRecvIndirect = 0;
        CheckSendingBank(m.m_strSenderCode, false);
        CheckReceivingBank(m.m_strRecvBnkCode, false, nullptr, &nRecvIndirect);
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);

        const CString& strCode = m.m_strRstCode;
        if (strCode.GetLength() != 4)
            Refuse("1099", "返回码不是4位");
        if (strCode.Left(1) != "8" && strCode != "0000")
            Refuse("1099", "返回码非银行类返回码");
        if (strCode == "8399" && m.m_strRemark.IsEmpty())
            Refuse("1099", "返回码为其它时附言必填");

        const SettleTarget* pTarget =
            FindSettleTarget(kReceipt009Targets, kReceipt009TargetCount, m.m_strSrcQORCode);
        if (pTarget == nullptr)
            Refuse("1099", "无法识别的原交易码");
        const SettleReceipt receipt{m.m_strWorkDateB, m.m_strSenderCode, m.m_strRecvBnkCode, m.m_strSeqNO,
                                    m.m_strSrcSeqNO,  m.m_strRstCode,    m.m_strRemark};
        SettleAnsweredBusiness(*pTarget, receipt, bCurrentDate, DecimalInt(m_strNetNo));
        Commit();

        if (nRecvIndirect == 0)
            ForwardSettled();
    }

    // A parameter of the receipt's date; a failed read is a database
    // failure of this receipt.
    CString ReadParm(const char* szCode, const char* szFailText)
    {
        m_parm.m_CODE = szCode;
        const int nResult = m_parm.findByPK();
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(nResult, szFailText, ERR_B);
        return m_parm.m_PARMVALUE.asString().c_str();
    }

    // The settled receipt goes on, as received, to the bank that started the
    // business. Its failure undoes nothing: one system-log row.
    void ForwardSettled()
    {
        try {
            Forward(false);
        } catch (const CQORSException&) {
            InsertSyslogInt(m_strWorkDate, 1099, "转发报文至接收行出错", m_strType, m_pScrAddr, m_pSeqNo, LOGTYP_ERR);
            Commit();
        } catch (...) {
            InsertSyslogInt(m_strWorkDate, 9999, "捕捉到未知异常", m_strType, nullptr, nullptr, LOGTYP_ERR);
            Commit();
        }
    }

    // The error receipt names the receipt's own date.
    void Answer(const CCommonExcp& e) override
    {
        TakeError(e, m_strErrCode, m_strErrDesc);
        if (m_pQOR009 != nullptr)
            SendQOR009(m_pQOR009->m_strWorkDateB, m_strErrCode, m_strErrDesc, *m_pScrAddr, *m_pSeqNo, m_node,
                       m_pMsgIn, m_parm, m_pMQAgent, 0);
    }

    void RecordAs(ERR_TYPE, QORSMSGIDX) override {}
    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return nullptr; }

    CQOR009* m_pQOR009 = nullptr;
};

} // namespace

DEAL_HANDLER(0009, CDeal0009, kReactReceipt009);
