#include "CreditDeal.h"

#include <cstdio>
#include <cstring>

#include "BNKTRANS.h"
#include "BaseQOR.h"
#include "CreditValues.h"
#include "DbConn.h"
#include "FTCREDITREMITINFO.h"
#include "Outbox.h"
#include "QORBlocks.h"
#include "RecordKind.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"

CCreditDeal::CCreditDeal(const DealHandler& handler, const CreditDealSteps& steps, const char* szMsg,
                         MQAgent* pMQAgent)
    : CCreditFrame(handler, steps.credit, szMsg, pMQAgent), m_dealSteps(steps), m_pType(nullptr),
      m_pDstAddr(nullptr), m_pRecvBank(nullptr)
{
    m_strWorkDate = "00000000";
}

CString CCreditDeal::ReadParmOrFatal(const char* szCode, const char* szFailText)
{
    m_parm.m_CODE = szCode;
    const int nResult = m_parm.findByPK(CSYSPARM::kValue);
    if (nResult != zub::eSQLRtnOK) {
        throw CDBExcpPlus(nResult, szFailText, ERR_FATAL);
    }
    return m_parm.m_PARMVALUE.asString().c_str();
}

void CCreditDeal::ReadSessionAndWorkDate()
{
    m_strNetNo = ReadParmOrFatal("004", "获取当前场次序号失败");
    m_strWorkDate = ReadParmOrFatal("010", "获取当前工作日期失败");
}

CBaseQOR* CCreditDeal::ParseText(int nTypeNo, bool bOwnOutForm)
{
    m_pMsgIn = CBaseQOR::FromString(m_szMsg, 0);
    if (m_pMsgIn == nullptr) {
        m_strErrDesc = "报文解析出现严重错误";
        // A whole header still names the sender, who hears of the refusal
        // as of any other badly formed text.
        QORMsgHeader header;
        if (CBaseQOR::ReadHeader(m_szMsg, header)) {
            m_strHeaderSender = header.m_strSender;
            SetLogKeys(&m_strHeaderSender, nullptr);
            Send209(m_strHeaderSender, m_strErrDesc, nTypeNo >= 0 ? nTypeNo : DecimalInt(header.m_strQORCode), "",
                    m_pMQAgent, bOwnOutForm ? header.m_chOutForm : '0');
        }
        throw CMsgExcpPlus("1501", m_strErrDesc);
    }
    SetLogKeys(&m_pMsgIn->m_strScrAddr, nullptr);
    if (m_pMsgIn->m_nStatus != 0) {
        m_strErrDesc = m_pMsgIn->m_strErrMsg;
        const int nType = nTypeNo >= 0 ? nTypeNo : DecimalInt(m_pMsgIn->m_strQORCode);
        Send209(m_pMsgIn->m_strScrAddr, m_strErrDesc, nType, "", m_pMQAgent,
                bOwnOutForm ? m_pMsgIn->m_cOutForm : '0');
        throw CMsgExcpPlus("1501", m_strErrDesc);
    }
    return m_pMsgIn;
}

void CCreditDeal::CheckWorkDate()
{
    if (*m_pWorkDateB == m_strWorkDate)
        return;
    m_strErrDesc.Format("工作日期不一致--[msg=%s][sysparm=%s]", static_cast<const char*>(*m_pWorkDateB),
                        static_cast<const char*>(m_strWorkDate));
    Refuse("1002", m_strErrDesc);
}

void CCreditDeal::ReadSimuBankAndCheckFlag()
{
    m_strSimuBank = GetSysParamValue("903");
    m_strCheckFlag = GetSysParamValue("222");
}

void CCreditDeal::Refuse(const char* szCode, const CString& strText)
{
    throw CTranExcpPlus(szCode, strText, ERR_B_I__VFY);
}

void CCreditDeal::CheckCurrency(const CString& strCurrency, const CString& strExpected)
{
    if (strCurrency != strExpected)
        throw CTranExcpPlus(ERR_CURR_SYMBOL, ERR_B_I__VFY);
}

void CCreditDeal::CheckChargeAndBanks(const CString& strChargeBearer, const CString& strPayerBankCode,
                                      const CString& strPayerBankName, const CString& strPayeeBankCode,
                                      const CString& strPayeeBankName)
{
    if (strChargeBearer != "OUR" && strChargeBearer != "BEN" && strChargeBearer != "SHA")
        Refuse("1099", "费用承担方式不存在");
    if (strPayerBankCode.IsEmpty() && strPayerBankName.IsEmpty())
        Refuse("1099", "付款人开户行机构号和付款人开户行名称不能同时为空");
    if (strPayeeBankCode.IsEmpty() && strPayeeBankName.IsEmpty())
        Refuse("1099", "收款人开户行机构号和收款人开户行名称不能同时为空");
}

namespace {

// Reads the named columns of a bank's row: not found is a refusal, another
// failure a database failure of the check.
void ReadBank(CBNKINFO& bank, const entity::Columns& columns, const CString& strBank, const char* szNotFound,
              const char* szReadFailed, ERR_TYPE dbKind)
{
    bank.m_BNKNO = static_cast<const char*>(strBank);
    const int nResult = bank.findByPK(columns);
    if (nResult == zub::eSQLRtnNotFound)
        throw CTranExcpPlus("1099", szNotFound, ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK) {
        throw CDBExcpPlus(nResult, szReadFailed, dbKind);
    }
}

} // namespace

int CCreditDeal::CheckSendingBank(const CString& strBank, bool bPrintKey)
{
    if (bPrintKey) {
        printf("myBnkInfo.m_bnkno =[%s]\n", static_cast<const char*>(strBank));
        fflush(stdout);
    }
    ReadBank(m_bank, kBankChecked, strBank, "找不到发起行的信息", "查找发起行信息失败", m_dealSteps.checkDbKind);
    if (m_bank.m_BNKSTATUS.asString() != "00")
        Refuse("1099", "发起行未生效");
    if (m_bank.m_LOGINSTATUS.asString() != "00")
        Refuse("1041", "发起行未登录");
    if (strBank != *m_pScrAddr)
        Refuse("1099", "发起行与源地址不一致");
    return DecimalInt(m_bank.m_MACTYPE.asString().c_str());
}

int CCreditDeal::CheckReceivingBank(const CString& strBank, bool bLogin, const char* szTraceAfterRead,
                                    int* pCommType)
{
    ReadBank(m_bank, kBankChecked, strBank, "找不到接收行的信息", "查找接收行信息失败", m_dealSteps.checkDbKind);
    if (szTraceAfterRead != nullptr)
        Trace2(1, __FILE__, __LINE__, "%s", szTraceAfterRead);
    if (pCommType != nullptr)
        *pCommType = m_bank.m_BNKTYPE.asString() != "0" ? 1 : 0;
    CheckReceiverRow(m_bank);
    if (m_bank.m_BNKSTATUS.asString() != "00")
        Refuse("1099", "接收行未生效");
    if (bLogin && m_bank.m_LOGINSTATUS.asString() != "00")
        Refuse("1044", "接收行未登录");
    if (strBank != *m_pDstAddr)
        Refuse("1099", "接收行与目的地址不一致");
    return DecimalInt(m_bank.m_MACTYPE.asString().c_str());
}

void CCreditDeal::CheckPrivilege(const CString& strBank, const CString& strCode, bool bSending)
{
    const char* szCode = bSending ? "1217" : "1218";
    const char* szText = bSending ? "发起清算行不允许发起该业务" : "接收清算行不允许接收该业务";
    CBNKTRANS priv;
    priv.m_BNKNO = static_cast<const char*>(strBank);
    priv.m_TRANSCODE = static_cast<const char*>(strCode);
    const int nResult = priv.findByPK();
    if (nResult == zub::eSQLRtnNotFound)
        Refuse(szCode, szText);
    if (nResult != zub::eSQLRtnOK) {
        throw CDBExcpPlus(nResult, m_dealSteps.szPrivReadFailText, m_dealSteps.checkDbKind);
    }
    if (priv.m_AVAILTAG.asString() != "0")
        Refuse(szCode, szText);
}

void CCreditDeal::SendBusiReceipt(const char* szType, const CString& strCode, const CString& strText, int nRelay)
{
    if (std::strcmp(szType, "099") == 0)
        SendQOR099(m_strWorkDate, strCode, strText, *m_pScrAddr, *m_pSeqNo, m_node, m_pMsgIn, m_parm, m_pMQAgent,
                   nRelay);
    else
        SendQOR009(m_strWorkDate, strCode, strText, *m_pScrAddr, *m_pSeqNo, m_node, m_pMsgIn, m_parm, m_pMQAgent,
                   nRelay);
}

void CCreditDeal::UpdateFailed(const CString& strLogWorkDate)
{
    // The failed statement alone is undone by the data-access layer; rolling
    // the whole unit back would also discard the business row when it is
    // not committed yet, so only the types whose row is already committed do.
    if (m_dealSteps.bRollbackFailedUpdate)
        entity::dbConn().rollback();
    InsertSyslogInt(strLogWorkDate, -1, m_dealSteps.szUpdFailText, m_strType, m_pScrAddr, m_pSeqNo, LOGTYP_ERR);
}

void CCreditDeal::AnswerInPlace()
{
    CCreditFrame::AnswerInPlace("into simu module:get AutoReplyCode.\n", *m_pType);
}

void CCreditDeal::TraceAnswerUpdate(const SqlUpdate& upd)
{
    if (m_dealSteps.nAnswerTraceLevel >= 0)
        Trace2(m_dealSteps.nAnswerTraceLevel, __FILE__, __LINE__, "update Sql = [%s]\n", upd.Show().c_str());
}

void CCreditDeal::AnswerUpdated(bool bDone)
{
    if (!bDone)
        UpdateFailed(*m_pWorkDateB);
}

void CCreditDeal::Forward(bool bFt)
{
    if (bFt)
        m_node.InitFt(*m_pDstAddr);
    else
        m_node.Init(*m_pDstAddr);
    m_node.SendMsg(m_pMsgIn, m_pMQAgent);
}

void CCreditDeal::Guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const CQORSException&) {
        throw CTranExcpPlus("1099", "转发报文至接收行出错", ERR_B_U__SND);
    } catch (...) {
        throw CTranExcpPlus("9999", "捕捉到未知异常", ERR_FATAL);
    }
}

void CCreditDeal::Commit()
{
    entity::dbConn().commit();
}

void CCreditDeal::ResumeAnswerFirst(bool bForwards, const std::function<void()>& answerOrForward)
{
    const int nSent = outbox::SentBefore();
    Trace2(9, __FILE__, __LINE__, "继续处理中断的报文[%s],已提交发送[%d]笔\n", static_cast<const char*>(*m_pSeqNo),
           nSent);
    // Without an answer (no reply set, a failed update, a row settled
    // before it) the first committed send is the acknowledgement itself.
    bool bFirstOut = false;
    // What is still to be sent announces the row as its recording left it,
    // and a forward followed again whose put failed takes the failure road,
    // which marks the row as not sent: either only while the row stands so,
    // held until the commit. A row settled meanwhile (by the day end) keeps
    // its state, code and session, and no bank is told anything more of it.
    if ((nSent < 1 || (bForwards && outbox::AnyPutFailed())) && !StandsAccepted()) {
        Commit();
        return;
    }
    if (nSent >= 1 && bForwards) {
        bFirstOut = true;
    } else if (nSent >= 1) {
        CFTCREDITREMITINFO row;
        row.setPrimaryKey(static_cast<const char*>(*m_pWorkDateB), static_cast<const char*>(*m_pSender),
                          static_cast<const char*>(NoLeadingZeros(*m_pSeqNo)));
        const int nRead = row.findByPK();
        if (nRead != zub::eSQLRtnOK)
            throw CDBExcpPlus(nRead, "查找自贸区贷记业务失败", ERR_B_U__DB);
        // The answer in place stamps its time on the row with its state; a
        // row the day end settled has moved on without one, and its first
        // committed send was the acknowledgement.
        bFirstOut = !row.m_ANSTIME.isNull();
    }
    // A send committed whose put failed is followed again, so it fails as
    // it did and the failure road follows as the first run's did. Item 1 is
    // the answer or forward only where one was made.
    if (nSent < 1 || (bFirstOut && outbox::Owed(1)))
        answerOrForward();
    Commit();
    if (outbox::Owed(bFirstOut ? 2 : 1)) {
        RecordKind kind;
        RecordKindOf(ERR_I__SUC, CString(), {}, kind);
        m_strErrCode = kind.strCode;
        m_strErrDesc = kind.strDesc;
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
    }
}

void CCreditDeal::MarkNotSent(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    if (m_pSeqNo == nullptr)
        return;
    std::unique_ptr<zub::db::EntityBase> row = FreshRow();
    SqlUpdate upd(*row, m_steps.szTable);
    // Only a row that still stands as recorded is marked: one that moved on
    // meanwhile (the day end settled it) keeps its state, code and session.
    const char* szReceived = RecordKindRules{}.szReceivedState;
    upd.Set(m_steps.szStateCol, "11")
        .Set("ERRCODE", "1099")
        .Set("ERRDESC", "发送失败")
        .Where(m_steps.szStateCol, szReceived);
    KeyRow(upd);
    if (m_dealSteps.bKeyTransCode)
        upd.Where("TRANSCODE", *m_pType);
    TraceNotSentUpdate(upd);
    if (upd.Exec() != 0)
        UpdateFailed(m_strWorkDate);
    else if (upd.Changed() == 0)
        Trace2(9, __FILE__, __LINE__, "业务[%s]已另行处理,不再标记发送失败\n", static_cast<const char*>(*m_pSeqNo));
}
