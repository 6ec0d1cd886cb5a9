// The account inquiry handler (101): the centre answers itself with a 102
// built from its account tables (NEW_CORPACCT, NEW_PERSONACCT) and the
// account's bank (BNKINFO or DSF_PARTINFO), and records every inquiry in
// ACTINQINFO ("0" answered, "1" a duplicate, "2" failed, "0002" answered but
// not sent). A free-trade-zone debit 012 later requires the "0" row of its
// inquiry. The commit of the answered inquiry's row opens the receiver's
// handling (Outbox.h): a kill before the answer is out is finished by the
// next receiver (Resume).
#include "ACTINQINFO.h"
#include "BNKINFO.h"
#include "DSF_PARTINFO.h"
#include "DbConn.h"
#include "DealRegistry.h"
#include "NEW_CORPACCT.h"
#include "NEW_PERSONACCT.h"
#include "QOR101.h"
#include "QOR102.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "SqlUpdate.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"

namespace {

zub::db::Connection* Conn() { return &entity::dbConn(); }

std::string Str(const CString& s) { return static_cast<const char*>(s); }

} // namespace

void InsertIntoActinqinfo(CQOR101* pMsg, const CString* pRecvBnkCode, const CString* pRecvAcct, const char* pstate,
                          CTransLibPlus& lib, int flag)
{
    CString strBank, strAcct;
    if (pRecvBnkCode != nullptr)
        strBank = *pRecvBnkCode;
    else
        strBank.Format("%14.14s", "");
    if (pRecvAcct != nullptr)
        strAcct = *pRecvAcct;
    else
        strAcct.Format("%35.35s", "");
    CACTINQINFO row;
    row.m_WRKDATE = Str(pMsg->m_strWorkDateB);
    row.m_SNODENO = Str(pMsg->m_strSenderCode);
    row.m_SNDEQ = Str(pMsg->m_strSeqNO);
    row.m_BANKCODE = Str(strBank);
    row.m_ACCOUNT = Str(strAcct);
    row.m_PROCSTATE = pstate;
    const int nResult = InsertAndEnd(row, flag == 1);
    if (nResult == zub::eSQLRtnOK)
        return;
    if (nResult == zub::eSQLRtnDuplicate) {
        Trace2(0, __FILE__, __LINE__, "deal-repeated,workdate=[%s],sendbank=[%s],seqno=[%s]\n",
               static_cast<const char*>(pMsg->m_strWorkDateB), static_cast<const char*>(pMsg->m_strSenderCode),
               static_cast<const char*>(pMsg->m_strSeqNO));
        return;
    }
    if (flag == 1)
        throw CDBExcpPlus(nResult, ERR_DB_ACTINQINFO_INS, ERR_B);
    lib.WriteLog(ERR_DB_ACTINQINFO_INS, LOGTYP_ERR);
}

void SendQor102(CTransLibPlus& lib, CBaseQOR* pAnswer, int logflag, MQAgent* pMQAgent)
{
    SendToAgency(lib, pAnswer, logflag, pMQAgent);
}

namespace {

const ServiceSteps kSteps{.bOutForm = true};

// The account row of the inquiry in table Row: by bank and account when the
// inquiry names the bank, else the first row of that account.
template <class Row> int ReadAccount(Row& row, const CQOR101& m)
{
    if (!m.m_strRecvBnkCode.IsEmpty()) {
        row.m_BANKNO = Str(m.m_strRecvBnkCode);
        row.m_ACCT = Str(m.m_strRecvAcc);
        return row.findByPK();
    }
    const int nResult = row.startQuery("ACCT = :1", {Str(m.m_strRecvAcc)});
    row.endQuery();
    return nResult;
}

class CDeal0101 : public CServiceDeal {
public:
    CDeal0101(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, kSteps)
    {
    }

private:
    void Process() override
    {
        m_pMsg = Parse<CQOR101>();
        CQOR101& m = *m_pMsg;
        m_lib.SetSrcSeqNo(m.m_strSeqNO);
        FillAnswerHeader();

        m_lib.ChkWorkDate(m.m_strWorkDateB);
        qor1_ChkSysStat();
        CheckSender(m.m_strSenderCode, 1);
        m_lib.ChkSrcBnkNo(m.m_strSenderCode, m.m_strScrAddr);
        m_lib.ChkInitPriv(m.m_strSenderCode, m.m_strQORCode);

        const CString strBank = FillAccount();
        InsertIntoActinqinfo(&m, &strBank, &m.m_strRecvAcc, "0", m_lib, 1);
        FillAnswered();
        SendQor102(m_lib, &m_answer, 0, m_pMQAgent);
    }

    // The answered inquiry is recorded: the answer is built again from the
    // same reads, and sent unless its first run committed it.
    void Resume() override
    {
        m_pMsg = Parse<CQOR101>();
        m_lib.SetSrcSeqNo(m_pMsg->m_strSeqNO);
        FillAnswerHeader();
        FillAccount();
        FillAnswered();
        ResumeSend(m_pMsg->m_strSeqNO, [this] { SendQor102(m_lib, &m_answer, 0, m_pMQAgent); });
    }

    void FillAnswerHeader()
    {
        const CQOR101& m = *m_pMsg;
        CString strTime;
        if (CTransLibPlus::GetCurrentTime(strTime) != 0)
            throw CTranExcpPlus(ERR_GET_DATETIME, ERR_I);
        CString strCentre;
        m_lib.GetCentCode(strCentre, ERR_I);
        const CString strWorkDate = m_lib.GetWorkDate();
        FillReply(m_answer, "102", strCentre, strWorkDate, m.m_strWorkDateB + strTime);
        m_answer.m_strSeqNO = m.m_strSeqNO;
        m_answer.m_strWorkDateB = strWorkDate;
        m_answer.m_strSenderCode = strCentre;
    }

    // The account and its bank into the answer; the bank's code.
    CString FillAccount()
    {
        const CQOR101& m = *m_pMsg;
        CString strBank;
        switch (m.m_strRecvAccType.IsEmpty() ? '\0' : m.m_strRecvAccType[0]) {
        case '1': strBank = LookUp<CNEW_CORPACCT>(m, ERR_CORPACCT_NOT_FOUND); break;
        case '2': strBank = LookUp<CNEW_PERSONACCT>(m, ERR_PERSONACCT_NOT_FOUND); break;
        default: throw CTranExcpPlus(ERR_UNKNOWN_ACCT_TYPE, ERR_FATAL);
        }
        FillBank(strBank);
        return strBank;
    }

    void FillAnswered()
    {
        m_answer.m_strRstCode = "0";
        m_answer.m_strRecvAcc = m_pMsg->m_strRecvAcc;
        m_answer.m_strRecvAccType = m_pMsg->m_strRecvAccType;
    }

    // The account's row; its bank code is returned, its name, holding bank
    // and kind go into the answer.
    template <class Row> CString LookUp(const CQOR101& m, QORSMSGIDX notFound)
    {
        Row row;
        const int nResult = ReadAccount(row, m);
        if (nResult == zub::eSQLRtnNotFound)
            throw CTranExcpPlus(notFound, ERR_B_I__VFY);
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(-1, ERR_DB_BANKACCT_QUE, ERR_B_I__DB);
        if (row.m_ACCTSTATUS.asString() == "01")
            throw CTranExcpPlus(notFound, ERR_B_I__VFY);
        m_answer.m_strRecvName = row.m_ACCTNAME.asString().c_str();
        m_answer.m_strRecvOpenBnkCode = row.m_AGENCYNO.asString().c_str();
        m_answer.m_strRecvOpenBnkName = row.m_AGENNAME.asString().c_str();
        m_answer.m_strAcctType = row.m_ACCTKIND.asString().c_str();
        return row.m_BANKNO.asString().c_str();
    }

    // The account's clearing bank: "1" a direct bank (ZIPCODE "0"), "2"
    // another bank, "3" a special participant.
    void FillBank(const CString& strBank)
    {
        if (GetAgencyType(strBank)) {
            CBNKINFO bank;
            bank.m_BNKNO = Str(strBank);
            const int nResult = bank.findByPK({"BNKNAME", "ZIPCODE"});
            if (nResult == zub::eSQLRtnNotFound)
                throw CTranExcpPlus(ERR_ACCPT_BNK_NOT_EXIST, ERR_B_I__VFY);
            if (nResult != zub::eSQLRtnOK)
                throw CDBExcpPlus(-1, ERR_DB_BNKINFO_RECV, ERR_B_I__DB);
            m_answer.m_strRecvBnkCode = bank.m_BNKNO.asString().c_str();
            m_answer.m_strRecvBnkName = bank.m_BNKNAME.asString().c_str();
            m_answer.m_strRecvBnkType = bank.m_ZIPCODE.asString() == "0" ? "1" : "2";
            return;
        }
        CDSF_PARTINFO part;
        part.m_PARTNO = Str(strBank);
        const int nResult = part.findByPK();
        if (nResult == zub::eSQLRtnNotFound)
            throw CTranExcpPlus(ERR_ACCPT_BNK_NOT_EXIST, ERR_B_I__VFY);
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(nResult, ERR_DB_BNKINFO_RECV, ERR_B_I__DB);
        m_answer.m_strRecvBnkCode = part.m_PARTNO.asString().c_str();
        m_answer.m_strRecvBnkName = part.m_PARTNAME.asString().c_str();
        m_answer.m_strRecvBnkType = "3";
    }

    static const char* ResultOf(const CCommonExcp& e) { return e.gettype() == ERR_B__DUP ? "1" : "2"; }

    // A failed inquiry: its row with blank bank and account.
    bool Record(const CCommonExcp& e) override
    {
        m_answer.m_strRstCode = ResultOf(e);
        if (m_pMsg != nullptr)
            Safely([&] { InsertIntoActinqinfo(m_pMsg, nullptr, nullptr, ResultOf(e), m_lib, 0); });
        return true;
    }

    void Answer(const CCommonExcp& e) override
    {
        m_answer.m_strRstCode = ResultOf(e);
        Safely([&] { SendQor102(m_lib, &m_answer, 1, m_pMQAgent); });
    }

    // The answer could not be sent: the answered inquiry's row says so.
    void MarkInquiry(const CCommonExcp&) override
    {
        if (m_pMsg == nullptr)
            return;
        Safely([&] {
            CACTINQINFO row;
            SqlUpdate upd(row, "ACTINQINFO");
            upd.Set("PROCSTATE", "0002")
                .Where("WRKDATE", m_pMsg->m_strWorkDateB)
                .Where("SNODENO", m_pMsg->m_strSenderCode)
                .Where("SNDEQ", m_pMsg->m_strSeqNO);
            if (upd.Exec() == 0)
                Conn()->commit();
            else
                Conn()->rollback();
        });
    }

    CQOR102 m_answer;
    CQOR101* m_pMsg = nullptr;
};

} // namespace

DEAL_HANDLER(0101, CDeal0101, kReactInquiry);
DEAL_RESUMER(0101, CDeal0101);
