// The centre's receipts, built in one place: the header every receipt
// shares (999, 009, 099) and the body of the business receipts 009 / 099.
// The senders (apppub.h's SendQOR009 / SendQOR099 and the transaction
// library's) only gather the values -- the centre's code, a receipt number,
// the time -- and send what this builds.
#pragma once

#include "BaseQOR.h"
#include "MsgIdent.h"
#include "cstring.h"

// The header of a receipt.
struct ReceiptHeader {
    const char* szType = "";          // "009"
    CString strScr;                   // the centre, or the answered message's receiver
    CString strDst;                   // the bank it goes to
    const CBaseQOR* pMsgIn = nullptr; // the message it answers (its id becomes the reference)
    CString strWorkDate;
    CString strTime;                  // HHMMSS, after the work date in the send time
};

// Type, addresses, a new message id, the reference to the answered
// message, work date, send time and priority '5'.
void FillReceiptHeader(CBaseQOR& msg, const ReceiptHeader& header);

// The return code a receipt carries: a failed database read or write that
// raised with its own (negative) result, "-001", is answered "1601"; every
// other code unchanged.
CString ReceiptReturnCode(const CString& strCode);

// A business receipt 009 / 099.
struct BusiReceipt {
    ReceiptHeader header;
    char cSubSysID = 'S';
    int nSeq = 0;          // the centre's receipt number (SeqNo32)
    CString strSrcSeqNO;   // the answered message's sequence number
    CString strSrcQORCode; // and its type
    CString strRstCode;
    CString strRemark;
};

// The header, then the body: the centre's sequence number, the work date,
// the sender (the header's source), the receiving bank (the header's
// destination), the answered message and the result. Receipt is CQOR009 or
// CQOR099, which have the same fields.
template <class Receipt> void FillBusiReceipt(Receipt& msg, const BusiReceipt& r)
{
    FillReceiptHeader(msg, r.header);
    msg.m_cSubSysID = r.cSubSysID;
    msg.m_strSeqNO = SeqNo32(r.nSeq);
    msg.m_strWorkDateB = r.header.strWorkDate;
    msg.m_strSenderCode = r.header.strScr;
    msg.m_strRecvBnkCode = r.header.strDst;
    msg.m_strSrcSeqNO = r.strSrcSeqNO;
    msg.m_strSrcQORCode = r.strSrcQORCode;
    msg.m_strRstCode = ReceiptReturnCode(r.strRstCode);
    msg.m_strRemark = r.strRemark;
}
