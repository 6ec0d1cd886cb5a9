/*
 * Shares the steps of a message deal: checking sender and receiver, filling the reply, sending,
 * and ending the transaction. GetAgencyType sorts an address as a bank or not, and its answer
 * picks the plain or the TC call of CTransLibPlus, for checks and sends alike. Refusals by the
 * library travel as exceptions, while InsertAndEnd and ResumeSend settle the pending work on the
 * shared connection.
 */
#include "ServiceDeal.h"

#include <csignal>

#include "DbConn.h"
#include "MsgIdent.h"
#include "Outbox.h"
#include "Trace.h"
#include "apppub.h"

CServiceDeal::CServiceDeal(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent,
                           const ServiceSteps& steps)
    : CDealFrame(handler, szMsg, pMQAgent), m_steps(steps), m_lib(handler.Type(), true, pMQAgent), m_pMsgIn(nullptr)
{
    // The setting holds for the whole process and outlives this object: on Linux ended children
    // leave no zombies, and a later wait cannot collect their status.
    if (steps.bIgnoreChild)
        signal(SIGCHLD, SIG_IGN);
}

CServiceDeal::~CServiceDeal()
{
    delete m_pMsgIn;
}

void CServiceDeal::FillReply(CBaseQOR& reply, const char* szType, const CString& strCentre,
                             const CString& strWorkDate, const CString& strSendTime) const
{
    FillCentreHeader(reply, szType, strCentre, m_pMsgIn ? m_pMsgIn->m_strScrAddr : CString(),
                     m_pMsgIn ? m_pMsgIn->m_strMsgID : CString(), strWorkDate, strSendTime);
}

// The result tells the kind of sender, true for a bank; a refusal raises, so false is not a
// failure.
bool CServiceDeal::CheckSender(CString& strBank, int nCheckLogin)
{
    if (GetAgencyType(strBank)) {
        m_lib.ChkInitBnkNo(strBank, nCheckLogin);
        return true;
    }
    m_lib.TCChkInitBnkNo(strBank, nCheckLogin);
    return false;
}

bool CServiceDeal::CheckReceiver(CString& strBank, int nCheckLogin)
{
    if (GetAgencyType(strBank)) {
        m_lib.ChkAccptBnkNo(strBank, nCheckLogin);
        return true;
    }
    m_lib.TCChkAccptBnkNo(strBank, nCheckLogin);
    return false;
}

void SendToAgency(CTransLibPlus& lib, CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent)
{
    bool bBank = true;
    try {
        bBank = GetAgencyType(pMsg->m_strDstAddr);
    } catch (const CCommonExcp& e) {
        // With logflag 0 the caller gets the exception; otherwise it is logged and the message
        // stays unsent, with no sign to the caller.
        if (logflag == 0)
            throw;
        lib.WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
        return;
    }
    if (bBank)
        lib.SendMsg(pMsg, logflag, pMQAgent);
    else
        lib.SendTCMsg(pMsg, logflag, pMQAgent);
}

// A failed insert also rolls back whatever else was pending on the connection; the caller learns
// of it from the returned code alone.
int InsertAndEnd(entity::RowEntity& row, bool bOpensHandling)
{
    const int nResult = row.insert();
    if (nResult == zub::eSQLRtnOK && bOpensHandling)
        outbox::CommitOpening();
    else if (nResult == zub::eSQLRtnOK)
        entity::dbConn().commit();
    else
        entity::dbConn().rollback();
    return nResult;
}

void CServiceDeal::ResumeSend(const CString& strKey, const std::function<void()>& send)
{
    const int nSent = outbox::SentBefore();
    Trace2(9, __FILE__, __LINE__, "继续处理中断的报文[%s],已提交发送[%d]笔\n", static_cast<const char*>(strKey), nSent);
    if (outbox::Owed(1))
        send();
    // Commits even when nothing was owed; an exception from send skips the commit.
    entity::dbConn().commit();
}

void CServiceDeal::CheckRelayed(CString& strSender, CString& strReceiver, const CString& strScrAddr,
                                const CString& strDstAddr, CString& strType, const CString& strSimu,
                                const CString& strCheck)
{
    CheckSender(strSender, 1);
    m_lib.ChkSrcBnkNo(strSender, strScrAddr);
    // The receiver and both privileges are checked just when strCheck is "1" and the sender equals
    // strSimu.
    if (strCheck != "1" || strSender != strSimu)
        return;
    CheckReceiver(strReceiver, 0);
    m_lib.ChkDstBnkNo(strReceiver, strDstAddr);
    m_lib.ChkInitPriv(strSender, strType);
    m_lib.ChkAccptPriv(strReceiver, strType);
}

bool CentreAndTime(CTransLibPlus& lib, CString& strCentre, CString& strTime)
{
    try {
        lib.GetCentCode(strCentre, ERR_I);
    } catch (const CCommonExcp& e) {
        lib.WriteLog(e.getidx(), LOGTYP_ERR);
        return false;
    }
    if (CTransLibPlus::GetCurrentTime(strTime) != 0) {
        lib.WriteLog(ERR_GET_DATETIME, LOGTYP_ERR);
        return false;
    }
    return true;
}
