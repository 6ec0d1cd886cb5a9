// CNETSETDET: a row of NETSETDET, the settlement details the 706 sender
// writes and reads: per settlement (SETWRKDATE, SETNO), netted date and
// session, bank and transaction code, the credit and debit counts and
// amounts (currency units) and two print counters (default 0).
//
// The row-class pattern of RowEntity.h with the six-column key and the
// defaults of PRINTNUM and PBPRINTNUM; nothing of its own.
#pragma once

#include "RowEntity.h"

class CNETSETDET : public entity::RowEntity {
public:
    zub::db::DString m_SETWRKDATE;
    zub::db::DInt m_SETNO;
    zub::db::DString m_WRKDATE;
    zub::db::DString m_BNKNO;
    zub::db::DString m_TRANSCODE;
    zub::db::DInt m_NETNO;
    zub::db::DInt m_CNUM;
    zub::db::DNumber m_CMONEY;
    zub::db::DInt m_DNUM;
    zub::db::DNumber m_DMONEY;
    zub::db::DInt m_PRINTNUM;
    zub::db::DInt m_PBPRINTNUM;

    ENTITY_ROW_CLASS(CNETSETDET)

    virtual CNETSETDET& setPrimaryKey(const std::string& SETWRKDATE_, const int& SETNO_,
                                      const std::string& WRKDATE_, const std::string& BNKNO_,
                                      const std::string& TRANSCODE_, const int& NETNO_);
};
