#include "ReceiptDeal.h"

#include <csignal>
#include <type_traits>

#include "BNKINFO.h"
#include "CreditValues.h"
#include "Outbox.h"
#include "QOR009.h"
#include "QOR099.h"
#include "ReceiptSettle.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {},
    // Every failed read of a receipt is a database failure of kind ERR_B.
    .checkDbKind = ERR_B,
    .szPrivReadFailText = "从BNKTRANS获取业务类型失败",
};

} // namespace

template <class Msg>
CReceiptDeal<Msg>::CReceiptDeal(const DealHandler& handler, const ReceiptSteps& steps, const char* szMsg,
                                MQAgent* pMQAgent)
    : CCreditDeal(handler, kSteps, szMsg, pMQAgent), m_receiptSteps(steps)
{
}

template <class Msg> void CReceiptDeal<Msg>::Process()
{
    signal(SIGCHLD, SIG_IGN);
    ReadSessionAndWorkDate();
    m_pQOR = Parse<Msg>(m_receiptSteps.nTypeNo, m_receiptSteps.bOwnOutForm);
    Msg& m = *m_pQOR;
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
    CheckReturnCode(m);

    const SettleTarget* pTarget =
        FindSettleTarget(m_receiptSteps.pTargets, m_receiptSteps.nTargets, m.m_strSrcQORCode);
    if (pTarget == nullptr)
        Refuse("1099", "无法识别的原交易码");
    const SettleReceipt receipt{.strWorkDateB = m.m_strWorkDateB,
                                .strSender = m.m_strSenderCode,
                                .strRecvBank = m.m_strRecvBnkCode,
                                .strSeqNo = m.m_strSeqNO,
                                .strSrcSeqNo = m.m_strSrcSeqNO,
                                .strRstCode = m.m_strRstCode,
                                .strRemark = m.m_strRemark,
                                .strSrcQORCode = m.m_strSrcQORCode};
    SettleAnsweredBusiness(*pTarget, receipt, bCurrentDate, DecimalInt(m_strNetNo));
    // The receiver's handling commits with the settlement (Outbox.h): a
    // kill before the pass-on leaves the next receiver what it needs to
    // finish it.
    outbox::CommitOpening();
    PassOnWhereDue(nRecvIndirect);
}

template <class Msg> void CReceiptDeal<Msg>::Resume()
{
    signal(SIGCHLD, SIG_IGN);
    ReadSessionAndWorkDate();
    m_pQOR = Parse<Msg>(m_receiptSteps.nTypeNo, m_receiptSteps.bOwnOutForm);
    const int nSent = outbox::SentBefore();
    Trace2(9, __FILE__, __LINE__, "继续处理中断的报文[%s],已提交发送[%d]笔\n",
           static_cast<const char*>(m_pQOR->m_strSeqNO), nSent);
    // A pass-on committed whose put failed is followed again, so it fails
    // as it did and its failure is logged as the first run's would be.
    if (outbox::Owed(1)) {
        // Whether the receiving bank is direct, as its check found it.
        m_bank.m_BNKNO = static_cast<const char*>(m_pQOR->m_strRecvBnkCode);
        const int nRead = m_bank.findByPK({"BNKTYPE"});
        if (nRead != zub::eSQLRtnOK)
            throw CDBExcpPlus(nRead, "查找接收行信息失败", ERR_B_U__DB);
        PassOnWhereDue(m_bank.m_BNKTYPE.asString() != "0" ? 1 : 0);
    }
    Commit();
}

template <class Msg> void CReceiptDeal<Msg>::PassOnWhereDue(int nRecvIndirect)
{
    if (m_receiptSteps.bPassOnToBankUnderTest) {
        const CString strSimuBank = GetSysParamValue("903");
        if (nRecvIndirect == 0 && m_pQOR->m_strRecvBnkCode == strSimuBank)
            PassOn(true);
    } else if (nRecvIndirect == 0) {
        PassOn(false);
    }
}

template <class Msg> CString CReceiptDeal<Msg>::ReadParm(const char* szCode, const char* szFailText)
{
    m_parm.m_CODE = szCode;
    const int nResult = m_parm.findByPK(CSYSPARM::kValue);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, szFailText, ERR_B);
    return m_parm.m_PARMVALUE.asString().c_str();
}

template <class Msg> void CReceiptDeal<Msg>::CheckReturnCode(const Msg& m) const
{
    const CString& strCode = m.m_strRstCode;
    if (strCode.GetLength() != 4)
        Refuse("1099", "返回码不是4位");
    const bool bReview = m_receiptSteps.bReviewCode && strCode == "0009";
    if (strCode.Left(1) != "8" && strCode != "0000" && !bReview)
        Refuse("1099", "返回码非银行类返回码");
    if (strCode == "8399" && m.m_strRemark.IsEmpty())
        Refuse("1099", "返回码为其它时附言必填");
}

template <class Msg> void CReceiptDeal<Msg>::PassOn(bool bFt)
{
    // The business is settled and committed: a destination row that cannot
    // be read is no missing bank (whose pass-on fails below, as a failed
    // send does) but a database failure of this receipt, and a read that met
    // a connection lost between units of work is made again once the
    // database answers, so the answer still reaches the bank.
    CBNKINFO dest;
    dest.m_BNKNO = static_cast<const char*>(*m_pDstAddr);
    const int nRead = RideOutLoss([&]() -> int {
        try {
            return dest.findByPK({"BNKNO"});
        } catch (...) {
            return zub::eSQLRtnFail;
        }
    });
    if (nRead != zub::eSQLRtnOK && nRead != zub::eSQLRtnNotFound)
        throw CDBExcpPlus(nRead, "查找接收行信息失败", ERR_B_U__DB);
    try {
        Forward(bFt);
    } catch (const CQORSException&) {
        // The row ends the receiver's handling in its unit of work: a kill
        // after it leaves no resume that writes it twice.
        InsertSyslogInt(m_strWorkDate, 1099, "转发报文至接收行出错", m_strType, m_pScrAddr, m_pSeqNo, LOGTYP_ERR);
        outbox::EndInThisUnit();
        Commit();
    } catch (...) {
        InsertSyslogInt(m_strWorkDate, 9999, "捕捉到未知异常", m_strType, nullptr, nullptr, LOGTYP_ERR);
        outbox::EndInThisUnit();
        Commit();
    }
}

template <class Msg> void CReceiptDeal<Msg>::Answer(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    if (m_pQOR == nullptr)
        return;
    if constexpr (std::is_same_v<Msg, CQOR099>)
        SendQOR099(m_pQOR->m_strWorkDateB, m_strErrCode, m_strErrDesc, *m_pScrAddr, *m_pSeqNo, m_node, m_pMsgIn,
                   m_parm, m_pMQAgent, 0);
    else
        SendQOR009(m_pQOR->m_strWorkDateB, m_strErrCode, m_strErrDesc, *m_pScrAddr, *m_pSeqNo, m_node, m_pMsgIn,
                   m_parm, m_pMQAgent, 0);
}

template class CReceiptDeal<CQOR009>;
template class CReceiptDeal<CQOR099>;
