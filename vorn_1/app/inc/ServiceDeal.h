// CServiceDeal: the frame of the service handlers (101, 201, 202, 207, 209,
// 501, 503, 999 and the file-carrying ones built on it), over CDealFrame.
//
// One CTransLibPlus per message does the reads, checks and sends; failures
// are trace lines of its WriteLog (no system-log rows). The frame owns the
// parsed message object and deletes it at the end; SIGCHLD is ignored before
// the work starts unless the handler's ServiceSteps say otherwise.
//
// What a handler gets:
// - Parse<T>(): ParseMsg through the library, then the class check: a text
//   that is no T raises CMsgExcpPlus "1501" "报文转换出错"
//   (ERR_MSG_TRANSFORM). For the handlers whose replies may go over the
//   free-trade-zone channel (bOutForm) the library's cSend_BankType becomes
//   '@' when the header's out-form is '@', else '0'.
// - FillReply(): the header of a message the centre sends back to the
//   request's sender: type, initiator 'S', source the centre code,
//   destination the request's header source, a new identifier (NewMsgID),
//   reference the request's identifier, header work date, send time, and
//   priority '5'.
// - CheckSender / CheckReceiver: a code that BNKINFO holds is checked as a
//   bank (ChkInitBnkNo / ChkAccptBnkNo), one that DSF_PARTINFO holds as a
//   special participant (TCChkInitBnkNo / TCChkAccptBnkNo); a code in
//   neither table is refused (GetAgencyType).
// - SendToAgency(): a message to its header destination, the bank's queue
//   (SendMsg) or the participant's (SendTCMsg). With logflag 1 (an error
//   reply) a destination in neither table, like any send failure, is only
//   logged.
// - Safely(): runs a step of a reaction; whatever it raises is logged and
//   goes no further, so nothing a catch clause calls can leave the handler.
#pragma once

#include <functional>
#include <utility>

#include "BaseQOR.h"
#include "DealFrame.h"
#include "ErrTbl.h"
#include "RowEntity.h"
#include "TransLibPlus.h"
#include "cstring.h"

// The parse step every library-family handler shares: the received text
// through the library into pMsgIn (owned by the caller), which must be a T.
template <class T> T* ParseTyped(CTransLibPlus& lib, CBaseQOR*& pMsgIn, const char* szMsg)
{
    lib.ParseMsg(pMsgIn, 0, szMsg);
    T* pTyped = dynamic_cast<T*>(pMsgIn);
    if (pTyped == nullptr)
        throw CMsgExcpPlus(ERR_MSG_TRANSFORM);
    return pTyped;
}

// A message to its header destination: the bank's queue (SendMsg) or the
// special participant's (SendTCMsg), by GetAgencyType. With logflag 1 (an
// error reply) a destination in neither table, like any send failure, is
// only logged; with 0 it is raised.
void SendToAgency(CTransLibPlus& lib, CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);

// Inserts the row (bound to the process's connection) and ends the
// process's unit of work: committed when written, rolled back otherwise. The insert's result (0, 2 duplicate
// key, -1). bOpensHandling (the main road of a handler that sends after
// this commit) opens the receiver's handling (Outbox.h) in the committed
// unit of work, so a kill after it is finished by the next receiver.
int InsertAndEnd(entity::RowEntity& row, bool bOpensHandling = false);

// The centre code and the time HHMMSS of an answer the centre builds; false,
// with the failure logged, when either cannot be read.
bool CentreAndTime(CTransLibPlus& lib, CString& strCentre, CString& strTime);

// How one service handler uses the frame; filled with designated
// initializers, naming only what differs.
struct ServiceSteps {
    bool bOutForm = false;    // the out-form chooses the free-trade-zone senders
    bool bIgnoreChild = true; // SIGCHLD ignored before the work
};

class CServiceDeal : public CDealFrame {
protected:
    CServiceDeal(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent, const ServiceSteps& steps);
    ~CServiceDeal() override;

    template <class T> T* Parse()
    {
        T* pTyped = ParseTyped<T>(m_lib, m_pMsgIn, m_szMsg);
        if (m_steps.bOutForm)
            m_lib.cSend_BankType = pTyped->m_cOutForm == '@' ? '@' : '0';
        return pTyped;
    }

    void FillReply(CBaseQOR& reply, const char* szType, const CString& strCentre, const CString& strWorkDate,
                   const CString& strSendTime) const;

    // true for a bank, false for a special participant.
    bool CheckSender(CString& strBank, int nCheckLogin);
    bool CheckReceiver(CString& strBank, int nCheckLogin);

    // The two sides of an inquiry or reply: the sender checked as bank or
    // participant with its login and against the header source; when the
    // checking switch (parameter "222") is "1" and the sender is the bank
    // under test (strSimu), the receiver too, without its login, against
    // the header destination, and the privileges of both for strType.
    void CheckRelayed(CString& strSender, CString& strReceiver, const CString& strScrAddr, const CString& strDstAddr,
                      CString& strType, const CString& strSimu, const CString& strCheck);

    void SendToAgency(CBaseQOR* pMsg, int logflag) { ::SendToAgency(m_lib, pMsg, logflag, m_pMQAgent); }

    template <class F> void Safely(F&& step)
    {
        try {
            std::forward<F>(step)();
        } catch (const CMsgExcpPlus& e) {
            m_lib.WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
        } catch (const CQORSException& e) {
            m_lib.WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
        } catch (...) {
            m_lib.WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_ERR);
        }
    }

    // The resume (DEAL_RESUMER) of a handler that opened the receiver's
    // handling with the commit of its own rows and sends one message after
    // them: that message (send) unless its first run committed it
    // (outbox::SentBefore); strKey names the handling in the trace. The
    // rows stand as the first run committed them; nothing is checked again.
    void ResumeSend(const CString& strKey, const std::function<void()>& send);

    CTransLibPlus* Lib() override { return &m_lib; }

    ServiceSteps m_steps;
    CTransLibPlus m_lib;
    CBaseQOR* m_pMsgIn;
};
