// The cheque fund-hold handler (004): its thirteen bank checks run only for
// the bank under test with checking on; the request is recorded in
// DSF_CHECK (committed) before its receipt; a request to another bank is
// answered in its place from the automatic-reply table, a request to the
// bank under test forwarded to it.
#include <csignal>

#include "CreditDeal.h"
#include "CreditValues.h"
#include "DSF_CHECK.h"
#include "DealReaction.h"
#include "DealRegistry.h"
#include "DebitRecord.h"
#include "QOR004.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {.szTable = "DSF_CHECK", .szStateCol = "STATUS", .szSessionCol = nullptr, .szAnswerOtherState = "11"},
    .szUpdFailText = "更新支票圈存表失败",
    // The row is committed already: a failed update rolls back nothing of it.
    .bRollbackFailedUpdate = true,
};

class CDeal0004 : public CCreditDeal {
public:
    CDeal0004(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
    }

private:
    void Process() override
    {
        signal(SIGCHLD, SIG_IGN);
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
        AnswerOrForward();
        Commit();
    }

    // A handling a kill cut off after its row's commit: the acknowledgement
    // and the answer or the forward, as far as its first run had not
    // committed them.
    void Resume() override
    {
        signal(SIGCHLD, SIG_IGN);
        m_strWorkDate = ReadParmOrFatal("010", "获取当前工作日期失败");
        ParseCheque();
        m_strSimuBank = GetSysParamValue("903");
        ResumeAccepted([this] { AnswerOrForward(); });
    }

    void AnswerOrForward()
    {
        if (m_pQOR004->m_strRecvSapBank != m_strSimuBank)
            AnswerInPlace();
        else
            Guarded([this] { Forward(false); });
    }

    // Parsed as every credit-side message, its fields kept by their own
    // names.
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
        const int nResult = m_bank.findByPK(kBankChecked);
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
        if (SignatureOn())
            TraceSignatureState(nSrcMacType, nDstMacType);
    }

    // The request's row is keyed by its work date, sender and sequence
    // number (a forward has written the sequence number out in full).
    void KeyRow(SqlUpdate& upd) const override
    {
        upd.Where("WORKDATE", m_pQOR004->m_strWorkDate)
            .Where("SENDSAPBANK", m_pQOR004->m_strSendSapBank)
            .Where("SEQNO", NoLeadingZeros(m_pQOR004->m_strSeqNo));
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertIntoCheckInfo(type, m_pQOR004, m_strErrCode, m_strErrDesc, m_strWorkDate);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CDSF_CHECK>(); }

    CQOR004* m_pQOR004 = nullptr;
};

} // namespace

DEAL_HANDLER(0004, CDeal0004, kReactPayment);
DEAL_RESUMER(0004, CDeal0004);
