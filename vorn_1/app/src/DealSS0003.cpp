// The credit return handler (003): returns a credit transfer (001) or a
// credit remittance (007). The field checks run only for a return from the
// bank under test while the check flag is on; the return row is committed
// before the receipt; a return to the bank under test is forwarded to it,
// any other is answered in the receiving bank's place.
#include <csignal>
#include <cstdio>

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

const CreditBackSpec kSpec = {"003", "DealSS0003", "SS0003", "CREDITBACKINFO", false, false};

// The returned credit of a return, read by its key.
template <class Row> int ReadReturned(Row& row, CQOR003& m)
{
    row.setPrimaryKey(static_cast<const char*>(m.m_strOldWorkDate), static_cast<const char*>(m.m_strRecvBnkCode),
                      static_cast<const char*>(m.m_strOldSeqNo));
    return row.findByPK();
}

template <class Row> void MatchReturned(CQOR003& m, bool bTrimmedPayer)
{
    Row credit;
    const int nResult = ReadReturned(credit, m);
    if (nResult == zub::eSQLRtnNotFound)
        throw CTranExcpPlus(ERR_CREDITINFO_NOT_FOUND, ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(ERR_DB_CREDITINFO_QUE, ERR_B_I__VFY);
    if (credit.m_RNODENO.asString() != static_cast<const char*>(m.m_strSenderCode))
        throw CTranExcpPlus(ERR_MATCH_PBNKNO, ERR_B_I__VFY);
    if (credit.m_PROCSTATE.asString() != "00")
        throw CTranExcpPlus(ERR_STAT_IS_NOT_SUC, ERR_B_I__VFY);
    CString strPayer = credit.m_PAYERACC.asString().c_str();
    if (bTrimmedPayer) {
        strPayer.TrimRight();
        printf("1[%s],2[%s]\n", static_cast<const char*>(strPayer), static_cast<const char*>(m.m_strOldPayerAcc));
        fflush(stdout);
    } else {
        Trace2(9, __FILE__, __LINE__, "myCreditremitinfo.m_PAYERACC[%s], pQOR003->m_strOldPayerAcc [%s] \n",
               static_cast<const char*>(strPayer), static_cast<const char*>(m.m_strOldPayerAcc));
    }
    if (strPayer != m.m_strOldPayerAcc)
        throw CTranExcpPlus(ERR_MATCH_PAYER_ACCT, ERR_B_I__VFY);
    if (credit.m_PAYERNAME.asString() != static_cast<const char*>(m.m_strOldPayerName))
        throw CTranExcpPlus(ERR_MATCH_PAYER_NAME, ERR_B_I__VFY);
    if (CTransLibPlus::EqualDoubleMoney(credit.m_MONEY.val(), CentsToMoney(m.m_strKKAmount)) != 0)
        throw CTranExcpPlus(ERR_MATCH_MONEY, ERR_B_I__VFY);
    if (credit.m_CURTYPE.asString() != static_cast<const char*>(m.m_strCurrencyType))
        throw CTranExcpPlus(ERR_MATCH_CURTYPE, ERR_B_I__VFY);
}

// Without the field checks a return is still refused when the credit it
// names was received by another bank: only the credit's receiver may return
// it. A credit the centre does not hold is left to the rest of the road.
template <class Row> void CheckReturnerIsReceiver(CQOR003& m)
{
    Row credit;
    if (ReadReturned(credit, m) == zub::eSQLRtnOK &&
        credit.m_RNODENO.asString() != static_cast<const char*>(m.m_strSenderCode))
        throw CTranExcpPlus(ERR_MATCH_PBNKNO, ERR_B_I__VFY);
}

class CDeal0003 : public CCreditBackDeal {
public:
    CDeal0003(const char* szMsg, MQAgent* pMQAgent) : CCreditBackDeal(kSpec, szMsg, pMQAgent) {}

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
        if (m_nSrcMacType == 1) {
            printf("--1---------------src_macType=[%d]\n", m_nSrcMacType);
            Trace2(9, __FILE__, __LINE__, "核押通过！\n");
        } else if (m_nSrcMacType != 2) {
            Trace2(9, __FILE__, __LINE__, "不进行核押(核签)！\n");
        }
        printf("-----------------dest_macType=[%d]\n", m_nDstMacType);
        if (m_nDstMacType == 1) {
            printf("--2---------------dest_macType=[%d]\n", m_nDstMacType);
            Trace2(9, __FILE__, __LINE__, "重新加押完成\n");
        } else if (m_nDstMacType != 2) {
            Trace2(9, __FILE__, __LINE__, "不进行加押(加签)！\n");
        }
        fflush(stdout);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) override
    {
        InsertIntoCredictBackInfo(type, erridx, m_pQOR003, m_strErrCode, m_strErrDesc, m_strNetNo, m_lib, nullptr);
    }

    QORSMSGIDX MarkNotSent(ERR_TYPE type) override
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
        MatchReturned<CCREDITINFO>(*pQOR003, true);
    else if (pQOR003->m_strOldQORCode == "007")
        MatchReturned<CCREDITREMITINFO>(*pQOR003, false);
    else
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
}

void DealSS0003(const char* szMsg, MQAgent* pMQAgent)
{
    signal(SIGCHLD, SIG_IGN);
    CDeal0003 deal(szMsg, pMQAgent);
    deal.Run();
}

DEALSS_REGISTER(3, DealSS0003);
