// CDealFrame: the frame every in-process handler shares -- its work inside
// one try block, and the reaction to a failure by the exception's class and
// error kind (ERR_TYPE), written once for all handlers.
//
// A handler derives from CDealFrame, does its work in Process(), and
// overrides the actions its reaction row names: Record (R), Answer (A),
// MarkNotSent (F: after the answer), Update (U: before the answer),
// MarkInquiry (M), and FindOwnRow for the signature-failure-on-duplicate
// test. Its descriptor (DEAL_HANDLER, DealRegistry.h) defines its entry
// point DealSS0001, which builds the frame and runs it.
//
// The reaction, by class:
// - CMsgExcpPlus: logged as an error (library family: WriteLog; system-log
//   family: a SYSLOG row and a commit); nothing else.
// - CCommonExcp: (0) the handler's Caught hook; (1) log -- library family:
//   rollback first for the handlers that say so, WriteLog with LOGTYP_GEN
//   for ERR_B_I__VFY and ERR_B__DUP (and what the handler's LogsAsGeneral names), else
//   LOGTYP_ERR; system-log family: the trace "catch exception[%s][%s]\n";
//   (2) code "1071" in a handler that records a business: its own row found
//   ends the reaction (trace "核押（签）失败且业务重票，丢弃报文\n"), a failed
//   lookup ends the process with status 1; (3) the action of the kind from
//   the handler's reaction row; (4) system-log family, kind not ERR_FATAL:
//   a SYSLOG row (GEN for ERR_B_I__VFY and ERR_B__DUP, else ERR) and a
//   commit, so the failure a process ends on is on record;
//   (5) the exception queue for the kinds the row lists (ends the process),
//   unless a read of the handling failed on a stored text with no GBK form
//   (a bank, privilege or reply row a person wrote by hand, which every
//   message that reads it would meet): the failure is then that row's
//   refusal, recorded and answered as the kind says, and the receiver goes
//   on (system-log family: the handling ends in the unit of (4)).
//   A row with bFatalAsUnknown meets ERR_FATAL after (1) with a rollback and
//   the reaction to an exception outside the family.
// - anything else: "捕捉到未知异常" logged (library family: WriteLog of
//   ERR_CAUGHT_UNKNOWN_EXCPT; system-log family: SYSLOG row 9999 and a
//   commit) and the exception queue, except that a row with UNKNOWN_LOG_ONLY
//   only logs and one with UNKNOWN_DEBUG_QUEUE first prints the debug line
//   and the index's text.
// The debug action D prints "Debug in %s@%s: line %d!\n" (handler, source,
// line) on standard error; some handlers add "type = %d\n" or the index's
// text.
//
// System-log rows name the handler's message type as process name, the
// frame's m_strWorkDate as work date and the bank and serial the handler
// named with SetLogKeys (none until it does).
#pragma once

#include "DealReaction.h"
#include "DealRegistry.h"
#include "ExcpPlus.h"
#include "cstring.h"

class CTransLibPlus;
class MQAgent;

// The row of a linked handler's type ("001"), or null when no handler of
// that type is registered.
const DealReaction* FindDealReaction(const char* szType);

class CDealFrame {
public:
    // The handler's descriptor gives its type, its names (in the debug line)
    // and its reaction row; the frame keeps copies of the names and a pointer
    // to the row (a constant of DealReaction.h).
    CDealFrame(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent);
    virtual ~CDealFrame();
    CDealFrame(const CDealFrame&) = delete;
    CDealFrame& operator=(const CDealFrame&) = delete;

    // Process() inside the frame; every exception is reacted to here.
    void Run();
    // Resume() inside the frame, reacted to alike: a handling a kill cut
    // off, finished by the next receiver (DEAL_RESUMER).
    void RunResumed();

protected:
    virtual void Process() = 0;
    // What a handler with a resumer has left to do once its business is
    // committed; nothing by default.
    virtual void Resume() {}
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
    void Guard(void (CDealFrame::*step)());
    void ReactMsg(const CMsgExcpPlus& e);
    void ReactCommon(const CCommonExcp& e);
    void ReactUnknown();
    void Debug(int nKind, QORSMSGIDX idx, int nLine);
    void CommitConnection();

    const DealReaction* m_pReaction;
    CString m_strHandler;
    CString m_strSource;
    const CString* m_pLogBank;
    const CString* m_pLogSeqNo;
    const CCommonExcp* m_pTaken;
    // entity::unreadableReads() when the step began.
    unsigned long m_nUnreadable = 0;
};

// The reaction of the receiver to an exception that escaped a handler (or
// the message record): an unexpected error of that handler. The unit of work
// is rolled back, "捕捉到未知异常" is traced and written as a SYSLOG row
// (code 9999, the type as process name) and committed, and the message goes
// to the exception queue, which ends the process with status 1. In a
// handling a loss cut off (outbox::Cut) it is no error of the handler: it
// is traced as a loss and returns, and the receiver's end of the handling
// takes the loss road.
void DealUnexpected(const char* szType, const char* szMsg, MQAgent* pMQAgent);
