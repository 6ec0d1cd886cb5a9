// The second tree's application helpers (apppub), shared by Opsdesk and
// Pactguard.
//
// Conventions of every function here: free functions without state between
// calls; text arguments are CString copies, so trimming changes only the
// function's copy. Lookups make their own row objects on the process-wide
// database connection (inside the caller's unit of work) and neither commit
// nor roll back, except where a function says so (CheckDayBatCnt rolls back
// before its own refusal; SendMsg's message record commits). A refusal is a
// thrown CQORSException with a four-character code and a GBK text, made by
// ThrowQORSException; nothing is logged on a refusal.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>

#include "Exception.h"
#include "ReservedIds.h"
#include "cstring.h"

namespace vorn2 {

class MQAgent;
class CBaseMsg;

// ---- text formatting and refusals ----

// printf into a CString of at most 102,399 characters (longer output is cut
// there, never through a double-byte character); a format error gives "".
CString FormatVStr(const char* lpszFormat, va_list vaArgs);
CString FormatStr(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));
// Throws CQORSException(strErrorCode, FormatVStr(lpszErrorDesc, ...)).
[[noreturn]] void ThrowQORSException(CString strErrorCode, const char* lpszErrorDesc, ...)
    __attribute__((format(printf, 2, 3)));
// Runs one step of a program's failure road (a rollback, a system-log row, a
// commit) while the database may be gone: whatever the step throws, a
// rollback that cannot reconnect say, is traced at level 1 under the
// program's name ("<szProc>:<szWhat>出错[code][text]") and not passed on, so
// the road goes on to its end.
void Guarded(const char* szProc, const char* szWhat, const std::function<void()>& step);

// ---- system parameters (SYSPARM), read anew at every call ----
// A failed read refuses "1601" with the reader's text and the findByPK
// result; a missing row takes the default where one is given.

void GetDSFCenterNo(CString& strNo);        // 000, trimmed
CString GetMIVBankNo();                     // 000, as stored
CString GetCurNetNo();                      // 004, as stored
CString GetLastNetNo();                     // 006, as stored
void GetPreWorkDate(CString& strPreDate);   // 011, trimmed
void GetPreDateRecvFlag(CString& strFlag);  // 019, trimmed
void GetBatStartTime(CString& strTime);     // 211, trimmed, default "170000"
void GetBatEndTime(CString& strTime);       // 212, trimmed, default "235959"
void GetBatTransTime(CString& strTime);     // 213, trimmed, default "000000"
void GetDayMaxBatNum(CString& strDayBatMax);// 214, trimmed, default "0"
int GetBatBusiMaxNum();                     // 215, default 20000
int GetQueryValidate();                     // 216, default 30
int GetRejectValidDate();                   // 217, default 10
int GetProcQuitDays();                      // 218, default 30
// Any parameter as stored; a missing row refuses "1601".
CString GetSysParam(CString strParamKey);
// GetSysParam read like strtol (base 10); no digits give 0.
int GetSysParamAsInt(CString strParamKey);

// ---- the clock ----
void GetCurrentTime(CString& strTime);   // YYYYMMDDHHMMSS
void GetCurrentDate(CString& strDate);   // YYYYMMDD
void GetTCCurrentTime(CString& strTime); // YYYY/MM/DD  HH:MM:SS

// ---- batch limits and dates ----

// DSF_BPAYDETAIL rows of the work date; "1601" when the count fails.
uint32_t GetDayBatNum(const char* pDate);
// Refuses "1008" (after rolling the process-wide connection back) when the
// day's maximum (214, 0 none) is reached by the counter 209, read under its
// row lock; otherwise adds nCount to the counter. Commits nothing.
void CheckDayBatCnt(int nCount);
// Refuses "2056" outside the batch window (211..212, both ends in, across
// midnight when the end is lower) and "1008" on a CALENDAR holiday.
void CheckBatTime(CString strDate);
// Refuses "1002" when the date differs from the centre's work date (010).
void CheckMsgWorkDate(CString strMsgWorkDate);
// Days from pDate2 to pDate1; 1900 for an argument that is not a date, -1
// when the database cannot compute it.
int DateDiff(char* pDate1, char* pDate2);
// 0 Sunday .. 6 Saturday of a YYYYMMDD text.
int GetWeekDay(CString& strDate);

// ---- serial numbers and send items ----

// workDate + strSendBank + the next message_seq value, zero-filled to 12
// digits for a 12-character bank, else 10. "1601" when the sequence cannot
// be read (strSeqNo unchanged).
void GenMsgSeqNo(CString strSendBank, CString workDate, CString& strSeqNo);
// The serial number and message id reserved for message kind `strKind` of
// the work `strKey` (entity::reserveIds, ReservedIds.h), drawn when there
// are none: GenMsgSeqNo(strCentre, strDate) and "Msg" + the local time
// "YYMMDDHHMMSS" + the rotating index "%05d". Traced at level 3 under
// szSrc; "1601" "预留报文标识[key][kind]失败" when they cannot be reserved.
// Call it with no unit of work open: the reservation is committed alone.
entity::ReservedIds ReserveMsgIds(const std::string& strKey, const std::string& strKind, const CString& strCentre,
                                  const CString& strDate, const char* szSrc);
// CLZ and SBN of a message text; a missing or ill-sized value is traced and
// given as "".
void GetMsgSendItems(const char* strMsg, CString& strSeqNo, CString& strSendSapBank);
// PID (else CLZ) and SBN of a message text.
void GetBatMsgSendItems(const char* strMsg, CString& strPID, CString& strSendSapBank);
// GetBatMsgSendItems over the first 256 bytes of a file; "1501" when it
// cannot be opened or read.
void GetBatItemsFromFile(CString strFilePath, CString& strPID, CString& strSendSapBank);
// The first 142 characters of strPreMsg, the file's bytes, the last 36 of
// strPreMsg; "2999" when the file cannot be opened or read.
void GetMsgBodyInFile(CString strPreMsg, CString strFilePath, CString& strNewMsg);

// ---- banks and special participants ----

// true for a BNKINFO bank, false for a DSF_PARTINFO participant (looked up
// untrimmed); "1099" "不存在此[%s]机构或银行" for neither. A failed read of
// BNKINFO refuses "1601" "查询行名行号信息表失败,错误码[%d]" rather than ask
// DSF_PARTINFO.
bool GetAgencyType(CString strBankNo);
// GetAgencyType of the trimmed number, refusing "1071" "机构[%s]未登记" where
// it refuses "1099".
bool IsBank(CString strBankNo);
// "11", "10", "01" or "00": sender and receiver, '1' a bank.
CString GetBankFlow(CString SendBankNo, CString RecvBankNo);
void GetBankType(CString strBankNo, int& nBankType);
void GetFTBankType(CString strBankNo, int& nBankType);
void GetBankDN(CString strBankNo, CString& strBankDN);
int CheckBankIsvalid(CString strBankNo);
int CheckBankIsLogin(CString strBankNo);
void CheckSrcBankStat(CString strBankNo, CString strSrcAddr, bool bNeedD);
void CheckDstBankStat(CString strBankNo, CString strDstAddr, bool bNeedD, bool bChkLgn);
void CheckGainBankStat(CString strBankNo, bool bNeedD);
bool CheckSrcBankOrPartStat(CString strBankNo, CString strSrcAddr, bool flag);
bool CheckDstBankOrPartStat(CString strBankNo, CString strDstAddr, bool flag);
// Privileges of the bank under test (903); every other bank passes.
void ChkInitPriv(CString strBnkCode, CString strQORCode);
void ChkAcptPriv(CString strBnkCode, CString strQORCode);
// The batch netting state of a work date, "00" without a row.
void GetBatNetStat(CString strDate, CString& strStat);
// Refuses "1008" while the date's netting runs ("30") or is done ("10").
void ChkDayBatNetStat(CString strDate);
// The custodian bank (the given one, else the newest default) and its
// settlement account of a participant; "1101" when there is none.
void GetOrganSettInfo(CString strOrganNo, CString& strSettBankNo, CString& strSettAcctNo,
                      CString& strSettAcctName, double* pLimitAmt);

// ---- accounts, fees, corporations, business ----

CString CheckAcctKind(CString strAcct, CString strBankNo, int iCheckType);
void CheckMFlowAcct(CString strMFlow, CString strPayerAcct, CString strRecvAcct, CString SendBankno,
                    CString RecvBankno);
void CheckDBPayAcctForSK(CString strAcct, CString strBankNo, CString strMFlow);
void CheckDBAcct(CString strAcct, CString strBankNo, CString strMFlow);
void CheckDBRecvAcctForSK(CString strAcct, CString strBankNo, CString strMFlow);
void CheckIsQueryAcct(CString MFlow, CString WorkDate, CString SeqNo, CString SenderCode, CString RecvBnkCode,
                      CString RecvAcct, bool bNeedAcct);
void CheckTransType(CString strMFlow, CString QorCode);
void CheckMoneySymbIsValid(CString strMoneySymb);
void CheckFeeTransIsValid(CString strFeeCode, CString strTransCode);
void CheckCorpFeeInfo(CString const& strCorpCode, CString const& strFeeCode, CString const& strSapBank,
                      double& dbLimit);
CString GetFeeItemType(CString strFeeCode);
void GetCorpName(CString strCorpCode, CString& strCorpName);
void CheckCorpBlack(CString strCorpCode);
// Copies the client agreements of strWhere (a condition beginning with
// "where", built by the caller with entity::sqlQuote for every value) into
// DSF_DROPCLIENTPACT, numbered from message_seq. 0 or 1 as the statement
// reports; "1601" otherwise. Commits nothing.
int InsertDropClient(CString strWhere);

// ---- queue names and sending ----
// Each sets strQueName or refuses ("1218" no queue, "1601" lookup failed).

void GetQueName(const char* pBankNO, CString& strQueName);
void GetFileQueName(const char* pBankNO, CString& strQueName);
void GetTCQueName(const char* pBankNO, CString& strQueName);
void GetTCFileQueName(const char* pBankNO, CString& strQueName);
void GetZtoJTCQueName(const char* pBankNO, CString& strQueName);
void GetZtoJTCFileQueName(const char* pBankNO, CString& strQueName);
void GetZtoJZJCQueName(const char* pBankNO, CString& strQueName);
void GetZtoJZJCFLQueName(const char* pBankNO, CString& strQueName);
void GetZtoJDWGRQueName(const char* pBankNO, CString& strQueName);
void GetZtoJDWGRFLQueName(const char* pBankNO, CString& strQueName);

// Puts the message (and its body file) on strQueName through the caller's
// agent, which commits the put. Refuses "2999" for a missing argument, a
// message that cannot be written or a failed put, "1751" for a full queue.
// After the put the message is offered to the message record (unless it
// went to the centre's own ordinary queue), which commits the process-wide
// connection when it writes; a failure there is traced, not thrown: the
// message has already left.
void SendMsg(MQAgent* pMqAgent, CString strQueName, CBaseMsg* pMsg);

// ---- signing gate ----

void GetBankMacInfo(const CString& strBankNo, int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey);
void GetTCBankMacInfo(const CString& strBankNo, int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey);
void GetDWGRBankMacInfo(const CString& strBankNo, int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey);
void GetZJCBankMacInfo(const CString& strBankNo, int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey);
// The MD5 digest of nLen bytes as 32 lowercase hex digits; returns 0.
int MakeStrToMac(const char* szInput, int nLen, CString& strMac);

// Acts only while the signature switch (key 13, m_szSjlEnable '1') is on.
class CSignPub {
public:
    static CSignPub* instance();
    void AddSign(CString strBankNo, CString strMac, CString& strSIG, bool bBankFlag);
    void CheckSign(CString strBankNo, CString strMac, CString strSIG, bool bBankFlag);
    void AddZJCSign(CString strBankNo, CString strMac, CString& strSIG, bool bBankFlag);
    void CheckZJCSign(CString strBankNo, CString strMac, CString strSIG, bool bBankFlag);
    void AddDWGRSign(CString strBankNo, CString strMac, CString& strSIG, bool bBankFlag);
    void CheckDWGRSign(CString strBankNo, CString strMac, CString strSIG, bool bBankFlag);
    void AddTCSign(CString strBankNo, CString strMac, CString& strSIG, bool bBankFlag);
    void CheckTCSign(CString strBankNo, CString strMac, CString strSIG, bool bBankFlag);

private:
    CSignPub() = default;
};

} // namespace vorn2
