// CDSF_PARTBTRANS_CL: a row of DSF_PARTBTRANS_CL, one collection-and-payment
// batch that a sending node (a bank or a special participant) submitted (rows
// come from outside the system): its work date, node numbers, message type,
// payer's settlement bank, totals (TOTALNUM, TOTALAMT), the totals of its
// successful details after netting (SUCCNUM, SUCCAMT), PROSTATE ("20" due for
// the batch netting, "00" netted), NETSTATE ("01" not netted, "00" netted),
// the result message sent to the sender (REVEQ, BACKMSG) and the result code
// and text. Its details are the DSF_PARTBTRANS_LST rows of the same BATCHNO,
// WRKDATE and SNODENO. TOTALNUM, SUCCNUM, NETNO, SAPNO, REVNETNO and PRINTNUM
// are integers, TOTALAMT and SUCCAMT floating-point, INPUTTIME, PDTIME,
// REVTIME and PRINTTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, BATCHNO,
// SNODENO) and five defaults ("'01'" for NETSTATE and SAPSTATE, "SYSDATE" for
// INPUTTIME and PDTIME, "0" for PRINTNUM), plus the count
// countBySendSapBankWorkdate and the batch's failed amount findFailMoney.
#pragma once

#include "RowEntity.h"

class CDSF_PARTBTRANS_CL : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_BATCHNO;
    zub::db::DString m_SNODENO;
    zub::db::DString m_RNODENO;
    zub::db::DString m_SENDFLAG;
    zub::db::DString m_QORCODE;
    zub::db::DString m_PAYERSETTBANK;
    zub::db::DInt m_TOTALNUM;
    zub::db::DString m_CURSIGN;
    zub::db::DDouble m_TOTALAMT;
    zub::db::DInt m_SUCCNUM;
    zub::db::DDouble m_SUCCAMT;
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
    zub::db::DString m_BACKMSG;
    zub::db::DString m_ERRCODE;
    zub::db::DString m_ERRDESC;
    zub::db::DInt m_PRINTNUM;
    zub::db::DDatetime m_PRINTTIME;

    // The count of the last successful countBySendSapBankWorkdate; 0 before the first. Copies
    // and assignment do not carry it.
    int tranCnt = 0;

    ENTITY_ROW_CLASS(CDSF_PARTBTRANS_CL)

    virtual CDSF_PARTBTRANS_CL& setPrimaryKey(const std::string& SUBDATE_, const std::string& BATCHNO_,
                                              const std::string& SNODENO_);

    // Counts the rows of "SELECT NVL(COUNT(*),0) FROM DSF_PARTBTRANS_CL " +
    // whereCase into tranCnt: the caller's text brings its own WHERE (an empty
    // one counts the whole table); values from outside stand in it as sqlQuote
    // literals. As holdCountQuery does (the count stays the open statement
    // until endQuery, the next query or the destructor): 0 counted, 1 an error
    // the driver calls "not found", -1 any other failure (tranCnt unchanged,
    // nothing recorded).
    zub::SQLRtn_t countBySendSapBankWorkdate(const std::string& whereCase);
    // The amount of the batch's total that did not succeed, TOTALAMT less
    // SUCCAMT (each 0 when null), of the batch whose key is in the key
    // members (bound as texts): 0 read into `money`; -1 no such batch or a
    // failure, 1 an error the driver calls "not found" (`money` unchanged,
    // nothing recorded). It runs on a statement of its own (oneRowQuery), so
    // the current row of an open walk may ask it and the walk goes on.
    zub::SQLRtn_t findFailMoney(double& money);
};
