// CDSF_PARTSTRANS: a row of DSF_PARTSTRANS, the special participants' single
// transfers of the collection-and-payment business, one message per row; the
// fixed-time batch netting inserts the single-item settlements (type 863) of
// partly failed batches, the other rows come from outside the system.
// PROSTATE "00" succeeded, "11" failed ("05", "06", "07" pending); NETSTATE
// "01" not netted, "00" netted. MONEY is floating-point, NETNO, SAPNO,
// REVNETNO and PRINTNUM integers, INPUTTIME, PDTIME, REVTIME and PRINTTIME
// date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, SNDEQ,
// SNODENO) and five defaults ("'01'" for NETSTATE and SAPSTATE, "SYSDATE" for
// INPUTTIME and PDTIME, "0" for PRINTNUM), plus the count getCnt.
#pragma once

#include "RowEntity.h"

class CDSF_PARTSTRANS : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_SNODENO;
    zub::db::DString m_RNODENO;
    zub::db::DString m_QORCODE;
    zub::db::DString m_BANKFLOW;
    zub::db::DString m_ORGNLSNODENO;
    zub::db::DString m_ORGNLRNODENO;
    zub::db::DString m_ORGNLSNDEQ;
    zub::db::DString m_ORGNLQORCODE;
    zub::db::DString m_PAYERSAPBANK;
    zub::db::DString m_PAYEESAPBANK;
    zub::db::DString m_PAYERACCTNO;
    zub::db::DString m_PAYERACCTNAME;
    zub::db::DString m_PAYEEACCTNO;
    zub::db::DString m_PAYEEACCTNAME;
    zub::db::DString m_FINANCIALTYPE;
    zub::db::DString m_CURSIGN;
    zub::db::DDouble m_MONEY;
    zub::db::DString m_PURPOSE;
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

    // The count of the last successful getCnt; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_PARTSTRANS)

    virtual CDSF_PARTSTRANS& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNDEQ_,
                                           const std::string& SNODENO_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_PARTSTRANS WHERE "
    // + whereCase (a condition without WHERE, appended unchanged; values from
    // outside stand in it as sqlQuote literals) into tranCnt, as
    // holdCountQuery does: 0 counted, 1 an error the driver calls "not
    // found", -1 any other failure (tranCnt unchanged, nothing recorded).
    zub::SQLRtn_t getCnt(const std::string& whereCase);
};
