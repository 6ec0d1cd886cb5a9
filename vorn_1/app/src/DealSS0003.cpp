// The credit return handler (003): returns a credit transfer (001) or a
// credit remittance (007). The field checks run only for a return from the
// bank under test while the check flag is on; the return row is committed
// before the receipt; a return to the bank under test is forwarded to it,
// any other is answered in the receiving bank's place.
#include <csignal>

#include "CREDITBACKINFO.h"
#include "CREDITINFO.h"
#include "CREDITREMITINFO.h"
#include "CreditBack.h"
#include "CreditHandlers.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "QOR003.h"
#include "Trace.h"
#include "apppub.h"

namespace {

const CreditSteps kSteps{.szTable = "CREDITBACKINFO"};

class CDeal0003 : public CCreditBackDeal {
public:
    CDeal0003(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditBackDeal(handler, kSteps, szMsg, pMQAgent)
    {
        signal(SIGCHLD, SIG_IGN);
    }

private:
    void Process() override
    {
        m_pQOR003 = Parse<CQOR003>();
        CQOR003& m = *m_pQOR003;
        m_lib.SetSrcSeqNo(m.m_strSeqNO);
        m_lib.GetNetNo(m_strNetNo);
        m_lib.ChkWorkDate(m.m_strWorkDateB);
        qor1_ChkSysStat();
        m_strSimuBank = GetSysParamValue("903");
        m_strCheckFlag = GetSysParamValue("222");
        if (m_strCheckFlag == "1" && m.m_strSenderCode == m_strSimuBank)
            CheckFields();
        else if (m.m_strOldQORCode == "001")
            CheckReturnerIsReceiver<CCREDITINFO>(m);
        else if (m.m_strOldQORCode == "007")
            CheckReturnerIsReceiver<CCREDITREMITINFO>(m);

        AcceptReturn(m.m_strRecvBnkCode, "into simu module.\n");
    }

    void Resume() override
    {
        m_pQOR003 = Parse<CQOR003>();
        CQOR003& m = *m_pQOR003;
        m_lib.SetSrcSeqNo(m.m_strSeqNO);
        m_lib.GetNetNo(m_strNetNo);
        m_strSimuBank = GetSysParamValue("903");
        ResumeReturn(m.m_strRecvBnkCode, "into simu module.\n");
    }

    void CheckFields()
    {
        CQOR003& m = *m_pQOR003;
        CheckAmountAndDate(m.m_strKKAmount, m.m_strOldWorkDate, m.m_strWorkDateB);
        CheckBanks(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr, m.m_strQORCode);
        ChkMatchBusi(m_pQOR003);
        TraceSignature();
    }

    // Only the MAC types are shown: the security module that would compute a
    // MAC is outside the system, so no MAC is handed to the row.
    void TraceSignature()
    {
        if (!SignatureOn())
            return;
        ShowSignatureState(m_nSrcMacType, m_nDstMacType);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) override
    {
        InsertIntoCredictBackInfo(type, erridx, m_pQOR003, m_strErrCode, m_strErrDesc, m_strNetNo, m_lib, nullptr);
    }

    QORSMSGIDX MarkReturnNotSent(ERR_TYPE type) override
    {
        return UpdateCreditBackInfo(type, m_pQOR003, m_strErrCode, m_strErrDesc, m_lib);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CCREDITBACKINFO>(); }

    CQOR003* m_pQOR003 = nullptr;
};

} // namespace

void ChkMatchBusi(CQOR003* pQOR003)
{
    Trace2(9, __FILE__, __LINE__, "ChkMatchBusi...\n");
    if (pQOR003->m_strOldQORCode == "001")
        MatchReturnedCredit<CCREDITINFO>(*pQOR003, PAYER_TRIMMED);
    else if (pQOR003->m_strOldQORCode == "007")
        MatchReturnedCredit<CCREDITREMITINFO>(*pQOR003, PAYER_TRACED);
    else
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
}

DEAL_HANDLER(0003, CDeal0003, kReactCreditBack);
DEAL_RESUMER(0003, CDeal0003);
