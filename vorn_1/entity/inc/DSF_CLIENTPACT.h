// CDSF_CLIENTPACT: a row of DSF_CLIENTPACT, a client agreement in force of the
// collection-and-payment business: agreement number and paying clearing bank
// (the key), agreement type ("1" a collection agreement), authorisation type,
// corporation, fee item, the client's identifier, the paying account and its
// name, the payment limit per item (PAYLMT, floating-point; above 0 a limit,
// else none) and a remark.
//
// The row-class pattern of RowEntity.h with the key (PACTNO, PAYSAPBANK) and
// no defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_CLIENTPACT : public entity::RowEntity {
public:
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

    ENTITY_ROW_CLASS(CDSF_CLIENTPACT)

    virtual CDSF_CLIENTPACT& setPrimaryKey(const std::string& PACTNO_, const std::string& PAYSAPBANK_);
};
