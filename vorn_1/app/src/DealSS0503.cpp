// The logout handler (503): a bank logged in ("00") is logged out ("01"),
// committed; any other state is left as it is. The bank is answered with a
// 504 whatever the outcome, except for the two database-connection
// failures. Every failure of the logout itself is of kind ERR_FATAL. The
// commit of the logout opens the receiver's handling (Outbox.h): a kill
// before the answer is out leaves the bank logged out, and the next receiver
// answers it (Resume).
#include "BNKINFO.h"
#include "DbConn.h"
#include "DealRegistry.h"
#include "MsgIdent.h"
#include "Outbox.h"
#include "QOR503.h"
#include "QOR504.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "apppub.h"

void ModifyGloginStat(CString& strBank, CTransLibPlus& lib)
{
    CBNKINFO bank;
    bank.m_BNKNO = static_cast<const char*>(strBank);
    const int nRead = bank.findByPK({"BNKSTATUS", "LOGINSTATUS"});
    if (nRead == zub::eSQLRtnNotFound)
        throw CTranExcpPlus(ERR_INIT_BNK_NOT_EXIST, ERR_FATAL);
    if (nRead != zub::eSQLRtnOK)
        throw CDBExcpPlus(nRead, ERR_DB_BNKINFO_INIT, ERR_FATAL);
    if (bank.m_BNKSTATUS.asString() != "00")
        throw CTranExcpPlus(ERR_INIT_BNK_INVL, ERR_FATAL);
    if (bank.m_LOGINSTATUS.asString() != "00")
        return;
    bank.m_LOGINSTATUS = "01";
    if (bank.updateByPK({"LOGINSTATUS"}) != zub::eSQLRtnOK)
        throw CDBExcpPlus(ERR_DB_BNKINFO_UPD, ERR_FATAL);
    outbox::CommitOpening();
}

void SendQOR504(QORSMSGIDX result, const CQOR503* pMsg, CTransLibPlus& lib, MQAgent* pMQAgent)
{
    CString strCentre, strTime;
    if (!CentreAndTime(lib, strCentre, strTime))
        return;
    CQOR504 answer;
    FillCentreHeader(answer, "504", strCentre, pMsg->m_strScrAddr, pMsg->m_strMsgID, pMsg->m_strWorkDateB,
                     pMsg->m_strWorkDateB + strTime);
    answer.m_strWorkDateB = pMsg->m_strWorkDateB;
    answer.m_strRecvBnkCode = pMsg->m_strSenderCode;
    answer.m_strRstCode.Format("%04d", ErrTbl::getid(result));
    lib.SendMsg(&answer, 1, pMQAgent);
}

namespace {

class CDeal0503 : public CServiceDeal {
public:
    CDeal0503(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, {})
    {
    }

private:
    void Process() override
    {
        m_pMsg = Parse<CQOR503>();
        CQOR503& m = *m_pMsg;
        m_lib.ChkWorkDate(m.m_strWorkDateB);
        qor1_ChkSysStat();
        m_lib.ChkSrcBnkNo(m.m_strSenderCode, m.m_strScrAddr);
        ModifyGloginStat(m.m_strSenderCode, m_lib);
        SendQOR504(ERR_TRANS_SUCC, &m, m_lib, m_pMQAgent);
    }

    // The logout is committed: only its answer is left.
    void Resume() override
    {
        m_pMsg = Parse<CQOR503>();
        ResumeSend(m_pMsg->m_strSenderCode,
                   [this] { SendQOR504(ERR_TRANS_SUCC, m_pMsg, m_lib, m_pMQAgent); });
    }

    void Answer(const CCommonExcp& e) override
    {
        if (m_pMsg == nullptr || !LoginFailureAnswered(e))
            return;
        Safely([&] { SendQOR504(e.getidx(), m_pMsg, m_lib, m_pMQAgent); });
    }

    CQOR503* m_pMsg = nullptr;
};

} // namespace

DEAL_HANDLER(0503, CDeal0503, kReactAlwaysAnswerRollback);
DEAL_RESUMER(0503, CDeal0503);
