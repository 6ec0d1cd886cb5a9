#include "DealFrame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SystemParameters.h"
#include "TransLibPlus.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"

namespace {

constexpr unsigned Q(int k) { return 1u << k; }
constexpr unsigned kQueue4711 = Q(4) | Q(7) | Q(11);
constexpr unsigned kQueueAllBut05 = 0xFFFu & ~(Q(0) | Q(5));

// Kinds:                       0  1  2  3  4  5  6  7  8  9  10 11
const char* const kPayment = "-  R  A  D  RA RA F  D  A  D  D  A";
const char* const kReceipt = "-  D  A  D  D  A  D  D  D  D  D  D";
const char* const kCreditBack = "-  R  A  D  RA RA U  D  A  D  D  A";
const char* const kReversal = "-  R  A  D  RA RA D  U  A  D  D  A";
const char* const kFileAnswer = "-  A  A  D  A  A  A  D  A  D  D  A";
const char* const kAlwaysAnswer = "A  A  A  A  A  A  A  A  A  A  A  A";
const char* const kAnswerButFatal = "-  A  A  A  A  A  A  A  A  A  A  A";

// The reaction of every handler. Columns: type, family, rollback first,
// "1071" duplicate test, actions by kind, queue kinds, receipt-style rows,
// debug prints the kind, debug prints the index text, unknown exceptions.
const DealReaction kReactions[] = {
    {"001", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"002", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"004", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"007", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"011", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"012", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"017", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"031", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"037", FAMILY_SYSLOG, false, true, kPayment, kQueue4711, false, false, false, UNKNOWN_QUEUE},
    {"009", FAMILY_SYSLOG, false, false, kReceipt, kQueueAllBut05, true, false, false, UNKNOWN_QUEUE},
    {"099", FAMILY_SYSLOG, false, false, kReceipt, kQueueAllBut05, true, false, false, UNKNOWN_QUEUE},
    {"003", FAMILY_TRANSLIB, true, true, kCreditBack, kQueue4711, false, true, false, UNKNOWN_QUEUE},
    {"013", FAMILY_TRANSLIB, true, true, kCreditBack, kQueue4711, false, true, false, UNKNOWN_QUEUE},
    {"033", FAMILY_TRANSLIB, true, true, kCreditBack, kQueue4711, false, true, false, UNKNOWN_QUEUE},
    {"006", FAMILY_TRANSLIB, true, false, kReversal, 0, false, true, false, UNKNOWN_DEBUG_QUEUE},
    {"016", FAMILY_TRANSLIB, true, false, kReversal, 0, false, true, false, UNKNOWN_DEBUG_QUEUE},
    {"101", FAMILY_TRANSLIB, false, false, "-  R  A  D  RA RA M  D  RA D  D  D", 0, false, false, true,
     UNKNOWN_QUEUE},
    {"201", FAMILY_TRANSLIB, false, false, "-  D  A  D  RA RA U  D  A  D  D  A", kQueue4711, false, true,
     false, UNKNOWN_QUEUE},
    {"202", FAMILY_TRANSLIB, false, false, "-  D  R  D  R  R  -  D  -  D  D  -", kQueue4711, false, true,
     false, UNKNOWN_QUEUE},
    {"209", FAMILY_TRANSLIB, false, false, "-  D  A  D  RA RA A  D  A  D  D  A", kQueue4711, false, true,
     false, UNKNOWN_QUEUE},
    {"205", FAMILY_TRANSLIB, true, false, "-  D  D  D  A  A  D  D  D  D  D  D", 0, false, true, false,
     UNKNOWN_LOG_ONLY},
    {"215", FAMILY_TRANSLIB, true, false, "-  D  D  D  A  A  D  D  D  D  D  D", 0, false, true, false,
     UNKNOWN_LOG_ONLY},
    {"413", FAMILY_TRANSLIB, false, false, kFileAnswer, 0, false, false, false, UNKNOWN_QUEUE},
    {"613", FAMILY_TRANSLIB, false, false, kFileAnswer, 0, false, false, false, UNKNOWN_QUEUE},
    {"541", FAMILY_TRANSLIB, false, false, kFileAnswer, 0, false, false, false, UNKNOWN_QUEUE},
    {"207", FAMILY_TRANSLIB, false, false, kAnswerButFatal, 0, false, false, false, UNKNOWN_QUEUE},
    {"501", FAMILY_TRANSLIB, true, false, kAlwaysAnswer, 0, false, false, false, UNKNOWN_QUEUE},
    {"503", FAMILY_TRANSLIB, true, false, kAlwaysAnswer, 0, false, false, false, UNKNOWN_QUEUE},
    {"999", FAMILY_TRANSLIB, false, false, "-  -  -  -  -  -  -  -  -  -  -  -", 0, false, false, false,
     UNKNOWN_QUEUE},
};

DealAct ParseAct(const char* tok, size_t len)
{
    if (len == 2 && std::strncmp(tok, "RA", 2) == 0)
        return ACT_RA;
    switch (len == 1 ? *tok : '\0') {
    case '-': return ACT_NONE;
    case 'R': return ACT_R;
    case 'A': return ACT_A;
    case 'F': return ACT_F;
    case 'U': return ACT_U;
    case 'M': return ACT_M;
    default: return ACT_D;
    }
}

bool IsGeneralKind(int nKind)
{
    return nKind == ERR_B_I__VFY || nKind == ERR_B__DUP;
}

} // namespace

const DealReaction* FindDealReaction(const char* szType)
{
    for (const DealReaction& row : kReactions)
        if (szType && std::strcmp(row.szType, szType) == 0)
            return &row;
    return nullptr;
}

DealAct DealActOf(const DealReaction& row, int nKind)
{
    if (nKind < 0 || nKind > 11)
        return ACT_D;
    const char* p = row.szActs;
    for (int k = 0;; ++k) {
        while (*p == ' ')
            ++p;
        const char* tok = p;
        while (*p && *p != ' ')
            ++p;
        if (k == nKind)
            return ParseAct(tok, static_cast<size_t>(p - tok));
        if (*p == '\0')
            return ACT_D;
    }
}

CDealFrame::CDealFrame(const char* szType, const char* szMsg, MQAgent* pMQAgent,
                       const char* szHandler, const char* szSource)
    : m_strType(szType), m_szMsg(szMsg), m_pMQAgent(pMQAgent), m_pReaction(FindDealReaction(szType)),
      m_szHandler(szHandler ? szHandler : ""), m_szSource(szSource ? szSource : ""),
      m_pLogBank(nullptr), m_pLogSeqNo(nullptr), m_pTaken(nullptr)
{
}

CDealFrame::~CDealFrame() = default;

void CDealFrame::TakeError(const CCommonExcp& e, CString& strCode, CString& strText)
{
    if (m_pTaken == &e)
        return;
    m_pTaken = &e;
    strCode = e.GetErrCode();
    strText = e.GetErrInfo();
}

void CDealFrame::Run()
{
    try {
        Process();
    } catch (const CMsgExcpPlus& e) {
        ReactMsg(e);
    } catch (const CCommonExcp& e) {
        ReactCommon(e);
    } catch (...) {
        ReactUnknown();
    }
}

void CDealFrame::CommitConnection()
{
    if (zub::db::Connection* pConn = zub::GlobalData::dbConn("", "", ""))
        pConn->commit();
}

void CDealFrame::Debug(int nKind, QORSMSGIDX idx, int nLine)
{
    fprintf(stderr, "Debug in %s@%s: line %d!\n", m_szHandler, m_szSource, nLine);
    // nKind < 0: an exception outside the family, shown with its index text.
    if (nKind >= 0 && m_pReaction && m_pReaction->bDebugKind)
        fprintf(stderr, "type = %d\n", nKind);
    if (nKind < 0 || (m_pReaction && m_pReaction->bDebugIndexText)) {
        const char* text = ErrTbl::getmsg(idx);
        fprintf(stderr, "%s\n", text ? text : "");
    }
}

void CDealFrame::ReactMsg(const CMsgExcpPlus& e)
{
    if (m_pReaction && m_pReaction->family == FAMILY_TRANSLIB) {
        if (CTransLibPlus* pLib = Lib())
            pLib->WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
        return;
    }
    InsertSyslog(m_strWorkDate, e.GetErrCode(), e.GetErrInfo(), m_strType, m_pLogBank, nullptr, LOGTYP_ERR);
    CommitConnection();
}

void CDealFrame::ReactCommon(const CCommonExcp& e)
{
    const DealReaction* row = m_pReaction;
    const bool bLib = row && row->family == FAMILY_TRANSLIB;
    const int nKind = static_cast<int>(e.gettype());
    const LOGTYPE logType = (IsGeneralKind(nKind) || LogsAsGeneral(e)) ? LOGTYP_GEN : LOGTYP_ERR;

    Caught(e);

    // 1. Log.
    if (bLib) {
        if (row->bRollback)
            if (zub::db::Connection* pConn = zub::GlobalData::dbConn("", "", ""))
                pConn->rollback();
        if (CTransLibPlus* pLib = Lib())
            pLib->WriteLog(e.GetErrCode(), logType, e.GetErrInfo());
    } else {
        Trace2(0, __FILE__, __LINE__, "catch exception[%s][%s]\n", static_cast<const char*>(e.GetErrCode()),
               static_cast<const char*>(e.GetErrInfo()));
    }

    // 2. A signature failure on a business already recorded is dropped.
    if (row && row->bSigDupCheck && e.GetErrCode() == "1071") {
        const int nFound = FindOwnRow();
        if (nFound == 0) {
            Trace2(9, __FILE__, __LINE__, "核押（签）失败且业务重票，丢弃报文\n");
            return;
        }
        if (nFound != 1)
            std::exit(1);
    }

    // 3. The action of the kind.
    switch (row ? DealActOf(*row, nKind) : ACT_D) {
    case ACT_NONE: break;
    case ACT_R: Record(e); break;
    case ACT_A: Answer(e); break;
    case ACT_RA:
        if (Record(e))
            Answer(e);
        break;
    case ACT_F:
        Answer(e);
        MarkNotSent(e);
        break;
    case ACT_U:
        Update(e);
        Answer(e);
        break;
    case ACT_M: MarkInquiry(e); break;
    case ACT_D: Debug(nKind, e.getidx(), __LINE__); break;
    }

    // 4. The system-log row of the system-log family.
    if (!bLib && nKind != ERR_FATAL) {
        if (row && row->bReceiptRows) {
            if (nKind == ERR_B_I__VFY) {
                InsertSyslog(m_strWorkDate, e.GetErrCode(), e.GetErrInfo(), m_strType, m_pLogBank, m_pLogSeqNo,
                             LOGTYP_GEN);
                CommitConnection();
            } else {
                InsertSyslog(m_strWorkDate, e.GetErrCode(), e.GetErrInfo(), m_strType, m_pLogBank, m_pLogSeqNo,
                             LOGTYP_ERR);
            }
        } else {
            InsertSyslog(m_strWorkDate, e.GetErrCode(), e.GetErrInfo(), m_strType, m_pLogBank, m_pLogSeqNo,
                         logType);
            CommitConnection();
        }
    }

    // 5. The exception queue ends the process.
    if (row && nKind >= 0 && nKind < 12 && (row->nQueueKinds & (1u << nKind)) != 0)
        PutMsgIntoExptQue(m_szMsg, nullptr, nullptr, m_pMQAgent);
}

void CDealFrame::ReactUnknown()
{
    const DealReaction* row = m_pReaction;
    const DealUnknown unknown = row ? row->unknown : UNKNOWN_QUEUE;
    if (unknown == UNKNOWN_DEBUG_QUEUE)
        Debug(-1, ERR_CAUGHT_UNKNOWN_EXCPT, __LINE__);
    if (row && row->family == FAMILY_TRANSLIB) {
        if (CTransLibPlus* pLib = Lib())
            pLib->WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_ERR);
    } else {
        InsertSyslogInt(m_strWorkDate, 9999, ErrTbl::getmsg(ERR_CAUGHT_UNKNOWN_EXCPT), m_strType, nullptr,
                        nullptr, LOGTYP_ERR);
        CommitConnection();
    }
    if (unknown != UNKNOWN_LOG_ONLY)
        PutMsgIntoExptQue(m_szMsg, nullptr, nullptr, m_pMQAgent);
}

void DealUnexpected(const char* szType, const char* szMsg, MQAgent* pMQAgent)
{
    Trace2(0, __FILE__, __LINE__, "%s[%s]\n", ErrTbl::getmsg(ERR_CAUGHT_UNKNOWN_EXCPT), szType ? szType : "");
    try {
        // What the handler left half done is not kept: the message goes to
        // the exception queue whole.
        if (zub::db::Connection* pConn = zub::GlobalData::dbConn("", "", "")) {
            pConn->rollback();
            CString strWorkDate;
            try {
                strWorkDate = getWorkDate().c_str();
            } catch (...) {
            }
            InsertSyslogInt(strWorkDate, 9999, ErrTbl::getmsg(ERR_CAUGHT_UNKNOWN_EXCPT), szType ? szType : "", nullptr,
                            nullptr, LOGTYP_ERR);
            pConn->commit();
        }
    } catch (...) {
        // The database is what failed: the exception queue still follows.
    }
    PutMsgIntoExptQue(szMsg, nullptr, nullptr, pMQAgent);
}
