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

const CreditSteps kSteps{.szTable = "FTCREDITBACKINFO", .bFtReceipt = true, .nAnswerWait = 2};

class CDeal0013 : public CCreditBackDeal {
public:
    CDeal0013(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditBackDeal(handler, kSteps, szMsg, pMQAgent)
    {
        signal(SIGCHLD, SIG_IGN);
    }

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
        else if (m.m_strOldQORCode == "011" || m.m_strOldQORCode == "017")
            CheckReturnerIsReceiver<CFTCREDITREMITINFO>(m);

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

    // The sign string is composed and shown with the key indexes; no MAC is
    // computed and none is handed to the row.
    void TraceSignature()
    {
        if (!SignatureOn())
            return;
        const CQOR013& m = *m_pQOR013;
        const CString strSign = MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) +
                                MakeSignStr(ZeroPadded(m.m_strSeqNO, 32)) + MakeSignStr(m.m_strRecvBnkCode) +
                                MakeSignStr(m.m_strOldPayerAcc) +
                                MakeSignStr(SignMoney(m.m_strCurrencyType, m.m_strKKAmount));
        TraceMac(m_nSrcMainIdx, strSign, m.m_strSIG, m_nDstMainIdx);
        TraceSignatureState(m_nSrcMacType, m_nDstMacType);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) override
    {
        InsertIntoCredictBackInfo(type, erridx, m_pQOR013, m_strErrCode, m_strErrDesc, m_strNetNo, m_lib, nullptr);
    }

    // A caught failure is traced before it is logged.
    void Caught(const CCommonExcp& e) override { TraceCaught(e); }

    QORSMSGIDX MarkReturnNotSent(ERR_TYPE type) override
    {
        return UpdateCreditBackInfo(type, m_pQOR013, m_strErrCode, m_strErrDesc, m_lib);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CFTCREDITBACKINFO>(); }

    CQOR013* m_pQOR013 = nullptr;
};

} // namespace

void ChkMatchBusi(CQOR013* pQOR013)
{
    if (pQOR013->m_strOldQORCode != "011" && pQOR013->m_strOldQORCode != "017")
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
    MatchReturnedCredit<CFTCREDITREMITINFO>(*pQOR013, PAYER_PLAIN);
}

DEAL_HANDLER(0013, CDeal0013, kReactCreditBack);
