#include "DealFrame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DbConn.h"
#include "RowEntity.h"
#include "Outbox.h"
#include "SystemParameters.h"
#include "TransLibPlus.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"

namespace {

bool IsGeneralKind(int nKind)
{
    return nKind == ERR_B_I__VFY || nKind == ERR_B__DUP;
}

// A handling that a loss cut off follows no failure road: the loss is no
// failure of the business (nothing is logged, answered or marked), and
// what the handling committed before it is owed to its resume.
bool CutByLoss(const CString& strType)
{
    if (!outbox::Cut())
        return false;
    Trace2(0, __FILE__, __LINE__, "报文[%s]处理中数据库连接中断,不作失败处理\n", static_cast<const char*>(strType));
    return true;
}

} // namespace

const DealReaction* FindDealReaction(const char* szType)
{
    if (szType == nullptr || std::strlen(szType) != 3)
        return nullptr;
    int nType = 0;
    for (const char* p = szType; *p; ++p) {
        if (*p < '0' || *p > '9')
            return nullptr;
        nType = nType * 10 + (*p - '0');
    }
    const DealHandler* handler = CDealRegistry::Get().FindHandler(nType);
    return handler ? handler->pReaction : nullptr;
}

CDealFrame::CDealFrame(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
    : m_strType(handler.Type()), m_szMsg(szMsg), m_pMQAgent(pMQAgent), m_pReaction(handler.pReaction),
      m_strHandler(handler.Name()), m_strSource(handler.Source()), m_pLogBank(nullptr), m_pLogSeqNo(nullptr),
      m_pTaken(nullptr)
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
    Guard(&CDealFrame::Process);
}

void CDealFrame::RunResumed()
{
    Guard(&CDealFrame::Resume);
}

void CDealFrame::Guard(void (CDealFrame::*step)())
{
    m_nUnreadable = entity::unreadableReads();
    try {
        (this->*step)();
    } catch (const CMsgExcpPlus& e) {
        if (!CutByLoss(m_strType))
            ReactMsg(e);
    } catch (const CCommonExcp& e) {
        if (!CutByLoss(m_strType))
            ReactCommon(e);
    } catch (...) {
        if (!CutByLoss(m_strType))
            ReactUnknown();
    }
}

void CDealFrame::CommitConnection()
{
    if (entity::hasDbConn())
        entity::dbConn().commit();
}

void CDealFrame::Debug(int nKind, QORSMSGIDX idx, int nLine)
{
    fprintf(stderr, "Debug in %s@%s: line %d!\n", static_cast<const char*>(m_strHandler),
            static_cast<const char*>(m_strSource), nLine);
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
    // A failure that came from a row no read can give is that row's
    // refusal, not a failure to give up the message for.
    const bool bUnreadableRow = entity::unreadableReads() != m_nUnreadable;
    const bool bQueue = row && row->queueKinds.Has(nKind) && !bUnreadableRow;
    if (row && row->queueKinds.Has(nKind) && bUnreadableRow)
        Trace2(0, __FILE__, __LINE__, "报文[%s]处理中读取的记录含无法转换为GBK的字符,按拒绝处理\n",
               static_cast<const char*>(m_strType));
    const LOGTYPE logType = (IsGeneralKind(nKind) || LogsAsGeneral(e)) ? LOGTYP_GEN : LOGTYP_ERR;

    Caught(e);

    // 1. Log.
    if (bLib) {
        if (row->bRollback)
            if (entity::hasDbConn())
                entity::dbConn().rollback();
        if (CTransLibPlus* pLib = Lib())
            pLib->WriteLog(e.GetErrCode(), logType, e.GetErrInfo());
    } else {
        Trace2(0, __FILE__, __LINE__, "catch exception[%s][%s]\n", static_cast<const char*>(e.GetErrCode()),
               static_cast<const char*>(e.GetErrInfo()));
    }

    // 1b. A fatal failure where the row says so: what the handler wrote is
    // undone, and the message is logged and queued like a failure outside
    // the family.
    if (row && row->bFatalAsUnknown && nKind == ERR_FATAL) {
        if (entity::hasDbConn())
            entity::dbConn().rollback();
        ReactUnknown();
        return;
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
    case ACT_UNSET:
    case ACT_D: Debug(nKind, e.getidx(), __LINE__); break;
    }

    // 4. The system-log row of the system-log family.
    if (!bLib && nKind != ERR_FATAL) {
        InsertSyslog(m_strWorkDate, e.GetErrCode(), e.GetErrInfo(), m_strType, m_pLogBank, m_pLogSeqNo, logType);
        // The row is the reaction's last step: the receiver's handling ends
        // in its unit of work, so a kill after it leaves no resume that
        // writes it twice. A message bound for the exception queue keeps
        // its handling until it is there.
        if (!bQueue)
            outbox::EndInThisUnit();
        CommitConnection();
    }

    // 5. The exception queue ends the process.
    if (bQueue)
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
    // What escapes a handling a loss cut off (a step that met the lost
    // unit) is no unexpected error of the handler: the receiver's end of the
    // handling finishes what it committed, or puts its text, whole, on the
    // exception queue.
    if (CutByLoss(szType ? szType : ""))
        return;
    Trace2(0, __FILE__, __LINE__, "%s[%s]\n", ErrTbl::getmsg(ERR_CAUGHT_UNKNOWN_EXCPT), szType ? szType : "");
    try {
        // What the handler left half done is not kept: the message goes to
        // the exception queue whole.
        if (entity::hasDbConn()) {
            entity::dbConn().rollback();
            CString strWorkDate;
            try {
                strWorkDate = getWorkDate().c_str();
            } catch (...) {
            }
            InsertSyslogInt(strWorkDate, 9999, ErrTbl::getmsg(ERR_CAUGHT_UNKNOWN_EXCPT), szType ? szType : "", nullptr,
                            nullptr, LOGTYP_ERR);
            entity::dbConn().commit();
        }
    } catch (...) {
        // The database is what failed: the exception queue still follows.
    }
    PutMsgIntoExptQue(szMsg, nullptr, nullptr, pMQAgent);
}
