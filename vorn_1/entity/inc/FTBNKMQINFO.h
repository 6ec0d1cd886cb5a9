// CFTBNKMQINFO: a row of FTBNKMQINFO, the queues and signature settings of a
// bank that takes part in the free-trade-zone business (ZIPCODE "2" marks a
// free-trade-zone bank). MACTYPE is text here, a decimal number: 1 signs with
// the key indexes MAININDEX and BACKUPINDEX (integers), any other value with
// PUBKEYCERT. The row-class pattern of RowEntity.h with the key BANKNO and one
// default: MACTYPE "'1'", which only insert writes. The rows are maintained
// outside the system.
#pragma once

#include "RowEntity.h"

class CFTBNKMQINFO : public entity::RowEntity {
public:
    zub::db::DString m_BANKNO;
    zub::db::DString m_QUENAME;
    zub::db::DString m_FILEQUENAME;
    zub::db::DInt m_MAININDEX;
    zub::db::DInt m_BACKUPINDEX;
    zub::db::DString m_MACTYPE;
    zub::db::DString m_PUBKEYCERT;
    zub::db::DString m_ZIPCODE;

    ENTITY_ROW_CLASS(CFTBNKMQINFO)

    virtual CFTBNKMQINFO& setPrimaryKey(const std::string& BANKNO_);
};
