// The in-process handlers of the service messages -- login 501 and logout
// 503, account inquiry 101, inquiry 201 and reply 202, status query 207,
// free-format message 209 and general receipt 999 -- and the recording and
// answering steps they name.
//
// Each handler handles one received text completely on the service frame
// (ServiceDeal.h): parse, check, record, answer or forward, and on a failure
// react by its kind. A handler returns nothing and lets no exception escape;
// the only other way out is the end of the process through the exception
// queue. Each registers itself with the receiver's dispatch from its own
// source. Every recording step commits its own write at once.
#pragma once

#include "ErrTbl.h"
#include "ExcpPlus.h"
#include "cstring.h"

class MQAgent;
class CBaseQOR;
class CTransLibPlus;
class CQOR101;
class CQOR201;
class CQOR202;
class CQOR209;
class CQOR501;
class CQOR503;

void DealSS0101(const char* szMsg, MQAgent* pMQAgent);
void DealSS0201(const char* szMsg, MQAgent* pMQAgent);
void DealSS0202(const char* szMsg, MQAgent* pMQAgent);
void DealSS0207(const char* szMsg, MQAgent* pMQAgent);
void DealSS0209(const char* szMsg, MQAgent* pMQAgent);
void DealSS0501(const char* szMsg, MQAgent* pMQAgent);
void DealSS0503(const char* szMsg, MQAgent* pMQAgent);
void DealSS0999(const char* szMsg, MQAgent* pMQAgent);

// ---- 209 ----

// The FREEINFO row of a free-format message, RECVFLAG "1" when recvflag is
// not 0, else "0"; committed. A duplicate key or another failed insert is
// rolled back and, with recvflag 0, raised (ERR_DUP "1001" "重票" of kind
// ERR_B__DUP; ERR_DB_FREEINFO_INS "1601" "插入自由格式表失败[sqlcode = %d]" of
// kind ERR_B); with recvflag not 0 it is only logged.
void InsertIntoFreeInfo(CQOR209* pMsg, CTransLibPlus& lib, int recvflag);

// ---- 201, 202 ----

// The INQBOOK row of an inquiry: ANSTAG "1" (open) when index is
// ERR_FORWD_SUCC, else "0" (answered by the centre); committed, 0. The clock
// unreadable (ERR_GET_DATETIME, kind ERR_FATAL), the key taken (rolled back;
// ERR_DUP, ERR_B__DUP) or another failed insert (rolled back;
// ERR_DB_INQBOOK_INS "%s[sqlcode = %d]", ERR_B) raise with flag 1 and give 1,
// 2 or -1 with flag 0. With bOpensHandling the row commits with the
// receiver's handling (Outbox.h).
int InsertIntoInqBook(QORSMSGIDX index, CQOR201* pMsg, CTransLibPlus& lib, int flag, bool bOpensHandling = false);
// The refused inquiry's row (ANSTAG "0"), as InsertIntoInqBook with flag 0
// gives (1, 2, -1, each rolled back), but a written row is not committed:
// it is kept in the open unit of work (zub keepCommitPoint), so the commit
// of the reply's ANSBOOK row makes both durable at once, and a rollback
// after it (a failed ANSBOOK insert) still commits the inquiry.
int InsertRefusedInquiry(QORSMSGIDX index, CQOR201* pMsg);
// The reply's number (the next database sequence value), the time HHMMSS and
// the centre code; each failure is logged; 0, or -1 after a failure.
int GetParms(CTransLibPlus& lib, CString& strTime, CString& strCentre, int& nNumber);
// The centre's ANSBOOK row for an inquiry it answers; committed. A taken key
// (ERR_DUP) or another failure (ERR_DB_ANSBOOK_INS) is rolled back and
// logged.
void InsertAnsBook(CQOR201* pMsg, CTransLibPlus& lib, const CString& strText, CString& strTime,
                   CString& strCentre, int& nNumber);
// The centre's ANSBOOK row for an inquiry, read back by the inquiry it
// answers (its date, bank and number) and the centre code: its text, time
// and number as InsertAnsBook wrote them; true when there is one. A failed
// read raises (CDBExcpPlus "查找查复登记簿失败", ERR_B).
bool ReadAnsBook(const CQOR201* pMsg, const CString& strCentre, CString& strText, CString& strTime, int& nNumber);
// ANSTAG "0" on the inquiry's row, by the inquiry's date, bank and number
// (201) or by the answered inquiry's (202; only a reply of the inquiry's
// queried bank closes it); bound values, one statement, committed. No
// matching row is no failure; a failed statement is rolled back, logged
// (ERR_DB_INQBOOK_UPD at LOGTYP_WAR) and gives -1.
int UpdateInqBook(CQOR201* pMsg, CTransLibPlus& lib);
int UpdateInqBook(CQOR202* pMsg, CTransLibPlus& lib);
// The centre's reply 202 to an inquiry's sender: in the queried bank's name
// with replyfalg 1, else in the centre's; sent to a bank or a special
// participant, a failure only logged.
void SendQOR202(const CString& strText, const CQOR201* pMsg, CTransLibPlus& lib, CString& strTime,
                CString& strCentre, int& nNumber, MQAgent* pMQAgent, int replyfalg);
// The ANSBOOK row of a received reply; committed, 0. The clock unreadable
// (ERR_GET_DATETIME, ERR_FATAL), a taken key (ERR_DUP, ERR_B__DUP) or another
// failed insert (ERR_DB_ANSBOOK_INS, ERR_FATAL) raise with flag 1 (after a
// rollback) and are logged with flag 0 (1, 2, -1).
int InsertIntoAnsBook(CQOR202* pMsg, CTransLibPlus& lib, int flag);

// ---- 101 ----

// The ACTINQINFO row of an account inquiry with state pstate; a null bank or
// account is written as 14 or 35 blanks. Committed. A duplicate key is
// rolled back, traced ("deal-repeated,...") and kept; another failed insert
// is rolled back and raised with flag 1 (ERR_DB_ACTINQINFO_INS, ERR_B),
// logged with flag 0.
void InsertIntoActinqinfo(CQOR101* pMsg, const CString* pRecvBnkCode, const CString* pRecvAcct, const char* pstate,
                          CTransLibPlus& lib, int flag);
// The answer 102 to its header destination, a bank or a special participant;
// logflag 0 raises a failure (ERR_B_U__SND), 1 only logs it.
void SendQor102(CTransLibPlus& lib, CBaseQOR* pAnswer, int logflag, MQAgent* pMQAgent);

// ---- 207 ----

// The status answer 208 through the library: SendFTMsg when the query came
// over the free-trade-zone channel (cSend_BankType '@'), else SendMsg;
// logflag 0 raises a failure (ERR_B_U__SND), 1 only logs it.
void SendQor208(CTransLibPlus& tlp, CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);

// ---- 501, 503 ----

// The login against BNKINFO: the bank must exist (ERR_INIT_BNK_NOT_EXIST), be
// in force (ERR_INIT_BNK_INVL), give its password (ERR_MATCH_PWD) and not be
// forced off (ERR_LOGOFF_FORCED), all ERR_B_I__VFY; a failed read or write
// is ERR_DB_BNKINFO_INIT / ERR_DB_BNKINFO_UPD of kind ERR_B_UNKNOWN. PASSWD
// holds the password's salted digest; a new password is stored as one, and
// so is a password that matched a value kept in clear. LOGINSTATUS becomes
// "00"; the write is committed (nothing is written when nothing changes).
void ModifyGloginStat(CQOR501* pMsg, CTransLibPlus& lib);
// The logout: a bank in "00" goes to "01" (committed); the same refusals
// and failures as the login, all of kind ERR_FATAL.
void ModifyGloginStat(CString& strBank, CTransLibPlus& lib);
// Whether a failed login or logout is answered: every failure but a lost
// database connection (ERR_DB_CONNECT) or configuration (ERR_DB_GETCONF).
bool LoginFailureAnswered(const CCommonExcp& e);
// The answers 502 and 504 with the code of `result` ("%04d"), to the
// request's sender; nothing is raised: a parameter or the clock unreadable,
// or a failed send, is only logged.
void SendQOR502(QORSMSGIDX result, const CQOR501* pMsg, CTransLibPlus& lib, MQAgent* pMQAgent);
void SendQOR504(QORSMSGIDX result, const CQOR503* pMsg, CTransLibPlus& lib, MQAgent* pMQAgent);
