// The four credit recorders share one engine: the row is filled from the
// message by the same column rules, its state and error columns chosen by
// the kind of the call, and the insert's result acted on; what differs by
// type is a constant description (table extras, texts, traces, commit).
#include "CreditRecord.h"

#include <cstdio>
#include <functional>
#include <type_traits>

#include "CREDITINFO.h"
#include "CREDITREMITINFO.h"
#include "CreditValues.h"
#include "RecordKind.h"
#include "TransferRow.h"
#include "DbConn.h"
#include "FTCREDITREMITINFO.h"
#include "QOR001.h"
#include "QOR007.h"
#include "QOR011.h"
#include "QOR017.h"
#include "QOR031.h"
#include "QOR037.h"
#include "KJTRANSTYPELST.h"
#include "Outbox.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"

CString gErrMsgtype("011");

namespace {

// How one type's recorder differs from the others.
struct CreditRecordRules {
    const char* szFunc = "";          // its name in the debug line
    const char* szSource = "";        // its source in the debug line
    const char* szProcName = nullptr; // process name of its system-log rows (null: gErrMsgtype)
    const char* szFailText = "";      // text of the failed insert's system-log row
    int nMaxDesc = 0;                 // ERRDESC limit in bytes (0: none)
    bool bCommit = false;             // commits a recorded row at once
    bool bPrintDesc = false;          // prints "errdessc = [%s]\n" on standard output
    bool bStepTraces = false;         // traces the sequence number and the times at level 1
    int nFailTraceLevel = -1;         // level of the failed insert's trace (-1: none)
    // The text of the exception for a failed insert on the main road.
    enum FailText { FAIL_FIXED, FAIL_CODE_AND_MESSAGE, FAIL_DB_MESSAGE } failText = FAIL_FIXED;
};

const CreditRecordRules k001{
    .szFunc = "InsertIntoCredictInfo",
    .szSource = "SS0001",
    .szProcName = "001",
    .szFailText = "插入贷记表失败",
    .nMaxDesc = 511,
    .bCommit = true,
    .bPrintDesc = true,
    .failText = CreditRecordRules::FAIL_CODE_AND_MESSAGE,
};
const CreditRecordRules k007{
    .szFunc = "InsertCreditRemitInfo",
    .szSource = "SS0007",
    .szProcName = "007",
    .szFailText = "插入贷记转汇表失败",
    .failText = CreditRecordRules::FAIL_FIXED,
};
const CreditRecordRules k011{
    .szFunc = "InsertIntoCredictInfo",
    .szSource = "SS0011",
    .szFailText = "插入自贸区贷记表失败",
    .nMaxDesc = 511,
    .bStepTraces = true,
    .nFailTraceLevel = 9,
    .failText = CreditRecordRules::FAIL_DB_MESSAGE,
};
const CreditRecordRules k017{
    .szFunc = "InsertCreditRemitInfo",
    .szSource = "SS0017",
    .szFailText = "插入自贸区贷记表失败",
    .nFailTraceLevel = 0,
    .failText = CreditRecordRules::FAIL_DB_MESSAGE,
};
const CreditRecordRules k031{
    .szFunc = "InsertIntoCredictInfo",
    .szSource = "SS0031",
    .szFailText = "插入自贸区贷记表失败",
    .nFailTraceLevel = 9,
    .failText = CreditRecordRules::FAIL_DB_MESSAGE,
};
const CreditRecordRules k037{
    .szFunc = "InsertCreditRemitInfo",
    .szSource = "SS0037",
    .szFailText = "插入自贸区贷记表失败",
    .failText = CreditRecordRules::FAIL_FIXED,
};

// The columns every credit row takes from its message in the same way.
template <class Row, class Msg>
void FillCommon(Row& row, Msg& msg, const CString& strNetNo, const CString& strWorkDate)
{
    FillTransferRow(row, msg, strNetNo, strWorkDate);
    row.m_PAYEROPENBKCODE = static_cast<const char*>(msg.m_strSendNode);
    // The cross-border credits name the payee's account bank otherwise.
    if constexpr (requires { msg.m_strRecvNode; })
        row.m_RECVOPENBKCODE = static_cast<const char*>(msg.m_strRecvNode);
    else
        row.m_RECVOPENBKCODE = static_cast<const char*>(msg.m_strRecvCode);
    row.m_PURPOSE = static_cast<const char*>(msg.m_strUsage);
}

// What each table adds to the common columns.
void FillExtra(CCREDITINFO&, CQOR001&) {}
void FillExtra(CCREDITREMITINFO& row, CQOR007& msg)
{
    row.m_RECVOPENBKNAME = static_cast<const char*>(msg.m_strRecvOpenBnkName);
    row.m_OPRTTYPE = "99";
}
void FillExtra(CFTCREDITREMITINFO& row, CQOR011& msg)
{
    row.m_DNETNO = 0;
    row.m_TRANSCODE = "011";
    row.m_MFLOW = static_cast<const char*>(msg.m_strSeqType);
}
void FillExtra(CFTCREDITREMITINFO& row, CQOR017& msg)
{
    row.m_DNETNO = 0;
    row.m_TRANSCODE = "017";
    row.m_RECVOPENBKNAME = static_cast<const char*>(msg.m_strRecvOpenBnkName);
    row.m_MFLOW = static_cast<const char*>(msg.m_strSeqType);
}
// The cross-border credit (031) and re-remittance (037).
template <class Msg>
    requires std::is_same_v<Msg, CQOR031> || std::is_same_v<Msg, CQOR037>
void FillExtra(CFTCREDITREMITINFO& row, Msg& msg)
{
    row.m_DNETNO = 0;
    row.m_TRANSCODE = Msg::kQORType;
    row.m_RECVOPENBKNAME = static_cast<const char*>(msg.m_strRecvOpenBnkName);
    row.m_MFLOW = static_cast<const char*>(msg.m_strSeqType);
}

// A system-log row held back until the caller has no more rollbacks to
// make (see RecordCrossBorder).
using HeldLog = std::function<void()>;

template <class Row, class Msg>
void RecordCredit(const CreditRecordRules& rules, int nLine, ERR_TYPE type, Msg* pMsg, CString& strErrCode,
                  CString& strErrDesc, CString& strNetNo, CString& strWorkDate, char* szDestMac,
                  HeldLog* pHeldLog = nullptr)
{
    const CString strProc = rules.szProcName ? CString(rules.szProcName) : gErrMsgtype;
    RecordKind kind;
    if (!RecordKindOf(type, strErrDesc, {}, kind)) {
        fprintf(stderr, "Debug in %s@%s: line %d!\n", rules.szFunc, rules.szSource, nLine);
        return;
    }
    const char* szState = kind.szState;
    // A received row has no code; its caller's receipt takes "0001".
    CString strRowCode, strRowDesc;
    if (type == ERR_I__SUC) {
        strErrCode = kind.strCode;
        strErrDesc = kind.strDesc;
    } else {
        strRowCode = kind.strCode;
        strRowDesc = kind.strDesc;
    }
    if (rules.nMaxDesc > 0)
        strRowDesc = CutText(strRowDesc, rules.nMaxDesc);
    if (rules.bPrintDesc) {
        printf("errdessc = [%s]\n", static_cast<const char*>(strRowDesc));
        fflush(stdout);
    }
    if (rules.bStepTraces)
        Trace2(1, __FILE__, __LINE__, "SNDEQ   %s\n", static_cast<const char*>(pMsg->m_strSeqNO));

    Row row;
    FillCommon(row, *pMsg, strNetNo, strWorkDate);
    FillExtra(row, *pMsg);
    row.m_PROCSTATE = szState;
    if (type != ERR_I__SUC) {
        row.m_ERRCODE = static_cast<const char*>(strRowCode);
        row.m_ERRDESC = static_cast<const char*>(strRowDesc);
    }
    if (szDestMac != nullptr) {
        row.m_SENDMAC = static_cast<const char*>(pMsg->m_strSIG);
        row.m_RECVMAC = szDestMac;
        pMsg->m_strSIG = szDestMac;
    }
    if (rules.bStepTraces)
        Trace2(1, __FILE__, __LINE__, "%s,%s\n", row.m_PDTIME.asString().c_str(), row.m_ASKTIME.asString().c_str());

    // A refusal's failed insert is only on record: written now, or handed
    // to the caller to write once its own rollbacks are behind it.
    auto logRow = [&](int nCode, const char* szText, LOGTYPE logtype) {
        HeldLog write = [=, &strWorkDate] {
            InsertSyslogInt(strWorkDate, nCode, szText, strProc, &pMsg->m_strScrAddr, &pMsg->m_strSeqNO, logtype);
        };
        if (pHeldLog != nullptr)
            *pHeldLog = write;
        else
            write();
    };
    const int nResult = row.insert();
    if (nResult == zub::eSQLRtnDuplicate) {
        entity::dbConn().rollback();
        if (type == ERR_I__SUC)
            throw CTranExcpPlus("1001", "重票", ERR_B__DUP);
        logRow(1001, "重票", LOGTYP_GEN);
    } else if (nResult != zub::eSQLRtnOK) {
        const zub::db::SQLException err = row.dbError();
        if (rules.nFailTraceLevel >= 0)
            Trace2(rules.nFailTraceLevel, __FILE__, __LINE__, "插入自贸区贷记表失败%d,%s", nResult, err.what());
        entity::dbConn().rollback();
        if (type == ERR_I__SUC) {
            CString strText;
            switch (rules.failText) {
            case CreditRecordRules::FAIL_FIXED: strText = rules.szFailText; break;
            case CreditRecordRules::FAIL_CODE_AND_MESSAGE:
                strText.Format("%s: %d %s", rules.szFailText, err.code(), err.what());
                strText = CutText(strText, 511);
                break;
            case CreditRecordRules::FAIL_DB_MESSAGE: strText = err.what(); break;
            }
            throw CDBExcpPlus(nResult, strText, ERR_B);
        }
        logRow(nResult, rules.szFailText, LOGTYP_ERR);
    }
    if (rules.bCommit) {
        // The accepted business is committed before anything is sent about
        // it: the handling commits with it, so a kill before its answer
        // leaves the next receiver what it needs to finish it.
        if (type == ERR_I__SUC)
            outbox::CommitOpening();
        else
            entity::dbConn().commit();
    }
}

// The cross-border particulars of a 031 or 037; only a 031 names payee-side
// intermediaries.
template <class Msg> void WriteCrossBorderRow(Msg& msg, const CString& strWorkDate)
{
    CKJTRANSTYPELST row;
    row.m_WRKDATE = static_cast<const char*>(strWorkDate);
    row.m_SUBDATE = static_cast<const char*>(msg.m_strWorkDateB);
    row.m_TRANSCODE = Msg::kQORType;
    row.m_SNODENO = static_cast<const char*>(msg.m_strSenderCode);
    row.m_SNDEQ = static_cast<const char*>(msg.m_strSeqNO);
    row.m_APPEND = static_cast<const char*>(msg.m_strOverHead);
    row.m_STARTDATE = static_cast<const char*>(msg.m_strValueDate);
    row.m_PAYEROPENBKCODE = static_cast<const char*>(msg.m_strSendNode);
    row.m_PAYEROPENBKNAME = static_cast<const char*>(msg.m_strSendOpenBnkName);
    row.m_PAYERINTERMEDIARY1 = static_cast<const char*>(msg.m_strPayerIntermediary1);
    row.m_PAYERINTERMEDIARYNAME1 = static_cast<const char*>(msg.m_strPayerIntermediaryName1);
    row.m_PAYERINTERMEDIARY2 = static_cast<const char*>(msg.m_strPayerIntermediary2);
    row.m_PAYERINTERMEDIARYNAME2 = static_cast<const char*>(msg.m_strPayerIntermediaryName2);
    row.m_PAYERNAME = static_cast<const char*>(msg.m_strPayerName);
    row.m_PAYERADDRESS = static_cast<const char*>(msg.m_strPayerAddress);
    row.m_RECVOPENBKCODE = static_cast<const char*>(msg.m_strRecvCode);
    row.m_RECVOPENBKNAME = static_cast<const char*>(msg.m_strRecvOpenBnkName);
    if constexpr (requires { msg.m_strRecvIntermediary1; }) {
        row.m_RECVINTERMEDIARY1 = static_cast<const char*>(msg.m_strRecvIntermediary1);
        row.m_RECVINTERMEDIARYNAME1 = static_cast<const char*>(msg.m_strRecvIntermediaryName1);
        row.m_RECVINTERMEDIARY2 = static_cast<const char*>(msg.m_strRecvIntermediary2);
        row.m_RECVINTERMEDIARYNAME2 = static_cast<const char*>(msg.m_strRecvIntermediaryName2);
    }
    row.m_RECVNAME = static_cast<const char*>(msg.m_strRecvName);
    row.m_RECVADDRESS = static_cast<const char*>(msg.m_strRecvAddress);
    row.m_PAYSTYLE = static_cast<const char*>(msg.m_strExpenseWay);
    row.m_SENDCHARGE = CentsToMoney(msg.m_strSendCharge);
    row.m_RECVCHARGE = CentsToMoney(msg.m_strRecvCharge);
    row.m_OPERTYPECODE = static_cast<const char*>(msg.m_strOperTypeCode);
    row.m_CUSTOMERREMARK = static_cast<const char*>(msg.m_strCustomerRemark);
    row.m_BANKREMARK = static_cast<const char*>(msg.m_strBankRemark);
    Trace2(0, __FILE__, __LINE__, "附加域 = [%s]", static_cast<const char*>(msg.m_strOverHead));

    const int nResult = row.insert();
    if (nResult == zub::eSQLRtnOK)
        return;
    entity::dbConn().rollback();
    if (nResult == zub::eSQLRtnDuplicate)
        throw CTranExcpPlus("1001", "重票", ERR_B__DUP);
    throw CDBExcpPlus(nResult, "插入跨境交易附加域明细表失败", ERR_B);
}

// The business row of a cross-border credit, then its particulars. On the
// main road a failure of either is raised (the rollback undoes both rows);
// for a refused or failed business it only becomes a system-log row. The
// particulars' rollback would also undo the log row of a failed business
// row (a refused business sent again meets both keys), so that row is
// written after it: every failure stays on record.
template <class Msg>
void RecordCrossBorder(const CreditRecordRules& rules, int nLine, ERR_TYPE type, Msg* pMsg, CString& strErrCode,
                       CString& strErrDesc, CString& strNetNo, CString& strWorkDate)
{
    HeldLog businessRowLog;
    RecordCredit<CFTCREDITREMITINFO>(rules, nLine, type, pMsg, strErrCode, strErrDesc, strNetNo, strWorkDate,
                                     nullptr, type == ERR_I__SUC ? nullptr : &businessRowLog);
    if (type == ERR_I__SUC) {
        InsertIntoKjtranstypelst(pMsg, strWorkDate);
        return;
    }
    const auto writeHeldLog = [&] {
        if (businessRowLog)
            businessRowLog();
    };
    if (type == ERR_B_I__VFY || type == ERR_B_I__DB) {
        try {
            InsertIntoKjtranstypelst(pMsg, strWorkDate);
        } catch (const CCommonExcp& e) {
            writeHeldLog();
            InsertSyslog(strWorkDate, e.GetErrCode(), e.GetErrInfo(), gErrMsgtype, &pMsg->m_strScrAddr,
                         &pMsg->m_strSeqNO, e.GetErrCode() == "1001" ? LOGTYP_GEN : LOGTYP_ERR);
            return;
        }
    }
    writeHeldLog();
}

} // namespace

void InsertIntoCredictInfo(ERR_TYPE type, CQOR031* pQOR031, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate)
{
    RecordCrossBorder(k031, __LINE__, type, pQOR031, strErrCode, strErrDesc, strNetNo, strWorkDate);
}

void InsertCreditRemitInfo(ERR_TYPE type, CQOR037* pQOR037, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate)
{
    RecordCrossBorder(k037, __LINE__, type, pQOR037, strErrCode, strErrDesc, strNetNo, strWorkDate);
}

void InsertIntoKjtranstypelst(CQOR031* pQOR031, CString& strWorkDate)
{
    WriteCrossBorderRow(*pQOR031, strWorkDate);
}

void InsertIntoKjtranstypelst(CQOR037* pQOR037, CString& strWorkDate)
{
    WriteCrossBorderRow(*pQOR037, strWorkDate);
}

void InsertIntoCredictInfo(ERR_TYPE type, CQOR001* message, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, char* szDestMac)
{
    RecordCredit<CCREDITINFO>(k001, __LINE__, type, message, strErrCode, strErrDesc, strNetNo, strWorkDate,
                              szDestMac);
}

void InsertCreditRemitInfo(ERR_TYPE type, CQOR007* pQOR007, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, char* szDestMac)
{
    RecordCredit<CCREDITREMITINFO>(k007, __LINE__, type, pQOR007, strErrCode, strErrDesc, strNetNo, strWorkDate,
                                   szDestMac);
}

void InsertIntoCredictInfo(ERR_TYPE type, CQOR011* pQOR011, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, char* szDestMac)
{
    RecordCredit<CFTCREDITREMITINFO>(k011, __LINE__, type, pQOR011, strErrCode, strErrDesc, strNetNo, strWorkDate,
                                     szDestMac);
}

void InsertCreditRemitInfo(ERR_TYPE type, CQOR017* pQOR017, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, char* szDestMac)
{
    RecordCredit<CFTCREDITREMITINFO>(k017, __LINE__, type, pQOR017, strErrCode, strErrDesc, strNetNo,
                                     strWorkDate, szDestMac);
}
