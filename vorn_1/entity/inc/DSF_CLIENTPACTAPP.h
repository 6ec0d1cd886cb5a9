// CDSF_CLIENTPACTAPP: a row of DSF_CLIENTPACTAPP, a client's agreement
// application, from which the agreement checker makes or rewrites an
// agreement: corporation, fee item and client identifier (the key), agreement
// and authorisation type, the paying clearing bank, account and name, the
// payment limit per item (PAYLMT, floating-point) and a remark. The rows
// reach the database from outside the system.
//
// The row-class pattern of RowEntity.h with the key (CORPCODE, FEECODE,
// CUSUID) and no defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_CLIENTPACTAPP : public entity::RowEntity {
public:
    zub::db::DString m_CORPCODE;
    zub::db::DString m_FEECODE;
    zub::db::DString m_CUSUID;
    zub::db::DString m_PACTTYPE;
    zub::db::DString m_AUTHTYPE;
    zub::db::DString m_PAYSAPBANK;
    zub::db::DString m_PAYACCTNO;
    zub::db::DString m_ACCTNAME;
    zub::db::DDouble m_PAYLMT;
    zub::db::DString m_REMARK;

    ENTITY_ROW_CLASS(CDSF_CLIENTPACTAPP)

    virtual CDSF_CLIENTPACTAPP& setPrimaryKey(const std::string& CORPCODE_, const std::string& FEECODE_,
                                              const std::string& CUSUID_);
};
