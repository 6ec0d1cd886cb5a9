// CDSF_DROPCLIENTPACT: a row of DSF_DROPCLIENTPACT, the superseded versions of
// client agreements: before an agreement of DSF_CLIENTPACT is overwritten from
// its application, it is copied here under a serial number (SEQNO, an integer
// drawn from message_seq) with DROPTIME, the time it was set aside. PAYLMT is
// floating-point; the other columns are text. Rows are only ever added.
//
// The row-class pattern of RowEntity.h with the key SEQNO and one default,
// DROPTIME "SYSDATE". The agreement checker uses an object only as the
// carrier of the process-wide connection for execSQL: its copy statement does
// not name DROPTIME, so the table's own column default (the current time)
// stamps the copy.
#pragma once

#include "RowEntity.h"

class CDSF_DROPCLIENTPACT : public entity::RowEntity {
public:
    zub::db::DInt m_SEQNO;
    zub::db::DString m_PACTNO;
    zub::db::DString m_PACTTYPE;
    zub::db::DString m_AUTHTYPE;
    zub::db::DString m_CORPCODE;
    zub::db::DString m_FEECODE;
    zub::db::DString m_CUSUID;
    zub::db::DString m_PAYSAPBANK;
    zub::db::DString m_PAYACCTNO;
    zub::db::DString m_ACCTNAME;
    zub::db::DDouble m_PAYLMT;
    zub::db::DString m_REMARK;
    zub::db::DDatetime m_DROPTIME;

    ENTITY_ROW_CLASS(CDSF_DROPCLIENTPACT)

    virtual CDSF_DROPCLIENTPACT& setPrimaryKey(const int& SEQNO_);
};
