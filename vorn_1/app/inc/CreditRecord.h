// The recorders of the credit businesses: the row of one credit transfer
// (001, table CREDITINFO), credit remittance (007, CREDITREMITINFO),
// free-trade-zone credit (011), free-trade-zone credit remittance (017),
// cross-border credit (031) or cross-border re-remittance (037), the last
// four in FTCREDITREMITINFO told apart by TRANSCODE; the cross-border ones
// add a row of their particulars to KJTRANSTYPELST.
//
// Every recorder is called three ways by its handler: with ERR_I__SUC on the
// main road, once the checks have passed (row "01"; the caller's code and
// text become "0001" / "已收妥/已转发" for its first receipt), and from the
// failure reaction with ERR_B_I__VFY (row "10", ERRCODE "1008", ERRDESC
// "被拒绝-" + the text) or ERR_B_I__DB (row "11", "1099", "数据库失败-" +
// the text). Any other kind writes the debug line "Debug in %s@%s: line
// %d!\n" on standard error and records nothing. Every other column comes from
// the message the same way for every kind (the amount divided by 100, the
// netting session as an integer, now as PDTIME and ASKTIME).
//
// Results: for ERR_I__SUC a duplicate key raises CTranExcpPlus "1001" "重票"
// (ERR_B__DUP) and another failed insert a CDBExcpPlus of kind ERR_B, both
// after a rollback of the unit of work; for the reaction's kinds the same
// failures only become a system-log row ("重票" GEN, the insert failure ERR)
// and nothing is raised. The credit transfer's recorder commits what it
// recorded at once (its row is durable before the first receipt goes out);
// the others leave the commit to their handler. An accepted credit transfer
// opens the receiver's handling (Outbox.h) in the unit of work of that
// commit, so its receipts and its answer or forward go through the outbox.
//
// A MAC text (szDestMac, null in every call of the system) would go into
// RECVMAC, the message's signature into SENDMAC, and replace the signature.
#pragma once

#include "ExcpPlus.h"
#include "cstring.h"

class CQOR001;
class CQOR007;
class CQOR011;
class CQOR017;
class CQOR031;
class CQOR037;

// The process name of the system-log rows of the free-trade-zone credit
// handlers and their recorders: each of them sets it to its own type when it
// starts. Process-wide, so a handler that runs later finds the value the
// last one left.
extern CString gErrMsgtype;

// 001 into CREDITINFO; commits. The composed ERRDESC is kept within 511
// bytes. Its system-log rows name the process "001".
void InsertIntoCredictInfo(ERR_TYPE type, CQOR001* message, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, char* szDestMac);
// 007 into CREDITREMITINFO; OPRTTYPE is always "99". No commit. Process
// name "007".
void InsertCreditRemitInfo(ERR_TYPE type, CQOR007* pQOR007, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, char* szDestMac);
// 011 into FTCREDITREMITINFO with TRANSCODE "011", DNETNO 0 and the
// fund-flow code in MFLOW; ERRDESC kept within 511 bytes; traces its steps at
// level 1. No commit. Process name gErrMsgtype.
void InsertIntoCredictInfo(ERR_TYPE type, CQOR011* pQOR011, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, char* szDestMac);
// 017 into FTCREDITREMITINFO with TRANSCODE "017", as 011 with the payee's
// bank name; no step traces. No commit. Process name gErrMsgtype.
void InsertCreditRemitInfo(ERR_TYPE type, CQOR017* pQOR017, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, char* szDestMac);
// 031 into FTCREDITREMITINFO with TRANSCODE "031" (the payee's bank code and
// name, no warrant or remark), then its KJTRANSTYPELST row; a failed insert
// of the business row is traced at level 9 and raised with the database's
// text. For a refused or failed business a failure of the second row is
// only a system-log row (GEN for "1001", else ERR). No commit. Process name
// gErrMsgtype.
void InsertIntoCredictInfo(ERR_TYPE type, CQOR031* pQOR031, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate);
// 037 as 031 with TRANSCODE "037"; a failed insert of the business row is
// raised with the fixed text "插入自贸区贷记表失败", untraced.
void InsertCreditRemitInfo(ERR_TYPE type, CQOR037* pQOR037, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate);
// The KJTRANSTYPELST row of a 031 or 037 (the message's type as TRANSCODE;
// the payee-side intermediaries only a 031 carries; charges in currency
// units, 0 when absent). A duplicate key raises CTranExcpPlus "1001" "重票"
// (ERR_B__DUP), another failure CDBExcpPlus "%04d" "插入跨境交易附加域明细表失败"
// (ERR_B), both after a rollback of the unit of work.
void InsertIntoKjtranstypelst(CQOR031* pQOR031, CString& strWorkDate);
void InsertIntoKjtranstypelst(CQOR037* pQOR037, CString& strWorkDate);
