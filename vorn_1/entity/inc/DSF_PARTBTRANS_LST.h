// CDSF_PARTBTRANS_LST: a row of DSF_PARTBTRANS_LST, one detail of a special
// participant's collection-and-payment batch (rows come from outside the
// system), tied to its DSF_PARTBTRANS_CL batch by BATCHNO, WRKDATE and
// SNODENO: payer, payee, amount, PROSTATE ("00" succeeded, "11" failed;
// "01", "05", "06", "09" pending), NETSTATE ("01" not netted, "00" netted),
// return code and text. DETAILNO, NETNO, SAPNO, REVNETNO, PRINTNUM and
// BANKNODEPOS are integers, MONEY floating-point, INPUTTIME, PDTIME, REVTIME
// and PRINTTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, SNDEQ,
// SNODENO) and six defaults ("'01'" for NETSTATE and SAPSTATE, "SYSDATE" for
// INPUTTIME and PDTIME, "0" for PRINTNUM and BANKNODEPOS), plus the counts
// getCnt and getSuccCnt.
#pragma once

#include "RowEntity.h"

class CDSF_PARTBTRANS_LST : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_SNODENO;
    zub::db::DString m_RNODENO;
    zub::db::DString m_QORCODE;
    zub::db::DString m_BATCHNO;
    zub::db::DInt m_DETAILNO;
    zub::db::DString m_PAYERSETTBANK;
    zub::db::DString m_PAYERACCTNO;
    zub::db::DString m_PAYERACCTNAME;
    zub::db::DString m_PAYEESETTBANK;
    zub::db::DString m_PAYEEOPENBANK;
    zub::db::DString m_PAYEEOPENBANKNAME;
    zub::db::DString m_PAYEEACCTNO;
    zub::db::DString m_PAYEEACCTNAME;
    zub::db::DString m_MFLOW;
    zub::db::DString m_BANKFLOW;
    zub::db::DString m_CURSIGN;
    zub::db::DDouble m_MONEY;
    zub::db::DString m_REMARK;
    zub::db::DString m_ADDINFO;
    zub::db::DString m_PROSTATE;
    zub::db::DString m_NETSTATE;
    zub::db::DString m_NETDATE;
    zub::db::DInt m_NETNO;
    zub::db::DString m_SAPSTATE;
    zub::db::DString m_SAPDATE;
    zub::db::DInt m_SAPNO;
    zub::db::DDatetime m_INPUTTIME;
    zub::db::DDatetime m_PDTIME;
    zub::db::DDatetime m_REVTIME;
    zub::db::DString m_REVEQ;
    zub::db::DInt m_REVNETNO;
    zub::db::DString m_ERRCODE;
    zub::db::DString m_ERRDESC;
    zub::db::DInt m_PRINTNUM;
    zub::db::DDatetime m_PRINTTIME;
    zub::db::DInt m_BANKNODEPOS;

    // The MONEY sum of the last successful getSuccCnt and the count of the
    // last successful getCnt or getSuccCnt; 0 before the first. Copies and
    // assignment do not carry them.
    double moneySum = 0.0;
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_PARTBTRANS_LST)

    virtual CDSF_PARTBTRANS_LST& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNDEQ_,
                                               const std::string& SNODENO_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_PARTBTRANS_LST " +
    // whereCase into tranCnt: the caller's text brings its own WHERE (an
    // empty one counts the whole table); values from outside stand in it as
    // sqlQuote literals. As holdCountQuery does: 0 counted, 1 an error the
    // driver calls "not found", -1 any other failure (tranCnt unchanged,
    // nothing recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
    // The successful, netted details of one batch (WRKDATE = workdate,
    // BATCHNO = pid, SNODENO = snodeno, bound as texts in that order;
    // NETSTATE and PROSTATE "00"): their number into tranCnt and the sum of
    // their MONEY into moneySum (0 and 0.0 when none). Results as getCnt's;
    // a failure leaves both as they were.
    zub::SQLRtn_t getSuccCnt(std::string pid, std::string workdate, std::string snodeno);
};
