/*
 * Fills the header fields of a receipt and turns negative codes into a fixed return code.
 */
#include "ReceiptBuild.h"

void FillReceiptHeader(CBaseQOR& msg, const ReceiptHeader& header)
{
    msg.m_strQORCode = header.szType;
    msg.m_strScrAddr = header.strScr;
    msg.m_strDstAddr = header.strDst;
    msg.m_strMsgID = NewMsgID();
    // Without an incoming message the reference identifier stays untouched.
    if (header.pMsgIn != nullptr)
        msg.m_strMsgRefID = header.pMsgIn->m_strMsgID;
    msg.m_strWorkDateH = header.strWorkDate;
    msg.m_strSendTime = header.strWorkDate + header.strTime;
    msg.m_cPriLevel = '5';
}

CString ReceiptReturnCode(const CString& strCode)
{
    // For example, "-1" becomes "1601", while "0000" passes unchanged.
    return strCode.Left(1) == "-" ? CString("1601") : strCode;
}
