// The shared frame of the credit-return handlers and the recording engine of
// their return rows: CREDITBACKINFO (003) and FTCREDITBACKINFO (013) take the
// same columns from the return the same way; the free-trade-zone row adds
// its transaction code, the returned type and DNETNO 0, and stamps the time
// of day.
#include "CreditBack.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "BoundQuery.h"
#include "CREDITBACKINFO.h"
#include "CREDITINFO.h"
#include "CREDITREMITINFO.h"
#include "CreditValues.h"
#include "RecordKind.h"
#include "DbConn.h"
#include "FTCREDITBACKINFO.h"
#include "FTCREDITREMITINFO.h"
#include "Outbox.h"
#include "QOR003.h"
#include "QOR013.h"
#include "QOR033.h"
#include "Trace.h"
#include "apppub.h"

namespace {


// "%4.4s%60.60s" of the reason code and the remark, cut by bytes without
// splitting a double-byte character.
CString Content(const CString& strCode, const CString& strRemark)
{
    // Each part is cut to its width first and then padded to it on the left, so the remark starts
    // after four characters even when the code is shorter: a code "A1" becomes two spaces and
    // "A1", followed by the remark pushed to the right of its 60.
    CString s;
    s.Format("%4s%60s", static_cast<const char*>(CutText(strCode, 4)), static_cast<const char*>(CutText(strRemark, 60)));
    return s;
}

// What each return table adds to the common columns.
void FillExtra(CCREDITBACKINFO& row, CQOR003& msg)
{
    // Any old type other than "001" counts as "02", an empty one included.
    row.m_OLDTYPE = msg.m_strOldQORCode == "001" ? "01" : "02";
    // Both times are built from one reading of the date alone, so they are equal.
    const zub::Datetime today(zub::Date::now());
    row.m_PDTIME = today;
    row.m_ASKTIME = today;
}
// Restricted to the two zone messages, so a pairing of the zone row with another message fails to
// compile.
template <class Msg>
    requires std::is_same_v<Msg, CQOR013> || std::is_same_v<Msg, CQOR033>
void FillExtra(CFTCREDITBACKINFO& row, Msg& msg)
{
    // Both zone messages share one table. This column tells their rows apart, and the marking as
    // not sent filters on it.
    row.m_TRANSCODE = Msg::kQORType;
    row.m_DNETNO = 0;
    row.m_PREQORCODE = static_cast<const char*>(msg.m_strOldQORCode);
    row.m_PDTIME = zub::Datetime::now();
    row.m_ASKTIME = zub::Datetime::now();
}

// No earlier return of the same credit may stand in a state other than
// refused ("10") or failed ("11").
template <class Row, class Msg> void TestEarlierReturns(Msg& msg, bool bTraceCondition)
{
    // The condition names the credit being returned, not the return itself, so returns recorded
    // under other sequence numbers are found too.
    const std::string strCond = "OLDWRKDATE=:1 AND OLDSNODENO=:2 AND OLDSNDEQ=:3";
    // The binds follow the order :1 to :3. The return goes back to the bank that sent the credit,
    // so the old sender is the return's receiving bank; RecordReturn fills OLDSNODENO from the
    // same field, and the two must stay in step.
    const std::vector<std::string> binds = {static_cast<const char*>(msg.m_strOldWorkDate),
                                            static_cast<const char*>(msg.m_strRecvBnkCode),
                                            static_cast<const char*>(msg.m_strOldSeqNo)};
    if (bTraceCondition)
        Trace2(9, __FILE__, __LINE__, "InsertIntoCredictBackInfo sql=[%s]\n", ShowBoundQuery(strCond, binds).c_str());
    Row earlier;
    const int nResult = earlier.startQuery(strCond, binds);
    // The normal case: the credit has no return recorded yet.
    if (nResult == zub::eSQLRtnNotFound) {
        Trace2(9, __FILE__, __LINE__, "eSQLRtnNotFound...[%d]\n", nResult);
        return;
    }
    // A failed query stops the handling, so a return is not accepted with its predecessors unread.
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(ERR_DB_OPEN_CURSOR, ERR_B);
    // startQuery has already delivered the first row, so the body runs before the first fetchNext;
    // a plain while loop would skip that row.
    do {
        const std::string strState = earlier.m_PROCSTATE.asString();
        // One row in another state is enough to refuse: rows in "11" and "10" pass, while "11"
        // followed by "00" throws at the second. The query is ended before the throw because
        // nothing after it would do so.
        if (strState != "11" && strState != "10") {
            earlier.endQuery();
            throw CTranExcpPlus(ERR_CREDITBACK_DUP, ERR_B);
        }
    } while (earlier.fetchNext());
    earlier.endQuery();
}

// Records one return, accepted or not, and ends its transaction. strErrCode and strErrDesc go both
// ways: the text may come in as the reason, and both leave holding the code and text of the
// recorded kind, which the caller then sends on.
template <class Row, class Msg>
void RecordReturn(const char* szSource, int nLine, bool bFt, ERR_TYPE type, QORSMSGIDX erridx, Msg* pMsg,
                  CString& strErrCode, CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp,
                  char* szDestMac)
{
    if (bFt)
        Trace2(1, __FILE__, __LINE__, "enter InsertIntoCredictBackInfo \n");
    // Only a return about to be accepted is tested. A refused one must still get its row, even if
    // an earlier return of the same credit is the very reason for the refusal.
    if (type == ERR_I__SUC)
        TestEarlierReturns<Row>(*pMsg, !bFt);

    // ERR_NO_ERR means the caller brought its own text in strErrDesc; any other index takes the
    // table's text. The reason is copied here because strErrDesc is overwritten just below.
    const CString strReason = erridx == ERR_NO_ERR ? strErrDesc : CString(ErrTbl::getmsg(erridx));
    RecordKind kind;
    // A type without a record kind leaves only a note on stderr: no row is written, nothing is
    // committed, and the caller's code and text stay as they were.
    if (RecordKindOf(type, strReason, {.szSeparator = "--"}, kind)) {
        strErrCode = kind.strCode;
        strErrDesc = kind.strDesc;
    } else {
        fprintf(stderr, "Debug in %s@%s: line %d!\n", "InsertIntoCredictBackInfo", szSource, nLine);
        fprintf(stderr, "%s\n", ErrTbl::getmsg(erridx));
        return;
    }

    Row row;
    // WRKDATE is the work date held by the library object, while SUBDATE is the one the message
    // carries.
    row.m_WRKDATE = static_cast<const char*>(tlp.GetWorkDate());
    row.m_SUBDATE = static_cast<const char*>(pMsg->m_strWorkDateB);
    row.m_SNODENO = static_cast<const char*>(pMsg->m_strSenderCode);
    row.m_SNDEQ = static_cast<const char*>(pMsg->m_strSeqNO);
    row.m_PAYEROPENBKCODE = static_cast<const char*>(pMsg->m_strPayerOpenBnkCode);
    row.m_RNODENO = static_cast<const char*>(pMsg->m_strRecvBnkCode);
    row.m_RECVOPENBKCODE = static_cast<const char*>(pMsg->m_strRecvOpenBnkCode);
    row.m_NETNO = DecimalInt(strNetNo);
    // The same bank as RNODENO above: it receives the return and had sent the credit.
    // TestEarlierReturns looks the row up by these three OLD columns.
    row.m_OLDSNODENO = static_cast<const char*>(pMsg->m_strRecvBnkCode);
    row.m_OLDWRKDATE = static_cast<const char*>(pMsg->m_strOldWorkDate);
    row.m_OLDSNDEQ = static_cast<const char*>(pMsg->m_strOldSeqNo);
    row.m_CURTYPE = static_cast<const char*>(pMsg->m_strCurrencyType);
    row.m_MONEY = CentsToMoney(pMsg->m_strKKAmount);
    row.m_OLDPAYERACC = static_cast<const char*>(pMsg->m_strOldPayerAcc);
    row.m_OLDPAYERNAME = static_cast<const char*>(pMsg->m_strOldPayerName);
    row.m_CONTENT = static_cast<const char*>(Content(pMsg->m_strRstCode, pMsg->m_strRemark));
    row.m_PROCSTATE = kind.szState;
    row.m_NETSTATE = "01";
    row.m_SETSTATE = "01";
    // An accepted row gets no error code or text, although strErrCode and strErrDesc are filled
    // for it as well.
    if (type != ERR_I__SUC) {
        row.m_ERRCODE = static_cast<const char*>(strErrCode);
        row.m_ERRDESC = static_cast<const char*>(strErrDesc);
    }
    row.m_PRINTNUM = 0;
    row.m_MSGID = static_cast<const char*>(pMsg->m_strMsgID);
    FillExtra(row, *pMsg);
    // With a destination signature, the order matters: the sender's signature is saved to the row
    // before the message takes the new one. After this the message carries szDestMac, so whatever
    // is sent from it later does too. A null pointer leaves row and message alone.
    if (szDestMac != nullptr) {
        row.m_SENDMAC = static_cast<const char*>(pMsg->m_strSIG);
        row.m_RECVMAC = szDestMac;
        pMsg->m_strSIG = szDestMac;
    }

    const int nResult = row.insert();
    // For an accepted return the duplicate is thrown, which keeps the receipt and the forward from
    // following. Any other type is already the record of a failure, so the duplicate is only
    // logged and the caller carries on.
    if (nResult == zub::eSQLRtnDuplicate) {
        entity::dbConn().rollback();
        if (type == ERR_I__SUC)
            throw CTranExcpPlus(ERR_DUP, ERR_B__DUP);
        tlp.WriteLog(ERR_DUP, LOGTYP_ERR);
        return;
    }
    // Same split as for a duplicate: thrown for an accepted return, logged for the rest. The
    // rollback comes first in both cases, so the log entry is not undone by it.
    if (nResult != zub::eSQLRtnOK) {
        entity::dbConn().rollback();
        if (type == ERR_I__SUC)
            throw CDBExcpPlus(nResult, ERR_DB_CREDITBACKINFO_INS, ERR_B);
        tlp.WriteLog(ERR_DB_CREDITBACKINFO_INS, LOGTYP_ERR);
        return;
    }
    // Durable before the receipt, the forward or the answer leaves; an
    // accepted return opens the receiver's handling with it, so a kill
    // before its answer leaves the next receiver what it needs to finish it.
    if (type == ERR_I__SUC)
        outbox::CommitOpening();
    else
        entity::dbConn().commit();
    if (bFt)
        Trace2(1, __FILE__, __LINE__, "Leave InsertIntoCredictBackInfo \n");
}

// Marks a recorded return as failed to send, without committing. The result is an error index for
// the caller to log; no exception is thrown here on a failed update.
template <class Row, class Msg>
QORSMSGIDX MarkReturnNotSent(const char* szTable, const char* szSource, int nLine, const char* szTransCode,
                             ERR_TYPE type, Msg* pMsg, CString& strErrCode, CString& strErrDesc)
{
    // Only a failed send changes the row. For every other type the caller's code and text are left
    // untouched and the index returned makes it log a warning.
    if (type != ERR_B_U__SND) {
        fprintf(stderr, "Debug in %s@%s: line %d!\n", "UpdateCreditBackInfo", szSource, nLine);
        fprintf(stderr, "type = %d\n", static_cast<int>(type));
        return ERR_UNKOWN_ERRCODE;
    }
    // Set before the update runs, so the caller reports the failed send even if the row could not
    // be marked.
    strErrCode = "1099";
    strErrDesc = "发送失败";
    Row row;
    SqlUpdate upd(row, szTable);
    // Only a return that still stands as recorded is marked: one that moved
    // on meanwhile (the day end settled it) keeps its state and session.
    upd.Set("PROCSTATE", "11").Where("PROCSTATE", RecordKindRules{}.szReceivedState);
    KeyCreditRow(upd, pMsg->m_strWorkDateB, pMsg->m_strSenderCode, pMsg->m_strSeqNO);
    // The zone table holds both 013 and 033 rows, so its callers narrow the update by transaction
    // code. A null code stands for the table without that column filter, and that road traces the
    // clause instead.
    if (szTransCode != nullptr)
        upd.Where("TRANSCODE", szTransCode);
    else
        Trace2(0, __FILE__, __LINE__, " inold SQLClause = [%s\n]", upd.Show().c_str());
    // Only a failed statement counts as an error. An update that matches no row, because the
    // return has moved on, still ends in ERR_NO_ERR.
    if (upd.Exec() != 0) {
        entity::dbConn().rollback();
        return ERR_DB_CREDITBACKINFO_UPD;
    }
    // The mark commits with the failure receipt that follows it (or the
    // handling's end), never before it: a resume finds a return marked "11"
    // no longer standing as recorded and would send that receipt no more.
    return ERR_NO_ERR;
}

} // namespace

// The three overloads differ in row type, source label and trace switch; the message pointer's
// type selects the one that runs. Here the switch is false, which traces the search for earlier
// returns rather than entry and exit.
void InsertIntoCredictBackInfo(ERR_TYPE type, QORSMSGIDX erridx, CQOR003* pQOR003, CString& strErrCode,
                               CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp, char* szDestMac)
{
    RecordReturn<CCREDITBACKINFO>("SS0003", __LINE__, false, type, erridx, pQOR003, strErrCode, strErrDesc,
                                  strNetNo, tlp, szDestMac);
}

// The true switches on the entry and exit traces and leaves out the trace of the search condition.
void InsertIntoCredictBackInfo(ERR_TYPE type, QORSMSGIDX erridx, CQOR013* pQOR013, CString& strErrCode,
                               CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp, char* szDestMac)
{
    RecordReturn<CFTCREDITBACKINFO>("SS0013", __LINE__, true, type, erridx, pQOR013, strErrCode, strErrDesc,
                                    strNetNo, tlp, szDestMac);
}

// Writes to the same table as the 013 overload; FillExtra sets the code that separates them.
void InsertIntoCredictBackInfo(ERR_TYPE type, QORSMSGIDX erridx, CQOR033* pQOR033, CString& strErrCode,
                               CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp, char* szDestMac)
{
    RecordReturn<CFTCREDITBACKINFO>("SS0033", __LINE__, true, type, erridx, pQOR033, strErrCode, strErrDesc,
                                    strNetNo, tlp, szDestMac);
}

// The null transaction code leaves TRANSCODE out of the update's condition.
QORSMSGIDX UpdateCreditBackInfo(ERR_TYPE type, CQOR003* pQOR003, CString& strErrCode, CString& strErrDesc,
                                CTransLibPlus& tlp)
{
    return MarkReturnNotSent<CCREDITBACKINFO>("CREDITBACKINFO", "SS0003", __LINE__, nullptr, type, pQOR003,
                                              strErrCode, strErrDesc);
}

QORSMSGIDX UpdateCreditBackInfo(ERR_TYPE type, CQOR013* pQOR013, CString& strErrCode, CString& strErrDesc,
                                CTransLibPlus& tlp)
{
    // The literal "013" has to equal what FillExtra stored from the message's kQORType, or the
    // update would match no row.
    return MarkReturnNotSent<CFTCREDITBACKINFO>("FTCREDITBACKINFO", "SS0013", __LINE__, "013", type, pQOR013,
                                                strErrCode, strErrDesc);
}

QORSMSGIDX UpdateCreditBackInfo(ERR_TYPE type, CQOR033* pQOR033, CString& strErrCode, CString& strErrDesc,
                                CTransLibPlus& tlp)
{
    return MarkReturnNotSent<CFTCREDITBACKINFO>("FTCREDITBACKINFO", "SS0033", __LINE__, "033", type, pQOR033,
                                                strErrCode, strErrDesc);
}

// ---- the match against the returned credit ----

template <class Row, class Msg> void MatchReturnedCredit(Msg& m, ReturnPayerShow show, bool bMatchName)
{
    // The match reports by exception: a normal return means that every comparison held, and the
    // first one that fails decides the error. Reordering the checks changes which error a return
    // with several mismatches gets.
    Row credit;
    const int nResult = ReadReturnedCredit(credit, m);
    // A missing credit is a refusal of the return, whereas a failed read is a database error; the
    // two throw different exception types.
    if (nResult == zub::eSQLRtnNotFound)
        throw CTranExcpPlus(ERR_CREDITINFO_NOT_FOUND, ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(ERR_DB_CREDITINFO_QUE, ERR_B_I__DB);
    // Compiled only for row types that have a TRANSCODE member. For the others the old type is not
    // compared here.
    if constexpr (requires { credit.m_TRANSCODE; }) {
        if (credit.m_TRANSCODE.asString() != static_cast<const char*>(m.m_strOldQORCode))
            throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
    }
    // Only the bank that received the credit may return it, so the credit's receiver must be the
    // return's sender.
    if (credit.m_RNODENO.asString() != static_cast<const char*>(m.m_strSenderCode))
        throw CTranExcpPlus(ERR_MATCH_PBNKNO, ERR_B_I__VFY);
    // A credit in any state but "00" cannot be returned.
    if (credit.m_PROCSTATE.asString() != "00")
        throw CTranExcpPlus(ERR_STAT_IS_NOT_SUC, ERR_B_I__VFY);
    // Only the row's account is ever trimmed, and only for PAYER_TRIMMED; the message's account is
    // compared as it came. With the other settings, trailing blanks in the column make the
    // accounts differ.
    CString strPayer = credit.m_PAYERACC.asString().c_str();
    if (show == PAYER_TRIMMED) {
        strPayer.TrimRight();
        printf("1[%s],2[%s]\n", static_cast<const char*>(strPayer), static_cast<const char*>(m.m_strOldPayerAcc));
        fflush(stdout);
    } else if (show == PAYER_TRACED) {
        Trace2(9, __FILE__, __LINE__, "myCreditremitinfo.m_PAYERACC[%s], pQOR003->m_strOldPayerAcc [%s] \n",
               static_cast<const char*>(strPayer), static_cast<const char*>(m.m_strOldPayerAcc));
    }
    if (strPayer != m.m_strOldPayerAcc)
        throw CTranExcpPlus(ERR_MATCH_PAYER_ACCT, ERR_B_I__VFY);
    if (bMatchName && credit.m_PAYERNAME.asString() != static_cast<const char*>(m.m_strOldPayerName))
        throw CTranExcpPlus(ERR_MATCH_PAYER_NAME, ERR_B_I__VFY);
    // EqualDoubleMoney gives 0 for equal amounts, so non-zero is the mismatch. The message amount
    // goes through the same conversion that RecordReturn uses for MONEY.
    if (CTransLibPlus::EqualDoubleMoney(credit.m_MONEY.val(), CentsToMoney(m.m_strKKAmount)) != 0)
        throw CTranExcpPlus(ERR_MATCH_MONEY, ERR_B_I__VFY);
    if (credit.m_CURTYPE.asString() != static_cast<const char*>(m.m_strCurrencyType))
        throw CTranExcpPlus(ERR_MATCH_CURTYPE, ERR_B_I__VFY);
}

// The template's body lives in this source file, so other sources can link only the pairs listed
// here. A new pairing of row and message needs its own line.
template void MatchReturnedCredit<CCREDITINFO, CQOR003>(CQOR003&, ReturnPayerShow, bool);
template void MatchReturnedCredit<CCREDITREMITINFO, CQOR003>(CQOR003&, ReturnPayerShow, bool);
template void MatchReturnedCredit<CFTCREDITREMITINFO, CQOR013>(CQOR013&, ReturnPayerShow, bool);
template void MatchReturnedCredit<CFTCREDITREMITINFO, CQOR033>(CQOR033&, ReturnPayerShow, bool);

// ---- the frame ----

CCreditBackDeal::CCreditBackDeal(const DealHandler& handler, const CreditSteps& steps, const char* szMsg,
                                 MQAgent* pMQAgent)
    : CCreditFrame(handler, steps, szMsg, pMQAgent), m_lib(handler.Type(), true, pMQAgent), m_nSrcMacType(0),
      m_nSrcMainIdx(0), m_nDstMacType(0), m_nDstMainIdx(0)
{
}

// Checks both banks, then what each may do with this type. Nothing is returned: the signature
// types and key indexes found on the way stay in the members, where the signature tracing reads
// them, so this has to run before it.
void CCreditBackDeal::CheckBanks(CString& strSender, CString& strScrAddr, CString& strRecv, CString& strDstAddr,
                                 CString& strType)
{
    // The backup index and public key are required by the two calls but not used afterwards; the
    // second call reuses both variables.
    int nBackup = 0;
    CString strPubKey;
    m_lib.ChkInitBnkNoReturnMacIdx(strSender, m_nSrcMacType, m_nSrcMainIdx, nBackup, strPubKey, 1);
    m_lib.ChkSrcBnkNo(strSender, strScrAddr);
    m_lib.ChkAccptBnkNoReturnMacIdx(strRecv, m_nDstMacType, m_nDstMainIdx, nBackup, strPubKey, 1);
    m_lib.ChkDstBnkNo(strRecv, strDstAddr);
    m_lib.ChkInitPriv(strSender, strType);
    m_lib.ChkAccptPriv(strRecv, strType);
}

void CCreditBackDeal::CheckAmountAndDate(const CString& strAmount, const CString& strOldWorkDate,
                                         const CString& strWorkDateB)
{
    CheckAmount(strAmount);
    // A return dated the same work day as the credit is refused; the dates are compared as text,
    // so both must have the same form.
    if (strOldWorkDate == strWorkDateB)
        throw CTranExcpPlus(ERR_CREDITBACK_WORKDATE_INVL, ERR_B_I__VFY);
}

void CCreditBackDeal::ShowSignatureState(int nSrcMacType, int nDstMacType)
{
    if (nSrcMacType == 1)
        printf("--1---------------src_macType=[%d]\n", nSrcMacType);
    TraceVerify(nSrcMacType);
    printf("-----------------dest_macType=[%d]\n", nDstMacType);
    if (nDstMacType == 1)
        printf("--2---------------dest_macType=[%d]\n", nDstMacType);
    TraceSign(nDstMacType);
    fflush(stdout);
}

// The order is fixed: recording fills m_strErrCode and m_strErrDesc, which the receipt then sends,
// and it throws if the row cannot be stored, so neither receipt nor forward leaves for an
// unrecorded return.
void CCreditBackDeal::AcceptReturn(const CString& strRecvBank, const char* szAnswerTrace)
{
    RecordAs(ERR_I__SUC, ERR_FORWD_SUCC);
    SendReceipt(m_strErrCode, m_strErrDesc, 0);
    ForwardOrAnswer(strRecvBank, szAnswerTrace);
}

// Nothing is recorded again. The last step is handed over as a callback, so ResumeAccepted decides
// whether it still has to run.
void CCreditBackDeal::ResumeReturn(const CString& strRecvBank, const char* szAnswerTrace)
{
    ResumeAccepted([&] { ForwardOrAnswer(strRecvBank, szAnswerTrace); });
}

// Shared by the first run and the resume, so both take the same road. Callers must have read
// m_strSimuBank before.
void CCreditBackDeal::ForwardOrAnswer(const CString& strRecvBank, const char* szAnswerTrace)
{
    if (strRecvBank == m_strSimuBank)
        m_lib.ForwdMsg(m_pMsgIn, 0, m_pMQAgent);
    else
        AnswerInPlace(szAnswerTrace, m_strType);
}

void CCreditBackDeal::SendBusiReceipt(const char* szType, const CString& strCode, const CString& strText,
                                      int nRelay)
{
    // Any type other than "099" goes out as a 009 receipt.
    if (std::strcmp(szType, "099") == 0)
        m_lib.SendQOR099(strCode, strText, *m_pScrAddr, *m_pSeqNo, m_pMsgIn, m_pMQAgent, nRelay);
    else
        m_lib.SendQOR009(strCode, strText, *m_pScrAddr, *m_pSeqNo, m_pMsgIn, m_pMQAgent, nRelay);
}

void CCreditBackDeal::TraceAnswerUpdate(const SqlUpdate& upd)
{
    Trace2(0, __FILE__, __LINE__, "innew SQLClause = [%s\n]", upd.Show().c_str());
}

void CCreditBackDeal::AnswerUpdated(bool bDone)
{
    // The answered state commits with the answer's staging, never before
    // it: a kill or a loss between the two would leave a row that reads
    // answered, whose answer no resume sends. The return row is committed
    // already: a failed update rolls back to it and loses nothing.
    if (!bDone)
        entity::dbConn().rollback();
}

void CCreditBackDeal::TraceCaught(const CCommonExcp& e)
{
    Trace2(0, __FILE__, __LINE__, "catch exception-type[%d]-code[%s]-desc[%s]\n", static_cast<int>(e.gettype()),
           static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
}

bool CCreditBackDeal::LogsAsGeneral(const CCommonExcp& e) const
{
    // IndexGiven is asked first because an exception may carry a code and text without an index.
    // Only the refusal for an earlier return of the same credit answers true.
    return e.IndexGiven() && e.getidx() == ERR_CREDITBACK_DUP;
}

void CCreditBackDeal::Update(const CCommonExcp& e)
{
    // Takes the exception's code and text first. For a failed send the marking below replaces them
    // with "1099" and its own text; for other types they stand.
    TakeError(e, m_strErrCode, m_strErrDesc);
    // Without a sequence number there is no key by which a row could be found.
    if (m_pSeqNo == nullptr)
        return;
    // A forward that failed before it could send (the receiving bank's own
    // check inside the forward) leaves the return as unsent as a failed put.
    const QORSMSGIDX idx = MarkReturnNotSent(e.gettype());
    // A mark that fails is only logged as a warning, so the error handling under way continues.
    if (idx != ERR_NO_ERR)
        m_lib.WriteLog(idx, LOGTYP_WAR);
}

// ---- the free-trade-zone returns' road ----

namespace {

// Shared by the 013 and 033 handlers and handed to the frame by reference; at namespace scope it
// outlives every handler.
const CreditSteps kFtReturnSteps{.szTable = "FTCREDITBACKINFO", .bFtReceipt = true, .nAnswerWait = 2};

} // namespace

template <class Msg>
CFtCreditBackDeal<Msg>::CFtCreditBackDeal(const DealHandler& handler, const FtReturnSteps& steps, const char* szMsg,
                                          MQAgent* pMQAgent)
    : CCreditBackDeal(handler, kFtReturnSteps, szMsg, pMQAgent), m_returnSteps(steps)
{
    // Applies to the whole process: on POSIX systems ended child processes are then reaped by
    // themselves, and a wait for one finds no status to collect.
    signal(SIGCHLD, SIG_IGN);
}

template <class Msg> bool CFtCreditBackDeal<Msg>::ReturnsType(const CString& strType) const
{
    // Exactly two old types are compared, so szOldTypes must hold two entries for each zone return
    // type.
    return strType == m_returnSteps.szOldTypes[0] || strType == m_returnSteps.szOldTypes[1];
}

// The first run of a zone return: parse, set up the library object, check, then accept. Every
// check comes before AcceptReturn, because that call commits the row.
template <class Msg> void CFtCreditBackDeal<Msg>::Process()
{
    m_pQOR = Parse<Msg>();
    Msg& m = *m_pQOR;
    // Any form other than '@' is sent as '0'.
    m_lib.cSend_BankType = m.m_cOutForm == '@' ? '@' : '0';
    m_lib.SetSrcSeqNo(m.m_strSeqNO);
    // Must precede the recording, which turns m_strNetNo into the row's NETNO.
    m_lib.GetNetNo(m_strNetNo);
    m_lib.ChkWorkDate(m.m_strWorkDateB);
    qor1_ChkSysStat();
    m_strSimuBank = GetSysParamValue("903");
    m_strCheckFlag = GetSysParamValue("222");
    // The full checks run when parameter "222" is "1", and for the bank named by parameter "903"
    // whatever that switch says.
    if (m_strCheckFlag == "1" || m.m_strSenderCode == m_strSimuBank) {
        CheckFields();
    } else {
        // With the full checks off, two narrower ones remain: the header addresses, if this type's
        // steps ask for them, and, for the two old types named there, that the returner is the
        // bank that received the credit.
        if (m_returnSteps.bUncheckedHeader)
            CheckHeaderAddresses(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr);
        if (ReturnsType(m.m_strOldQORCode))
            CheckReturnerIsReceiver<CFTCREDITREMITINFO>(m);
    }

    AcceptReturn(m.m_strRecvBnkCode, "into simu module:get AutoReplyCode.\n");
}

// Repeats only the set-up that the remaining sends need. The work date, system state and field
// checks are left out: the return was accepted before the interruption, and a state that has
// changed since must not refuse it now.
template <class Msg> void CFtCreditBackDeal<Msg>::Resume()
{
    m_pQOR = Parse<Msg>();
    Msg& m = *m_pQOR;
    m_lib.cSend_BankType = m.m_cOutForm == '@' ? '@' : '0';
    m_lib.SetSrcSeqNo(m.m_strSeqNO);
    m_lib.GetNetNo(m_strNetNo);
    m_strSimuBank = GetSysParamValue("903");
    ResumeReturn(m.m_strRecvBnkCode, "into simu module:get AutoReplyCode.\n");
}

template <class Msg> void CFtCreditBackDeal<Msg>::CheckFields()
{
    Msg& m = *m_pQOR;
    // The checks on the message's own fields come before those on the banks and on the returned
    // credit, so a bad amount or date is the error reported first.
    CheckAmountAndDate(m.m_strKKAmount, m.m_strOldWorkDate, m.m_strWorkDateB);
    CheckBanks(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr, m.m_strQORCode);
    ChkMatchBusi(m_pQOR);
    // Comes after CheckBanks, which sets the signature types and key indexes used here.
    TraceSignature();
}

template <class Msg> void CFtCreditBackDeal<Msg>::TraceSignature()
{
    if (!SignatureOn())
        return;
    const Msg& m = *m_pQOR;
    // The order of the fields and the width of 32 for the sequence number are part of the signed
    // text: changing either gives another string and so another signature. The amount is formed
    // together with its currency.
    const CString strSign = MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) +
                            MakeSignStr(ZeroPadded(m.m_strSeqNO, 32)) + MakeSignStr(m.m_strRecvBnkCode) +
                            MakeSignStr(m.m_strOldPayerAcc) +
                            MakeSignStr(SignMoney(m.m_strCurrencyType, m.m_strKKAmount));
    TraceMac(m_nSrcMainIdx, strSign, m.m_strSIG, m_nDstMainIdx);
    if (m_returnSteps.bShowMacTypes)
        ShowSignatureState(m_nSrcMacType, m_nDstMacType);
    else
        TraceSignatureState(m_nSrcMacType, m_nDstMacType);
}

template <class Msg> void CFtCreditBackDeal<Msg>::RecordAs(ERR_TYPE type, QORSMSGIDX erridx)
{
    // The null destination signature leaves SENDMAC and RECVMAC unset and the message's own
    // signature unchanged. m_pQOR's type selects the 013 or 033 overload.
    InsertIntoCredictBackInfo(type, erridx, m_pQOR, m_strErrCode, m_strErrDesc, m_strNetNo, m_lib, nullptr);
}

template <class Msg> QORSMSGIDX CFtCreditBackDeal<Msg>::MarkReturnNotSent(ERR_TYPE type)
{
    // Serves Update in the base class, which does not know the message type. The code and text
    // members are passed by reference, so a failed send replaces them.
    return UpdateCreditBackInfo(type, m_pQOR, m_strErrCode, m_strErrDesc, m_lib);
}

template <class Msg> std::unique_ptr<zub::db::EntityBase> CFtCreditBackDeal<Msg>::FreshRow()
{
    // An empty row of the table that kFtReturnSteps names; the two must stay the same table.
    return std::make_unique<CFTCREDITBACKINFO>();
}

// The member functions are defined in this source file, so these two lines create the handlers
// that other sources link to.
template class CFtCreditBackDeal<CQOR013>;
template class CFtCreditBackDeal<CQOR033>;
