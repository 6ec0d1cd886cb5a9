// The books of inquiries (INQBOOK) and replies (ANSBOOK) and the centre's
// reply 202, shared by the inquiry (201) and reply (202) handlers. Every
// write commits at once, but a refused inquiry's row, which commits with
// its reply's.
#include <cstdlib>

#include "ANSBOOK.h"
#include "CreditValues.h"
#include "Database.h"
#include "DbConn.h"
#include "INQBOOK.h"
#include "MsgIdent.h"
#include "QOR201.h"
#include "QOR202.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "SqlUpdate.h"
#include "zub.h"

namespace {

zub::db::Connection* Conn() { return &entity::dbConn(); }

// Goes through a C string, so the copy ends at the first zero byte.
std::string Str(const CString& s) { return static_cast<const char*>(s); }

// The current date as a date-time value (midnight).
zub::Datetime Today() { return zub::Datetime(zub::Date::now()); }

} // namespace

namespace {

// The inquiry's INQBOOK row at strTime: ANSTAG "1" (open) for a forwarded
// one, "0" (answered by the centre) otherwise.
void FillInquiry(CINQBOOK& row, QORSMSGIDX index, const CQOR201* pMsg, const CString& strTime)
{
    row.m_TRANSCODE = "201";
    row.m_INQDATE = Str(pMsg->m_strQueryDate);
    // The time is the one the caller read from GetCurrentTime, while the date beside it is the
    // inquiry's own.
    row.m_INQTIME = Str(strTime);
    row.m_INQBNKNO = Str(pMsg->m_strSendBankCode);
    row.m_IBOOKNO = Str(pMsg->m_strQueryNO);
    row.m_IAGENCYNO = Str(pMsg->m_strQueryNetNode);
    row.m_RBNKNO = Str(pMsg->m_strRecvBankCode);
    row.m_RAGENCYNO = Str(pMsg->m_strRecvNetNode);
    row.m_BSUBDATE = Str(pMsg->m_strOldSubDate);
    row.m_BSEQNO = Str(pMsg->m_strOldTranSeqNo);
    // Text without leading digits gives 0 here, and likewise for the amount below.
    row.m_BDETNO = std::atoi(pMsg->m_strOldTranDetNo);
    row.m_BSENDBNKNO = Str(pMsg->m_strOldSendBank);
    row.m_BRECVBNKNO = Str(pMsg->m_strOldRecvBank);
    row.m_BTRANSCODE = Str(pMsg->m_strOldTranQORCode);
    row.m_BCURRENCY = Str(pMsg->m_strOldCurrsym);
    // The message carries the amount in hundredths: "12345" is stored as 123.45.
    row.m_BAMOUNT = std::atof(pMsg->m_strOldTranAmount) / 100;
    row.m_INQCONT = Str(pMsg->m_strMsgContent);
    row.m_CDTIME = Today();
    row.m_ANSTAG = index == ERR_FORWD_SUCC ? "1" : "0";
}

} // namespace

// With flag 1 a failure is thrown; otherwise it is returned: 1 for no time, 2 for a duplicate, -1
// for another database error. 0 means the row is in.
int InsertIntoInqBook(QORSMSGIDX index, CQOR201* pMsg, CTransLibPlus& lib, int flag, bool bOpensHandling)
{
    CString strTime;
    if (CTransLibPlus::GetCurrentTime(strTime) != 0) {
        if (flag == 1)
            throw CTranExcpPlus(ERR_GET_DATETIME, ERR_FATAL);
        return 1;
    }
    CINQBOOK row;
    FillInquiry(row, index, pMsg, strTime);
    const int nResult = InsertAndEnd(row, bOpensHandling);
    if (nResult == zub::eSQLRtnOK)
        return 0;
    // A duplicate has its own result and error type, so a caller can tell a repeated inquiry from
    // a failed insert.
    if (nResult == zub::eSQLRtnDuplicate) {
        if (flag == 1)
            throw CTranExcpPlus(ERR_DUP, ERR_B__DUP);
        return 2;
    }
    if (flag == 1)
        throw CDBExcpPlus(-1, ERR_DB_INQBOOK_INS, ERR_B);
    return -1;
}

// Returns the same codes as InsertIntoInqBook but leaves a good row uncommitted, so the caller has
// to go on to the reply's InsertAnsBook, which ends the unit of work.
int InsertRefusedInquiry(QORSMSGIDX index, CQOR201* pMsg)
{
    CString strTime;
    if (CTransLibPlus::GetCurrentTime(strTime) != 0)
        return 1;
    CINQBOOK row;
    FillInquiry(row, index, pMsg, strTime);
    const int nResult = row.insert();
    if (nResult != zub::eSQLRtnOK) {
        // Ends the failed unit here, so the reply's row that follows does not commit anything left
        // of it.
        Conn()->rollback();
        return nResult == zub::eSQLRtnDuplicate ? 2 : -1;
    }
    // Kept, not committed: the reply's ANSBOOK row commits with it, and a
    // failed ANSBOOK insert (rolled back to this point) still commits it.
    Conn()->keepCommitPoint();
    return 0;
}

// Collects what a centre's reply needs: its number, the time and the centre's code. A failed step
// does not stop the others, so each failure gets its log line; after -1 some of the outputs may
// not be set.
int GetParms(CTransLibPlus& lib, CString& strTime, CString& strCentre, int& nNumber)
{
    int nRet = 0;
    Database db("");
    const int nSeq = db.getNextSeqno(nNumber);
    if (nSeq != 0) {
        lib.WriteLog(ERR_GET_BACK_SEQNO, LOGTYP_ERR, nSeq);
        nRet = -1;
    }
    if (CTransLibPlus::GetCurrentTime(strTime) != 0) {
        lib.WriteLog(ERR_GET_DATETIME, LOGTYP_ERR);
        nRet = -1;
    }
    // GetCentCode reports failure by throwing; it is turned into the same -1 as the other steps.
    try {
        lib.GetCentCode(strCentre, ERR_I);
    } catch (const CCommonExcp& e) {
        lib.WriteLog(e.getidx(), LOGTYP_ERR);
        nRet = -1;
    }
    return nRet;
}

// Takes the values GetParms fetched. A failed insert is only logged, so the caller goes on and can
// still send the reply.
void InsertAnsBook(CQOR201* pMsg, CTransLibPlus& lib, const CString& strText, CString& strTime, CString& strCentre,
                   int& nNumber)
{
    CANSBOOK row;
    row.m_TRANSCODE = Str(pMsg->m_strOldTranQORCode);
    // The answer date is the inquiry's date, not today's. ReadAnsBook searches by this value, the
    // centre and the BINQDATE, BIBNKNO and BIBOOKNO set below, so a change to one of them has to
    // be made there too.
    row.m_ANSDATE = Str(pMsg->m_strQueryDate);
    row.m_ANSTIME = Str(strTime);
    row.m_RBNKNO = Str(strCentre);
    row.m_RAGENCYNO = Str(strCentre);
    // Stored as 32 digits; ReadAnsBook turns it back into a number, so 57 is written with thirty
    // zeros before it and read as 57.
    row.m_RBOOKNO = Str(SeqNo32(nNumber));
    row.m_BINQDATE = Str(pMsg->m_strQueryDate);
    row.m_BIBNKNO = Str(pMsg->m_strSendBankCode);
    row.m_BIBOOKNO = Str(NoLeadingZeros(pMsg->m_strQueryNO));
    row.m_ANSCONT = Str(strText);
    row.m_CDTIME = Today();
    const int nResult = InsertAndEnd(row);
    if (nResult != zub::eSQLRtnOK)
        lib.WriteLog(nResult == zub::eSQLRtnDuplicate ? ERR_DUP : ERR_DB_ANSBOOK_INS, LOGTYP_ERR);
}

// Finds the reply the centre already recorded for an inquiry, with the text, time and number to
// send it again. The outputs are set only when it returns true.
bool ReadAnsBook(const CQOR201* pMsg, const CString& strCentre, CString& strText, CString& strTime, int& nNumber)
{
    CANSBOOK row;
    // The bind flags 0 to 4 pair by position with the values in the list, so both must keep the
    // same order.
    const int nFound = row.startQuery("ANSDATE=" + row.getBindFlag(0) + " AND RBNKNO=" + row.getBindFlag(1) +
                                          " AND BINQDATE=" + row.getBindFlag(2) + " AND BIBNKNO=" +
                                          row.getBindFlag(3) + " AND BIBOOKNO=" + row.getBindFlag(4),
                                      {Str(pMsg->m_strQueryDate), Str(strCentre), Str(pMsg->m_strQueryDate),
                                       Str(pMsg->m_strSendBankCode), Str(NoLeadingZeros(pMsg->m_strQueryNO))});
    if (nFound == zub::eSQLRtnNotFound)
        return false;
    // Not found is a normal answer; any other result is thrown with the database's result as its
    // code.
    if (nFound != zub::eSQLRtnOK)
        throw CDBExcpPlus(nFound, "查找查复登记簿失败", ERR_B);
    // The values are copied out before endQuery finishes the query.
    strText = row.m_ANSCONT.asString().c_str();
    strTime = row.m_ANSTIME.asString().c_str();
    nNumber = std::atoi(row.m_RBOOKNO.asString().c_str());
    row.endQuery();
    return true;
}

namespace {

// ANSTAG "0" on one inquiry; no matching row is no failure.
int CloseInquiry(CTransLibPlus& lib, SqlUpdate& upd)
{
    if (upd.Exec() != 0) {
        // Rollback and commit act on the whole connection, so work the caller left pending is
        // undone or made durable along with this update.
        Conn()->rollback();
        lib.WriteLog(ERR_DB_INQBOOK_UPD, LOGTYP_WAR, -1);
        return -1;
    }
    Conn()->commit();
    return 0;
}

} // namespace

// A forward writes the inquiry out again, which fills its number with
// leading zeros in place: the books keep it without them, as it was read.
int UpdateInqBook(CQOR201* pMsg, CTransLibPlus& lib)
{
    CINQBOOK row;
    SqlUpdate upd(row, "INQBOOK");
    upd.Set("ANSTAG", "0")
        .Where("INQDATE", pMsg->m_strQueryDate)
        .Where("INQBNKNO", pMsg->m_strSendBankCode)
        .Where("IBOOKNO", NoLeadingZeros(pMsg->m_strQueryNO));
    return CloseInquiry(lib, upd);
}

// A reply travels the other way, so its receiver is the inquiring bank and its sender the queried
// one. If A asked B, the row has INQBNKNO A and RBNKNO B; a reply from C to A matches no row and
// still returns 0.
int UpdateInqBook(CQOR202* pMsg, CTransLibPlus& lib)
{
    // Only the queried bank's reply closes an inquiry.
    CINQBOOK row;
    SqlUpdate upd(row, "INQBOOK");
    upd.Set("ANSTAG", "0")
        .Where("INQDATE", pMsg->m_strSrcQueryDate)
        .Where("INQBNKNO", pMsg->m_strRecvBankCode)
        .Where("IBOOKNO", pMsg->m_strSrcQueryNumber)
        .Where("RBNKNO", pMsg->m_strSendBankCode);
    return CloseInquiry(lib, upd);
}

// Needs the same time, centre and number as the ANSBOOK row, from GetParms or ReadAnsBook, so that
// book and message agree.
void SendQOR202(const CString& strText, const CQOR201* pMsg, CTransLibPlus& lib, CString& strTime,
                CString& strCentre, int& nNumber, MQAgent* pMQAgent, int replyfalg)
{
    CQOR202 reply;
    // The reply goes to the address the inquiry came from and refers to its message id; the send
    // time is the inquiry's date followed by strTime.
    FillCentreHeader(reply, "202", strCentre, pMsg->m_strScrAddr, pMsg->m_strMsgID, pMsg->m_strQueryDate,
                     pMsg->m_strQueryDate + strTime);
    reply.m_strAnsNO = SeqNo32(nNumber);
    reply.m_strAnsDate = pMsg->m_strQueryDate;
    // With replyfalg 1 the reply names the queried bank as its sender, otherwise the centre.
    reply.m_strSendBankCode = replyfalg == 1 ? pMsg->m_strRecvBankCode : strCentre;
    reply.m_strRecvNetNode = strCentre;
    reply.m_strRecvBankCode = pMsg->m_strSendBankCode;
    reply.m_strQueryNetNode = pMsg->m_strQueryNetNode;
    reply.m_strSrcQueryDate = pMsg->m_strQueryDate;
    reply.m_strSrcQueryNumber = pMsg->m_strQueryNO;
    reply.m_strOldSubDate = pMsg->m_strOldSubDate;
    reply.m_strOldSendBank = pMsg->m_strSendBankCode;
    reply.m_strOldRecvBank = pMsg->m_strRecvBankCode;
    reply.m_strOldTranQORCode = pMsg->m_strOldTranQORCode;
    reply.m_strOldTranSeqNo = pMsg->m_strOldTranSeqNo;
    reply.m_strOldTranDetNo = pMsg->m_strOldTranDetNo;
    reply.m_strOldCurrsym = pMsg->m_strOldCurrsym;
    reply.m_strOldTranAmount = pMsg->m_strOldTranAmount;
    reply.m_strMsgContent = strText;
    SendToAgency(lib, &reply, 1, pMQAgent);
}

// Records a reply that came in as a 202 message. The results are those of InsertIntoInqBook, but
// when flag is not 1 each failure is also logged here.
int InsertIntoAnsBook(CQOR202* pMsg, CTransLibPlus& lib, int flag)
{
    CString strTime;
    if (CTransLibPlus::GetCurrentTime(strTime) != 0) {
        if (flag == 1)
            throw CTranExcpPlus(ERR_GET_DATETIME, ERR_FATAL);
        lib.WriteLog(ERR_GET_DATETIME, LOGTYP_ERR);
        return 1;
    }
    CANSBOOK row;
    row.m_TRANSCODE = Str(pMsg->m_strOldTranQORCode);
    row.m_ANSDATE = Str(pMsg->m_strAnsDate);
    row.m_ANSTIME = Str(strTime);
    row.m_RBNKNO = Str(pMsg->m_strSendBankCode);
    row.m_RAGENCYNO = Str(pMsg->m_strRecvNetNode);
    row.m_RBOOKNO = Str(pMsg->m_strAnsNO);
    row.m_BINQDATE = Str(pMsg->m_strSrcQueryDate);
    // The reply's receiver is the bank that asked, so it fills the inquiring bank's column.
    row.m_BIBNKNO = Str(pMsg->m_strRecvBankCode);
    row.m_BIBOOKNO = Str(pMsg->m_strSrcQueryNumber);
    row.m_ANSCONT = Str(pMsg->m_strMsgContent);
    row.m_CDTIME = Today();
    // The flag that makes failures throw also goes to InsertAndEnd, in the place where
    // InsertIntoInqBook passes bOpensHandling.
    const int nResult = InsertAndEnd(row, flag == 1);
    if (nResult == zub::eSQLRtnOK)
        return 0;
    if (nResult == zub::eSQLRtnDuplicate) {
        if (flag == 1)
            throw CTranExcpPlus(ERR_DUP, ERR_B__DUP);
        lib.WriteLog(ERR_DUP, LOGTYP_ERR);
        return 2;
    }
    // Thrown as ERR_FATAL, where a failed inquiry insert is thrown as ERR_B.
    if (flag == 1)
        throw CDBExcpPlus(-1, ERR_DB_ANSBOOK_INS, ERR_FATAL);
    lib.WriteLog(ERR_DB_ANSBOOK_INS, LOGTYP_ERR);
    return -1;
}
