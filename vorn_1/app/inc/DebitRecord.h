// The recorders of the debit-side businesses: the row of one debit (002,
// table DEBITINFO), free-trade-zone debit (012, FTDEBITINFO with TRANSCODE
// "012") or cheque fund hold (004, DSF_CHECK).
//
// Each is called by its handler with ERR_I__SUC on the main road once the
// checks passed (row "01"; the caller's code and text become "0001"
// "已收妥/已转发" for its first receipt), and from the failure reaction with
// ERR_B_I__VFY (row "10", ERRCODE "1008") or ERR_B_I__DB (row "11", "1099");
// any other kind writes "Debug in %s@%s: line %d!\n" on standard error and
// records nothing. The refusal's text goes into ERRDESC: "被拒绝-" / "数据库失败-"
// + the text for the debits, the text itself for the cheque.
//
// The payment password (PPD) is stored only as its salted one-way digest
// (PasswordDigest.h); the forwarded message still carries it as received.
//
// Results: for ERR_I__SUC a duplicate key raises CTranExcpPlus "1001" "重票"
// (ERR_B__DUP) and another failed insert CDBExcpPlus of kind ERR_B (the
// insert's result, the table's text), both after a rollback; for the
// reaction's kinds the same failures only become a system-log row ("重票"
// GEN, the failure ERR). A recorded row is committed at once, so it is
// durable before the first receipt leaves and a later failure that rolls
// back (an automatic answer's update) cannot take it with it. An accepted
// business opens the receiver's handling (Outbox.h) in the unit of work of
// that commit, so its receipts and its answer or forward go through the
// outbox.
#pragma once

#include "ExcpPlus.h"
#include "cstring.h"

class CQOR002;
class CQOR004;
class CQOR012;

// 002 into DEBITINFO. szDestMac (null in every call of the system) would go
// into RECVMAC, the message's SIG into SENDMAC, and replace the SIG.
void InsertIntoDebitInfo(ERR_TYPE type, CQOR002* pMsg, CString& strErrCode, CString& strErrDesc,
                         CString& strNetNo, CString& strWorkDate, char* szDestMac);
// 012 into FTDEBITINFO: TRANSCODE "012", MFLOW from AEF, CESSIONFLAG from
// FLG, no account type.
void InsertIntoDebitInfo(ERR_TYPE type, CQOR012* pMsg, CString& strErrCode, CString& strErrDesc,
                         CString& strNetNo, CString& strWorkDate, char* szDestMac);
// 004 into DSF_CHECK: CHECKMONEY the amount / 100, ERRCODE and ERRDESC the
// code and text chosen here (also "0001" for a received one), ASKTIME and
// PDTIME the database's time.
void InsertIntoCheckInfo(ERR_TYPE type, CQOR004* pMsg, CString& strErrCode, CString& strErrDesc,
                         CString& strWorkDate);
