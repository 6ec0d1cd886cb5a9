// CDSF_BNKMQINFO: a row of DSF_BNKMQINFO, the queues on which the second
// tree's programs deliver to a bank: the ordinary queue (QUENAME) for
// messages without a body file and the file queue (FILEQUENAME) for messages
// with one. The rows are maintained outside the system.
//
// The row-class pattern of RowEntity.h with the key BANKNO and no defaults;
// nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_BNKMQINFO : public entity::RowEntity {
public:
    zub::db::DString m_BANKNO;
    zub::db::DString m_QUENAME;
    zub::db::DString m_FILEQUENAME;

    ENTITY_ROW_CLASS(CDSF_BNKMQINFO)

    virtual CDSF_BNKMQINFO& setPrimaryKey(const std::string& BANKNO_);
};
