// CDealFrame: the frame every in-process handler shares -- its work inside
// one try block, and the reaction to a failure by the exception's class and
// error kind (ERR_TYPE), written once for all handlers.
//
// A handler derives from CDealFrame, does its work in Process(), and
// overrides the actions its reaction table names: Record (R), Answer (A),
// MarkNotSent (F: after the answer), Update (U: before the answer),
// MarkInquiry (M), and FindOwnRow for the signature-failure-on-duplicate
// test. Its entry point is then
//     void DealSS0001(const char* szMsg, MQAgent* pMQAgent)
//     { CDeal0001 frame(szMsg, pMQAgent); frame.Run(); }
//
// The reaction, by class:
// - CMsgExcpPlus: logged as an error (library family: WriteLog; system-log
//   family: a SYSLOG row and a commit); nothing else.
// - CCommonExcp: (0) the handler's Caught hook; (1) log -- library family:
//   rollback first for the handlers that say so, WriteLog with LOGTYP_GEN
//   for kinds 5 and 8 (and what the handler's LogsAsGeneral names), else
//   LOGTYP_ERR; system-log family: the trace "catch exception[%s][%s]\n";
//   (2) code "1071" in a handler that records a business: its own row found
//   ends the reaction (trace "核押（签）失败且业务重票，丢弃报文\n"), a failed
//   lookup ends the process with status 1; (3) the action of the kind from
//   the handler's row of the table; (4) system-log family, kind not 0: a
//   SYSLOG row (GEN for kinds 5 and 8, else ERR) and a commit -- the
//   receipt handlers 009 / 099 write a GEN row and commit for kind 5, and
//   for other kinds an ERR row that goes to the exception queue uncommitted;
//   (5) the exception queue for the kinds the row lists (ends the process).
// - anything else: "捕捉到未知异常" logged (library family: WriteLog of
//   ERR_CAUGHT_UNKNOWN_EXCPT; system-log family: SYSLOG row 9999 and a
//   commit) and the exception queue, except that 205 and 215 only log and
//   006 and 016 first print the debug line and the index's text.
// The debug action D prints "Debug in %s@%s: line %d!\n" (handler, source,
// line) on standard error; some handlers add "type = %d\n" or the index's
// text.
//
// System-log rows name the handler's message type as process name, the
// frame's m_strWorkDate as work date and the bank and serial the handler
// named with SetLogKeys (none until it does).
#pragma once

#include "ExcpPlus.h"
#include "cstring.h"

class CTransLibPlus;
class MQAgent;

// What a handler does for one error kind.
enum DealAct { ACT_NONE, ACT_R, ACT_A, ACT_RA, ACT_F, ACT_D, ACT_U, ACT_M };

// How a handler logs.
enum DealFamily {
    FAMILY_SYSLOG,   // system-log rows through the application helpers
    FAMILY_TRANSLIB  // the transaction library's WriteLog
};

// What follows an exception outside the family.
enum DealUnknown {
    UNKNOWN_QUEUE,       // log, then the exception queue
    UNKNOWN_LOG_ONLY,    // log only
    UNKNOWN_DEBUG_QUEUE  // debug line and index text, log, exception queue
};

// One handler's row of the reaction table.
struct DealReaction {
    const char* szType;      // "001"
    DealFamily family;
    bool bRollback;          // roll back before logging a CCommonExcp
    bool bSigDupCheck;       // records a business: the "1071" duplicate test
    const char* szActs;      // the action of kinds 0..11, blank-separated: - R A RA F D U M
    unsigned nQueueKinds;    // bit k: kind k goes to the exception queue
    bool bReceiptRows;       // 009 / 099: error rows go to the queue uncommitted
    bool bDebugKind;         // D also prints "type = %d\n"
    bool bDebugIndexText;    // D also prints the index's text
    DealUnknown unknown;
};

// The row of a type ("001"), or null when the table has none.
const DealReaction* FindDealReaction(const char* szType);
// The action of a kind in a row (kinds outside 0..11 read as D).
DealAct DealActOf(const DealReaction& row, int nKind);

class CDealFrame {
public:
    // szType is the handler's three-digit type (its row of the table must
    // exist); szHandler and szSource name it in the debug line.
    CDealFrame(const char* szType, const char* szMsg, MQAgent* pMQAgent, const char* szHandler,
               const char* szSource);
    virtual ~CDealFrame();
    CDealFrame(const CDealFrame&) = delete;
    CDealFrame& operator=(const CDealFrame&) = delete;

    // Process() inside the frame; every exception is reacted to here.
    void Run();

protected:
    virtual void Process() = 0;
    // R; false when the answer of RA must not follow.
    virtual bool Record(const CCommonExcp& e) { return true; }
    virtual void Answer(const CCommonExcp& e) {}
    virtual void MarkNotSent(const CCommonExcp& e) {}
    virtual void Update(const CCommonExcp& e) {}
    virtual void MarkInquiry(const CCommonExcp& e) {}
    // For code "1071": 0 the business's own row exists, 1 it does not, any
    // other value the lookup failed.
    virtual int FindOwnRow() { return 1; }
    // The library object of a handler of the library family.
    virtual CTransLibPlus* Lib() { return nullptr; }
    // Called first for a caught CCommonExcp, before anything is logged or
    // rolled back (a handler's own trace of the exception).
    virtual void Caught(const CCommonExcp& e) {}
    // A failure the handler logs as general although its kind is not 5 or 8.
    virtual bool LogsAsGeneral(const CCommonExcp& e) const { return false; }

    // Copies the exception's code and text into the handler's receipt
    // strings, once per exception: the actions of one reaction (record, then
    // answer) share what the first of them took, changes included.
    void TakeError(const CCommonExcp& e, CString& strCode, CString& strText);

    // The bank and serial of the system-log rows (pointers to the handler's
    // own strings, or null).
    void SetLogKeys(const CString* pBank, const CString* pSeqNo)
    {
        m_pLogBank = pBank;
        m_pLogSeqNo = pSeqNo;
    }

    CString m_strType;
    const char* m_szMsg;
    MQAgent* m_pMQAgent;
    CString m_strWorkDate;

private:
    void ReactMsg(const CMsgExcpPlus& e);
    void ReactCommon(const CCommonExcp& e);
    void ReactUnknown();
    void Debug(int nKind, QORSMSGIDX idx, int nLine);
    void CommitConnection();

    const DealReaction* m_pReaction;
    const char* m_szHandler;
    const char* m_szSource;
    const CString* m_pLogBank;
    const CString* m_pLogSeqNo;
    const CCommonExcp* m_pTaken;
};

// The reaction of the receiver to an exception that escaped a handler (or
// the message record): an unexpected error of that handler. The unit of work
// is rolled back, "捕捉到未知异常" is traced and written as a SYSLOG row
// (code 9999, the type as process name) and committed, and the message goes
// to the exception queue, which ends the process with status 1.
[[noreturn]] void DealUnexpected(const char* szType, const char* szMsg, MQAgent* pMQAgent);
