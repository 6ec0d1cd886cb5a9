// The business-code list (541, answered by 542): every row of
// MFLOW_TRANSCODE_REL as a record of the answer's body file, sent to the
// requester's file queue -- a bank's or a special participant's. Refusals
// and failures of the kinds the frame answers get the notice 209. The
// handler only reads the database.
//
// The rows are listed before the head is written, so the head's DTN is the
// number of records the file holds; an empty table is answered with DTN "0"
// and no ":DET:".
#include <vector>

#include "Database.h"
#include "ServiceDeal.h"
#include "DealRegistry.h"
#include "MFLOW_TRANSCODE_REL.h"
#include "MsgIdent.h"
#include "QOR541.h"
#include "QOR542.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

// The 541 leaves SIGCHLD as it is.
class CDeal0541 : public CServiceDeal {
public:
    CDeal0541(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, ServiceSteps{.bIgnoreChild = false})
    {
    }

private:
    void Process() override
    {
        m_pReq = Parse<CQOR541>();
        CQOR541& req = *m_pReq;
        m_lib.SetSrcSeqNo(req.m_strSeqNO);
        CString strCentre, strWorkDate;
        m_lib.GetCentCode(strCentre, ERR_FATAL);
        m_lib.GetWorkDate(strWorkDate);
        m_strWorkDate = strWorkDate;
        qor1_ChkSysStat();
        int nSeq = 0;
        const int nSeqRet = Database("").getNextSeqno(nSeq);
        if (nSeqRet != 0)
            throw CDBExcpPlus(nSeqRet, ERR_GET_BACK_SEQNO, ERR_FATAL);
        CString strTime;
        if (CTransLibPlus::GetCurrentTime(strTime) != 0)
            throw CTranExcpPlus(ERR_GET_DATETIME, ERR_FATAL);

        const bool bBank = CheckSender(req.m_strSenderCode, 1);
        m_lib.ChkSrcBnkNo(req.m_strSenderCode, req.m_strScrAddr);
        CString strType = "541";
        m_lib.ChkInitPriv(req.m_strSenderCode, strType);

        Trace2(1, "DealSS0541.cpp", __LINE__, "组542报文\n");
        CQOR542 reply;
        FillReply(reply, "542", strCentre, strWorkDate, strWorkDate + strTime);
        reply.m_cPriLevel = '9';
        reply.m_strSeqNo = SeqNo32(nSeq);
        reply.m_strWorkDate = req.m_strWorkDateB;

        const std::vector<SDS542Detail> rows = ListCodes();
        reply.m_strDetailNum.Format("%d", static_cast<int>(rows.size()));
        reply.OpenMsgBodyFile();
        reply.WriteMsgBodySummary();
        for (const SDS542Detail& row : rows)
            reply.WriteMsgBodyDtl(row);
        reply.WriteMsgBodyTail();
        reply.SetBodyFilePath(reply.m_strMsgBodyFilePath);

        if (bBank)
            m_lib.SendHugeMsg(&reply, 0, m_pMQAgent);
        else
            m_lib.SendTCHugeMsg(&reply, 0, m_pMQAgent);
        Trace2(1, "DealSS0541.cpp", __LINE__, "发送542报文\n");
    }

    // The table's rows in the listing's order, numbered from 1.
    std::vector<SDS542Detail> ListCodes()
    {
        std::vector<SDS542Detail> rows;
        CMFLOW_TRANSCODE_REL rel;
        const int nRet = rel.startQuery(" 1 = 1");
        if (nRet == zub::eSQLRtnNotFound)
            return rows;
        if (nRet != zub::eSQLRtnOK)
            throw CDBExcpPlus(nRet, ERR_DB_MFLOW_TRANSCODE_QUE, ERR_FATAL);
        do {
            SDS542Detail d;
            d.strDetNo.Format("%zu", rows.size() + 1);
            d.strMflow = rel.m_MFLOW.isNull() ? "" : rel.m_MFLOW.asString().c_str();
            d.strQorcode = rel.m_TRANSCODE.isNull() ? "" : rel.m_TRANSCODE.asString().c_str();
            rows.push_back(d);
        } while (rel.fetchNext());
        rel.endQuery();
        return rows;
    }

    // The notice 209 to the requester, with the failure's text.
    void Answer(const CCommonExcp& e) override
    {
        if (m_pReq == nullptr)
            return;
        Safely([&] { Send209(m_pReq->m_strScrAddr, e.GetErrInfo(), 541, m_pReq->m_strSeqNO, m_pMQAgent, '0'); });
    }

    CQOR541* m_pReq = nullptr;
};

} // namespace

DEAL_HANDLER(0541, CDeal0541, kReactFileAnswer);
