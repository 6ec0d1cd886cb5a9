// CDSF_RTRANS: a row of DSF_RTRANS, the real-time collection and payment
// items (types 801, 802, 841, 842, 843; rows come from outside the system):
// banks, agreement, fee item, accounts, amount, processing state (STATUS "01"
// waiting, "09" open, "00" succeeded, "11" failed), netting session and
// state, return code and times. MONEY is floating-point, NETNO and BNETNO
// integers, ASKTIME, PDTIME and ANSTIME date-times; every other column is
// text.
//
// The row-class pattern of RowEntity.h with the key (SEQNO, WORKDATE,
// SENDSAPBANK) and the default "SYSDATE" for ASKTIME and PDTIME, plus the
// count getCnt. The end-of-day operations use an object only as the carrier
// of the process-wide connection for execSQL.
#pragma once

#include "RowEntity.h"

class CDSF_RTRANS : public entity::RowEntity {
public:
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SEQNO;
    zub::db::DString m_WORKDATE;
    zub::db::DString m_SENDSAPBANK;
    zub::db::DString m_SENDBANKNO;
    zub::db::DString m_RECVSAPBANK;
    zub::db::DString m_QORCODE;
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
    zub::db::DString m_REMARK;
    zub::db::DString m_ERRCODE;
    zub::db::DString m_ERRDESC;
    zub::db::DString m_RECVSEQ;
    zub::db::DDatetime m_ASKTIME;
    zub::db::DDatetime m_PDTIME;
    zub::db::DDatetime m_ANSTIME;
    zub::db::DString m_MFLOW;

    // The count of the last successful getCnt; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_RTRANS)

    virtual CDSF_RTRANS& setPrimaryKey(const std::string& SEQNO_, const std::string& WORKDATE_,
                                       const std::string& SENDSAPBANK_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_RTRANS WHERE " +
    // whereCase (a condition without WHERE, appended unchanged; values from
    // outside stand in it as sqlQuote literals) into tranCnt, as
    // holdCountQuery does: 0 counted, 1 an error the driver calls "not
    // found", -1 any other failure (tranCnt unchanged, nothing recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
};
