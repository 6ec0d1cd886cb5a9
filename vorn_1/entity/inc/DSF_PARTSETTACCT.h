// CDSF_PARTSETTACCT: a row of DSF_PARTSETTACCT, the fund custodian banks of an
// institution: the institution (TRUSTORGANNO, for a special participant its
// node number) and one bank holding its funds (SETTSAPBANKNO), the settlement
// account kept there, a limit amount (LIMITAMT, floating-point) and whether
// that bank is the institution's default one (DEFAULTFLAG "0"); among several
// default rows the one with the latest PDTIME counts. The rows are maintained
// outside the system.
//
// The row-class pattern of RowEntity.h with the key (TRUSTORGANNO,
// SETTSAPBANKNO) and one default, PDTIME "SYSDATE"; nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_PARTSETTACCT : public entity::RowEntity {
public:
    zub::db::DString m_TRUSTORGANNO;
    zub::db::DString m_TRUSTORGANNAME;
    zub::db::DString m_SETTSAPBANKNO;
    zub::db::DString m_CORPCODE;
    zub::db::DString m_ACCTNO;
    zub::db::DString m_ACCTNAME;
    zub::db::DDouble m_LIMITAMT;
    zub::db::DString m_DEFAULTFLAG;
    zub::db::DDatetime m_PDTIME;

    ENTITY_ROW_CLASS(CDSF_PARTSETTACCT)

    virtual CDSF_PARTSETTACCT& setPrimaryKey(const std::string& TRUSTORGANNO_, const std::string& SETTSAPBANKNO_);
};
