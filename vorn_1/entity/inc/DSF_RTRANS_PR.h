// CDSF_RTRANS_PR: a row of DSF_RTRANS_PR, the special participants'
// transactions that carry a fee item and a certificate (rows come from outside
// the system). PROSTATE "01", "05", "06", "09" pending, "00" succeeded, "11"
// failed; NETSTATE "01" not netted, "00" netted. MONEY is floating-point,
// NETNO, SAPNO, REVNETNO, PRINTNUM and BANKNODEPOS integers, INPUTTIME,
// PDTIME, REVTIME and PRINTTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, SNDEQ,
// SNODENO) and six defaults ("'01'" for NETSTATE and SAPSTATE, "SYSDATE" for
// INPUTTIME and PDTIME, "0" for PRINTNUM and BANKNODEPOS), plus the count
// getCnt.
#pragma once

#include "RowEntity.h"

class CDSF_RTRANS_PR : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_SNODENO;
    zub::db::DString m_RNODENO;
    zub::db::DString m_PAYERSETTBANK;
    zub::db::DString m_PAYEESETTBANK;
    zub::db::DString m_BANKFLOW;
    zub::db::DString m_QORCODE;
    zub::db::DString m_FEEITEM;
    zub::db::DString m_CERTTYPE;
    zub::db::DString m_CERTNAME;
    zub::db::DString m_CERTNO;
    zub::db::DString m_PAYEEACCTNO;
    zub::db::DString m_PAYEEACCTNAME;
    zub::db::DString m_PAYERACCTNO;
    zub::db::DString m_PAYERACCTNAME;
    zub::db::DString m_CURSIGN;
    zub::db::DDouble m_MONEY;
    zub::db::DString m_PROSTATE;
    zub::db::DString m_REMARK;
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
    zub::db::DString m_MFLOW;
    zub::db::DInt m_BANKNODEPOS;

    // The count of the last successful getCnt; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_RTRANS_PR)

    virtual CDSF_RTRANS_PR& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNDEQ_,
                                          const std::string& SNODENO_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_RTRANS_PR " + whereCase into
    // tranCnt: the caller's text brings its own WHERE (an empty one counts
    // the whole table); values from outside stand in it as sqlQuote
    // literals. As holdCountQuery does: 0 counted, 1 an error the driver
    // calls "not found", -1 any other failure (tranCnt unchanged, nothing
    // recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
};
