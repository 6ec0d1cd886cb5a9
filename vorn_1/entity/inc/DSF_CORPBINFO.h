// CDSF_CORPBINFO: a row of DSF_CORPBINFO, the register of the corporations of
// the collection-and-payment business: code, name, address, licence,
// industry, legal person, two contacts, status and remark, all text. The rows
// are maintained outside the system; the corporate fee-item list reads the
// name by code.
//
// The row-class pattern of RowEntity.h with the key CORPCODE and no defaults;
// nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_CORPBINFO : public entity::RowEntity {
public:
    zub::db::DString m_CORPCODE;
    zub::db::DString m_CORPNAME;
    zub::db::DString m_CORPADDR;
    zub::db::DString m_BUSILICENSE;
    zub::db::DString m_INDUSTRYCODE;
    zub::db::DString m_INDUSTRYSCOPE;
    zub::db::DString m_LEGALPERSON;
    zub::db::DString m_LPADDR;
    zub::db::DString m_LPIDCARDNO;
    zub::db::DString m_LPPOSTCODE;
    zub::db::DString m_CONTACTPERSONA;
    zub::db::DString m_TELA;
    zub::db::DString m_MOBILEA;
    zub::db::DString m_CONTACTPERSONB;
    zub::db::DString m_TELB;
    zub::db::DString m_MOBILEB;
    zub::db::DString m_STATUS;
    zub::db::DString m_REMARK;

    ENTITY_ROW_CLASS(CDSF_CORPBINFO)

    virtual CDSF_CORPBINFO& setPrimaryKey(const std::string& CORPCODE_);
};
