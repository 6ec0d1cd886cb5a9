/*
 * Takes one credit transfer from raw text to a recorded, receipted and possibly forwarded
 * business. The checks leave by throwing, and the ERR_TYPE of the exception alone tells DealSS0001
 * which row, receipt, log entry or queue follows. strErrCode and strErrDesc carry the outcome:
 * InsertIntoCredictInfo fills them on success, the catch block on failure, and SendQOR009 sends
 * them. Rows are written through the process's shared connection and stay pending until DealSS0001
 * commits, so a rollback in between drops everything pending.
 */
#include "SS0001.h"

#include "ACTINQINFO.h"
#include "BNKINFO.h"
#include "BNKTRANS.h"
#include "CREDITINFO.h"
#include "CommuNode.h"
#include "DbConn.h"
#include "LocalTime.h"
#include "MsgIdent.h"
#include "QOR001.h"
#include "QOR009.h"
#include "SYSPARM.h"
#include "SqlUpdate.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

const char kSrc[] = "SS0001";

// Copies by length, so a zero byte inside the string does not cut it short.
std::string Std(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

// A system parameter through the handler's row; a failed read is fatal.
CString ReadParam(CSYSPARM& parm, const char* szCode, const char* szFailText)
{
    parm.setPrimaryKey(szCode);
    const int nResult = parm.findByPK();
    if (nResult != 0) {
        CString strCode;
        // A missing row counts as failed too: result 100 becomes the code "0100", and -803 stays
        // "-803".
        strCode.Format("%04d", nResult);
        throw CDBExcpPlus(strCode, szFailText, ERR_FATAL);
    }
    return parm.m_PARMVALUE.asString().c_str();
}

// For database trouble, as opposed to a refusal: the kind ERR_B_I__DB makes DealSS0001 record
// state "11", send the receipt and finally pass the raw text to the exception queue.
[[noreturn]] void LookupFailed(int nResult, const char* szText)
{
    CString strCode;
    strCode.Format("%04d", nResult);
    throw CDBExcpPlus(strCode, szText, ERR_B_I__DB);
}

// For a message that breaks a rule: the kind ERR_B_I__VFY makes DealSS0001 record state "10" and
// send the receipt with szCode, without using the exception queue.
[[noreturn]] void Refuse(const char* szCode, const CString& strText)
{
    throw CTranExcpPlus(CString(szCode), strText, ERR_B_I__VFY);
}

// What the handler keeps of a bank's row.
struct BankKeys {
    int nMainIndex = 0;
    int nMacType = 0;
    CString strPubKeyCert;
    // Decides whether DealSS0001 may forward the message; the index and the MAC type only reach
    // trace lines.
    bool bDirect = false;
};

// A NULL MAININDEX becomes 0, and so does a MACTYPE that does not start with a number.
BankKeys KeysOf(CBNKINFO& bank)
{
    BankKeys k;
    k.nMainIndex = bank.m_MAININDEX.isNull() ? 0 : static_cast<int>(bank.m_MAININDEX.val());
    k.nMacType = atoi(bank.m_MACTYPE.asString().c_str());
    k.strPubKeyCert = bank.m_PUBKEYCERT.asString().c_str();
    k.bDirect = bank.m_BNKTYPE.asString() == "0";
    return k;
}

// The inquiry is looked up by the transfer's own sender, serial number and date, so a counter
// transfer must carry the serial number of its inquiry. That inquiry must have state "0" and name
// the same receiving bank and account; the first mismatch refuses.
void CheckAccountInquiry(CQOR001& m)
{
    CACTINQINFO inq;
    inq.setPrimaryKey(Std(m.m_strSenderCode), Std(m.m_strSeqNO), Std(m.m_strWorkDateB));
    const int nResult = inq.findByPK();
    if (nResult == entity::kRowNotFound)
        Refuse("1099", "无法找到匹配的查询流水");
    if (nResult != 0)
        LookupFailed(nResult, "查询帐户查询信息表失败");
    if (inq.m_PROCSTATE.asString() != "0")
        Refuse("1099", "原查询记录状态不是成功");
    if (inq.m_BANKCODE.asString() != Std(m.m_strRecvBnkCode))
        Refuse("1099", "接收行行号与原查询记录不一致");
    if (inq.m_ACCOUNT.asString() != Std(m.m_strRecvAcc))
        Refuse("1099", "收款人账号与原查询记录不一致");
}

void CheckPrivilege(const CString& strBank, const CString& strType, const char* szRefuseCode,
                    const char* szRefuseText)
{
    CBNKTRANS priv;
    priv.setPrimaryKey(Std(strBank), Std(strType));
    const int nResult = priv.findByPK();
    // A missing privilege row refuses just like one whose AVAILTAG is not "0". The tag is looked
    // at only when the read succeeded; other results are database failures, not refusals.
    if (nResult == entity::kRowNotFound || (nResult == 0 && priv.m_AVAILTAG.asString() != "0"))
        Refuse(szRefuseCode, szRefuseText);
    if (nResult != 0)
        LookupFailed(nResult, "查询商行业务权限表失败");
}

// The field checks, for every message. Returns whether the receiving bank
// is a direct one (BNKTYPE "0").
bool CheckFields(CQOR001& m)
{
    // The message gives the amount in hundredths: "12345" becomes 123.45. Zero is accepted.
    const double dMoney = strtod(m.m_strKKAmount, nullptr) / 100.0;
    if (dMoney < 0) {
        CString strErr;
        strErr.Format("[%s]金额非法(金额必须大于等于零)", static_cast<const char*>(m.m_strKKAmount));
        Refuse("1008", strErr);
    }
    if (m.m_strCurrencyType != "RMB")
        throw CTranExcpPlus(ERR_CURR_SYMBOL, ERR_B_I__VFY);
    CheckAcct(m.m_strPayerAcc, m.m_strRecvAcc);
    // "01" needs an account type and a matching inquiry, "02" needs neither, and any other kind is
    // refused.
    if (m.m_strOperType == "01") {
        if (m.m_strRecvAccType.IsEmpty())
            Refuse("1099", "柜面业务找不到收款人账户类型TAG(ACT)");
        CheckAccountInquiry(m);
    } else if (m.m_strOperType != "02") {
        Refuse("1099", "无法识别的业务类型");
    }

    CBNKINFO sender;
    sender.setPrimaryKey(Std(m.m_strSenderCode));
    int nResult = sender.findByPK();
    if (nResult == entity::kRowNotFound)
        Refuse("1099", "找不到发起行的信息");
    if (nResult != 0)
        LookupFailed(nResult, "查找发起行信息失败");
    // The sender is checked completely before the receiver is read, so when both banks are at
    // fault the refusal names the sender's.
    if (sender.m_BNKSTATUS.asString() != "00")
        Refuse("1099", "发起行未生效");
    if (sender.m_LOGINSTATUS.asString() != "00")
        Refuse("1041", "发起行未登录");
    if (m.m_strSenderCode != m.m_strScrAddr)
        Refuse("1099", "发起行与源地址不一致");
    const BankKeys send = KeysOf(sender);

    CBNKINFO receiver;
    receiver.setPrimaryKey(Std(m.m_strRecvBnkCode));
    nResult = receiver.findByPK();
    if (nResult == entity::kRowNotFound)
        Refuse("1099", "找不到接收行的信息");
    if (nResult != 0)
        LookupFailed(nResult, "查找接收行信息失败");
    const BankKeys recv = KeysOf(receiver);
    if (receiver.m_BNKSTATUS.asString() != "00")
        Refuse("1099", "接收行未生效");
    // Only a counter business needs the receiver logged in; kind "02" passes while the receiver is
    // logged out.
    if (m.m_strOperType == "01" && receiver.m_LOGINSTATUS.asString() != "00")
        Refuse("1044", "接收行未登录");
    if (m.m_strRecvBnkCode != m.m_strDstAddr)
        Refuse("1099", "接收行与目的地址不一致");

    CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, "1217", "发起清算行不允许发起该业务");
    CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, "1218", "接收清算行不允许接收该业务");

    // The sign string is traced only; it decides nothing.
    SysRefDataSvr srd(false, 0);
    // The pointer is tested first because the reference data may be absent; the sign string is
    // then skipped and the checks still succeed.
    if (srd.m_pSysRefData != nullptr && srd.m_pSysRefData->m_szSjlEnable == '1') {
        CString strAmount;
        strAmount.Format("%.2f", dMoney);
        CString strSeq = m.m_strSeqNO;
        // Pads to 32 characters: "123" gets 29 zeros in front. The length test also keeps the
        // repeat count from going negative.
        if (strSeq.GetLength() < 32)
            strSeq = CString('0', 32 - strSeq.GetLength()) + strSeq;
        CString strSign = MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) + MakeSignStr(strSeq) +
                          MakeSignStr(m.m_strPayerAcc) + MakeSignStr(m.m_strRecvBnkCode) +
                          MakeSignStr(m.m_strRecvAcc) + MakeSignStr(m.m_strCurrencyType + strAmount);
        ReTrace(9, kSrc, __LINE__, "Mac[%d][%s][%s][%d]\n", send.nMainIndex, static_cast<const char*>(strSign),
                static_cast<const char*>(m.m_strSIG), recv.nMainIndex);
        if (send.nMacType == 1)
            ReTrace(9, kSrc, __LINE__, "核押通过！\n");
        else if (send.nMacType != 2)
            ReTrace(9, kSrc, __LINE__, "不进行核押(核签)！\n");
        if (recv.nMacType == 1)
            ReTrace(9, kSrc, __LINE__, "重新加押完成\n");
        else if (recv.nMacType != 2)
            ReTrace(9, kSrc, __LINE__, "不进行加押(加签)！\n");
    }
    return recv.bDirect;
}

// The state update of the recorded row: PROCSTATE with a code and a text,
// every value bound. The serial number is matched without its leading '0's.
// A failure (-1) undoes this statement only; the unit of work goes on.
int UpdateState(CQOR001& m, const char* szState, const CString& strCode, const CString& strText)
{
    CCREDITINFO row;
    CString strSeq = m.m_strSeqNO;
    strSeq.TrimLeftChar('0');
    SqlUpdate upd(row, "CREDITINFO");
    upd.Set("PROCSTATE", szState).Set("ERRCODE", strCode).Set("ERRDESC", strText);
    upd.Where("SUBDATE", m.m_strWorkDateB).Where("SNODENO", m.m_strSenderCode).Where("SNDEQ", strSeq);
    return upd.Exec();
}

// A failed commit is reported on standard error only, and callers are not told. DealSS0001 calls
// this inside its catch blocks, where an exception would leave the handler.
void Commit()
{
    try {
        entity::dbConn().commit();
    } catch (...) {
        fprintf(stderr, "commit failed\n");
    }
}

// Stays silent so that a failing rollback cannot replace the insert error its caller is about to
// throw or log.
void Rollback()
{
    try {
        entity::dbConn().rollback();
    } catch (...) {
    }
}

} // namespace

void InsertIntoCredictInfo(ERR_TYPE type, CQOR001* pQOR001, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, const char* szDestMac)
{
    CCREDITINFO row;
    CQOR001& m = *pQOR001;
    switch (type) {
    case ERR_B_I__VFY: {
        CString strDesc;
        strDesc.Format("被拒绝-%s", static_cast<const char*>(strErrDesc));
        // The row gets the fixed code, while strErrCode keeps the caller's for receipt and log. A
        // sender that is not logged in is thus stored as "1008" with "被拒绝-发起行未登录", but receipted
        // as "1041".
        row.m_ERRCODE = "1008";
        row.m_ERRDESC = Std(strDesc);
        row.m_PROCSTATE = "10";
        break;
    }
    case ERR_I__SUC:
        // Written through the references, so the caller's next SendQOR009 reports this outcome.
        strErrCode = "0001";
        strErrDesc = "已收妥/已转发";
        row.m_PROCSTATE = "01";
        break;
    case ERR_B_I__DB: {
        CString strDesc;
        strDesc.Format("数据库失败-%s", static_cast<const char*>(strErrDesc));
        row.m_ERRCODE = "1099";
        row.m_ERRDESC = Std(strDesc);
        row.m_PROCSTATE = "11";
        break;
    }
    // Leaves before the insert, so ERR_I, which DealSS0001 also passes in, produces only this line
    // on standard error.
    default:
        fprintf(stderr, "Debug in %s@%s: line %d!\n", "InsertIntoCredictInfo", kSrc, __LINE__);
        return;
    }
    // WRKDATE is the system's work date and SUBDATE the message's own. They differ in the row of a
    // message refused with "1002".
    row.m_WRKDATE = Std(strWorkDate);
    row.m_SUBDATE = Std(m.m_strWorkDateB);
    row.m_SNODENO = Std(m.m_strSenderCode);
    row.m_SNDEQ = Std(m.m_strSeqNO);
    row.m_RNODENO = Std(m.m_strRecvBnkCode);
    row.m_REVEQ = "";
    row.m_NETNO = atoi(strNetNo);
    row.m_PAYEROPENBKCODE = Std(m.m_strSendNode);
    row.m_PAYERACC = Std(m.m_strPayerAcc);
    row.m_PAYERNAME = Std(m.m_strPayerName);
    row.m_RECVOPENBKCODE = Std(m.m_strRecvNode);
    row.m_RECVACC = Std(m.m_strRecvAcc);
    row.m_RECVNAME = Std(m.m_strRecvName);
    // Hundredths again, converted as in CheckFields so that the checked and the stored amount
    // agree.
    row.m_MONEY = strtod(m.m_strKKAmount, nullptr) / 100.0;
    row.m_CURTYPE = Std(m.m_strCurrencyType);
    row.m_OPRTTYPE = Std(m.m_strOperType);
    row.m_PURPOSE = Std(m.m_strUsage);
    row.m_WARRANTTYPE = Std(m.m_strWarType);
    row.m_WARRANTDATE = Std(m.m_strWarWrk);
    row.m_WARRANTNO = Std(m.m_strWarNo);
    row.m_CONTENT = Std(m.m_strRemark);
    row.m_NETSTATE = "01";
    row.m_SETSTATE = "01";
    row.m_MSGID = Std(m.m_strMsgID);
    // DealSS0001 passes nullptr in each of its calls, which leaves both MAC columns unset.
    if (szDestMac != nullptr) {
        row.m_SENDMAC = szDestMac;
        row.m_RECVMAC = szDestMac;
    }

    const int nResult = row.insert();
    if (nResult == 0)
        return; // committed by the handler's next commit
    // Undoes everything still uncommitted on the connection, not just this insert, and therefore
    // runs before the log row is written.
    Rollback();
    const CString strType("001");
    // A duplicate of an accepted message throws ERR_B__DUP, which leads to a receipt "1001" and no
    // second row. When a refusal or a database failure was being recorded, the catch block is
    // already at work, so the duplicate is only logged.
    if (nResult == entity::kRowDuplicate) {
        if (type == ERR_I__SUC)
            throw CTranExcpPlus(CString("1001"), CString("重票"), ERR_B__DUP);
        InsertSyslogInt(strWorkDate, 1001, "重票", strType, &m.m_strScrAddr, &m.m_strSeqNO, LOGTYP_GEN);
        return;
    }
    // The kind ERR_B brings a receipt and an error log entry but no further attempt to write a
    // row.
    if (type == ERR_I__SUC) {
        CString strCode;
        strCode.Format("%04d", nResult);
        throw CDBExcpPlus(strCode, "插入贷记表失败", ERR_B);
    }
    InsertSyslogInt(strWorkDate, nResult, "插入贷记表失败", strType, &m.m_strScrAddr, &m.m_strSeqNO, LOGTYP_ERR);
}

// Reuses the caller's objects: myparm is moved to key "000" and CommuNode is initialised for the
// receipt's receiver. Callers must copy what they need from the parameter row beforehand and
// initialise the node again before sending elsewhere.
void SendQOR009(CString& strWorkDate, const CString& strErrCode, const CString& strErrDesc,
                const CString& strRecvBnkCode, CString& strSrcSeqNO, CCommuNode& CommuNode, CBaseQOR* MsgIn,
                CSYSPARM& myparm, MQAgent* pMQAgent)
{
    const CString strType = MsgIn->m_strQORCode;
    CString* pBank = &MsgIn->m_strScrAddr;
    CString strTime;
    {
        time_t t = time(nullptr);
        struct tm tmNow;
        if (t == static_cast<time_t>(-1) || localtime_r(&t, &tmNow) == nullptr) {
            InsertSyslogInt(strWorkDate, 9999, "取日期时间失败\n", strType, pBank, &strSrcSeqNO, LOGTYP_ERR);
            return;
        }
        strTime.Format("%02d%02d%02d", tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec);
    }
    // The reply number: no sequence value is drawn; the rotating index
    // stands in (the transaction library's receipts do the same).
    const int nSeq = GetOnlyIndex();
    myparm.setPrimaryKey("000");
    const int nResult = myparm.findByPK();
    if (nResult != 0) {
        InsertSyslogInt(strWorkDate, nResult, "取中心编码失败", strType, pBank, &strSrcSeqNO, LOGTYP_ERR);
        return;
    }
    const CString strCentre = myparm.m_PARMVALUE.asString().c_str();

    CQOR009 reply;
    // Index 57 becomes 30 zeros followed by "57". The message id below calls GetOnlyIndex again
    // for its own number.
    reply.m_strSeqNO.Format("%032d", nSeq);
    reply.m_strWorkDateB = strWorkDate;
    reply.m_strWorkDateH = strWorkDate;
    reply.m_strSenderCode = strCentre;
    reply.m_strScrAddr = strCentre;
    reply.m_strRecvBnkCode = strRecvBnkCode;
    reply.m_strDstAddr = strRecvBnkCode;
    // The original's serial number and type, with its message id in m_strMsgRefID, let the
    // receiver match the receipt to its message.
    reply.m_strSrcSeqNO = strSrcSeqNO;
    reply.m_strSrcQORCode = strType;
    reply.m_strRstCode = strErrCode;
    reply.m_strRemark = strErrDesc;
    reply.m_cSubSysID = 'S';
    reply.m_strQORCode = "009";
    reply.m_strMsgID.Format("Msg%s%05d", static_cast<const char*>(GetTime("YYMMDDHHMMSS")), GetOnlyIndex());
    reply.m_strMsgRefID = MsgIn->m_strMsgID;
    // The day is the work date and only the time comes from the clock: at 09:30:05 the text ends
    // in "093005".
    reply.m_strSendTime = strWorkDate + strTime;
    reply.m_cPriLevel = '5';
    // Init is inside the try as well, so an unreachable node ends as a log row. DealSS0001 also
    // sends receipts from its catch block, where an exception would escape.
    try {
        CommuNode.Init(reply.m_strDstAddr);
        if (pMQAgent != nullptr)
            CommuNode.SendMsg(&reply, pMQAgent);
        else
            CommuNode.SendMsg(&reply);
    } catch (CQORSException& e) {
        InsertSyslog(strWorkDate, e.GetErrCode(), e.GetErrInfo(), strType, pBank, &strSrcSeqNO, LOGTYP_ERR);
    } catch (...) {
        InsertSyslogInt(strWorkDate, 9999, "捕捉到未知异常", strType, pBank, &strSrcSeqNO, LOGTYP_ERR);
    }
}

void DealSS0001(const char* szMsg, MQAgent* pMQAgent)
{
    CString strNetNo;
    // A placeholder date for the log rows written when the work date could not be read. This and
    // the variables around it stand outside the try so that the catch blocks can use them.
    CString strWorkDate("00000000");
    CString strErrCode;
    CString strErrDesc;
    CCommuNode node;
    CSYSPARM parm;
    SysRefDataSvr srd(false, 0);
    std::unique_ptr<CBaseQOR> pObj;
    // Points into pObj and owns nothing. It stays null until the text has proved to be a 001
    // message, hence the tests in the catch blocks.
    CQOR001* pMsg = nullptr;
    const CString strType("001");

    try {
        strNetNo = ReadParam(parm, "004", "获取当前场次序号失败");
        strWorkDate = ReadParam(parm, "010", "获取当前工作日期失败");

        pObj.reset(CBaseQOR::FromString(szMsg, 0));
        if (pObj == nullptr)
            throw CMsgExcpPlus(CString("1501"), CString("报文解析出现严重错误"));
        // An object came back but its parsing failed. The sender gets a 209 with the error text
        // here, since the CMsgExcpPlus handler sends no receipt.
        if (pObj->m_nStatus != 0) {
            strErrDesc = pObj->m_strErrMsg;
            CString strEmpty;
            Send209(pObj->m_strScrAddr, strErrDesc, 1, strEmpty, pMQAgent, '0');
            throw CMsgExcpPlus(CString("1501"), strErrDesc);
        }
        pMsg = dynamic_cast<CQOR001*>(pObj.get());
        if (pMsg == nullptr)
            throw CMsgExcpPlus(CString("1501"), CString("报文转换出错"));

        if (pMsg->m_strWorkDateB != strWorkDate) {
            CString strErr;
            strErr.Format("工作日期不一致--[msg=%s][sysparm=%s]", static_cast<const char*>(pMsg->m_strWorkDateB),
                          static_cast<const char*>(strWorkDate));
            Refuse("1002", strErr);
        }
        qor1_ChkSysStat();
        // The checks finish before the row is recorded, so a refused message is stored once as
        // "10" and never first as "01".
        const bool bDirect = CheckFields(*pMsg);

        InsertIntoCredictInfo(ERR_I__SUC, pMsg, strErrCode, strErrDesc, strNetNo, strWorkDate, nullptr);
        SendQOR009(strWorkDate, strErrCode, strErrDesc, pMsg->m_strScrAddr, pMsg->m_strSeqNO, node, pMsg, parm,
                   pMQAgent);

        // The forwarding branch hangs on this comparison, not on the flag. For the bank of "090"
        // with a flag other than "Y", the message is recorded and receipted but neither answered
        // nor forwarded, even if the bank is direct.
        if (pMsg->m_strRecvBnkCode == GetSysParamValue(const_cast<char*>("090"))) {
            CString strFlag, strReplyCode, strReplyDesc;
            getAutoReplyFlg(pMsg->m_strQORCode, strFlag, strReplyCode, strReplyDesc);
            if (strFlag == "Y") {
                if (UpdateState(*pMsg, "12", strReplyCode, strReplyDesc) == -1) {
                    // The failed statement alone is undone: the business
                    // recorded above is kept, as it is when no answer comes.
                    InsertSyslogInt(strWorkDate, -1, "更新贷记表失败", strType, &pMsg->m_strScrAddr,
                                    &pMsg->m_strSeqNO, LOGTYP_ERR);
                }
                SendQOR009(strWorkDate, strReplyCode, strReplyDesc, pMsg->m_strScrAddr, pMsg->m_strSeqNO, node,
                           pMsg, parm, pMQAgent);
            }
        } else if (bDirect) {
            // Send errors are translated here because the "01" row already exists: ERR_B_U__SND
            // makes the outer handler update that row instead of inserting another.
            try {
                node.Init(pMsg->m_strDstAddr);
                node.SendMsg(pMsg, pMQAgent);
            } catch (CQORSException&) {
                throw CTranExcpPlus(CString("1099"), CString("转发报文至接收行出错"), ERR_B_U__SND);
            } catch (...) {
                throw CTranExcpPlus(CString("9999"), CString("捕捉到未知异常"), ERR_FATAL);
            }
        }
        Commit();
    } catch (CMsgExcpPlus& e) {
        // No 009 and no CREDITINFO row follow a text that could not be read as a 001, only this
        // log entry. pObj is null when parsing gave no object at all.
        InsertSyslog(strWorkDate, e.GetErrCode(), e.GetErrInfo(), strType, pObj ? &pObj->m_strScrAddr : nullptr,
                     nullptr, LOGTYP_ERR);
        Commit();
    } catch (CCommonExcp& e) {
        ReTrace(0, kSrc, __LINE__, "catch exception[%s][%s]\n", static_cast<const char*>(e.GetErrCode()),
                static_cast<const char*>(e.GetErrInfo()));
        // Replaces the "0001" set by a successful insert. After a failed forwarding the sender
        // therefore gets a second receipt, now with "1099".
        strErrCode = e.GetErrCode();
        strErrDesc = e.GetErrInfo();
        const ERR_TYPE kind = e.gettype();
        // A kind that needs the message (a receipt, a row) has one: the
        // kinds raised before parsing are ERR_FATAL.
        auto receipt = [&] {
            if (pMsg != nullptr)
                SendQOR009(strWorkDate, strErrCode, strErrDesc, pMsg->m_strScrAddr, pMsg->m_strSeqNO, node, pMsg,
                           parm, pMQAgent);
        };
        switch (kind) {
        case ERR_FATAL:
            break;
        case ERR_I:
            if (pMsg != nullptr)
                InsertIntoCredictInfo(kind, pMsg, strErrCode, strErrDesc, strNetNo, strWorkDate, nullptr);
            break;
        // Receipt only: InsertIntoCredictInfo raises ERR_B and ERR_B__DUP after its own insert
        // failed, so there is no new row to change.
        case ERR_B:
        case ERR_B__DUP:
        case ERR_B_UNKNOWN:
            receipt();
            break;
        case ERR_B_I__DB:
        case ERR_B_I__VFY:
            if (pMsg != nullptr)
                InsertIntoCredictInfo(kind, pMsg, strErrCode, strErrDesc, strNetNo, strWorkDate, nullptr);
            receipt();
            break;
        // The row is still pending as "01" on this connection; the update moves it to "11" and the
        // commit below makes both permanent together.
        case ERR_B_U__SND:
            receipt();
            if (pMsg != nullptr && UpdateState(*pMsg, "11", "1099", "发送失败") == -1) {
                // As for the answer: the recorded business is kept.
                InsertSyslogInt(strWorkDate, -1, "更新贷记表失败", strType, &pMsg->m_strScrAddr, &pMsg->m_strSeqNO,
                                LOGTYP_ERR);
            }
            break;
        default:
            fprintf(stderr, "Debug in %s@%s: line %d!\n", "DealSS0001", kSrc, __LINE__);
            break;
        }
        // A fatal kind gets neither log row nor commit, only the trace line above, so this
        // function leaves pending work uncommitted.
        if (kind != ERR_FATAL) {
            // Refusals and duplicates are ordinary business outcomes and are logged as general
            // entries, other kinds as errors.
            const LOGTYPE logtype = kind == ERR_B_I__VFY || kind == ERR_B__DUP ? LOGTYP_GEN : LOGTYP_ERR;
            InsertSyslog(strWorkDate, strErrCode, strErrDesc, strType, pMsg ? &pMsg->m_strScrAddr : nullptr,
                         pMsg ? &pMsg->m_strSeqNO : nullptr, logtype);
            Commit();
        }
        // Must follow the commit, as the call ends the process and uncommitted rows would be lost.
        if (kind == ERR_B_I__DB || kind == ERR_B_U__DB || kind == ERR_B_UNKNOWN)
            PutMsgIntoExptQue(szMsg, nullptr, nullptr, pMQAgent);
    } catch (...) {
        // The exception's type is unknown, so no receipt is sent. The commit keeps this log row
        // together with a business already recorded, before the queue call ends the process.
        InsertSyslogInt(strWorkDate, 9999, "捕捉到未知异常", strType, nullptr, nullptr, LOGTYP_ERR);
        Commit();
        PutMsgIntoExptQue(szMsg, nullptr, nullptr, pMQAgent);
    }
}
