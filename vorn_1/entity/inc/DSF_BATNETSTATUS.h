// CDSF_BATNETSTATUS: a row of DSF_BATNETSTATUS, the state of one work date's
// fixed-time batch netting of the collection-and-payment batches: no row
// (not run; read as "00"), "30" under way or stopped, "10" done, "20"
// failed. NETSTARTTIME and NETENDTIME are date-times, NETNO an integer; the
// programs write only WORKDATE and BATNETSTATUS and carry the others.
//
// The row-class pattern of RowEntity.h with the key WORKDATE and no
// defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_BATNETSTATUS : public entity::RowEntity {
public:
    zub::db::DString m_WORKDATE;
    zub::db::DString m_BATNETSTATUS;
    zub::db::DDatetime m_NETSTARTTIME;
    zub::db::DDatetime m_NETENDTIME;
    zub::db::DInt m_NETNO;

    ENTITY_ROW_CLASS(CDSF_BATNETSTATUS)

    virtual CDSF_BATNETSTATUS& setPrimaryKey(const std::string& WORKDATE_);
};
