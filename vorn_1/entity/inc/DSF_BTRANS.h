// CDSF_BTRANS: a row of DSF_BTRANS, one collection-and-payment batch a bank
// submitted for a work date (rows come from outside the system): detail count
// and total amount, the batch netting's outcome (STATUS "20" waiting, "00"
// processed; SUCCDETCNT, SUCCMONEY, BNETNO, ERRCODE "0000", ERRDESC), the
// netting state (NETSTAT "01"/"00") and the 819 receipt sent back (BACKMSG,
// RECVSEQ). DETAILCNT, SUCCDETCNT, NETNO and BNETNO are integers, TOTALMONEY
// and SUCCMONEY floating-point, ASKTIME, PDTIME and ANSTIME date-times; every
// other column is text.
//
// The row-class pattern of RowEntity.h with the key (PID, WORKDATE,
// SENDSAPBANK) and the default "SYSDATE" for ASKTIME and PDTIME, plus the
// count countBySendSapBankWorkdate.
#pragma once

#include "RowEntity.h"

class CDSF_BTRANS : public entity::RowEntity {
public:
    zub::db::DString m_SUBDATE;
    zub::db::DString m_PID;
    zub::db::DString m_WORKDATE;
    zub::db::DString m_SENDSAPBANK;
    zub::db::DString m_SENDBANKNO;
    zub::db::DString m_QORCODE;
    zub::db::DString m_CORPCODE;
    zub::db::DString m_FEECODE;
    zub::db::DString m_CORPACCT;
    zub::db::DString m_CORPNAME;
    zub::db::DInt m_DETAILCNT;
    zub::db::DString m_CURSYM;
    zub::db::DDouble m_TOTALMONEY;
    zub::db::DInt m_SUCCDETCNT;
    zub::db::DDouble m_SUCCMONEY;
    zub::db::DString m_STATUS;
    zub::db::DInt m_NETNO;
    zub::db::DInt m_BNETNO;
    zub::db::DString m_NETSTAT;
    zub::db::DString m_SAPSTAT;
    zub::db::DString m_BACKMSG;
    zub::db::DString m_ERRCODE;
    zub::db::DString m_ERRDESC;
    zub::db::DString m_RECVSEQ;
    zub::db::DDatetime m_ASKTIME;
    zub::db::DDatetime m_PDTIME;
    zub::db::DDatetime m_ANSTIME;

    // The count of the last successful countBySendSapBankWorkdate; 0 before
    // the first. Copies and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_BTRANS)

    virtual CDSF_BTRANS& setPrimaryKey(const std::string& PID_, const std::string& WORKDATE_,
                                       const std::string& SENDSAPBANK_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_BTRANS " +
    // whereCase into tranCnt: the caller's text brings its own "where" (an
    // empty one counts the whole table); values from outside stand in it as
    // sqlQuote literals. As holdCountQuery does: 0 counted, 1 an error the
    // driver calls "not found", -1 any other failure (tranCnt unchanged,
    // nothing recorded).
    zub::SQLRtn_t countBySendSapBankWorkdate(const std::string& whereCase);
};
