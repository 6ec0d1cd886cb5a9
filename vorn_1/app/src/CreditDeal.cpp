#include "CreditDeal.h"

#include <cstdio>
#include <unistd.h>

#include "BNKTRANS.h"
#include "BaseQOR.h"
#include "CreditValues.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"

CCreditDeal::CCreditDeal(const CreditDealSpec& spec, const char* szMsg, MQAgent* pMQAgent)
    : CDealFrame(spec.szType, szMsg, pMQAgent, spec.szHandler, spec.szSource), m_spec(spec), m_pMsgIn(nullptr),
      m_sysRef(false, 0), m_pType(nullptr), m_pScrAddr(nullptr), m_pDstAddr(nullptr), m_pWorkDateB(nullptr),
      m_pSender(nullptr), m_pSeqNo(nullptr), m_pRecvBank(nullptr)
{
    m_strWorkDate = "00000000";
}

CCreditDeal::~CCreditDeal()
{
    delete m_pMsgIn;
}

CString CCreditDeal::ReadParmOrFatal(const char* szCode, const char* szFailText)
{
    m_parm.m_CODE = szCode;
    const int nResult = m_parm.findByPK();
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

void CCreditDeal::CheckAmount(const CString& strAmount)
{
    // A NaN is not below zero and passes, as the comparison has it.
    if (CentsToMoney(strAmount) < 0) {
        CString strText;
        strText.Format("[%s]金额非法(金额必须大于等于零)", static_cast<const char*>(strAmount));
        Refuse("1008", strText);
    }
}

void CCreditDeal::CheckCurrency(const CString& strCurrency, const CString& strExpected)
{
    if (strCurrency != strExpected)
        throw CTranExcpPlus(ERR_CURR_SYMBOL, ERR_B_I__VFY);
}

namespace {

// Reads a bank's row: not found is a refusal, another failure a database
// failure of the check.
void ReadBank(CBNKINFO& bank, const CString& strBank, const char* szNotFound, const char* szReadFailed)
{
    bank.m_BNKNO = static_cast<const char*>(strBank);
    const int nResult = bank.findByPK();
    if (nResult == zub::eSQLRtnNotFound)
        throw CTranExcpPlus("1099", szNotFound, ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK) {
        throw CDBExcpPlus(nResult, szReadFailed, ERR_B_I__DB);
    }
}

} // namespace

int CCreditDeal::CheckSendingBank(const CString& strBank, bool bPrintKey)
{
    if (bPrintKey) {
        printf("myBnkInfo.m_bnkno =[%s]\n", static_cast<const char*>(strBank));
        fflush(stdout);
    }
    ReadBank(m_bank, strBank, "找不到发起行的信息", "查找发起行信息失败");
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
    ReadBank(m_bank, strBank, "找不到接收行的信息", "查找接收行信息失败");
    if (szTraceAfterRead != nullptr)
        Trace2(1, __FILE__, __LINE__, "%s", szTraceAfterRead);
    if (pCommType != nullptr)
        *pCommType = m_bank.m_BNKTYPE.asString() != "0" ? 1 : 0;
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
        throw CDBExcpPlus(nResult, "查询商行业务权限表失败", ERR_B_I__DB);
    }
    if (priv.m_AVAILTAG.asString() != "0")
        Refuse(szCode, szText);
}

bool CCreditDeal::SignatureOn() const
{
    return m_sysRef.m_pSysRefData != nullptr && m_sysRef.m_pSysRefData->m_szSjlEnable == '1';
}

void CCreditDeal::SendReceipt(const CString& strCode, const CString& strText, int nRelay)
{
    if (m_spec.bFtReceipt)
        SendQOR099(m_strWorkDate, strCode, strText, *m_pScrAddr, *m_pSeqNo, m_node, m_pMsgIn, m_parm, m_pMQAgent,
                   nRelay);
    else
        SendQOR009(m_strWorkDate, strCode, strText, *m_pScrAddr, *m_pSeqNo, m_node, m_pMsgIn, m_parm, m_pMQAgent,
                   nRelay);
}

int CCreditDeal::UpdateRow(const std::string& strSet, const std::vector<SqlBind>& setBinds, bool bKeyTransCode,
                           int nTraceLevel, const CString& strLogWorkDate)
{
    std::unique_ptr<zub::db::EntityBase> row = FreshRow();
    std::vector<SqlBind> binds = setBinds;
    const int nFirstKey = static_cast<int>(binds.size()) + 1;
    std::string sql = "UPDATE " + row->tabNameWithSchema(m_spec.szTable) + " SET " + strSet + " WHERE SUBDATE=" +
                      row->getBindFlag(nFirstKey) + " AND SNODENO=" + row->getBindFlag(nFirstKey + 1) +
                      " AND SNDEQ=" + row->getBindFlag(nFirstKey + 2);
    binds.push_back(SqlBind::Text(static_cast<const char*>(*m_pWorkDateB)));
    binds.push_back(SqlBind::Text(static_cast<const char*>(*m_pSender)));
    binds.push_back(SqlBind::Text(static_cast<const char*>(NoLeadingZeros(*m_pSeqNo))));
    if (bKeyTransCode) {
        sql += " AND TRANSCODE=" + row->getBindFlag(nFirstKey + 3);
        binds.push_back(SqlBind::Text(static_cast<const char*>(*m_pType)));
    }
    if (nTraceLevel >= 0)
        Trace2(nTraceLevel, __FILE__, __LINE__, "update Sql = [%s]\n", ShowBoundSql(sql, binds).c_str());
    if (ExecBoundSql(*row, sql, binds) == 0)
        return 0;
    // The failed statement alone is undone by the data-access layer; rolling
    // the whole unit back would also discard the business row when it is
    // not committed yet, so only the types whose row is already committed do.
    if (m_spec.bRollbackFailedUpdate)
        zub::GlobalData::dbConn("", "", "")->rollback();
    InsertSyslogInt(strLogWorkDate, -1, m_spec.szUpdFailText, m_strType, m_pScrAddr, m_pSeqNo, LOGTYP_ERR);
    return -1;
}

void CCreditDeal::AnswerInPlace()
{
    Trace2(9, __FILE__, __LINE__, "into simu module:get AutoReplyCode.\n");
    CString strFlag, strCode, strText;
    const int nRelay = getAutoReplyFlg(*m_pType, strFlag, strCode, strText);
    if (strFlag != "Y")
        return;
    if (m_spec.nAnswerWait > 0)
        sleep(static_cast<unsigned>(m_spec.nAnswerWait));

    CSYSPARM parm;
    parm.m_CODE = "004";
    const int nResult = parm.findByPK();
    if (nResult != zub::eSQLRtnOK) {
        throw CDBExcpPlus(nResult, "获取当前场次序号失败", ERR_FATAL);
    }
    const int nNetNo = DecimalInt(parm.m_PARMVALUE.asString().c_str());
    const char* szState = (m_spec.bAnswerAlwaysOk || strCode == "0000") ? "00" : "10";

    std::unique_ptr<zub::db::EntityBase> row = FreshRow();
    const std::string strSet = "PROCSTATE=" + row->getBindFlag(1) + ", ERRCODE=" + row->getBindFlag(2) +
                               ", ERRDESC=" + row->getBindFlag(3) + ", DNETNO=" + row->getBindFlag(4) +
                               ", ANSTIME=SYSDATE";
    UpdateRow(strSet,
              {SqlBind::Text(szState), SqlBind::Text(static_cast<const char*>(strCode)),
               SqlBind::Text(static_cast<const char*>(strText)), SqlBind::Int(nNetNo)},
              false, m_spec.nAnswerTraceLevel, *m_pWorkDateB);
    SendReceipt(strCode, strText, nRelay);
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
    zub::GlobalData::dbConn("", "", "")->commit();
}


bool CCreditDeal::Record(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    // Before the message is parsed (a parameter that cannot be read) there is
    // no business to record.
    if (m_pSeqNo != nullptr)
        RecordAs(e.gettype());
    return true;
}

void CCreditDeal::Answer(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    if (m_pSeqNo != nullptr)
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
}

void CCreditDeal::MarkNotSent(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    if (m_pSeqNo == nullptr)
        return;
    std::unique_ptr<zub::db::EntityBase> row = FreshRow();
    const std::string strSet = "PROCSTATE=" + row->getBindFlag(1) + ", ERRCODE=" + row->getBindFlag(2) +
                               ", ERRDESC=" + row->getBindFlag(3);
    UpdateRow(strSet, {SqlBind::Text("11"), SqlBind::Text("1099"), SqlBind::Text("发送失败")},
              m_spec.bKeyTransCode, m_spec.nSendFailTraceLevel, m_strWorkDate);
}
