// The application helpers every handler uses: account, fund-flow and
// transaction-type checks; system-log rows, system parameters, automatic
// replies and the agency type; the receipt and notice senders of the
// handlers that work without a transaction-library object.
//
// All work on the process-wide database connection inside the caller's unit
// of work and commit nothing (InsertAndCheckFTTransType rolls the unit back
// before it raises an insert failure). Checks return or raise an exception
// of ExcpPlus.h; the log writers and senders never raise.
#pragma once

#include "ExcpPlus.h"
#include "cstring.h"

class CBaseQOR;
class CCommuNode;
class CSYSPARM;
class MQAgent;

// ---- account, fund-flow and transaction-type checks ----

// "FTE", "FTU", "FTI", "FTN", "FTF", "NRA", "OVS" for the ACCTKIND codes 11,
// 12, 13, 21, 22, 31, 41 (read as a decimal integer); "NOR" for any other.
CString ChangeAcctKindToStr(const char* cAcctKind);
// The kind from the account's first three characters; with iCheckType not 0
// also from NEW_CORPACCT, then NEW_PERSONACCT (CDBExcpPlus when a read
// fails); "NOR" otherwise.
CString CheckAcctKind(CString strAcct, CString strBankNo, int iCheckType);
// 1 for the kinds FTE, FTU, FTI and FTF; 3 for every other kind.
int CheckFTAcctType(CString strAcct, CString strBankNo, int iCheckType);
// Refuses a transfer whose paying or receiving account is a free-trade-zone
// or NRA account.
void CheckAcct(CString strPayAcct, CString strRecvAcct);
// For fund-flow codes beginning 11, 12, 13, 21, 22 or 31: the paying account
// must be known to the centre (corporate, else personal table) and in order.
void CheckDBAcct(CString strAcct, CString strBankNo, CString strMFlow);
// For transaction type "01": the receiving account must be in the table its
// type names ("1" corporate, "2" personal) and in order.
void CheckRecvDBAcct(CString strAcct, CString strBankNo, CString strTransType, CString strAcctType);
// Records one FTTRANSTYPELST row per 21-character item of the additional
// field (6-character nature + 15-digit amount in cents).
void InsertAndCheckFTTransType(CString strWorkdate, CString strSubdate, CString strSendBank,
                               CString strSeqNo, CString strOverHead, CString strMFlow,
                               CString strQorCode);
// Checks the items of the additional field against FTTRANSTYPEAMTLIMIT and
// their total against the message's amount (currency units).
void CheckFTTransTypeAmtLimit(CString strOverHead, double dMoney);
// Hooks that accept everything.
void CheckTransType(CString strMFlow, CString QorCode);
void CheckMFlowAcct(CString strMFlow, CString strPayerAcct, CString strRecvAcct, CString SendBankno,
                    CString RecvBankno);

// ---- system log, parameters, automatic replies, agency type ----

// One SYSLOG row (work date, the message type as process name, the code,
// the kind's character, "[bank][serial]text", read flag "0", now); a null
// bank or serial is an empty text. A failed insert is reported on standard
// error only.
void InsertSyslog(const CString& strWrkDate, const CString& strErrCode, const CString& strErrMsg,
                  const CString& strQorCode, const CString* pstrBnkNo, const CString* pstrSeqNo,
                  LOGTYPE logtype);
// As InsertSyslog, with the code given as an integer ("%d").
void InsertSyslogInt(const CString& strWrkDate, int errcode, const CString& strErrMsg,
                     const CString& strQorCode, const CString* pstrBnkNo, const CString* pstrSeqNo,
                     LOGTYPE logtype);
// The value of a system parameter; CDBExcpPlus (ERR_B_I__DB, code "%04d" of
// the read's result, "查找系统参数表项失败,无此记录") when it cannot be read.
CString GetSysParamValue(const char* szSysCode);
// The automatic reply of a message type: 1 with the row's flag, code and
// text; 0 with the flag "N" and an empty code and text when there is no
// row. A read that failed is no missing row: it is traced
// ("根据QORCODE有[%s]查询自动回执表失败,错误码[%d]") and raises CDBExcpPlus
// (code "%04d" of the read's result, that text, ERR_B_U__DB: the callers
// read it after their business is recorded and acknowledged), so the
// caller's failure road runs instead of an answer that never comes. A read
// that met a lost connection while no unit of work was open is made again
// once the database answers (AwaitDatabaseAfterLoss).
int getAutoReplyFlg(const char* szQorCode, CString& sAutoReplyFlg, CString& sAutoReplyCode,
                    CString& sAutoReplyDesc);

// ---- riding out a lost connection between units of work ----

// What a database step is measured against: the connection's loss count and
// whether a unit of work was open, taken just before the step.
struct LossMark {
    unsigned long nLosses = 0;
    bool bUnitOpen = true; // (no connection: nothing to ride out)
};
LossMark MarkLosses();
// After a step that failed: whether, since mark, a lost connection was
// counted while no unit of work was open before the step -- the loss cost
// the step alone, nothing of the caller's work. Then it waits until the
// database answers again (a new connection tried every few seconds; "数据库
// 连接中断,等待数据库恢复" traced at level 0 when the wait begins, "数据库已恢复"
// when it ends), and returns true: the caller makes the step again. Any
// other failure returns false at once, for the caller's own road. A step
// that follows committed work (a recorded and acknowledged business, a
// settled receipt) is thus done once the database answers, not dropped.
bool AwaitDatabaseAfterLoss(const LossMark& mark);
// Runs a database step (0 done) until it is done or fails otherwise than by
// a lost connection that cost nothing but the step (AwaitDatabaseAfterLoss
// then waits and the step is made again); its last result is returned, and
// what it raises for any other failure reaches the caller.
template <class Step> int RideOutLoss(Step step)
{
    for (;;) {
        const LossMark mark = MarkLosses();
        try {
            const int nResult = step();
            if (nResult == 0 || !AwaitDatabaseAfterLoss(mark))
                return nResult;
        } catch (...) {
            if (!AwaitDatabaseAfterLoss(mark))
                throw;
        }
    }
}
// true for a bank (BNKINFO), false for a special participant
// (DSF_PARTINFO). A code in neither table is refused: CTranExcpPlus "1099"
// "查找行号失败,无此记录" (ERR_B_I__VFY); a read that failed raises
// CDBExcpPlus "1099" "查找行号失败[sqlcode = %d]" (ERR_B_I__DB).
bool GetAgencyType(CString strBankNo);

// ---- receipt and notice senders ----

// The free-format notice 209 that tells strDestAddr the centre could not
// process its message of type qorcode. 0 sent; -1 to -6 by the failing step.
int Send209(const CString& strDestAddr, const CString& strErrDesc, int qorcode,
            const char* strSrcSeqNo, MQAgent* pMQAgent, char BankType);
// The business receipt 009 to strRecvBnkCode; with Relayflag 1 it speaks for
// the answered message's receiver. Failures become SYSLOG rows.
void SendQOR009(const CString& strWorkDate, const CString& strErrCode, const CString& strErrDesc,
                const CString& strRecvBnkCode, const CString& strSrcSeqNO, CCommuNode& CommuNode,
                CBaseQOR* MsgIn, CSYSPARM& myparm, MQAgent* const& pMQAgent, int Relayflag);
// The free-trade-zone business receipt 099; as SendQOR009.
void SendQOR099(const CString& strWorkDate, const CString& strErrCode, const CString& strErrDesc,
                const CString& strRecvBnkCode, const CString& strSrcSeqNO, CCommuNode& CommuNode,
                CBaseQOR* MsgIn, CSYSPARM& myparm, MQAgent* pMQAgent, int Relayflag);
