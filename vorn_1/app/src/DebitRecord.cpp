// The debit-side recorders share one engine: the kind of the call chooses the
// state, code and text; the table's filler takes the columns from the
// message; the insert's result is acted on the same way for every table.
#include "DebitRecord.h"

#include <cstdio>
#include <string>

#include "CreditValues.h"
#include "DEBITINFO.h"
#include "DSF_CHECK.h"
#include "DbConn.h"
#include "FTDEBITINFO.h"
#include "Outbox.h"
#include "PasswordDigest.h"
#include "QOR002.h"
#include "QOR004.h"
#include "QOR012.h"
#include "RecordKind.h"
#include "TransferRow.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"

namespace {

// How one table's recorder differs.
struct DebitRecordRules {
    const char* szFunc;       // its name in the debug line
    const char* szSource;     // its source in the debug line
    const char* szType;       // process name of its system-log rows
    const char* szFailText;   // text of a failed insert on the main road
    const char* szLogText;    // ... and in its system-log row
    bool bPrefixDesc;         // ERRDESC "被拒绝-" / "数据库失败-" + the text
};

const DebitRecordRules k002 = {"InsertIntoDebitInfo", "SS0002", "002", "插入借记表失败", "插入借记表失败", true};
const DebitRecordRules k012 = {"InsertIntoDebitInfo", "SS0012", "012", "插入自贸区借记表失败", "插入自贸区借记表失败",
                               true};
const DebitRecordRules k004 = {"InsertIntoCheckInfo", "SS0004", "004", "插入支票圈存表失败", "更新支票圈存表失败",
                               false};

// The stored form of a payment password; null (nothing stored) in the
// unlikely case the crypto library fails, never the password itself.
void StorePassword(zub::db::DString& column, const CString& strPassword)
{
    std::string strDigest;
    if (MakePasswordDigest(static_cast<const char*>(strPassword), static_cast<size_t>(strPassword.GetLength()),
                           strDigest))
        column = strDigest;
    else
        Trace2(0, __FILE__, __LINE__, "payment password digest failed: not stored\n");
}

// The columns both debit tables take from their message the same way.
template <class Row, class Msg> void FillDebit(Row& row, Msg& msg, const CString& strNetNo, const CString& strWorkDate)
{
    FillTransferRow(row, msg, strNetNo, strWorkDate);
    row.m_RECVOPENBKCODE = static_cast<const char*>(msg.m_strRecvOpenBnkCode);
    row.m_PAYEROPENBKCODE = static_cast<const char*>(msg.m_strPayerOpenBnkCode);
    StorePassword(row.m_PAYPASSWD, msg.m_strPayPassword);
}

void Fill(CDEBITINFO& row, CQOR002& msg, const CString& strNetNo, const CString& strWorkDate)
{
    FillDebit(row, msg, strNetNo, strWorkDate);
    row.m_ACCTTYPE = static_cast<const char*>(msg.m_strPayerAccType);
}

void Fill(CFTDEBITINFO& row, CQOR012& msg, const CString& strNetNo, const CString& strWorkDate)
{
    FillDebit(row, msg, strNetNo, strWorkDate);
    row.m_TRANSCODE = "012";
    row.m_MFLOW = static_cast<const char*>(msg.m_strSeqType);
    row.m_CESSIONFLAG = static_cast<const char*>(msg.m_strFLG);
}

void Fill(CDSF_CHECK& row, CQOR004& msg, const CString&, const CString& strWorkDate)
{
    row.m_SUBDATE = static_cast<const char*>(msg.m_strWorkDate);
    row.m_SEQNO = static_cast<const char*>(msg.m_strSeqNo);
    row.m_WORKDATE = static_cast<const char*>(strWorkDate);
    row.m_SENDSAPBANK = static_cast<const char*>(msg.m_strSendSapBank);
    row.m_SENDBANKNO = static_cast<const char*>(msg.m_strSendBankNo);
    row.m_RECVSAPBANK = static_cast<const char*>(msg.m_strRecvSapBank);
    row.m_RECVBANKNO = static_cast<const char*>(msg.m_strRecvBankNo);
    row.m_RECVACCTNO = static_cast<const char*>(msg.m_strRecvAcctNo);
    row.m_RECVACCTNAME = static_cast<const char*>(msg.m_strRecvAcctName);
    row.m_PAYACCTNO = static_cast<const char*>(msg.m_strPayAcctNo);
    row.m_CHECKMONEY = CentsToMoney(msg.m_strMoney);
    row.m_CHECKTYPE = static_cast<const char*>(msg.m_strCheckType);
    row.m_CHECKDATE = static_cast<const char*>(msg.m_strCheckDate);
    row.m_CHECKNO = static_cast<const char*>(msg.m_strCheckNo);
    StorePassword(row.m_PAYPASS, msg.m_strPayPasswd);
    row.m_REMARK = static_cast<const char*>(msg.m_strRemark);
    row.m_RECVSEQ = "";
}

void SetState(CDEBITINFO& row, const char* szState) { row.m_PROCSTATE = szState; }
void SetState(CFTDEBITINFO& row, const char* szState) { row.m_PROCSTATE = szState; }
void SetState(CDSF_CHECK& row, const char* szState) { row.m_STATUS = szState; }

// The sequence number of a message for the system-log rows.
const CString& SeqOf(CQOR002& m) { return m.m_strSeqNO; }
const CString& SeqOf(CQOR012& m) { return m.m_strSeqNO; }
const CString& SeqOf(CQOR004& m) { return m.m_strSeqNo; }

// The row's SIG columns for a destination MAC (debits only).
template <class Row, class Msg> void TakeMac(Row& row, Msg& msg, char* szDestMac)
{
    if (szDestMac == nullptr)
        return;
    row.m_SENDMAC = static_cast<const char*>(msg.m_strSIG);
    row.m_RECVMAC = szDestMac;
    msg.m_strSIG = szDestMac;
}
void TakeMac(CDSF_CHECK&, CQOR004&, char*) {}

template <class Row, class Msg>
void Record(const DebitRecordRules& rules, int nLine, ERR_TYPE type, Msg* pMsg, CString& strErrCode,
            CString& strErrDesc, const CString& strNetNo, CString& strWorkDate, char* szDestMac)
{
    RecordKind kind;
    if (!RecordKindOf(type, strErrDesc, {.szSeparator = rules.bPrefixDesc ? "-" : nullptr}, kind)) {
        fprintf(stderr, "Debug in %s@%s: line %d!\n", rules.szFunc, rules.szSource, nLine);
        return;
    }
    const char* szState = kind.szState;
    // The cheque's row and receipt carry the code chosen here, its received
    // row "0001" too; the debits' receipts keep the refusal's own code and
    // their received row has none.
    CString strRowCode, strRowDesc;
    if (type == ERR_I__SUC) {
        strErrCode = kind.strCode;
        strErrDesc = kind.strDesc;
    }
    if (type != ERR_I__SUC || !rules.bPrefixDesc) {
        strRowCode = kind.strCode;
        strRowDesc = kind.strDesc;
    }
    if (!rules.bPrefixDesc)
        strErrCode = kind.strCode;

    Row row;
    Fill(row, *pMsg, strNetNo, strWorkDate);
    row.m_ERRCODE = static_cast<const char*>(strRowCode);
    row.m_ERRDESC = static_cast<const char*>(strRowDesc);
    SetState(row, szState);
    TakeMac(row, *pMsg, szDestMac);

    const CString strProc(rules.szType);
    const int nResult = row.insert();
    if (nResult == zub::eSQLRtnDuplicate) {
        entity::dbConn().rollback();
        if (type == ERR_I__SUC)
            throw CTranExcpPlus("1001", "重票", ERR_B__DUP);
        InsertSyslogInt(strWorkDate, 1001, "重票", strProc, &pMsg->m_strScrAddr, &SeqOf(*pMsg), LOGTYP_GEN);
        return;
    }
    if (nResult != zub::eSQLRtnOK) {
        entity::dbConn().rollback();
        if (type == ERR_I__SUC)
            throw CDBExcpPlus(nResult, rules.szFailText, ERR_B);
        InsertSyslogInt(strWorkDate, nResult, rules.szLogText, strProc, &pMsg->m_strScrAddr, &SeqOf(*pMsg),
                        LOGTYP_ERR);
        return;
    }
    // Durable before any receipt leaves; an accepted business opens the
    // receiver's handling with it (Outbox.h), so a kill before its answer
    // leaves the next receiver what it needs to finish it.
    if (type == ERR_I__SUC)
        outbox::CommitOpening();
    else
        entity::dbConn().commit();
}

} // namespace

void InsertIntoDebitInfo(ERR_TYPE type, CQOR002* pMsg, CString& strErrCode, CString& strErrDesc,
                         CString& strNetNo, CString& strWorkDate, char* szDestMac)
{
    Record<CDEBITINFO>(k002, __LINE__, type, pMsg, strErrCode, strErrDesc, strNetNo, strWorkDate, szDestMac);
}

void InsertIntoDebitInfo(ERR_TYPE type, CQOR012* pMsg, CString& strErrCode, CString& strErrDesc,
                         CString& strNetNo, CString& strWorkDate, char* szDestMac)
{
    Record<CFTDEBITINFO>(k012, __LINE__, type, pMsg, strErrCode, strErrDesc, strNetNo, strWorkDate, szDestMac);
}

void InsertIntoCheckInfo(ERR_TYPE type, CQOR004* pMsg, CString& strErrCode, CString& strErrDesc,
                         CString& strWorkDate)
{
    Record<CDSF_CHECK>(k004, __LINE__, type, pMsg, strErrCode, strErrDesc, CString(), strWorkDate, nullptr);
}
