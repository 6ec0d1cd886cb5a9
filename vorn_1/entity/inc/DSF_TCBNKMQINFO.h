// CDSF_TCBNKMQINFO: a row of DSF_TCBNKMQINFO, a clearing bank's channel
// details: for the fund-pool (ZJC_), corporate-and-personal (DW_) and
// special-participant (TC_) channels its ordinary queue, file queue and
// connection kind ("0" selects the bank's own certificate), and the signing
// details the channels share: MACTYPE (text, a decimal number; "1" a MAC
// under the key indexes), MAININDEX and BACKUPINDEX (integers) and the bank's
// and the centre's public-key certificates. The rows are maintained outside
// the system.
//
// The row-class pattern of RowEntity.h with the key BANKNO and one default,
// MACTYPE "'2'"; nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_TCBNKMQINFO : public entity::RowEntity {
public:
    zub::db::DString m_BANKNO;
    zub::db::DString m_BANKNAME;
    zub::db::DString m_ZJC_QUENAME;
    zub::db::DString m_ZJC_FILEQUENAME;
    zub::db::DString m_ZJC_ZIPCODE;
    zub::db::DString m_DW_QUENAME;
    zub::db::DString m_DW_FILEQUENAME;
    zub::db::DString m_DW_ZIPCODE;
    zub::db::DString m_TC_QUENAME;
    zub::db::DString m_TC_FILEQUENAME;
    zub::db::DString m_TC_ZIPCODE;
    zub::db::DInt m_MAININDEX;
    zub::db::DInt m_BACKUPINDEX;
    zub::db::DString m_MACTYPE;
    zub::db::DString m_BANK_PUBKEYCERT;
    zub::db::DString m_KELD_PUBKEYCERT;

    ENTITY_ROW_CLASS(CDSF_TCBNKMQINFO)

    virtual CDSF_TCBNKMQINFO& setPrimaryKey(const std::string& BANKNO_);
};
