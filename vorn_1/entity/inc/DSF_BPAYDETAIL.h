// CDSF_BPAYDETAIL: a row of DSF_BPAYDETAIL, one detail of a
// collection-and-payment batch (types 807, 808, 809; rows come from outside
// the system), tied to its DSF_BTRANS batch by PID, WORKDATE and SENDSAPBANK.
// STATUS "20" waits for the agreement check, "14"/"13" passed it, "10"
// refused, "01" waits for its result, "00" succeeded, "11" failed; NETSTAT
// "01" until netted, then "00". DETAILNO, NETNO and BNETNO are integers,
// MONEY floating-point (currency units), ASKTIME, PDTIME and ANSTIME
// date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SEQNO, WORKDATE,
// SENDSAPBANK) and the default "SYSDATE" for ASKTIME and PDTIME, plus the
// counts getCnt and getSuccCnt.
#pragma once

#include "RowEntity.h"
#include "cstring.h"

class CDSF_BPAYDETAIL : public entity::RowEntity {
public:
    zub::db::DString m_SEQNO;
    zub::db::DString m_WORKDATE;
    zub::db::DString m_SENDSAPBANK;
    zub::db::DString m_SENDBANKNO;
    zub::db::DString m_QORCODE;
    zub::db::DString m_RECVSAPBANK;
    zub::db::DString m_PID;
    zub::db::DInt m_DETAILNO;
    zub::db::DString m_PACTNO;
    zub::db::DString m_CORPCODE;
    zub::db::DString m_FEECODE;
    zub::db::DString m_CORPACCT;
    zub::db::DString m_CORPNAME;
    zub::db::DString m_CUSUID;
    zub::db::DString m_RECVBANKNO;
    zub::db::DString m_RECVBANKNAME;
    zub::db::DString m_ACCTNO;
    zub::db::DString m_ACCTNAME;
    zub::db::DString m_CURSYM;
    zub::db::DDouble m_MONEY;
    zub::db::DString m_STATUS;
    zub::db::DInt m_NETNO;
    zub::db::DInt m_BNETNO;
    zub::db::DString m_NETSTAT;
    zub::db::DString m_SAPSTAT;
    zub::db::DString m_RETCODE;
    zub::db::DString m_REMARK;
    zub::db::DString m_COMMENTS;
    zub::db::DString m_ERRDESC;
    zub::db::DString m_RECVSEQ;
    zub::db::DDatetime m_ASKTIME;
    zub::db::DDatetime m_PDTIME;
    zub::db::DDatetime m_ANSTIME;

    // The count of the last successful getCnt or getSuccCnt, and the MONEY
    // sum of the last getSuccCnt; 0 before the first. Copies and assignment
    // do not carry them.
    int tranCnt = 0;
    double moneySum = 0.0;

    ENTITY_ROW_CLASS(CDSF_BPAYDETAIL)

    virtual CDSF_BPAYDETAIL& setPrimaryKey(const std::string& SEQNO_, const std::string& WORKDATE_,
                                           const std::string& SENDSAPBANK_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_BPAYDETAIL WHERE "
    // + whereCase (a condition without WHERE, appended unchanged; values from
    // outside stand in it as sqlQuote literals) into tranCnt, as
    // holdCountQuery does: 0 counted, 1 an error the driver calls "not
    // found", -1 any other failure (tranCnt unchanged, nothing recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
    // The successful, netted details of one batch (PID, WORKDATE and
    // SENDSAPBANK equal to the arguments, bound as texts; STATUS and NETSTAT
    // "00"): their number into tranCnt and the sum of their MONEY into
    // moneySum (0 and 0.0 when none). Checks the connection first (what that
    // raises reaches the caller), then sets both to 0, so after a failure
    // both are 0. Results as getCnt's.
    zub::SQLRtn_t getSuccCnt(CString pid, CString workdate, CString sendSapBank);
};
