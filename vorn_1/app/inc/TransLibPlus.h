// CTransLibPlus: the transaction library. A handler creates one object, as a
// local value, for the one message it handles (Outflow: one per task); the
// object holds what its operations share for that message -- the message
// type and the process name "SS0" + type, the work date, the sender,
// sequence number and identifier of the message, the outcome of the bank
// checks, the logging mode, the state of the database connection and the
// pending log entries.
//
// What it offers:
// - the clearing-day state: work dates, netting numbers, centre code,
//   communication intervals, cut-off and upload time, the work-date check;
// - logging: WriteLog to the trace log (or, with logging off, into the
//   caller's error buffer), message files, and the exception queue;
// - checks of the initiating and accepting bank or special participant,
//   header against body, privileges, message type, account inquiry;
// - parsing a received text, sending to a bank's or participant's queue,
//   forwarding to the accepting bank and sending back to the initiator;
// - the centre's receipts 999, 009, 099 and the notice 209.
//
// Failures are raised as exceptions of the family of ExcpPlus.h (kind and
// index decide the handler's reaction); the clock operations return codes
// and the senders with a non-zero logflag only log. The object owns its
// strings, its parameter row and its pending entries; the MQ agent and the
// error buffer are the caller's and must outlive it.
//
// In the receiver every object is made with fCntDbed true: it works on the
// connection the program opened and never connects or disconnects.
#pragma once

#include "CommFunc.h"
#include "ErrTbl.h"
#include "ExcpPlus.h"
#include "NameList.h"
#include "SYSPARM.h"
#include "cstring.h"
#include "dlist.h"

class MQAgent;
class CBaseQOR;

class CTransLibPlus {
public:
    // One pending log entry, written to SYSLOG when the object ends.
    struct Log_s {
        LOGTYPE type;
        CString strErrMsg;
        CString strErrCode;
    };

    // The handlers' object: logging to the trace log, connects on demand
    // unless fCntDbed says the caller holds the connection.
    CTransLibPlus(const char* code, bool fCntDbed, MQAgent* pMQAgent);
    // Outflow's object: logging off (texts into retstr, a buffer of
    // kErrBufLen bytes), never connects, no MQ agent.
    CTransLibPlus(const char* code, char* retstr);
    // Flushes the pending entries, disconnects what it connected, prints the
    // timing line. Raises nothing.
    ~CTransLibPlus();

    CTransLibPlus(const CTransLibPlus&) = delete;
    CTransLibPlus& operator=(const CTransLibPlus&) = delete;

    // Size of the error buffer of Outflow's object; a text is cut to fit.
    static const int kErrBufLen = 1024;

    // '@' when the handled message came over the free-trade-zone channel.
    char cSend_BankType;

    // ---- object, clearing-day state and system checks ----
    void DBConnect();
    void SetSrcSeqNo(CString& strSrcSequenceNo);
    void GetCentCode(CString& strCentCode, ERR_TYPE errtype);
    void GetNetNo(CString& strNetNo);
    void GetLastNetNo(CString& strLastNetNo);
    void GetWorkDate(CString& strWDate);
    CString& GetWorkDate();
    void GetLastWorkDate(CString& strLastWorkDate);
    void GetBusiSysStat(CString& strBusiSysStat);
    int GetBusiPrepare();
    void GetCommInterval(int& interval);
    void GetCommIntervalSoso(int& interval);
    void ChkWorkDate(CString& strWDate);
    void ChkCutOff();
    void UpdateCommChkSeqNo();
    // 0, or 1999 when the clock cannot be read (argument unchanged).
    static int GetCurrentTime(CString& strTime);
    static int GetCurrentDate(CString& strDate);

    // ---- logging, message files ----
    void WriteLog(const CString& strErrCode, LOGTYPE ErrType, const CString& strErrDesc);
    void WriteLog(QORSMSGIDX ErrIndex, LOGTYPE ErrType, int sqlcode);
    void WriteLog(QORSMSGIDX ErrIndex, LOGTYPE ErrType);
    void WriteRecvedMsg(const char* szMsgID, const char* szMsg, int MsgLen) const;
    void WriteAbandonedMsg(const char* szMsgID, const char* szMsg, int MsgLen) const;

    // ---- bank, participant and privilege checks ----
    void ChkInitBnkNoReturnMacIdx(CString& strBankCode, int& nMacType, int& Mainindex,
                                  int& Backupindex, CString& strPubKey, int CheckLoginState);
    void ChkInitBnkNo(CString& strBankCode, int CheckLoginState);
    void FTChkInitBnkNoReturnMacIdx(CString& strBankCode, int& nMacType, int& Mainindex,
                                    int& Backupindex, CString& strPubKey, int CheckLoginState);
    void FTChkInitBnkNo(CString& strBankCode, int CheckLoginState);
    void ChkAccptBnkNoReturnMacIdx(CString& strBankCode, int& nMacType, int& Mainindex,
                                   int& Backupindex, CString& strPubKey, int CheckLoginState);
    void ChkAccptBnkNo(CString& strBankCode, int CheckLoginState);
    void FTChkAccptBnkNoReturnMacIdx(CString& strBankCode, int& nMacType, int& Mainindex,
                                     int& Backupindex, CString& strPubKey, int CheckLoginState);
    void FTChkAccptBnkNo(CString& strBankCode, int CheckLoginState);
#ifndef QOR_SIMU
    // Special participants (DSF_PARTINFO); the simulator has none.
    void TCChkInitBnkNo(const CString& strBankCode, int CheckLoginState);
    void TCChkAccptBnkNo(const CString& strBankCode, int CheckLoginState);
#endif
    void ChkSrcBnkNo(const CString& strBankCode, const CString& strSrcBnkNo);
    void ChkDstBnkNo(const CString& strBankCode, const CString& strDstBnkNo);
    void ChkInitPriv(CString& strBnkCode, CString& strQORCode) const;
    void ChkAccptPriv(CString& strBnkCode, CString& strQORCode) const;
    void ChkQORCode(CString& strQORCode) const;
    void ChkMatchQueSeq(CString& strSeqNo, CString& strBnkNo, CString& strSubDate);

    // ---- parsing, sending and forwarding ----
    // The text into a new message object; a text that cannot be parsed, or
    // parses with a fault (the codec refuses bytes that are not GBK and
    // values that do not fit their tag's kind), raises CMsgExcpPlus "1501"
    // and is kept as a pending refusal (KeepRefusal). A text the codec
    // refuses whole that begins with a whole header naming a sender
    // (CBaseQOR::ReadHeader) gives its sender and message id all the same.
    void ParseMsg(CBaseQOR*& pMsgIn, int msgtype, const char* qormsg);
    void SendMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
    void SendFTMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
#ifndef QOR_SIMU
    void SendTCMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
#endif
    void SendHugeMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
    void SendFTHugeMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
#ifndef QOR_SIMU
    void SendTCHugeMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
#endif
    void SingleSendMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
    void SingleFTSendMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
    void ForwdMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
    void BackMsg(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent);
    void GetBnkListForSendInfo(NameList* bnkinfolist);
    void FillLeftZeros(CString& strOut, const CString& strIn, int TotalLength);
    static int EqualDoubleMoney(double money1, double money2);

    // ---- centre receipts ----
    void SendQOR999(const CString& strErrCode, const CString& strErrDesc,
                    const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                    const CString& strSrcSubDate, const CBaseQOR* MsgIn, MQAgent* pMQAgent);
    void SendQOR999(QORSMSGIDX idx, const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                    const CString& strSrcSubDate, const CBaseQOR* MsgIn, MQAgent* pMQAgent);
#ifdef QOR_SIMU
    // The simulator tree's receipts have no reply flag: the centre always
    // sends them, and their number is the rotating index (no sequence value
    // is drawn).
    void SendQOR009(const CString& strErrCode, const CString& strErrDesc,
                    const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                    const CBaseQOR* MsgIn, MQAgent* pMQAgent);
    void SendQOR099(const CString& strErrCode, const CString& strErrDesc,
                    const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                    const CBaseQOR* MsgIn, MQAgent* pMQAgent);
#else
    void SendQOR009(const CString& strErrCode, const CString& strErrDesc,
                    const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                    const CBaseQOR* MsgIn, MQAgent* pMQAgent, int Replyflag);
    void SendQOR099(const CString& strErrCode, const CString& strErrDesc,
                    const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                    const CBaseQOR* MsgIn, MQAgent* pMQAgent, int Replyflag);
#endif

    // Read access for callers and tests.
    int GetInitBnkCommType() const { return InitBnkCommType; }
    int GetAccptBnkCommType() const { return AccptBnkCommType; }
    const CString& GetSrcQORCode() const { return strSrcQORCode; }
    const CString& GetProcName() const { return strProcName; }
    const CString& GetScrAddr() const { return strScrAddr; }
    const CString& GetMsgId() const { return strMsgId; }
    const CString& GetSrcSeqNo() const { return strSrcSeqNo; }

private:
#ifdef QOR_SIMU
    enum SendWay { WAY_BANK, WAY_FT, WAY_HUGE, WAY_FTHUGE, WAY_SINGLE };
#else
    enum SendWay { WAY_BANK, WAY_FT, WAY_TC, WAY_HUGE, WAY_FTHUGE, WAY_TCHUGE, WAY_SINGLE };
#endif
    enum CheckSide { SIDE_INIT, SIDE_ACCPT };

    void InitWorkDate();
    void FinalWriteLog();
    // A text refused as badly formed stays pending: the flush when the
    // object ends sends the sender the notice 209 (code "1501", when the
    // text named a sender) and writes its SYSLOG row, as for every handler
    // whatever its own reaction.
    void KeepRefusal(const CMsgExcpPlus& e);
    int Send209(CString& strErrDesc, MQAgent* pMQAgent);

    // The shared steps of the send members.
    void SendOne(CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent, SendWay way);
    // The bank check of both sides, ordinary or free-trade.
    void ChkBankReturnMacIdx(CheckSide side, bool bFreeTrade, CString& strBankCode, int& nMacType,
                             int& Mainindex, int& Backupindex, CString& strPubKey,
                             int CheckLoginState);
#ifndef QOR_SIMU
    void ChkPartInfo(const CString& strBankCode, int CheckLoginState);
#endif
    void ChkPriv(CheckSide side, CString& strBnkCode, CString& strQORCode) const;
    // Receipt 009 or 099.
    void SendBusiReceipt(const char* szType, const CString& strErrCode, const CString& strErrDesc,
                         const CString& strRecvBnkCode, const CString& strSrcSeqNO,
                         const CBaseQOR* MsgIn, MQAgent* pMQAgent, int Replyflag);
    // Reads one parameter into myparm; raises CDBExcpPlus(result, idx, kind).
    CString ReadParm(const char* szCode, QORSMSGIDX idx, ERR_TYPE kind);

    int logflag;
    int dbflag;
    int db_connected;
    CSYSPARM myparm;
    CString strProcName;
    CString strSrcQORCode;
    CString strWorkDate;
    CString strScrAddr;
    CString strSrcSeqNo;
    CString strMsgId;
    int InitBnkCommType;
    int AccptBnkCommType;
    char* WaitsInfoErr;
    MQAgent* m_pMQAgent;
    DList<Log_s> LogList;
};

// Writes nMsgLen bytes of szMsg into the file pathname + szProcName + "-" +
// date + time + "-" + szMsgID (appending, a private file: CFile::OpenPrivate).
// 0 written; -1 with the reason in strErrMsg.
int WriteMsg(const char* szProcName, const char* szMsgID, const char* szMsg, int MsgLen,
             CString& strErrMsg, const char* pathname);

// Puts pMsg on the exception queue "QOREXPTQUE" through agent (with pMsgID
// and the file pFilePath behind the text when given), traces the outcome and
// ends the process with status 1. An empty text ends it at once. The text
// goes whole, whatever its length (MQAgent::PutWholeMsg); without pFilePath,
// the regular file that the text's file block names (the local copy of the
// file that came with a received text) follows it.
[[noreturn]] void PutMsgIntoExptQue(const char* pMsg, const char* pMsgID, const char* pFilePath,
                                    MQAgent* agent);

// Refuses business unless system parameters "012" and "210" are both "00".
void qor1_ChkSysStat();
// Refuses business while "210" is not "00".
void qor1_CheckSysPauseStat();
// The certificate name (PUBKEYCERT) of the centre's own bank row.
void qor1_GetMIVDN(CString& strMIVDN);
// The timing line of library objects (the destructor passes -1).
void print_time(int seqno);

// The source name of the class's trace lines, whichever of its files writes
// the line.
#define TRANSLIB_TRACE_SRC "TransLibPlus"
