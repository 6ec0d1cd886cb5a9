// The cross-border credit return handler (033): returns a cross-border
// credit (031) or re-remittance (037), both in FTCREDITREMITINFO, matched
// with the payer name of the credit's cross-border particulars. The field
// checks run when the check flag is on or the sender is the bank under
// test; without them the body's banks must still be the header's addresses
// and only the credit's receiver may return it. Receipts are 099, over the
// free-trade-zone channel for an out-form '@'; the forward uses the
// free-trade-zone send; an automatic answer waits 2 s.
#include <csignal>

#include "CreditBack.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "FTCREDITBACKINFO.h"
#include "FTCREDITREMITINFO.h"
#include "KJTRANSTYPELST.h"
#include "QOR033.h"
#include "Trace.h"
#include "apppub.h"

namespace {

const CreditSteps kSteps{.szTable = "FTCREDITBACKINFO", .bFtReceipt = true, .nAnswerWait = 2};

bool IsCrossBorderCredit(const CString& strType)
{
    return strType == "031" || strType == "037";
}

class CDeal0033 : public CCreditBackDeal {
public:
    CDeal0033(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditBackDeal(handler, kSteps, szMsg, pMQAgent)
    {
        signal(SIGCHLD, SIG_IGN);
    }

private:
    void Process() override
    {
        m_pQOR033 = Parse<CQOR033>();
        CQOR033& m = *m_pQOR033;
        m_lib.cSend_BankType = m.m_cOutForm == '@' ? '@' : '0';
        m_lib.SetSrcSeqNo(m.m_strSeqNO);
        m_lib.GetNetNo(m_strNetNo);
        m_lib.ChkWorkDate(m.m_strWorkDateB);
        qor1_ChkSysStat();
        m_strSimuBank = GetSysParamValue("903");
        m_strCheckFlag = GetSysParamValue("222");
        if (m_strCheckFlag == "1" || m.m_strSenderCode == m_strSimuBank) {
            CheckFields();
        } else {
            CheckHeaderAddresses(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr);
            if (IsCrossBorderCredit(m.m_strOldQORCode))
                CheckReturnerIsReceiver<CFTCREDITREMITINFO>(m);
        }

        AcceptReturn(m.m_strRecvBnkCode, "into simu module:get AutoReplyCode.\n");
    }

    void CheckFields()
    {
        CQOR033& m = *m_pQOR033;
        CheckAmountAndDate(m.m_strKKAmount, m.m_strOldWorkDate, m.m_strWorkDateB);
        CheckBanks(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr, m.m_strQORCode);
        ChkMatchBusi(m_pQOR033);
        TraceSignature();
    }

    // The sign string is composed and shown with the key indexes; no MAC is
    // computed and none is handed to the row.
    void TraceSignature()
    {
        if (!SignatureOn())
            return;
        const CQOR033& m = *m_pQOR033;
        const CString strSign = MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) +
                                MakeSignStr(ZeroPadded(m.m_strSeqNO, 32)) + MakeSignStr(m.m_strRecvBnkCode) +
                                MakeSignStr(m.m_strOldPayerAcc) +
                                MakeSignStr(SignMoney(m.m_strCurrencyType, m.m_strKKAmount));
        TraceMac(m_nSrcMainIdx, strSign, m.m_strSIG, m_nDstMainIdx);
        TraceSignatureState(m_nSrcMacType, m_nDstMacType);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) override
    {
        InsertIntoCredictBackInfo(type, erridx, m_pQOR033, m_strErrCode, m_strErrDesc, m_strNetNo, m_lib, nullptr);
    }

    // A caught failure is traced before it is logged.
    void Caught(const CCommonExcp& e) override { TraceCaught(e); }

    QORSMSGIDX MarkReturnNotSent(ERR_TYPE type) override
    {
        return UpdateCreditBackInfo(type, m_pQOR033, m_strErrCode, m_strErrDesc, m_lib);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CFTCREDITBACKINFO>(); }

    CQOR033* m_pQOR033 = nullptr;
};

} // namespace

void ChkMatchBusi(CQOR033* pQOR033)
{
    CQOR033& m = *pQOR033;
    if (!IsCrossBorderCredit(m.m_strOldQORCode))
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
    MatchReturnedCredit<CFTCREDITREMITINFO>(m, PAYER_PLAIN, false);
    CKJTRANSTYPELST addendum;
    addendum.setPrimaryKey(static_cast<const char*>(m.m_strOldWorkDate), static_cast<const char*>(m.m_strRecvBnkCode),
                           static_cast<const char*>(m.m_strOldSeqNo), static_cast<const char*>(m.m_strOldQORCode));
    const int nResult = addendum.findByPK();
    if (nResult == zub::eSQLRtnNotFound)
        throw CTranExcpPlus("1099", "无法Kjtranstypelst表中对应的明细", ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, "查询Kjtranstypelst表失败", ERR_B_I__DB);
    if (addendum.m_PAYERNAME.asString() != static_cast<const char*>(m.m_strOldPayerName))
        throw CTranExcpPlus(ERR_MATCH_PAYER_NAME, ERR_B_I__VFY);
}

DEAL_HANDLER(0033, CDeal0033, kReactCreditBack);
