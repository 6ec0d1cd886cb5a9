// CDSF_ENTRUSTPAY: a row of DSF_ENTRUSTPAY, the entrusted payments of the
// collection-and-payment business (rows come from outside the system):
// STATUS "01" awaiting the answer, "00" settled; NETSTAT "00" once netted.
// MONEY is floating-point, NETNO and BNETNO integers, ASKTIME, PDTIME and
// ANSTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SEQNO, WORKDATE,
// SENDSAPBANK) and the default "SYSDATE" for ASKTIME and PDTIME, plus the
// count getCnt. The end-of-day operations use an object only as the carrier
// of the process-wide connection for execSQL.
#pragma once

#include "RowEntity.h"

class CDSF_ENTRUSTPAY : public entity::RowEntity {
public:
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SEQNO;
    zub::db::DString m_WORKDATE;
    zub::db::DString m_SENDSAPBANK;
    zub::db::DString m_SENDBANKNO;
    zub::db::DString m_RECVSAPBANK;
    zub::db::DString m_RECVBANKNO;
    zub::db::DString m_PRESEQNO;
    zub::db::DString m_PRESENDBANK;
    zub::db::DString m_PAYACCTNO;
    zub::db::DString m_PAYACCTNAME;
    zub::db::DString m_GAINACCTNO;
    zub::db::DString m_GAINACCTNAME;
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

    // The count of the last successful getCnt; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_ENTRUSTPAY)

    virtual CDSF_ENTRUSTPAY& setPrimaryKey(const std::string& SEQNO_, const std::string& WORKDATE_,
                                           const std::string& SENDSAPBANK_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_ENTRUSTPAY WHERE "
    // + whereCase (a condition without WHERE, appended unchanged; values from
    // outside stand in it as sqlQuote literals) into tranCnt, as
    // holdCountQuery does: 0 counted, 1 an error the driver calls "not
    // found", -1 any other failure (tranCnt unchanged, nothing recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
};
