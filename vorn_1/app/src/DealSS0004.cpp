// The cheque fund-hold handler (004): its thirteen bank checks run only for
// the bank under test with checking on; the request is recorded in
// DSF_CHECK (committed) before its receipt; a request to another bank is
// answered in its place from the automatic-reply table, a request to the
// bank under test forwarded to it.
#include <csignal>

#include "BoundSql.h"
#include "CreditDeal.h"
#include "CreditValues.h"
#include "DSF_CHECK.h"
#include "DealRegistry.h"
#include "DebitHandlers.h"
#include "DebitRecord.h"
#include "QOR004.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSpec kSpec = {
    "004", "DealSS0004", "SS0004", "DSF_CHECK",
    false,            // receipts 009
    false, "更新支票圈存表失败",
    false, 0, -1, -1, // its answer and failed-send updates are its own (DSF_CHECK's key)
    true,
};

class CDeal0004 : public CCreditDeal {
public:
    CDeal0004(const char* szMsg, MQAgent* pMQAgent) : CCreditDeal(kSpec, szMsg, pMQAgent) {}

private:
    void Process() override
    {
        m_strWorkDate = ReadParmOrFatal("010", "获取当前工作日期失败");
        ParseCheque();
        CQOR004& m = *m_pQOR004;
        CheckWorkDate();
        qor1_ChkSysStat();
        ReadSimuBankAndCheckFlag();
        if (m_strCheckFlag == "1" && m.m_strSendSapBank == m_strSimuBank)
            CheckBanks();

        InsertIntoCheckInfo(ERR_I__SUC, m_pQOR004, m_strErrCode, m_strErrDesc, m_strWorkDate);
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
        if (m.m_strRecvSapBank != m_strSimuBank)
            AnswerCheque();
        else
            Guarded([this] { Forward(false); });
        Commit();
    }

    void ParseCheque()
    {
        m_pQOR004 = dynamic_cast<CQOR004*>(ParseText(4, false));
        if (m_pQOR004 == nullptr)
            throw CMsgExcpPlus("1501", "报文转换出错\n");
        CQOR004& m = *m_pQOR004;
        m_pType = &m.m_strQORCode;
        m_pScrAddr = &m.m_strScrAddr;
        m_pDstAddr = &m.m_strDstAddr;
        m_pWorkDateB = &m.m_strWorkDate;
        m_pSender = &m.m_strSendSapBank;
        m_pSeqNo = &m.m_strSeqNo;
        m_pRecvBank = &m.m_strRecvSapBank;
        SetLogKeys(m_pScrAddr, m_pSeqNo);
    }

    // The thirteen checks, in their order.
    void CheckBanks()
    {
        CQOR004& m = *m_pQOR004;
        CheckAmount(m.m_strMoney);
        const int nSrcMacType = CheckSendingBank(m.m_strSendSapBank, false);
        if (m_bank.m_ZIPCODE.asString() != "0")
            Refuse("1217", "间连行不能发起支票圈存业务");

        m_bank.m_BNKNO = static_cast<const char*>(m.m_strRecvSapBank);
        const int nResult = m_bank.findByPK();
        if (nResult == zub::eSQLRtnNotFound)
            Refuse("1099", "找不到接收行的信息");
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(nResult, "查找接收行信息失败", ERR_B_I__DB);
        if (m_bank.m_BNKSTATUS.asString() != "00")
            Refuse("1099", "接收行未生效");
        if (m_bank.m_LOGINSTATUS.asString() != "00")
            Refuse("1099", "接收行未登录");
        if (m_bank.m_ZIPCODE.asString() != "0")
            Refuse("1218", "间连行不能接收支票圈存业务");
        if (m.m_strRecvSapBank != m.m_strDstAddr)
            Refuse("1099", "接收行与目的地址不一致");
        const int nDstMacType = DecimalInt(m_bank.m_MACTYPE.asString().c_str());

        // Only the signature state is shown; no signature is computed.
        if (!SignatureOn())
            return;
        if (nSrcMacType == 1)
            Trace2(9, __FILE__, __LINE__, "核押通过！\n");
        else if (nSrcMacType != 2)
            Trace2(9, __FILE__, __LINE__, "不进行核押(核签)！\n");
        if (nDstMacType == 1)
            Trace2(9, __FILE__, __LINE__, "重新加押完成\n");
        else if (nDstMacType != 2)
            Trace2(9, __FILE__, __LINE__, "不进行加押(加签)！\n");
    }

    // One state change of the request's row, values bound; a failure undoes
    // only itself. 0 or -1.
    int UpdateCheque(const char* szState, const CString& strCode, const CString& strText, bool bAnswered)
    {
        CQOR004& m = *m_pQOR004;
        CDSF_CHECK row;
        const std::string sql = std::string("UPDATE DSF_CHECK SET STATUS=:1, ERRCODE=:2, ERRDESC=:3") +
                                (bAnswered ? ", ANSTIME=SYSDATE" : "") +
                                " WHERE WORKDATE=:4 AND SENDSAPBANK=:5 AND SEQNO=:6";
        const std::vector<SqlBind> binds = {
            SqlBind::Text(szState), SqlBind::Text(static_cast<const char*>(strCode)),
            SqlBind::Text(static_cast<const char*>(strText)), SqlBind::Text(static_cast<const char*>(m.m_strWorkDate)),
            SqlBind::Text(static_cast<const char*>(m.m_strSendSapBank)),
            // A forward has written the sequence number out in full by now.
            SqlBind::Text(static_cast<const char*>(NoLeadingZeros(m.m_strSeqNo)))};
        return ExecBoundSql(row, sql, binds);
    }

    void LogUpdateFailed(int nResult)
    {
        InsertSyslogInt(m_strWorkDate, nResult, "更新支票圈存表失败", m_strType, m_pScrAddr, m_pSeqNo, LOGTYP_ERR);
    }

    // The answer in the receiving bank's place: "00" for "0000", "11" for
    // any other code (an answer that refuses the hold has not settled it).
    // A failed update sends no answer: the request stays "01".
    void AnswerCheque()
    {
        Trace2(9, __FILE__, __LINE__, "into simu module:get AutoReplyCode.\n");
        CString strFlag, strCode, strText;
        const int nRelay = getAutoReplyFlg(*m_pType, strFlag, strCode, strText);
        if (strFlag != "Y")
            return;
        const int nResult = UpdateCheque(strCode == "0000" ? "00" : "11", strCode, strText, true);
        if (nResult == 0)
            SendReceipt(strCode, strText, nRelay);
        else
            LogUpdateFailed(nResult);
    }

    void MarkNotSent(const CCommonExcp& e) override
    {
        TakeError(e, m_strErrCode, m_strErrDesc);
        if (m_pQOR004 == nullptr)
            return;
        const int nResult = UpdateCheque("11", "1099", "发送失败", false);
        if (nResult != 0) {
            zub::GlobalData::dbConn("", "", "")->rollback();
            LogUpdateFailed(nResult);
        }
    }

    void RecordAs(ERR_TYPE type) override
    {
        InsertIntoCheckInfo(type, m_pQOR004, m_strErrCode, m_strErrDesc, m_strWorkDate);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CDSF_CHECK>(); }

    CQOR004* m_pQOR004 = nullptr;
};

} // namespace

void DealSS0004(const char* szMsg, MQAgent* pMQAgent)
{
    signal(SIGCHLD, SIG_IGN);
    CDeal0004 deal(szMsg, pMQAgent);
    deal.Run();
}

DEALSS_REGISTER(4, DealSS0004);
