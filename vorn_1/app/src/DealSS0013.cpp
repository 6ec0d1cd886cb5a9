// The free-trade-zone credit return handler (013): returns a free-trade-zone
// credit (011) or remittance (017), both in FTCREDITREMITINFO. The field
// checks run when the check flag is on or the sender is the bank under test;
// receipts are 099, over the free-trade-zone channel for an out-form '@';
// the forward uses the free-trade-zone send; an automatic answer waits 2 s.
#include <csignal>

#include "CreditBack.h"
#include "CreditHandlers.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "FTCREDITBACKINFO.h"
#include "FTCREDITREMITINFO.h"
#include "QOR013.h"
#include "Trace.h"
#include "apppub.h"

namespace {

const CreditBackSpec kSpec = {"013", "DealSS0013", "SS0013", "FTCREDITBACKINFO", true, true};

int ReadReturned(CFTCREDITREMITINFO& row, CQOR013& m)
{
    row.setPrimaryKey(static_cast<const char*>(m.m_strOldWorkDate), static_cast<const char*>(m.m_strRecvBnkCode),
                      static_cast<const char*>(m.m_strOldSeqNo));
    return row.findByPK();
}

class CDeal0013 : public CCreditBackDeal {
public:
    CDeal0013(const char* szMsg, MQAgent* pMQAgent) : CCreditBackDeal(kSpec, szMsg, pMQAgent) {}

private:
    void Process() override
    {
        m_pQOR013 = Parse<CQOR013>();
        CQOR013& m = *m_pQOR013;
        m_lib.cSend_BankType = m.m_cOutForm == '@' ? '@' : '0';
        m_lib.SetSrcSeqNo(m.m_strSeqNO);
        m_lib.GetNetNo(m_strNetNo);
        m_lib.ChkWorkDate(m.m_strWorkDateB);
        qor1_ChkSysStat();
        m_strSimuBank = GetSysParamValue("903");
        m_strCheckFlag = GetSysParamValue("222");
        if (m_strCheckFlag == "1" || m.m_strSenderCode == m_strSimuBank)
            CheckFields();
        else
            CheckReturnerIsReceiver();

        AcceptReturn(m.m_strRecvBnkCode, "into simu module:get AutoReplyCode.\n");
    }

    void CheckFields()
    {
        CQOR013& m = *m_pQOR013;
        CheckAmountAndDate(m.m_strKKAmount, m.m_strOldWorkDate, m.m_strWorkDateB);
        CheckBanks(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr, m.m_strQORCode);
        ChkMatchBusi(m_pQOR013);
        TraceSignature();
    }

    // Without the field checks a return is still refused when the credit it
    // names was received by another bank (see DealSS0003).
    void CheckReturnerIsReceiver()
    {
        CQOR013& m = *m_pQOR013;
        if (m.m_strOldQORCode != "011" && m.m_strOldQORCode != "017")
            return;
        CFTCREDITREMITINFO credit;
        if (ReadReturned(credit, m) == zub::eSQLRtnOK &&
            credit.m_RNODENO.asString() != static_cast<const char*>(m.m_strSenderCode))
            throw CTranExcpPlus(ERR_MATCH_PBNKNO, ERR_B_I__VFY);
    }

    // The sign string is composed and shown with the key indexes; no MAC is
    // computed and none is handed to the row.
    void TraceSignature()
    {
        if (!SignatureOn())
            return;
        const CQOR013& m = *m_pQOR013;
        CString strMoney;
        strMoney.Format("%s%.2f", static_cast<const char*>(m.m_strCurrencyType), CentsToMoney(m.m_strKKAmount));
        const CString strSign = MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) +
                                MakeSignStr(ZeroPadded(m.m_strSeqNO, 32)) + MakeSignStr(m.m_strRecvBnkCode) +
                                MakeSignStr(m.m_strOldPayerAcc) + MakeSignStr(strMoney);
        Trace2(9, __FILE__, __LINE__, "Mac[%d][%s][%s][%d]\n", m_nSrcMainIdx, static_cast<const char*>(strSign),
               static_cast<const char*>(m.m_strSIG), m_nDstMainIdx);
        if (m_nSrcMacType == 1)
            Trace2(9, __FILE__, __LINE__, "核押通过！\n");
        else if (m_nSrcMacType != 2)
            Trace2(9, __FILE__, __LINE__, "不进行核押(核签)！\n");
        if (m_nDstMacType == 1)
            Trace2(9, __FILE__, __LINE__, "重新加押完成\n");
        else if (m_nDstMacType != 2)
            Trace2(9, __FILE__, __LINE__, "不进行加押(加签)！\n");
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) override
    {
        InsertIntoCredictBackInfo(type, erridx, m_pQOR013, m_strErrCode, m_strErrDesc, m_strNetNo, m_lib, nullptr);
    }

    QORSMSGIDX MarkNotSent(ERR_TYPE type) override
    {
        return UpdateCreditBackInfo(type, m_pQOR013, m_strErrCode, m_strErrDesc, m_lib);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CFTCREDITBACKINFO>(); }

    CQOR013* m_pQOR013 = nullptr;
};

} // namespace

void ChkMatchBusi(CQOR013* pQOR013)
{
    CQOR013& m = *pQOR013;
    if (m.m_strOldQORCode != "011" && m.m_strOldQORCode != "017")
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
    CFTCREDITREMITINFO credit;
    const int nResult = ReadReturned(credit, m);
    if (nResult == zub::eSQLRtnNotFound)
        throw CTranExcpPlus(ERR_CREDITINFO_NOT_FOUND, ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(ERR_DB_CREDITINFO_QUE, ERR_B_I__VFY);
    if (credit.m_TRANSCODE.asString() != static_cast<const char*>(m.m_strOldQORCode))
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
    if (credit.m_RNODENO.asString() != static_cast<const char*>(m.m_strSenderCode))
        throw CTranExcpPlus(ERR_MATCH_PBNKNO, ERR_B_I__VFY);
    if (credit.m_PROCSTATE.asString() != "00")
        throw CTranExcpPlus(ERR_STAT_IS_NOT_SUC, ERR_B_I__VFY);
    if (credit.m_PAYERACC.asString() != static_cast<const char*>(m.m_strOldPayerAcc))
        throw CTranExcpPlus(ERR_MATCH_PAYER_ACCT, ERR_B_I__VFY);
    if (credit.m_PAYERNAME.asString() != static_cast<const char*>(m.m_strOldPayerName))
        throw CTranExcpPlus(ERR_MATCH_PAYER_NAME, ERR_B_I__VFY);
    if (CTransLibPlus::EqualDoubleMoney(credit.m_MONEY.val(), CentsToMoney(m.m_strKKAmount)) != 0)
        throw CTranExcpPlus(ERR_MATCH_MONEY, ERR_B_I__VFY);
    if (credit.m_CURTYPE.asString() != static_cast<const char*>(m.m_strCurrencyType))
        throw CTranExcpPlus(ERR_MATCH_CURTYPE, ERR_B_I__VFY);
}

void DealSS0013(const char* szMsg, MQAgent* pMQAgent)
{
    signal(SIGCHLD, SIG_IGN);
    CDeal0013 deal(szMsg, pMQAgent);
    deal.Run();
}

DEALSS_REGISTER(13, DealSS0013);
