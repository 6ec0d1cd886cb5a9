#include "CreditFrame.h"

#include <unistd.h>

#include "BaseQOR.h"
#include "CreditValues.h"
#include "DbConn.h"
#include "Outbox.h"
#include "RecordKind.h"
#include "SYSPARM.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "apppub.h"

CCreditFrame::CCreditFrame(const DealHandler& handler, const CreditSteps& steps, const char* szMsg,
                           MQAgent* pMQAgent)
    : CDealFrame(handler, szMsg, pMQAgent), m_steps(steps), m_pMsgIn(nullptr), m_pScrAddr(nullptr),
      m_pSeqNo(nullptr), m_pWorkDateB(nullptr), m_pSender(nullptr)
{
}

CCreditFrame::~CCreditFrame()
{
    delete m_pMsgIn;
}

bool CCreditFrame::SignatureOn()
{
    SysRefDataSvr reader(false, 0);
    return reader.m_pSysRefData != nullptr && reader.m_pSysRefData->m_szSjlEnable == '1';
}

void CCreditFrame::TraceVerify(int nMacType)
{
    if (nMacType == 1)
        Trace2(9, __FILE__, __LINE__, "核押通过！\n");
    else if (nMacType != 2)
        Trace2(9, __FILE__, __LINE__, "不进行核押(核签)！\n");
}

void CCreditFrame::TraceSign(int nMacType)
{
    if (nMacType == 1)
        Trace2(9, __FILE__, __LINE__, "重新加押完成\n");
    else if (nMacType != 2)
        Trace2(9, __FILE__, __LINE__, "不进行加押(加签)！\n");
}

void CCreditFrame::TraceMac(int nSrcIdx, const CString& strSign, const CString& strSig, int nDstIdx)
{
    Trace2(9, __FILE__, __LINE__, "Mac[%d][%s][%s][%d]\n", nSrcIdx, static_cast<const char*>(strSign),
           static_cast<const char*>(strSig), nDstIdx);
}

CString CCreditFrame::SignMoney(const CString& strCurrency, const CString& strCents)
{
    CString strMoney;
    strMoney.Format("%s%.2f", static_cast<const char*>(strCurrency), CentsToMoney(strCents));
    return strMoney;
}

void CCreditFrame::CheckAmount(const CString& strAmount)
{
    if (CentsToMoney(strAmount) < 0) {
        CString strText;
        strText.Format("[%s]金额非法(金额必须大于等于零)", static_cast<const char*>(strAmount));
        throw CTranExcpPlus("1008", strText, ERR_B_I__VFY);
    }
}

void CCreditFrame::CheckHeaderAddresses(const CString& strSender, const CString& strScrAddr, const CString& strRecv,
                                        const CString& strDstAddr)
{
    if (strSender != strScrAddr)
        throw CTranExcpPlus("1099", "发起行与源地址不一致", ERR_B_I__VFY);
    if (strRecv != strDstAddr)
        throw CTranExcpPlus("1099", "接收行与目的地址不一致", ERR_B_I__VFY);
}

void CCreditFrame::SendReceipt(const CString& strCode, const CString& strText, int nRelay)
{
    SendBusiReceipt(m_steps.bFtReceipt ? "099" : "009", strCode, strText, nRelay);
}

void CCreditFrame::KeyRow(SqlUpdate& upd) const
{
    KeyCreditRow(upd, *m_pWorkDateB, *m_pSender, *m_pSeqNo);
}

bool CCreditFrame::StandsAccepted()
{
    // A change to the state it has keeps it, and holds the row against
    // every other change until this handling's commit.
    const char* szState = RecordKindRules{}.szReceivedState;
    std::unique_ptr<zub::db::EntityBase> row = FreshRow();
    SqlUpdate upd(*row, m_steps.szTable);
    upd.Set(m_steps.szStateCol, szState).Where(m_steps.szStateCol, szState);
    KeyRow(upd);
    if (upd.Exec() != 0)
        throw CDBExcpPlus(row->dbError().code(), "查找业务记录失败", ERR_B_U__DB);
    if (upd.Changed() > 0)
        return true;
    Trace2(9, __FILE__, __LINE__, "业务[%s]在中断后已另行处理,不再继续发送\n", static_cast<const char*>(*m_pSeqNo));
    return false;
}

void CCreditFrame::ResumeAccepted(const std::function<void()>& answerOrForward)
{
    const int nSent = outbox::SentBefore();
    Trace2(9, __FILE__, __LINE__, "继续处理中断的报文[%s],已提交发送[%d]笔\n", static_cast<const char*>(*m_pSeqNo),
           nSent);
    // What is still to be sent announces the row as its recording left it,
    // and a failure road followed again marks the row as not sent: either
    // only while the row stands so, held until the commit. A row settled
    // meanwhile (by the day end) keeps its state, code and session, and no
    // bank is told anything that contradicts it.
    if ((nSent < 2 || outbox::AnyPutFailed()) && !StandsAccepted()) {
        entity::dbConn().commit();
        return;
    }
    if (outbox::Owed(1)) {
        RecordKind kind;
        RecordKindOf(ERR_I__SUC, CString(), {}, kind);
        m_strErrCode = kind.strCode;
        m_strErrDesc = kind.strDesc;
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
    }
    // A send committed whose put failed is followed again, so it fails
    // as it did and the failure road follows as the first run's did.
    if (outbox::Owed(2))
        answerOrForward();
    entity::dbConn().commit();
}

void CCreditFrame::AnswerInPlace(const char* szTrace, const CString& strReplyType)
{
    Trace2(9, __FILE__, __LINE__, "%s", szTrace);
    CString strFlag, strCode, strText;
    const int nRelay = getAutoReplyFlg(strReplyType, strFlag, strCode, strText);
    if (strFlag != "Y")
        return;
    if (m_steps.nAnswerWait > 0) {
        // What the handling sent so far leaves before the wait.
        outbox::Publish();
        sleep(static_cast<unsigned>(m_steps.nAnswerWait));
    }

    std::unique_ptr<zub::db::EntityBase> row = FreshRow();
    SqlUpdate upd(*row, m_steps.szTable);
    upd.Set(m_steps.szStateCol,
            (m_steps.bAnswerAlwaysOk || strCode == "0000") ? "00" : m_steps.szAnswerOtherState)
        .Set("ERRCODE", strCode)
        .Set("ERRDESC", strText)
        .Where(m_steps.szStateCol, RecordKindRules{}.szReceivedState);
    // The business is recorded and acknowledged already: a step of the
    // answer that met a lost connection between units of work is made again
    // once the database answers, so the answer still comes.
    if (m_steps.szSessionCol != nullptr) {
        CSYSPARM parm;
        parm.m_CODE = "004";
        const int nResult = RideOutLoss([&] { return parm.findByPK(CSYSPARM::kValue); });
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(nResult, "获取当前场次序号失败", ERR_FATAL);
        upd.Set(m_steps.szSessionCol, DecimalInt(parm.m_PARMVALUE.asString().c_str()));
    }
    upd.SetSql("ANSTIME", "SYSDATE");
    KeyRow(upd);
    TraceAnswerUpdate(upd);
    const bool bDone = RideOutLoss([&] { return upd.Exec(); }) == 0;
    // Only a row that still stands as recorded is answered: one the day
    // end settled meanwhile keeps its state, session and code, and the
    // bank is told nothing that contradicts it.
    if (bDone && upd.Changed() == 0) {
        Trace2(9, __FILE__, __LINE__, "业务[%s]已另行处理,不再自动应答\n", static_cast<const char*>(*m_pSeqNo));
        return;
    }
    AnswerUpdated(bDone);
    if (bDone)
        SendReceipt(strCode, strText, nRelay);
}

namespace {

// The index whose text a refused or failed row carries: none (0) when the
// exception brought its own text rather than an index of the table.
QORSMSGIDX ReasonIndex(const CCommonExcp& e)
{
    return e.IndexGiven() ? e.getidx() : ERR_NO_ERR;
}

} // namespace

bool CCreditFrame::Record(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    // Before the message is parsed (a parameter that cannot be read) there is
    // no business to record.
    if (m_pSeqNo != nullptr)
        RecordAs(e.gettype(), ReasonIndex(e));
    return true;
}

void CCreditFrame::Answer(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    if (m_pSeqNo != nullptr)
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
}
