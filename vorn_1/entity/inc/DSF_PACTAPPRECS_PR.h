// CDSF_PACTAPPRECS_PR: a row of DSF_PACTAPPRECS_PR, the special
// participants' agreement approval records (rows come from outside the
// system): PROSTATE "01" in processing, moved to "11" by the day-end default.
// LIMITAMT is floating-point, PRINTNUM an integer, INPUTTIME, PDTIME, REVTIME
// and PRINTTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, SNDEQ,
// SNODENO) and the defaults "SYSDATE" for INPUTTIME and PDTIME and "0" for
// PRINTNUM; nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_PACTAPPRECS_PR : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_SNODENO;
    zub::db::DString m_RNODENO;
    zub::db::DString m_CHGTYPE;
    zub::db::DString m_PACTTYPE;
    zub::db::DString m_CERTTYPE;
    zub::db::DString m_CERTNAME;
    zub::db::DString m_CERTNO;
    zub::db::DString m_FEEITEM;
    zub::db::DString m_PAYEEACCTNO;
    zub::db::DString m_PAYEEACCTNAME;
    zub::db::DString m_PAYERACCTNO;
    zub::db::DString m_PAYERACCTNAME;
    zub::db::DDouble m_LIMITAMT;
    zub::db::DString m_REMARK;
    zub::db::DString m_PROSTATE;
    zub::db::DString m_ERRCODE;
    zub::db::DString m_ERRDESC;
    zub::db::DDatetime m_INPUTTIME;
    zub::db::DDatetime m_PDTIME;
    zub::db::DDatetime m_REVTIME;
    zub::db::DInt m_PRINTNUM;
    zub::db::DDatetime m_PRINTTIME;

    ENTITY_ROW_CLASS(CDSF_PACTAPPRECS_PR)

    virtual CDSF_PACTAPPRECS_PR& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNDEQ_,
                                               const std::string& SNODENO_);
};
