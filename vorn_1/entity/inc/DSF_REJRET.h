// CDSF_REJRET: a row of DSF_REJRET, the refusals of collection items and the
// returns of payment items (rows come from outside the system): the row's own
// type, sequence number, work date and banks, the identifying fields of the
// underlying item (PRE...), the amount, the answer state (STATUS "01"
// waiting, "00" succeeded, "11" failed) and the netting state. PREDETAILNO,
// NETNO and BNETNO are integers, PREMONEY floating-point, ASKTIME, PDTIME and
// ANSTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SEQNO, WORKDATE,
// SENDSAPBANK) and the default "SYSDATE" for ASKTIME and PDTIME, plus the
// count getCnt. The end-of-day operations use an object only as the carrier
// of the process-wide connection for execSQL.
#pragma once

#include "RowEntity.h"

class CDSF_REJRET : public entity::RowEntity {
public:
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SEQNO;
    zub::db::DString m_WORKDATE;
    zub::db::DString m_SENDSAPBANK;
    zub::db::DString m_SENDBANKNO;
    zub::db::DString m_RECVSAPBANK;
    zub::db::DString m_RECVBANKNO;
    zub::db::DString m_QORCODE;
    zub::db::DString m_PREWORKDATE;
    zub::db::DString m_PREQORCODE;
    zub::db::DString m_PRESEQNO;
    zub::db::DString m_PREPID;
    zub::db::DInt m_PREDETAILNO;
    zub::db::DString m_PREPACTNO;
    zub::db::DString m_PRECORPCODE;
    zub::db::DString m_PREFEECODE;
    zub::db::DString m_PRECORPACCT;
    zub::db::DString m_PRECORPNAME;
    zub::db::DString m_PRECUSUID;
    zub::db::DString m_PREACCTNO;
    zub::db::DString m_PREACCTNAME;
    zub::db::DString m_CURSYM;
    zub::db::DDouble m_PREMONEY;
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

    // The count of the last successful getCnt; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_REJRET)

    virtual CDSF_REJRET& setPrimaryKey(const std::string& SEQNO_, const std::string& WORKDATE_,
                                       const std::string& SENDSAPBANK_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_REJRET WHERE " +
    // whereCase (a condition without WHERE, appended unchanged; values from
    // outside stand in it as sqlQuote literals) into tranCnt, as
    // holdCountQuery does: 0 counted, 1 an error the driver calls "not
    // found", -1 any other failure (tranCnt unchanged, nothing recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
};
