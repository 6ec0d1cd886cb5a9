// CNETSETRESCUE: a row of NETSETRESCUE, the settlement rescue history: the
// rescued settlement (DSETWRKDATE, DSETNO; the key) and the settlement that
// rescues it (ASETWRKDATE, ASETNO). Filled from outside the system.
//
// The row-class pattern of RowEntity.h with no defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CNETSETRESCUE : public entity::RowEntity {
public:
    zub::db::DString m_DSETWRKDATE;
    zub::db::DInt m_DSETNO;
    zub::db::DString m_ASETWRKDATE;
    zub::db::DInt m_ASETNO;

    ENTITY_ROW_CLASS(CNETSETRESCUE)

    virtual CNETSETRESCUE& setPrimaryKey(const std::string& DSETWRKDATE_, const int& DSETNO_);
};
