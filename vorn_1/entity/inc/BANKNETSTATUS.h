// CBANKNETSTATUS: a row of BANKNETSTATUS, one per direct bank: the number of
// communication checks sent to it and not answered (WAITNUM). Pinger
// creates the row at a bank's first check (WAITNUM 0) and adds one at every
// later check; nothing lowers it. UPDATETIME is carried, never set.
//
// The row-class pattern of RowEntity.h with the key BANKNO and no defaults;
// nothing of its own.
#pragma once

#include "RowEntity.h"

class CBANKNETSTATUS : public entity::RowEntity {
public:
    zub::db::DString m_BANKNO;
    zub::db::DInt m_WAITNUM;
    zub::db::DDatetime m_UPDATETIME;

    ENTITY_ROW_CLASS(CBANKNETSTATUS)

    virtual CBANKNETSTATUS& setPrimaryKey(const std::string& BANKNO_);
};
