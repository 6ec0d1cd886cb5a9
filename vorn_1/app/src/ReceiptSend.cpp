// Application helpers: the notice 209 and the business receipts 009 and 099
// of the handlers that work without a transaction-library object.
#include "apppub.h"

#include "BaseQOR.h"
#include "CommuNode.h"
#include "Database.h"
#include "Notice209.h"
#include "QOR009.h"
#include "QOR099.h"
#include "ReceiptBuild.h"
#include "SYSPARM.h"
#include "TransLibPlus.h"
#include "zub.h"

#ifndef QOR_SIMU
// (The simulator tree sends its receipts through its credit handler's own
// SendQOR009 and shares only Send209.)
namespace {

// The receipt 009 or 099; both classes have the same fields and tags.
template <class Receipt>
void SendReceipt(const char* szType, bool bSubSysByCentre, const CString& strWorkDate,
                 const CString& strErrCode, const CString& strErrDesc, const CString& strRecvBnkCode,
                 const CString& strSrcSeqNO, CCommuNode& CommuNode, CBaseQOR* MsgIn, CSYSPARM& myparm,
                 MQAgent* pMQAgent, int Relayflag)
{
    // Both values are copied up front because the log rows need them too. Without an incoming
    // message they are empty, and the receipt then names no source type.
    const CString strInType = MsgIn ? MsgIn->m_strQORCode : CString();
    const CString strInSender = MsgIn ? MsgIn->m_strScrAddr : CString();
    // Every failure is one error row of the system log, and the end.
    auto logFailure = [&](int nCode, const char* szText) {
        // This only writes the row; it does not end the function, so each early exit needs its own
        // return.
        InsertSyslogInt(strWorkDate, nCode, szText, strInType, &strInSender, &strSrcSeqNO, LOGTYP_ERR);
    };
    // Failures inside this block end as log rows and the function returns nothing, so a caller
    // cannot tell from it whether the receipt went out.
    try {
        CString strTime;
        if (CTransLibPlus::GetCurrentTime(strTime) != 0) {
            logFailure(9999, "取日期时间失败\n");
            return;
        }
        int nSeq = 0;
        Database db("");
        // The number is drawn before the centre code is read, so a failure further down leaves it
        // without a receipt.
        if (db.getNextSeqno(nSeq) != 0) {
            logFailure(9999, "取中心返回流水失败");
            return;
        }
        // The parameter object belongs to the caller and comes back changed, so the caller must
        // set its code again before its next read.
        myparm.m_CODE = "000";
        const int nResult = myparm.findByPK(CSYSPARM::kValue);
        if (nResult != zub::eSQLRtnOK) {
            logFailure(nResult, "取中心编码失败");
            return;
        }
        const CString strCentre = myparm.m_PARMVALUE.asString().c_str();
        // A relayed receipt goes out under the address the incoming message was sent to. Flag 1
        // without an incoming message falls back to the centre's code.
        const CString strScr = (Relayflag == 1 && MsgIn != nullptr) ? MsgIn->m_strDstAddr : strCentre;

        Receipt msg;
        // The subsystem is 'B' only for a receipt type that goes by the centre and whose sending
        // address is another one. With centre 9999 and a relayed address 1234, a 009 gets 'B' and
        // a 099 keeps 'S'.
        FillBusiReceipt(msg, BusiReceipt{.header = {.szType = szType,
                                                    .strScr = strScr,
                                                    .strDst = strRecvBnkCode,
                                                    .pMsgIn = MsgIn,
                                                    .strWorkDate = strWorkDate,
                                                    .strTime = strTime},
                                         .cSubSysID = (!bSubSysByCentre || strScr == strCentre) ? 'S' : 'B',
                                         .nSeq = nSeq,
                                         .strSrcSeqNO = strSrcSeqNO,
                                         .strSrcQORCode = strInType,
                                         .strRstCode = strErrCode,
                                         .strRemark = strErrDesc});

        // The node is set up from the filled message's destination, so this has to follow the
        // filling and precede the send.
        CommuNode.Init(msg.m_strDstAddr);
        CommuNode.SendMsgOver(&msg, pMQAgent);
    } catch (const CQORSException& e) {
        // An exception of this kind keeps its own code and text in the log; anything else is
        // logged as 9999.
        InsertSyslog(strWorkDate, e.GetErrCode(), e.GetErrInfo(), strInType, &strInSender, &strSrcSeqNO,
                     LOGTYP_ERR);
    } catch (...) {
        logFailure(9999, "捕捉到未知异常");
    }
}

} // namespace
#endif

int Send209(const CString& strDestAddr, const CString& strErrDesc, int qorcode,
            const char* strSrcSeqNo, MQAgent* pMQAgent, char BankType)
{
    CString strText;
    // The type is padded to three digits, so 9 shows as 009, and a null sequence number shows as
    // empty brackets.
    strText.Format("处理流水为[%s]的[%03d]报文出错-%s", strSrcSeqNo ? strSrcSeqNo : "", qorcode,
                   static_cast<const char*>(strErrDesc));
    return SendNotice209(strDestAddr, strText, BankType, pMQAgent);
}

#ifndef QOR_SIMU
void SendQOR009(const CString& strWorkDate, const CString& strErrCode, const CString& strErrDesc,
                const CString& strRecvBnkCode, const CString& strSrcSeqNO, CCommuNode& CommuNode,
                CBaseQOR* MsgIn, CSYSPARM& myparm, MQAgent* const& pMQAgent, int Relayflag)
{
    // The true makes the subsystem depend on the sending address, which the 099 below does not do.
    SendReceipt<CQOR009>("009", true, strWorkDate, strErrCode, strErrDesc, strRecvBnkCode, strSrcSeqNO,
                         CommuNode, MsgIn, myparm, pMQAgent, Relayflag);
}

void SendQOR099(const CString& strWorkDate, const CString& strErrCode, const CString& strErrDesc,
                const CString& strRecvBnkCode, const CString& strSrcSeqNO, CCommuNode& CommuNode,
                CBaseQOR* MsgIn, CSYSPARM& myparm, MQAgent* pMQAgent, int Relayflag)
{
    // With false the subsystem is 'S' even when the receipt is relayed.
    SendReceipt<CQOR099>("099", false, strWorkDate, strErrCode, strErrDesc, strRecvBnkCode, strSrcSeqNO,
                         CommuNode, MsgIn, myparm, pMQAgent, Relayflag);
}
#endif
