// The free-format message handler (209): both banks and their privileges
// checked, the message recorded in FREEINFO with RECVFLAG "0" (committed
// before it leaves) and forwarded to the receiving bank unless it is
// addressed to the centre. A refused message is recorded with "1" and
// answered with a general receipt 999; the receiving bank's own 999 closes
// the row later (DealSS0999.cpp). The commit of the accepted message opens
// the receiver's handling (Outbox.h): a kill before the forward is out is
// finished by the next receiver (Resume).
#include "DbConn.h"
#include "DealRegistry.h"
#include "FREEINFO.h"
#include "QOR209.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "zub.h"

void InsertIntoFreeInfo(CQOR209* pMsg, CTransLibPlus& lib, int recvflag)
{
    CFREEINFO row;
    row.m_TRANSCODE = "209";
    row.m_SNDDATE = static_cast<const char*>(pMsg->m_strWorkDate);
    row.m_SNDBNKNO = static_cast<const char*>(pMsg->m_strSendBankCode);
    row.m_SEQNO = static_cast<const char*>(pMsg->m_strSeqNO);
    row.m_SAGENCYNO = static_cast<const char*>(pMsg->m_strSendNode);
    row.m_ACLERK = "";
    row.m_RBNKNO = static_cast<const char*>(pMsg->m_strRecvBnkCode);
    row.m_RAGENCYNO = static_cast<const char*>(pMsg->m_strRecvNode);
    row.m_INFOTYPE = static_cast<const char*>(pMsg->m_strInforType);
    row.m_INFOCONT = static_cast<const char*>(pMsg->m_strMsg);
    row.m_RECVFLAG = recvflag != 0 ? "1" : "0";
    row.m_CDTIME = zub::Datetime::now();
    const int nResult = InsertAndEnd(row, recvflag == 0);
    if (nResult == zub::eSQLRtnOK)
        return;
    if (nResult == zub::eSQLRtnDuplicate) {
        if (recvflag == 0)
            throw CTranExcpPlus(ERR_DUP, "1001", "重票", ERR_B__DUP);
        lib.WriteLog(ERR_DUP, LOGTYP_ERR);
        return;
    }
    if (recvflag == 0) {
        CString strText;
        strText.Format("%s[sqlcode = %d]", "插入自由格式表失败", nResult);
        throw CDBExcpPlus(ERR_DB_FREEINFO_INS, "1601", strText, ERR_B);
    }
    lib.WriteLog(ERR_DB_FREEINFO_INS, LOGTYP_ERR, nResult);
}

namespace {


class CDeal0209 : public CServiceDeal {
public:
    CDeal0209(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, {})
    {
    }

private:
    void Process() override
    {
        m_pMsg = Parse<CQOR209>();
        CQOR209& m = *m_pMsg;
        m_lib.SetSrcSeqNo(m.m_strSeqNO);
        m_lib.ChkWorkDate(m.m_strWorkDate);
        CString strCentre;
        m_lib.GetCentCode(strCentre, ERR_I);
        const bool bToCentre = m.m_strRecvBnkCode == strCentre;
        m_lib.ChkInitBnkNo(m.m_strSendBankCode, 1);
        m_lib.ChkSrcBnkNo(m.m_strSendBankCode, m.m_strScrAddr);
        m_lib.ChkAccptBnkNo(m.m_strRecvBnkCode, 0);
        m_lib.ChkDstBnkNo(m.m_strRecvBnkCode, m.m_strDstAddr);
        m_lib.ChkInitPriv(m.m_strSendBankCode, m.m_strQORCode);
        m_lib.ChkAccptPriv(m.m_strRecvBnkCode, m.m_strQORCode);
        InsertIntoFreeInfo(&m, m_lib, 0);
        if (!bToCentre)
            m_lib.ForwdMsg(&m, 0, m_pMQAgent);
    }

    // The message is recorded: only the forward is left.
    void Resume() override
    {
        m_pMsg = Parse<CQOR209>();
        m_lib.SetSrcSeqNo(m_pMsg->m_strSeqNO);
        CString strCentre;
        m_lib.GetCentCode(strCentre, ERR_I);
        if (m_pMsg->m_strRecvBnkCode != strCentre)
            ResumeSend(m_pMsg->m_strSeqNO, [this] { m_lib.ForwdMsg(m_pMsg, 0, m_pMQAgent); });
    }

    // A refused message is kept with RECVFLAG "1"; its own failure is only
    // logged and the receipt follows all the same.
    bool Record(const CCommonExcp&) override
    {
        if (m_pMsg != nullptr)
            Safely([&] { InsertIntoFreeInfo(m_pMsg, m_lib, 1); });
        return true;
    }

    void Answer(const CCommonExcp& e) override
    {
        if (m_pMsg != nullptr)
            Safely([&] {
                m_lib.SendQOR999(e.getidx(), m_pMsg->m_strScrAddr, m_pMsg->m_strSeqNO, m_pMsg->m_strWorkDate, m_pMsg,
                                 m_pMQAgent);
            });
    }

    CQOR209* m_pMsg = nullptr;
};

} // namespace

DEAL_HANDLER(0209, CDeal0209, kReactService209);
DEAL_RESUMER(0209, CDeal0209);
