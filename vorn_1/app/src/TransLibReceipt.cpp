// CTransLibPlus: the centre's own receipts 999, 009 and 099, which go back
// to the initiating bank through BackMsg with logging, and the notice 209
// of the pending-log flush (Notice209.h).
#include "TransLibPlus.h"

#include "BaseQOR.h"
#include "Database.h"
#include "Notice209.h"
#include "QOR009.h"
#include "QOR999.h"
#include "ReceiptBuild.h"
#include "SysRefDataSvr.h"

// Builds the 999 from the centre's code, the work date and the clock. A failed parameter read or
// clock ends in a log entry and no receipt. The parameter strSrcSeqNO is the answered message's
// number; it is not the member strSrcSeqNo, which Send209 and the log rows use.
void CTransLibPlus::SendQOR999(const CString& strErrCode, const CString& strErrDesc,
                               const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                               const CString& strSrcSubDate, const CBaseQOR* MsgIn,
                               MQAgent* pMQAgent)
{
    try {
        CString strCentre;
        GetCentCode(strCentre, ERR_I);
        InitWorkDate();
        CString strTime;
        if (GetCurrentTime(strTime) != 0) {
            WriteLog(ERR_GET_DATETIME, LOGTYP_ERR);
            return;
        }
        CQOR999 msg;
        FillReceiptHeader(msg, ReceiptHeader{.szType = "999",
                                             .strScr = strCentre,
                                             .strDst = strRecvBnkCode,
                                             .pMsgIn = MsgIn,
                                             .strWorkDate = strWorkDate,
                                             .strTime = strTime});
        msg.m_strWorkDate = strWorkDate;
        msg.m_strOldSeqNO = strSrcSeqNO;
        // The type answered is the code the object was constructed with, not one read from MsgIn.
        msg.m_strSrcQORCode = strSrcQORCode;
        msg.m_strSrcSubDate = strSrcSubDate;
        msg.m_strRecvBankCode = strRecvBnkCode;
        msg.m_strRstCode = strErrCode;
        msg.m_strMsg = strErrDesc;
        // Flag 1 makes BackMsg log a failed send instead of raising it, so the caller's own error
        // handling is not interrupted. BackMsg lets the receipt out only when the initiating
        // bank's check result is 0 or -13.
        BackMsg(&msg, 1, pMQAgent);
    } catch (const CDBExcpPlus& e) {
        // The entry takes its code and text from the error table by index; the exception's own
        // text with the sqlcode is dropped.
        WriteLog(e.getidx(), LOGTYP_ERR);
    }
}

// For callers that hold a table index: code and text are looked up here, so the receipt says what
// the error table says.
void CTransLibPlus::SendQOR999(QORSMSGIDX idx, const CString& strRecvBnkCode,
                               const CString& strSrcSeqNO, const CString& strSrcSubDate,
                               const CBaseQOR* MsgIn, MQAgent* pMQAgent)
{
    CString strCode, strText;
    ErrTbl::getall(idx, strCode, strText);
    SendQOR999(strCode, strText, strRecvBnkCode, strSrcSeqNO, strSrcSubDate, MsgIn, pMQAgent);
}

#ifdef QOR_SIMU
void CTransLibPlus::SendQOR009(const CString& strErrCode, const CString& strErrDesc,
                               const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                               const CBaseQOR* MsgIn, MQAgent* pMQAgent)
{
    // The simulator tree's method has no Replyflag; the 0 fills the shared builder's parameter.
    SendBusiReceipt("009", strErrCode, strErrDesc, strRecvBnkCode, strSrcSeqNO, MsgIn, pMQAgent, 0);
}

void CTransLibPlus::SendQOR099(const CString& strErrCode, const CString& strErrDesc,
                               const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                               const CBaseQOR* MsgIn, MQAgent* pMQAgent)
{
    SendBusiReceipt("099", strErrCode, strErrDesc, strRecvBnkCode, strSrcSeqNO, MsgIn, pMQAgent, 0);
}
#else
void CTransLibPlus::SendQOR009(const CString& strErrCode, const CString& strErrDesc,
                               const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                               const CBaseQOR* MsgIn, MQAgent* pMQAgent, int Replyflag)
{
    SendBusiReceipt("009", strErrCode, strErrDesc, strRecvBnkCode, strSrcSeqNO, MsgIn, pMQAgent,
                    Replyflag);
}

void CTransLibPlus::SendQOR099(const CString& strErrCode, const CString& strErrDesc,
                               const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                               const CBaseQOR* MsgIn, MQAgent* pMQAgent, int Replyflag)
{
    SendBusiReceipt("099", strErrCode, strErrDesc, strRecvBnkCode, strSrcSeqNO, MsgIn, pMQAgent,
                    Replyflag);
}
#endif

// Common builder of the 009 and the 099, which differ here in szType alone. The parameters are
// read before the receipt number is taken, so a failed read ends the method before a number is
// drawn. An early return logs its cause, and no receipt goes out.
void CTransLibPlus::SendBusiReceipt(const char* szType, const CString& strErrCode,
                                    const CString& strErrDesc, const CString& strRecvBnkCode,
                                    const CString& strSrcSeqNO, const CBaseQOR* MsgIn,
                                    MQAgent* pMQAgent, int Replyflag)
{
    try {
        CString strCentre;
        GetCentCode(strCentre, ERR_I);
        InitWorkDate();
#ifdef QOR_SIMU
        // The simulator tree draws no sequence value: its receipt number is
        // the rotating index, and it goes on whatever db_connected holds.
        const int nSeq = GetOnlyIndex();
#else
        // Only an object on the caller's connection takes a receipt number.
        int nSeq = 0;
        Database db("");
        // The test short-circuits: with db_connected 0 or 1 getNextSeqno is not called. Both cases
        // end in the same log entry, ERR_GET_BACK_SEQNO, and without a receipt, as the number is
        // part of it.
        if (db_connected != 2 || db.getNextSeqno(nSeq) != 0) {
            WriteLog(ERR_GET_BACK_SEQNO, LOGTYP_ERR);
            return;
        }
#endif
        CString strTime;
        if (GetCurrentTime(strTime) != 0) {
            WriteLog(ERR_GET_DATETIME, LOGTYP_ERR);
            return;
        }
        // With Replyflag 1 the receipt speaks for the answered message's
        // receiver. The 099 is built on the 009 class: same fields and tags.
#ifdef QOR_SIMU
        // The simulator tree's receipts always name the centre.
        const CString strScr = strCentre;
#else
        // A null MsgIn falls back to the centre even with Replyflag 1, since there is no message
        // to take the address from.
        const CString strScr = (Replyflag == 1 && MsgIn != nullptr) ? MsgIn->m_strDstAddr : strCentre;
#endif
        CQOR009 msg;
        FillBusiReceipt(msg, BusiReceipt{.header = {.szType = szType,
                                                    .strScr = strScr,
                                                    .strDst = strRecvBnkCode,
                                                    .pMsgIn = MsgIn,
                                                    .strWorkDate = strWorkDate,
                                                    .strTime = strTime},
                                         .cSubSysID = 'S',
                                         .nSeq = nSeq,
                                         .strSrcSeqNO = strSrcSeqNO,
                                         .strSrcQORCode = strSrcQORCode,
                                         .strRstCode = strErrCode,
                                         .strRemark = strErrDesc});
        BackMsg(&msg, 1, pMQAgent);
    } catch (const CDBExcpPlus& e) {
        WriteLog(e.getidx(), LOGTYP_ERR);
    }
}

// Called by FinalWriteLog for entries with code "1501" when a sender address is known. The result
// is SendNotice209's, and FinalWriteLog prints a non-zero one on standard error.
int CTransLibPlus::Send209(CString& strErrDesc, MQAgent* pMQAgent)
{
    CString strText;
    // Reads the member strSrcSeqNo, so SetSrcSeqNo has to come before the flush if the notice is
    // to name a serial number. Serial 00012 and type 103 give "处理流水为[00012]的[103]报文出错-" followed
    // by the error text.
    strText.Format("处理流水为[%s]的[%s]报文出错-%s", static_cast<const char*>(strSrcSeqNo),
                   static_cast<const char*>(strSrcQORCode), static_cast<const char*>(strErrDesc));
    // A notice about an account inquiry is built but not sent.
    return SendNotice209(strScrAddr, strText, cSend_BankType, pMQAgent, strSrcQORCode != "101");
}
