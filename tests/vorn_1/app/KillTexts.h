// What the kill tables of the receiver share (the cut at named moments,
// HandlerCredit001KillTest.cpp, and the cut at every statement,
// HandlerStatementSweepTest.cpp): the business each type's text names where
// it needs one, the business rows, and the messages a run without a cut
// sends. One set, so a type's cuts all start from the same text and end as
// the same run.
#pragma once

#include <string>

#include "KillFixture.h"

namespace credit_test {

inline const std::string kAutoOk = "自动应答:业务处理成功";
inline const std::string k009Received = "009|" + C + "|0001|已收妥/已转发";
inline const std::string k099Received = "099|" + C + "|0001|已收妥/已转发";
inline const std::string kAnsweredAt1 = "00|0000|" + kAutoOk + "|1";

inline const std::string kCreditRow = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ = '123'";
inline const std::string kDebitRow = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM DEBITINFO WHERE SNDEQ = '123'";
inline const std::string kChequeRow = "SELECT STATUS, ERRCODE, ERRDESC FROM DSF_CHECK WHERE SEQNO = '123'";
inline const std::string kRemitRow =
    "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITREMITINFO WHERE SNDEQ = '123'";
inline const std::string kFtRow = "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITREMITINFO";
inline const std::string kLoginRow = "SELECT LOGINSTATUS FROM BNKINFO WHERE BNKNO = '" + B1 + "'";
inline const std::string kFreeRow = "SELECT SNDBNKNO, SEQNO, RBNKNO, RECVFLAG FROM FREEINFO";

// The debit 123 from the second bank to the bank under test in "01": what
// the reversals 006 and 016 reverse.
inline std::string ReversedDebit(const std::string& table, const std::string& extraCol, const std::string& extraVal)
{
    return "INSERT INTO " + table +
           " (SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE, PAYERACC, PAYERNAME, PAYEROPENBKCODE, RECVACC, "
           "RECVNAME, MONEY" + extraCol + ") VALUES ('20240102', '" + B2 + "', '123', '" + B1 +
           "', '01', '6222000011112222', '张三', '" + B1 + "', '6222000033334444', '李四', 123.45" + extraVal + ");";
}
inline std::string ReversalRows(const std::string& debitTable, const std::string& table)
{
    return "SELECT PROCSTATE FROM " + debitTable + " UNION ALL SELECT PSTATUS FROM " + table;
}

// Two transaction natures of a free-trade-zone credit's additional field,
// and the business row with its nature rows.
inline const std::string kTwoNatures = "A00001000000000010000B00002000000000020050";
inline const std::string kFtRowAndNatures =
    "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITREMITINFO UNION ALL "
    "SELECT 'N', TRANSTYPE, NULL, NULL, FLOWNO FROM FTTRANSTYPELST ORDER BY 1, 5";
inline const std::string kFtRowAndParticulars =
    "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITREMITINFO UNION ALL "
    "SELECT 'K', TRANSCODE, NULL, NULL, NULL FROM KJTRANSTYPELST ORDER BY 1";

// The bank under test's inquiry 1 to the second bank, on record, that a
// reply 202 answers; the inquiry and reply books.
inline const std::string kInquiryBooked =
    "INSERT INTO INQBOOK (TRANSCODE, INQDATE, INQBNKNO, IBOOKNO, RBNKNO, ANSTAG) VALUES ('201', '20240102', '" + B1 +
    "', '1', '" + B2 + "', '1');";
inline const std::string kInquiryRows =
    "SELECT 'I', INQBNKNO, IBOOKNO, RBNKNO, ANSTAG FROM INQBOOK UNION ALL "
    "SELECT 'A', RBNKNO, BIBNKNO, BIBOOKNO, ANSCONT FROM ANSBOOK ORDER BY 1, 2";
// The second bank's notice 1 to the bank under test, not received yet,
// that a receipt 999 settles.
inline const std::string kNoticeSent =
    "INSERT INTO FREEINFO (TRANSCODE, SNDDATE, SNDBNKNO, SEQNO, RBNKNO, INFOTYPE, INFOCONT, RECVFLAG) VALUES "
    "('209', '20240102', '" + B2 + "', '1', '" + B1 + "', '1', '通知', '0');";
// The bank under test's credit 456 to the second bank, forwarded, that a
// receipt 009 settles; its row.
inline const std::string kCreditSent = "INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE) VALUES "
                                       "('20240102', '" + B1 + "', '456', '" + B2 + "', '01');";
inline const std::string kSettledCreditRow = "SELECT PROCSTATE, REVEQ, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO";
// The bank under test's cross-border credit 456 to the second bank,
// forwarded, that a receipt 099 settles.
inline const std::string kCrossSent =
    "INSERT INTO FTCREDITREMITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, PROCSTATE, DNETNO) VALUES "
    "('20240102', '" + B1 + "', '456', '" + B2 + "', '031', '01', 0);";

} // namespace credit_test
