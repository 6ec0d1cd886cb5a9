#include "Reversal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BoundQuery.h"
#include "CCANDET.h"
#include "CreditValues.h"
#include "DbConn.h"
#include "SqlUpdate.h"
#include "FTCCANDET.h"
#include "Outbox.h"
#include "QOR006.h"
#include "QOR016.h"
#include "RecordKind.h"
#include "ServiceDeal.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"

namespace {

// A reversal row is done ("00") or not ("10"); its receipt carries the code.
constexpr RecordKindRules kReversalKinds{.szReceivedState = "00",
                                         .szReceivedCode = "0005",
                                         .szReceivedText = "冲正成功",
                                         .szFailedState = "10",
                                         .szSeparator = "--"};

void Mismatch(QORSMSGIDX idx)
{
    throw CTranExcpPlus(idx, ERR_B_I__VFY);
}

// The columns of the reversed debit the match reads, in this order.
enum DebitCol { D_STATE, D_PAYERACC, D_PAYERNAME, D_PAYEROPEN, D_RNODENO, D_SNODENO, D_RECVACC, D_RECVNAME, D_MONEY };
const char* const kDebitCols =
    "PROCSTATE, PAYERACC, PAYERNAME, PAYEROPENBKCODE, RNODENO, SNODENO, RECVACC, RECVNAME, MONEY";

// The text comparisons of the match: a stored column against a field of the
// reversal, the index that names a difference.
struct FieldMatch {
    DebitCol col;
    CString ReversalFields::*field;
    QORSMSGIDX idx;
};
const FieldMatch kFieldMatches[] = {
    {D_PAYERACC, &ReversalFields::strOldPayerAcc, ERR_MATCH_PAYER_ACCT},
    {D_PAYERNAME, &ReversalFields::strOldPayerName, ERR_MATCH_PAYER_NAME},
    {D_PAYEROPEN, &ReversalFields::strOldPayerOpenBank, ERR_MATCH_PAYER_ACBNK},
    {D_RNODENO, &ReversalFields::strOldPayerBank, ERR_MATCH_PAYER_ACBNK},
    {D_SNODENO, &ReversalFields::strOldRecvBank, ERR_MATCH_RECVER_BNKNO},
    {D_RECVACC, &ReversalFields::strOldRecvAcct, ERR_MATCH_RECVER_ACCT},
    {D_RECVNAME, &ReversalFields::strOldRecvName, ERR_MATCH_RECVER_NAME},
};

// The reversal row of either table, filled the same way.
template <class Row>
int InsertRow(const CString& strType, const ReversalFields& f, const CString& strWorkDate, const CString& strNetNo,
              const char* szState)
{
    Row row;
    row.m_SUBDATE = static_cast<const char*>(f.strWorkDateB);
    row.m_TRANSCODE = static_cast<const char*>(strType);
    row.m_SBNKNO = static_cast<const char*>(f.strSender);
    row.m_AGENCYNO = static_cast<const char*>(f.strOldRecvOpenBank);
    row.m_SNODESEQ = static_cast<const char*>(f.strSeqNo);
    row.m_WRKDATE = static_cast<const char*>(strWorkDate);
    row.m_NETNO = DecimalInt(strNetNo);
    // The send time's time of day (the header's send time is YYYYMMDDHHMMSS).
    row.m_SUBTIME = static_cast<const char*>(f.strSendTime.GetLength() >= 14 ? f.strSendTime.Mid(8, 6) : CString());
    row.m_OTRANSCODE = static_cast<const char*>(f.strOldType);
    row.m_OSUBDATE = static_cast<const char*>(f.strOldWorkDate);
    row.m_OBNKNO = static_cast<const char*>(f.strOldPayerBank);
    row.m_OASEQ = static_cast<const char*>(f.strOldSeqNo);
    row.m_OTRNMONEY = CentsToMoney(f.strAmount);
    const zub::Datetime today(zub::Date::now());
    row.m_CDTIME = today;
    row.m_PSTATUS = szState;
    row.m_PDTIME = today;
    return row.insert();
}

} // namespace

CReversalDeal::CReversalDeal(const DealHandler& handler, const ReversalRules& rules, const char* szMsg,
                             MQAgent* pMQAgent)
    : CDealFrame(handler, szMsg, pMQAgent), m_rules(rules), m_strSource(handler.Source()),
      m_lib(handler.Type(), true, pMQAgent), m_pMsgIn(nullptr), m_bParsed(false)
{
}

CReversalDeal::~CReversalDeal()
{
    delete m_pMsgIn;
}

template <class T> void CReversalDeal::Take(T* m)
{
    m_f = ReversalFields{m->m_strSeqNO,          m->m_strWorkDateB,     m->m_strSenderCode,
                         m->m_strOldQORCode,     m->m_strOldWorkDate,   m->m_strOldSeqNo,
                         m->m_strOldPayerBnkNo,  m->m_strOldRecverBnkNo, m->m_strOldRecverOpenBnkNo,
                         m->m_strOldRecverAcct,  m->m_strOldRecverName, m->m_strOldPayerOpenBnkNo,
                         m->m_strOldPayerAcc,    m->m_strOldPayerName,  m->m_strKKAmount,
                         m->m_strScrAddr,        m->m_strDstAddr,       m->m_strSendTime};
    m_bParsed = true;
}

void CReversalDeal::ParseReversal()
{
    if (!m_rules.bFt) {
        Take(ParseTyped<CQOR006>(m_lib, m_pMsgIn, m_szMsg));
        return;
    }
    Take(ParseTyped<CQOR016>(m_lib, m_pMsgIn, m_szMsg));
    m_lib.cSend_BankType = m_pMsgIn->m_cOutForm == '@' ? '@' : '0';
}

void CReversalDeal::Process()
{
    signal(SIGCHLD, SIG_IGN);
    ParseReversal();
    m_lib.SetSrcSeqNo(m_f.strSeqNo);
    m_lib.GetNetNo(m_strNetNo);
    m_lib.ChkWorkDate(m_f.strWorkDateB);
    qor1_ChkSysStat();
    m_strSimuBank = GetSysParamValue("903");
    m_strCheckFlag = GetSysParamValue("222");
    const bool bFlag = m_strCheckFlag == "1";
    const bool bOwn = m_f.strSender == m_strSimuBank;
    if (m_rules.bChecksForEither ? (bFlag || bOwn) : (bFlag && bOwn))
        CheckBanks();

    VerifyBusi();
    // The reversal row and the debit's new state are one unit under the
    // debit's lock: both are committed, or neither.
    InsertIntoCcandet(ERR_I__SUC, ERR_FLUSH_SUCC, CString(), true, false);
    MarkReversed();
    // The receiver's handling commits with them (Outbox.h): a kill before
    // the receipt leaves the next receiver what it needs to finish it.
    outbox::CommitOpening();

    if (m_rules.bForwardOwn || !bOwn)
        m_lib.ForwdMsg(m_pMsgIn, 1, m_pMQAgent);
    SendReceipt(m_strErrCode, m_strErrDesc);
}

void CReversalDeal::Resume()
{
    signal(SIGCHLD, SIG_IGN);
    ParseReversal();
    m_lib.SetSrcSeqNo(m_f.strSeqNo);
    m_lib.GetNetNo(m_strNetNo);
    m_strSimuBank = GetSysParamValue("903");
    // The forward counts among the committed sends only where it was put:
    // it is skipped for a bank that is no direct one, and a payer bank
    // that fails its check is only logged. The check is made once, here,
    // and the forward below goes by it.
    bool bForward = m_rules.bForwardOwn || m_f.strSender != m_strSimuBank;
    if (bForward) {
        try {
            m_lib.ChkAccptBnkNo(m_pMsgIn->m_strDstAddr, 1);
            bForward = m_lib.GetAccptBnkCommType() == 0;
        } catch (const CCommonExcp&) {
            bForward = false;
        }
    }
    const int nSent = outbox::SentBefore();
    Trace2(9, __FILE__, __LINE__, "继续处理中断的报文[%s],已提交发送[%d]笔\n", static_cast<const char*>(m_f.strSeqNo),
           nSent);
    // A forward committed whose put failed is followed again, so it fails
    // as it did and is logged as the first run's was; the receipt follows.
    if (bForward && outbox::Owed(1))
        m_lib.ForwdMsg(m_pMsgIn, 1, m_pMQAgent);
    if (outbox::Owed(bForward ? 2 : 1)) {
        RecordKind kind;
        RecordKindOf(ERR_I__SUC, CString(), kReversalKinds, kind);
        m_strErrCode = kind.strCode;
        m_strErrDesc = kind.strDesc;
        SendReceipt(m_strErrCode, m_strErrDesc);
    }
    entity::dbConn().commit();
}

void CReversalDeal::CheckBanks()
{
    CString strType = m_strType;
    m_lib.ChkInitBnkNo(m_f.strSender, 1);
    m_lib.ChkSrcBnkNo(m_f.strSender, m_f.strScrAddr);
    m_lib.ChkAccptBnkNo(m_f.strOldPayerBank, 1);
    m_lib.ChkDstBnkNo(m_f.strOldPayerBank, m_f.strDstAddr);
    m_lib.ChkInitPriv(m_f.strSender, strType);
    m_lib.ChkAccptPriv(m_f.strOldPayerBank, strType);
}

void CReversalDeal::VerifyBusi()
{
    const std::vector<std::string> binds = {static_cast<const char*>(m_f.strOldWorkDate),
                                            static_cast<const char*>(m_f.strOldRecvBank),
                                            static_cast<const char*>(m_f.strOldSeqNo)};
    const std::string strWhere = "SUBDATE=:1 AND SNODENO=:2 AND SNDEQ=:3";
    Trace2(9, __FILE__, __LINE__, "whereClause=%s\n", ShowBoundQuery(strWhere, binds).c_str());
    std::vector<std::string> row;
    const int nRead = QueryBoundRow(std::string("SELECT ") + kDebitCols + " FROM " + m_rules.szDebitTable +
                                        " WHERE " + strWhere + " FOR UPDATE",
                                    binds, row);
    if (nRead == 1)
        throw CTranExcpPlus(ERR_DEBITINFO_NOT_FOUND, ERR_B_I__DB);
    if (nRead != 0)
        throw CDBExcpPlus(ERR_DB_OPEN_CURSOR, ERR_B_I__DB);
    if (m_rules.bTraceSteps)
        Trace2(1, __FILE__, __LINE__, "qor1_ChkSysStat \n");

    // Only the bank that sent the debit may reverse it, under its own name.
    if (m_f.strSender != m_f.strOldRecvBank || m_f.strSender != m_f.strScrAddr ||
        row[D_SNODENO] != static_cast<const char*>(m_f.strSender))
        Mismatch(ERR_MATCH_RECVER_BNKNO);
    if (m_f.strOldType != m_rules.szOldType)
        Mismatch(ERR_MATCH_QORCODE);
    const std::string& strState = row[D_STATE];
    if (strState == "00")
        Mismatch(ERR_SRCSTAT_IS_SUC);
    if (strState == "11")
        Mismatch(ERR_SRCSTAT_IS_FAILED);
    if (strState != "01")
        Mismatch(ERR_MATCH_PROCSTAT);
    if (m_rules.bPrintPayer) {
        printf("apyacc = [%s],oldpay=[%s]\n", row[D_PAYERACC].c_str(), static_cast<const char*>(m_f.strOldPayerAcc));
        fflush(stdout);
    }
    for (const FieldMatch& m : kFieldMatches)
        if (row[m.col] != static_cast<const char*>(m_f.*m.field))
            Mismatch(m.idx);
    if (CTransLibPlus::EqualDoubleMoney(std::atof(row[D_MONEY].c_str()), CentsToMoney(m_f.strAmount)) != 0)
        Mismatch(ERR_MATCH_MONEY);
    if (m_rules.bTraceSteps)
        Trace2(1, __FILE__, __LINE__, "qor1_ChkSysStat \n");
}

QORSMSGIDX CReversalDeal::InsertIntoCcandet(ERR_TYPE type, QORSMSGIDX erridx, const CString& strReason,
                                            bool bRaise, bool bCommit)
{
    RecordKind kind;
    if (!RecordKindOf(type, strReason, kReversalKinds, kind)) {
        fprintf(stderr, "Debug in %s@%s: line %d!\n", "InsertIntoCcandet", static_cast<const char*>(m_strSource),
                __LINE__);
        fprintf(stderr, "%s\n", ErrTbl::getmsg(erridx));
        if (bRaise)
            throw CTranExcpPlus(ERR_UNKOWN_ERRCODE, ERR_B_UNKNOWN);
        return ERR_UNKOWN_ERRCODE;
    }
    m_strErrCode = kind.strCode;
    m_strErrDesc = kind.strDesc;
    const CString strWorkDate = m_lib.GetWorkDate();
    const int nResult = m_rules.bFt ? InsertRow<CFTCCANDET>(m_strType, m_f, strWorkDate, m_strNetNo, kind.szState)
                                    : InsertRow<CCCANDET>(m_strType, m_f, strWorkDate, m_strNetNo, kind.szState);
    if (nResult == zub::eSQLRtnOK) {
        if (bCommit)
            entity::dbConn().commit();
        return ERR_NO_ERR;
    }
    entity::dbConn().rollback();
    const QORSMSGIDX idx = nResult == zub::eSQLRtnDuplicate ? ERR_DUP : ERR_DB_CCANDET_INS;
    if (bRaise) {
        if (idx == ERR_DUP)
            throw CTranExcpPlus(ERR_DUP, ERR_B__DUP);
        throw CDBExcpPlus(nResult, ERR_DB_CCANDET_INS, ERR_B);
    }
    return idx;
}

void CReversalDeal::MarkReversed()
{
    zub::db::EntityBase row(nullptr); // the process-wide connection
    SqlUpdate upd(row, m_rules.szDebitTable);
    upd.Set("PROCSTATE", "12");
    KeyCreditRow(upd, m_f.strOldWorkDate, m_f.strOldRecvBank, m_f.strOldSeqNo);
    if (upd.Exec() == 0)
        return;
    // Neither the reversal row nor the debit's new state stays.
    entity::dbConn().rollback();
    const zub::db::SQLException err = row.dbError();
    if (m_rules.bUpdFailIndexed)
        throw CDBExcpPlus(-1, ERR_DB_DEBITINFO_UPD, ERR_B_U__DB);
    CString strCode;
    strCode.Format("%d", err.code());
    m_lib.WriteLog(strCode, LOGTYP_ERR, err.what());
    throw CDBExcpPlus(-1, err.what(), ERR_B_U__DB);
}

void CReversalDeal::SendReceipt(const CString& strCode, const CString& strText)
{
    if (m_rules.bFt)
        m_lib.SendQOR099(strCode, strText, m_f.strScrAddr, m_f.strSeqNo, m_pMsgIn, m_pMQAgent, 0);
    else
        m_lib.SendQOR009(strCode, strText, m_f.strScrAddr, m_f.strSeqNo, m_pMsgIn, m_pMQAgent, 0);
}

// ---- the frame's actions ----

bool CReversalDeal::Record(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    if (!m_bParsed)
        return true;
    // The reason after "被拒绝--" / "数据库失败--": the index's text, or the
    // exception's own text when it names no index of the table.
    const CString strReason = e.IndexGiven() ? CString(ErrTbl::getmsg(e.getidx())) : e.GetErrInfo();
    InsertIntoCcandet(e.gettype(), e.getidx(), strReason, false, true);
    return true;
}

void CReversalDeal::Answer(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    if (m_bParsed)
        SendReceipt(m_strErrCode, m_strErrDesc);
}

// A failed update of the debit: the unit of work is rolled back, the
// reversal is recorded refused and the sender hears the failure.
void CReversalDeal::Update(const CCommonExcp& e)
{
    TakeError(e, m_strErrCode, m_strErrDesc);
    if (!m_bParsed)
        return;
    const CString strCode = m_strErrCode, strDesc = m_strErrDesc;
    const QORSMSGIDX idx = InsertIntoCcandet(ERR_B_I__DB, ERR_DB_DEBITINFO_UPD, e.GetErrInfo(), false, true);
    if (idx != ERR_NO_ERR)
        m_lib.WriteLog(idx, LOGTYP_WAR);
    m_strErrCode = strCode;
    m_strErrDesc = strDesc;
}
